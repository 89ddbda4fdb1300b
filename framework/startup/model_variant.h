// The maker's model variant: system register DAh (index port E4h, data port E5h), bits 0-1.
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
}

namespace framework::startup {

std::uint8_t read_model_variant(ModelProgram& p);

} // namespace framework::startup
