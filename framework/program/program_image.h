// A model program's image as its model's data makes it: the bytes and where everything lies in them.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/image/layout.h"
#include "framework/model/model_data.h"

namespace framework {

struct ProgramImage {
    std::vector<std::uint8_t> bytes;
    ImageLayout layout;
};

ProgramImage build_program_image(const ModelData& model);

} // namespace framework
