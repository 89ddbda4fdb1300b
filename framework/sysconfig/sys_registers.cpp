#include "framework/sysconfig/sys_registers.h"

#include "framework/program/model_program.h"

namespace framework::sysconfig {

void write_indexed(ModelProgram& p, std::uint16_t index_port, std::uint8_t reg, std::uint8_t value)
{
    const InterruptsOff cli(p);
    p.machine().out8(index_port, reg);
    p.machine().out8(static_cast<std::uint16_t>(index_port + 1), value);
}

std::uint8_t read_indexed(ModelProgram& p, std::uint16_t index_port, std::uint8_t reg)
{
    const InterruptsOff cli(p);
    p.machine().out8(index_port, reg);
    return p.machine().in8(static_cast<std::uint16_t>(index_port + 1));
}

InterruptsOff::InterruptsOff(ModelProgram& p) : p_(p), was_on_(p.machine().cpu().interrupts_enabled())
{
    p_.machine().cpu().cli();
}

InterruptsOff::~InterruptsOff() { p_.machine().cpu().set_interrupts(was_on_); }

void write_sys_register(ModelProgram& p, std::uint8_t reg, std::uint8_t value)
{
    write_indexed(p, kSysIndexPort, reg, value);
}

std::uint8_t read_sys_register(ModelProgram& p, std::uint8_t reg) { return read_indexed(p, kSysIndexPort, reg); }

void write_chipset_register(ModelProgram& p, std::uint8_t reg, std::uint8_t value)
{
    write_indexed(p, kChipsetIndexPort, reg, value);
}

std::uint8_t read_chipset_register(ModelProgram& p, std::uint8_t reg)
{
    return read_indexed(p, kChipsetIndexPort, reg);
}

} // namespace framework::sysconfig
