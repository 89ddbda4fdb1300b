#include "groups/display/display_form.h"

namespace groups::display {

DisplayForm generation4_form() { return {}; }

} // namespace groups::display
