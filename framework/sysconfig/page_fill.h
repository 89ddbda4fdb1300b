// Writes each line's value into its text before the page is drawn.
#pragma once

#include <cstdint>

#include "framework/sysconfig/page_layouts.h"

namespace framework {
class ModelProgram;
}

namespace framework::sysconfig {

// The line's value into its text at image offset `text`; lines without a value are left as they are.
void fill_line(ModelProgram& p, const ConfigurationPage& form, const PageLine& line, std::uint16_t text);

} // namespace framework::sysconfig
