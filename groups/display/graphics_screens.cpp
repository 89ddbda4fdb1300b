// Sub-tests 05 320*200, 06 640*200 and 07 640 by 350/480 graphics display, and 09 the "H" pattern with the border
// colours: screens the operator judges by eye.
#include <array>
#include <string>

#include "groups/display/display_screens.h"
#include "groups/display/display_subtests.h"
#include "machine/bios/data_area.h"

namespace groups::display {

namespace {

constexpr std::uint8_t kEndMode = 0x01;
constexpr std::uint16_t kBlockStart = 0x0AF0;
constexpr std::uint16_t kInterleaveBank = 0x0200; // segments between the older adapter's scan-line banks
constexpr std::uint16_t kColourStepTicks = 32, kShortTicks = 16;
constexpr std::uint8_t kBrightColours = 0x10;     // 40:66 bit 4
constexpr std::uint16_t kBusyByte = 0x1F40;       // A000:1F40h, just below the 200 lines of mode 0Dh
constexpr std::uint8_t kBusyValue = 0xA5;
constexpr std::uint8_t kPlane3 = 0x08;
constexpr std::uint16_t kDotsOffset = 10;
constexpr std::uint32_t kDotsBytes = 20;
constexpr std::uint16_t kRowBytes = 80;

void fill_bytes(State& s, std::uint16_t segment, std::uint16_t offset, std::uint32_t length,
                std::span<const std::uint8_t> pattern)
{
    machine::Memory& mem = s.machine().memory();
    mem.fill_pattern(mem.real(segment, offset), length, pattern);
}

// The interleave banks a memory row of `mode` is written to: B800h and BA00h for the two-bank mode 6, the four of
// the maker's 640 x 400 mode 74h, and A000h once for the planar modes.
std::vector<std::uint16_t> row_segments(std::uint8_t mode)
{
    if (mode == 0x06) return {0xB800, 0xB800 + kInterleaveBank};
    if (mode == 0x74) return {0xB800, 0xB800 + kInterleaveBank, 0xB800 + 2 * kInterleaveBank, 0xB800 + 3 * kInterleaveBank};
    return {kGraphicsSegment};
}

// `draw_dot_pattern`: from `dot_first_row` up to `dot_end_row`, byte 10 of each row on: 20 bytes AAh (the even
// dots), 20 bytes 55h (the odd dots), 20 bytes FFh (all dots).
void draw_dot_pattern(State& s, std::uint8_t mode)
{
    static constexpr std::uint8_t kEven[] = {0xAA}, kOdd[] = {0x55}, kAll[] = {0xFF};
    const std::vector<std::uint16_t> segments = row_segments(mode);
    for (std::uint16_t row = s.word(var::kDotFirstRow); row < s.word(var::kDotEndRow); ++row) {
        const auto at = static_cast<std::uint16_t>(row * kRowBytes + kDotsOffset);
        for (const std::uint16_t segment : segments) {
            fill_bytes(s, segment, at, kDotsBytes, kEven);
            fill_bytes(s, segment, static_cast<std::uint16_t>(at + kDotsBytes), kDotsBytes, kOdd);
            fill_bytes(s, segment, static_cast<std::uint16_t>(at + 2 * kDotsBytes), kDotsBytes, kAll);
        }
    }
}

void show_dot_screen(State& s, std::uint8_t mode, const std::string& title, std::uint16_t first_row,
                     std::uint16_t end_row)
{
    set_video_mode(s, mode);
    draw(s, text::kGraphics200Title.row, text::kGraphics200Title.column, title);
    draw(s, text::kDotLabels);
    draw(s, text::kDotDriven);
    s.put_word(var::kDotFirstRow, first_row);
    s.put_word(var::kDotEndRow, end_row);
    draw_dot_pattern(s, mode);
}

void set_colour_set(State& s, std::uint8_t set)
{
    machine::Registers r = s.program().regs();
    r.ah = 0x0B;
    r.bh = 1;
    r.bl = set;
    s.program().interrupt(0x10, r);
}

void draw_colour_set(State& s, char digit)
{
    std::string t(text::kColourSet.text);
    t[text::kColourSetDigit] = digit;
    t[text::kColourSetMode] = static_cast<char>(s.get(var::kGraphicsModeChar));
    draw(s, text::kColourSet.row, text::kColourSet.column, t);
}

// The three blocks of colours 1, 2 and 3: in mode 4 as words of both interleave banks, in mode 0Dh as FFFFh words
// through the map masks 1, 2 and 3.
void draw_colour_blocks(State& s, std::uint8_t mode)
{
    if (mode == 0x04) {
        static constexpr std::array<std::array<std::uint8_t, 2>, 3> kWords{{{0x55, 0x55}, {0xAA, 0xAA}, {0xFF, 0xFF}}};
        for (std::uint16_t row = 0; row < 40; ++row)
            for (std::size_t b = 0; b < kWords.size(); ++b)
                for (const std::uint16_t segment : row_segments(0x06))
                    fill_bytes(s, segment, static_cast<std::uint16_t>(kBlockStart + row * 80 + 10 + 20 * b), 20,
                               kWords[b]);
        return;
    }
    static constexpr std::uint8_t kOnes[] = {0xFF};
    for (std::uint8_t b = 0; b < 3; ++b) {
        write_sequencer(s.machine(), 0x02, static_cast<std::uint8_t>(b + 1));
        for (std::uint16_t row = 0; row < 80; ++row)
            fill_bytes(s, kGraphicsSegment, static_cast<std::uint16_t>(kBlockStart + row * 40 + 5 + 10 * b), 10, kOnes);
    }
}

// The last step of a colour screen: a short look in the unattended runs; otherwise the operator's key. Mode 0Dh
// has A5h in plane 3 just past its visible lines meanwhile: the program wrote it again and again while it polled
// for the key, which leaves no more than one write does, so it is written once and the wait is a plain wait.
void wait_colour_screen(State& s, std::uint8_t mode)
{
    if (running_test(s) || s.module.run_mode() >= '2') {
        wait_ticks(s, kShortTicks);
        return;
    }
    draw(s, s.get(var::kPressRow), text::kPressEnter.column, text::kPressEnter.text);
    if (mode == 0x0D) {
        machine::Machine& m = s.machine();
        write_sequencer(m, 0x02, kPlane3);
        m.memory().write8(m.memory().real(kGraphicsSegment, kBusyByte), kBusyValue);
    }
    read_key(s);
}

void show_colour_screen(State& s, std::uint8_t mode, char mode_char)
{
    set_mode_only(s, mode);
    machine::Memory& mem = s.machine().memory();
    const std::uint32_t palette_byte = mem.real(machine::bda::kSegment, machine::bda::kCrtPalette);
    mem.write8(palette_byte, static_cast<std::uint8_t>(mem.read8(palette_byte) & ~kBrightColours));
    s.put(var::kGraphicsModeChar, static_cast<std::uint8_t>(mode_char));
    draw(s, text::kGraphics320Title);
    draw_colour_set(s, '0');
    draw(s, text::kColourSet0Names);
    draw(s, text::kColourSet1Names);
    set_colour_set(s, 0);
    draw_colour_blocks(s, mode);
    wait_ticks(s, kColourStepTicks);
    draw_colour_set(s, '1');
    set_colour_set(s, 1);
    wait_colour_screen(s, mode);
}

std::string patched(std::string_view text, std::size_t at, std::string_view with)
{
    std::string t(text);
    t.replace(at, with.size(), with);
    return t;
}

// The way back from the external CRT: sequencer 05h as found, and the extended register 0Eh at 80h again with
// the registers locked (the sub-test's own end sets mode 3 in between). A mode set locks the extended registers
// on this controller, so they are unlocked again for 0Eh.
void put_back_extended_crt(framework::ModelProgram& p, std::uint32_t variables)
{
    machine::RecordView v(p.machine().memory(), variables);
    const std::uint8_t changed = v.byte(var::kChanged);
    if (!(changed & kChangedCrtRegisters)) return;
    v.set_byte(var::kChanged, static_cast<std::uint8_t>(changed & ~kChangedCrtRegisters));
    machine::Machine& m = p.machine();
    write_sequencer(m, 0x05, v.byte(var::kSavedSequencer05));
    write_graphics(m, 0x0F, 0x05);
    write_graphics(m, 0x0E, 0x80);
    write_graphics(m, 0x0F, 0x00);
}

// The border colours 7 down to 1 of mode 12h on the external colour CRT, one a key.
void border_colours(State& s)
{
    machine::Machine& m = s.machine();
    write_graphics(m, 0x0F, 0x05);
    write_graphics(m, 0x0E, 0x00);
    const std::uint8_t sequencer_05 = read_sequencer(m, 0x05);
    s.put(var::kSavedSequencer05, sequencer_05);
    s.put(var::kChanged, s.get(var::kChanged) | kChangedCrtRegisters);
    framework::ModelProgram& p = s.program();
    const std::uint32_t variables = s.v.base();
    s.module.keep([&p, variables] { put_back_extended_crt(p, variables); });
    write_sequencer(m, 0x05, static_cast<std::uint8_t>(sequencer_05 & 0x7F));
    set_video_mode(s, 0x12);
    draw(s, text::kBorderTest);
    for (std::uint8_t colour = 7; colour >= 1; --colour) {
        machine::Registers r = s.program().regs();
        r.ax = 0x1001;
        r.bh = colour;
        s.program().interrupt(0x10, r);
        read_key(s);
    }
    write_sequencer(m, 0x05, sequencer_05);
    set_video_mode(s, 0x03);
    put_back_extended_crt(p, variables);
}

// Whether the display is one sub-test 07 tests: the display type 0, or the switch setting 2, 3, 8 or 9.
bool high_screens_fit(State& s)
{
    if (s.form.high_screens_gate == HighScreensGate::Always) return true;
    const std::uint8_t sw = s.get(var::kSwitchSetting);
    return s.get(var::kDisplayType) == 0 || sw == 2 || sw == 3 || sw == 8 || sw == 9;
}

// The 16 palette registers under 16 bars drawn by exclusive or, each bar named by its register's digit.
void show_palette_screen(State& s)
{
    static constexpr std::uint8_t kColours[16] = {0x80, 0x81, 0x84, 0x85, 0x88, 0x86, 0x82, 0x89,
                                                  0x83, 0x8C, 0x8D, 0x87, 0x8A, 0x8B, 0x8E, 0x8F};
    constexpr std::uint16_t kLeft = 50, kBarWidth = 32, kTop = 100, kBottom = 300;
    set_video_mode(s, 0x10);
    std::string title = patched(text::kGraphicsHighTitle.text, text::kGraphicsHighLines, "350");
    draw(s, 0, 0, patched(title, text::kGraphicsHighMode, "10"));
    draw(s, text::kPaletteColour);
    for (std::uint8_t i = 0; i < text::kPaletteDigits.size(); ++i)
        draw(s, text::kPaletteColour.row, static_cast<std::uint8_t>(text::kPaletteDigitsColumn + 4 * i),
             text::kPaletteDigits.substr(i, 1));
    framework::ModelProgram& p = s.program();
    machine::Registers r = p.regs();
    r.ax = 0x7275;
    r.dx = s.image_offset(var::kPalette);
    p.interrupt(0x10, r);
    for (std::uint16_t i = 0; i < 16; ++i)
        for (std::uint16_t y = kTop; y < kBottom; ++y)
            for (std::uint16_t x = kLeft + i * kBarWidth; x < kLeft + (i + 1) * kBarWidth; ++x) {
                machine::Registers dot = p.regs();
                dot.ah = 0x0C;
                dot.al = kColours[i];
                dot.cx = x;
                dot.dx = y;
                p.interrupt(0x10, dot);
            }
    wait_display_ack(s);
    // Put back from the registers read: the program named a second buffer here, which nothing had filled.
    r = p.regs();
    r.ax = 0x7375;
    r.dx = s.image_offset(var::kPalette);
    p.interrupt(0x10, r);
}

} // namespace

void graphics_320x200(State& s)
{
    show_colour_screen(s, 0x04, '4');
    show_colour_screen(s, 0x0D, 'D');
    set_video_mode(s, kEndMode);
    end_subtest(s);
}

void graphics_640x200(State& s)
{
    s.put(var::kGraphicsModeChar, '6');
    show_dot_screen(s, 0x06, patched(text::kGraphics200Title.text, text::kGraphics200Mode, "6"), 20, 80);
    wait_display_ack(s);
    s.put(var::kGraphicsModeChar, 'E');
    show_dot_screen(s, 0x0E, patched(text::kGraphics200Title.text, text::kGraphics200Mode, "E"), 40, 160);
    wait_display_ack(s);
    set_video_mode(s, kEndMode);
    end_subtest(s);
}

void graphics_640_high(State& s)
{
    if (!high_screens_fit(s)) end_subtest(s);
    for (const HighScreen& screen : s.form.high_screens) {
        if (screen.display_type_0_only && s.get(var::kDisplayType) != 0) continue;
        std::string title = patched(text::kGraphicsHighTitle.text, text::kGraphicsHighLines, screen.lines);
        title = patched(title, text::kGraphicsHighMode, screen.mode_digits);
        s.put(var::kGraphicsModeChar, static_cast<std::uint8_t>(screen.mode_digits[0]));
        show_dot_screen(s, screen.mode, title, screen.first_row, screen.end_row);
        const bool thirty_rows = screen.lines == "480";
        if (thirty_rows) s.put(var::kPressRow, text::kPressRowOf30);
        wait_display_ack(s);
        s.put(var::kPressRow, text::kPressRow);
    }
    if (s.form.palette_screen) show_palette_screen(s);
    set_video_mode(s, kEndMode);
    end_subtest(s);
}

void h_pattern(State& s)
{
    set_video_mode(s, 0x12);
    bios_write(s, 0, 0, 0, 'H', 0x07, 80 * 30, true);
    if (line_test(s) || s.form.border_test == BorderTest::None) {
        s.put(var::kPressRow, text::kPressRowOf30);
        wait_display_ack(s);
        s.put(var::kPressRow, text::kPressRow);
        end_subtest(s);
    }
    read_key(s);
    set_video_mode(s, 0x02);
    for (;;) {
        const std::string answer = ask(s, text::kColourCrtQuestion);
        if (answer == "2") end_subtest(s);
        if (answer == "1") break;
    }
    border_colours(s);
    end_subtest(s);
}

} // namespace groups::display
