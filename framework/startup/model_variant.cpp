/*
 * Selects the register through the index port, then reads the data port, keeping values 0 to 3.
 */
#include "framework/startup/model_variant.h"

#include "framework/program/model_program.h"

namespace framework::startup {

std::uint8_t read_model_variant(ModelProgram& p)
{
    machine::Machine& m = p.machine();
    m.out8(0xE4, 0xDA);
    return static_cast<std::uint8_t>(m.in8(0xE5) & 0x03);
}

} // namespace framework::startup
