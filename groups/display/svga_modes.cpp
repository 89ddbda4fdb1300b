// The SVGA modes routine: the maker's 640 x 400 mode (5Dh) with two banks filled white, then the 1024 x 768 mode
// (60h) with blocks of 1024 bytes in counting colours over twelve banks, each followed by the DAC's green, blue
// and red sweeps over all 256 registers. Each bank is chosen through the graphics controller's window offset
// (09h) after the extended registers are unlocked. A phase byte, 0 at every entry of the handler, tells where the
// routine is.
#include "framework/screen/screen_calls.h"
#include "groups/display/display_screens.h"
#include "groups/display/display_subtests.h"

namespace groups::display {

namespace {

constexpr std::uint8_t kWindowOffset = 0x09;

void choose_window(State& s, std::uint8_t bank)
{
    write_graphics(s.machine(), 0x0F, 0x05);
    write_graphics(s.machine(), kWindowOffset, bank);
}

void enter(State& s) { framework::screen::input_line(s.program(), 0); }

// Green, then blue, then red := the register number, the other two 0; each sweep followed by the Enter.
void sweeps(State& s)
{
    for (const int component : {1, 2, 0}) {
        for (std::uint16_t i = 0; i < 256; ++i) {
            machine::Registers r = s.program().regs();
            r.ax = 0x1010;
            r.bx = i;
            const auto v = static_cast<std::uint8_t>(i);
            r.dh = component == 0 ? v : 0;
            r.ch = component == 1 ? v : 0;
            r.cl = component == 2 ? v : 0;
            s.program().interrupt(0x10, r);
        }
        enter(s);
    }
}

} // namespace

void svga_modes(State& s)
{
    static constexpr std::uint8_t kWhite[] = {0xFF};
    machine::Memory& mem = s.machine().memory();
    const std::uint32_t window = mem.real(kGraphicsSegment, 0);
    if (s.get(var::kSvgaPhase) == 0) {
        set_mode_only(s, 0x5D);
        for (std::uint8_t bank = 0; bank < 0x20; bank += 0x10) {
            choose_window(s, bank);
            mem.fill_pattern(window, 0xFFFF, kWhite);
        }
        enter(s);
        sweeps(s);
        s.put(var::kSvgaPhase, 1);
    }
    set_mode_only(s, 0x60);
    std::uint8_t colour = 0;
    for (std::uint8_t bank = 0; bank <= 0xB0; bank += 0x10) {
        choose_window(s, bank);
        std::uint16_t offset = 0;
        for (int i = 0; i < 63; ++i, ++colour, offset = static_cast<std::uint16_t>(offset + 2048))
            mem.fill(window + offset, 1024, colour);
    }
    enter(s);
    sweeps(s);
    if (line_test(s)) set_video_mode(s, 0x03);
    end_subtest(s);
}

} // namespace groups::display
