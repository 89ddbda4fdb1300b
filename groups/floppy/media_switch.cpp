/*
 * Turns a recording mode into the parameter table bytes and INT 13H calls that put drive A into
 * it. One row of values per mode feeds both the switch and the lookups, so a format gap or sector
 * count asked for here agrees with what a switch writes. A switch runs in a fixed order: CMOS save
 * where it applies, table bytes, reset, mode calls, CMOS restore.
 */
#include "groups/floppy/media_switch.h"

#include "framework/screen/screen_calls.h"
#include "groups/floppy/floppy_texts.h"

namespace groups::floppy {

namespace {

constexpr std::uint16_t kTableSegment = 0x0000, kTableOffset = 0x0522;
constexpr std::uint16_t kSectorsByte = 4, kGapByte = 5, kFormatGapByte = 7, kLastTrackByte = 11, kRateByte = 12;
constexpr std::uint8_t kMedia2hd = 3;
constexpr std::uint8_t kCmosIndex = 0x70, kCmosData = 0x71, kCmosRegister = 0x3E, kCmosDuringSwitch = 0x80;

struct ModeBytes {
    std::uint8_t sectors, gap, format_gap, last_track, rate;
    // When false, maker_mode is still sent if the caller sets maker_mode_for_720.
    bool maker_call;
    std::uint8_t maker_mode; // AL of INT 13H AH=70h
    std::uint8_t media_type; // AL of INT 13H AH=17h
};

ModeBytes bytes_of(Mode mode)
{
    switch (mode) {
    case Mode::M144: return {18, 0x1B, 0x6C, 79, 0x00, true, 0x01, 0x03};
    case Mode::M120: return {15, 0x1B, 0x54, 79, 0x00, true, 0x00, 0x03};
    case Mode::K720: break;
    }
    return {9, 0x2A, 0x50, 79, 0x80, false, 0x01, 0x01};
}

void bios(Module& m, std::uint8_t ah, std::uint8_t al)
{
    // Starts from the program's current registers, so those not set below enter the interrupt
    // unchanged.
    machine::Registers r = m.program().regs();
    r.ah = ah;
    r.al = al;
    r.bx = 0;
    r.dl = 0;
    m.program().interrupt(0x13, r);
}

// CMOS accesses run with interrupts off, so nothing else moves the index between the two ports.
std::uint8_t read_cmos(Module& m, std::uint8_t index)
{
    machine::Machine& mc = m.machine();
    mc.cpu().cli();
    mc.out8(kCmosIndex, index);
    const std::uint8_t value = mc.in8(kCmosData);
    mc.cpu().sti();
    return value;
}

void write_cmos(Module& m, std::uint8_t index, std::uint8_t value)
{
    machine::Machine& mc = m.machine();
    mc.cpu().cli();
    mc.out8(kCmosIndex, index);
    mc.out8(kCmosData, value);
    mc.cpu().sti();
}

} // namespace

void switch_drive_a(Module& m, Mode mode, SwitchOptions options)
{
    State s(m);
    const bool cmos = options.cmos_step && mode == Mode::M144;
    if (cmos) {
        s.put(var::kCmos3e, read_cmos(m, kCmosRegister));
        write_cmos(m, kCmosRegister, kCmosDuringSwitch);
    }
    const ModeBytes b = bytes_of(mode);
    machine::Machine& mc = m.machine();
    const auto put = [&](std::uint16_t at, std::uint8_t value) {
        mc.write8(kTableSegment, static_cast<std::uint16_t>(kTableOffset + at), value);
    };
    put(kSectorsByte, b.sectors);
    put(kGapByte, b.gap);
    put(kFormatGapByte, b.format_gap);
    put(kLastTrackByte, b.last_track);
    put(kRateByte, b.rate);
    // The table is already filled here, so the reset and the calls after it run with the new
    // mode's bytes in place.
    bios(m, 0x00, 0);
    if (b.maker_call || options.maker_mode_for_720) bios(m, 0x70, b.maker_mode);
    bios(m, 0x17, b.media_type);
    if (cmos) write_cmos(m, kCmosRegister, s.get(var::kCmos3e));
}

void ask_for_medium(Module& m, Mode mode)
{
    framework::screen::clear_area(m.program(), text::kPromptRow, 0, 80);
    framework::screen::wait_ticks(m.program(), 16);
    show_text(m, text::kPromptRow, 0,
              mode == Mode::M144 ? text::kSet144 : mode == Mode::M120 ? text::kSet120 : text::kSet720);
    framework::screen::input_line(m.program(), 0);
}

Mode mode_for(std::uint8_t media_type, std::uint8_t sectors)
{
    // The sector count matters only for type 3: 3 with 15 or 9 gives 1.20 MB, while 0 with 18
    // gives 720 KB. The match is exact, so a type with higher bits set must be masked before the
    // call.
    if (media_type != kMedia2hd) return Mode::K720;
    return sectors == 18 ? Mode::M144 : Mode::M120;
}

std::uint8_t format_gap_for(std::uint8_t media_type, std::uint8_t sectors)
{
    return bytes_of(mode_for(media_type, sectors)).format_gap;
}

std::uint8_t sectors_of(Mode mode) { return bytes_of(mode).sectors; }

} // namespace groups::floppy
