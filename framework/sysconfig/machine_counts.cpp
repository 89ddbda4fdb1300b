/*
 * Collects machine figures from BIOS interrupts, from ports and from the program's variables. The
 * equipment helpers touch no hardware: they cut bit fields out of a word the caller has fetched
 * beforehand with equipment_word. Interrupts are issued on a local copy of the registers, from
 * which the answer is then taken.
 */
#include "framework/sysconfig/machine_counts.h"

#include "framework/image/variables.h"
#include "framework/program/model_program.h"
#include "framework/sysconfig/sys_registers.h"

namespace framework::sysconfig {

namespace {

constexpr std::uint8_t kSwitchGate = 0xAC; // system register: bit 6 puts the switch on port 8201h
constexpr std::uint16_t kSwitchPort = 0x8201;

machine::Registers call(ModelProgram& p, std::uint8_t n, std::uint16_t ax)
{
    machine::Registers r = p.regs();
    r.ax = ax;
    p.interrupt(n, r);
    return r;
}

std::uint8_t cmos(ModelProgram& p, std::uint8_t reg)
{
    p.machine().out8(0x70, reg);
    return p.machine().in8(0x71);
}

} // namespace

std::uint16_t base_memory_kb(ModelProgram& p) { return call(p, 0x12, 0).ax; }
std::uint16_t equipment_word(ModelProgram& p) { return call(p, 0x11, 0).ax; }

std::uint8_t floppy_drives(std::uint16_t equipment) { return static_cast<std::uint8_t>(1 + (equipment >> 6 & 1)); }
// For 4241h the shift by 9 gives 21h, whose low three bits are 1: one serial port.
std::uint8_t serial_ports(std::uint16_t equipment) { return static_cast<std::uint8_t>(equipment >> 9 & 7); }
std::uint8_t parallel_ports(std::uint16_t equipment) { return static_cast<std::uint8_t>(equipment >> 14 & 3); }
std::uint8_t coprocessor(std::uint16_t equipment) { return static_cast<std::uint8_t>(equipment >> 1 & 1); }

std::uint16_t read_extended_memory_size(ModelProgram& p)
{
    // The high byte comes first so that register 30h is the last one selected; 1Ch and C0h join to
    // 1CC0h, 7360 KB.
    const std::uint8_t high = cmos(p, 0x31);
    const std::uint8_t low = cmos(p, 0x30);
    return static_cast<std::uint16_t>(high << 8 | low);
}

std::uint16_t read_extended_memory_mb(ModelProgram& p)
{
    const machine::Registers r = call(p, 0x15, 0xE801);
    // Each quotient is cut to whole megabytes before the sum: AX = 15360 and BX = 80 give 15 + 5 =
    // 20.
    return static_cast<std::uint16_t>(r.ax / 1024 + r.bx / 16);
}

std::uint8_t get_hard_disk_count(ModelProgram& p)
{
    machine::Registers r = p.regs();
    r.ah = 0x08;
    r.dl = 0x80;
    p.interrupt(0x13, r);
    const std::uint8_t count = r.ah == 0 ? static_cast<std::uint8_t>(r.dl & 0x0F) : 0;
    // Stored on failure too, so a zero replaces any earlier count.
    p.vars().set_byte(vars::kHardDiskCount, count);
    return count;
}

// The original leaves bit 6 set, which keeps the switch on the bus; the register goes back as it was.
std::uint8_t read_rotary_switch(ModelProgram& p)
{
    const std::uint8_t gate = read_sys_register(p, kSwitchGate);
    // OR keeps the register's other bits while the switch is read: 21h becomes 61h, then 21h
    // again.
    write_sys_register(p, kSwitchGate, static_cast<std::uint8_t>(gate | 0x40));
    const auto position = static_cast<std::uint8_t>(p.machine().in8(kSwitchPort) >> 4);
    write_sys_register(p, kSwitchGate, gate);
    return position;
}

std::uint8_t pcmcia_slots(ModelProgram& p)
{
    const auto slots = static_cast<std::uint8_t>(p.vars().byte(vars::kInfo19) & 0x0F);
    return slots ? slots : 1;
}

} // namespace framework::sysconfig
