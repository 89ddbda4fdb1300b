// The page's record list in the image: laid by the image builder from the form's lines, found again by the
// program when the page opens.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/sysconfig/page_layouts.h"

namespace framework {
class ModelProgram;
class ImageBuilder;
}

namespace framework::sysconfig {

struct PagePlace {
    std::uint16_t list = 0;
    std::vector<std::uint16_t> texts; // each record's first character, in the order of page_lines
};

void place_page(ImageBuilder& b, const ConfigurationPage& form);
PagePlace find_page(ModelProgram& p, const ConfigurationPage& form);

} // namespace framework::sysconfig
