// Sub-test 11, Color display: 64 bars in mode 13h and the DAC's red, green and blue ramps over them, then the
// form's further phases (the 480 lines of mode 79h in colours 0 to 255 and the ramps of all 256 registers).
#include "groups/display/display_screens.h"
#include "groups/display/display_subtests.h"

namespace groups::display {

namespace {

constexpr std::uint16_t kBars = 64;
constexpr std::uint16_t kBarWidth = 5;
constexpr std::uint16_t kHeight200 = 200;
constexpr std::uint32_t kLineBytes = 640, kLines = 480;
constexpr std::uint32_t kBankBytes = 0x10000;
constexpr std::uint8_t kBankRegister = 0x10;

void write_pixel(State& s, std::uint16_t x, std::uint16_t y, std::uint8_t colour)
{
    machine::Registers r = s.program().regs();
    r.ah = 0x0C;
    r.al = colour;
    r.bh = 0;
    r.cx = x;
    r.dx = y;
    s.program().interrupt(0x10, r);
}

// `draw_color_bars_320x200`: bar c in colour c, 5 dots wide, over all 200 lines, dot by dot through the BIOS.
void draw_color_bars_320x200(State& s)
{
    for (std::uint16_t c = 0; c < kBars; ++c)
        for (std::uint16_t y = 0; y < kHeight200; ++y)
            for (std::uint16_t x = c * kBarWidth; x < (c + 1) * kBarWidth; ++x)
                write_pixel(s, x, y, static_cast<std::uint8_t>(c));
}

// 64 bars 10 dots wide over the 480 lines of the panel's mode, bar c in colour c, dot by dot through the BIOS.
void draw_wide_bars(State& s)
{
    constexpr std::uint16_t kWideBar = 10, kHeight480 = 480;
    for (std::uint16_t c = 0; c < kBars; ++c)
        for (std::uint16_t y = 0; y < kHeight480; ++y)
            for (std::uint16_t x = c * kWideBar; x < (c + 1) * kWideBar; ++x)
                write_pixel(s, x, y, static_cast<std::uint8_t>(c));
}

void set_dac(State& s, std::uint16_t entry, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    machine::Registers r = s.program().regs();
    r.ax = 0x1010;
    r.bx = entry;
    r.dh = red;
    r.ch = green;
    r.cl = blue;
    s.program().interrupt(0x10, r);
}

// `show_dac_color_ramps`: registers 0 up to `count` get a ramp of red, then of green, then of blue (the register
// number as the component), each shown until the operator's Enter.
void show_dac_color_ramps(State& s, std::uint16_t count)
{
    for (int component = 0; component < 3; ++component) {
        for (std::uint16_t i = 0; i < count; ++i) {
            const auto v = static_cast<std::uint8_t>(i);
            set_dac(s, i, component == 0 ? v : 0, component == 1 ? v : 0, component == 2 ? v : 0);
        }
        wait_display_ack(s);
    }
}

// `draw_banked_color_lines`: line n in colour n modulo 256, through the 64 KB banks of extended register 10h; a
// line across a bank's end is finished at the start of the next bank.
void draw_banked_color_lines(State& s)
{
    machine::Machine& m = s.machine();
    machine::Memory& mem = m.memory();
    const std::uint32_t window = mem.real(kGraphicsSegment, 0);
    std::uint32_t bank = kBankBytes; // none chosen yet
    for (std::uint32_t line = 0; line < kLines; ++line) {
        const std::uint32_t start = line * kLineBytes;
        for (std::uint32_t at = start; at < start + kLineBytes;) {
            if (at / kBankBytes != bank) {
                bank = at / kBankBytes;
                select_bank(m, kBankRegister, static_cast<std::uint8_t>(bank * 0x10));
            }
            const std::uint32_t in_bank = at % kBankBytes;
            const std::uint32_t length = std::min(start + kLineBytes - at, kBankBytes - in_bank);
            mem.fill(window + in_bank, length, static_cast<std::uint8_t>(line));
            at += length;
        }
    }
}

} // namespace

void colour_display(State& s)
{
    if (!pcb_test(s)) {
        set_video_mode(s, 0x13);
        draw_color_bars_320x200(s);
        wait_display_ack(s);
        show_dac_color_ramps(s, kBars);
    }
    for (const ColourPhase& phase : s.form.colour_phases) {
        set_video_mode(s, phase.mode);
        s.put(var::kPressRow, text::kPressRowOf30);
        switch (phase.kind) {
        case ColourPhase::Kind::BankedLines:
            draw_banked_color_lines(s);
            wait_display_ack(s);
            if (!pcb_test(s)) show_dac_color_ramps(s, 256);
            break;
        case ColourPhase::Kind::WideBars:
            draw_wide_bars(s);
            wait_display_ack(s);
            show_dac_color_ramps(s, kBars);
            break;
        }
        s.put(var::kPressRow, text::kPressRow);
    }
    end_subtest(s);
}

} // namespace groups::display
