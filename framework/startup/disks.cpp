#include "framework/startup/disks.h"

#include "framework/image/sys_parameter.h"
#include "framework/image/variables.h"
#include "framework/program/model_program.h"

namespace framework::startup {

namespace {

constexpr std::uint8_t kFloppyModeFunction = 0x70;
constexpr std::uint8_t kReadFloppyMode = 0xFF;
constexpr std::uint8_t kFixedDiskType = 0x03; // INT 13H AH=15h: a fixed disk

machine::Registers disk_call(ModelProgram& p, std::uint16_t ax, std::uint8_t drive)
{
    machine::Registers r = p.regs();
    r.ax = ax;
    r.bx = 0;
    r.dl = drive;
    p.interrupt(0x13, r);
    return r;
}

bool is_fixed_disk(ModelProgram& p, std::uint8_t drive) { return disk_call(p, 0x1500, drive).ah == kFixedDiskType; }

} // namespace

void reset_diskettes(ModelProgram& p) { disk_call(p, 0x0000, 0x00); }

void initialise_first_hard_disk(ModelProgram& p) { disk_call(p, 0x0900, 0x80); }

void save_floppy_mode(ModelProgram& p)
{
    const machine::Registers r = disk_call(p, kFloppyModeFunction << 8 | kReadFloppyMode, 0x00);
    p.vars().set_byte(vars::kFloppyMode, r.al);
}

void restore_floppy_mode(ModelProgram& p)
{
    disk_call(p, static_cast<std::uint16_t>(kFloppyModeFunction << 8 | p.vars().byte(vars::kFloppyMode)), 0x00);
}

void count_hard_disks(ModelProgram& p)
{
    const machine::Registers r = disk_call(p, 0x0800, 0x80);
    std::uint8_t count = r.cf() ? 0 : static_cast<std::uint8_t>(r.dl & 0x0F);
    if (count == 1 && !is_fixed_disk(p, 0x80)) count = 0;
    else if (count >= 2 && !is_fixed_disk(p, 0x81)) --count;
    p.sys().set_byte(sys::tail_for(p.model().floppy_request_size).hard_disk_count, count);
}

} // namespace framework::startup
