#include "app/suite.h"

namespace app {

machine::ProgramRegistry suite_programs()
{
    machine::ProgramRegistry registry;
    return registry;
}

} // namespace app
