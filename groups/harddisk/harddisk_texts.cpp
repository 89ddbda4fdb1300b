/*
 * Draws the group's screen texts through the INT 51H screen service. Conversions pass the service
 * offsets of module variables, and the characters it leaves there are read back and drawn with
 * `show_text`. The drive box only shows what the set-up stored, so it must be drawn after the
 * drives are measured.
 */
#include "groups/harddisk/harddisk_texts.h"

#include "framework/program/model_program.h"

namespace groups::harddisk {

namespace {

constexpr std::uint8_t kBoxRow = 21, kBoxColumn = 48;
constexpr std::uint8_t kFieldColumn[2] = {59, 68};
constexpr std::uint16_t kTypeTextLength = 5, kPanelBytes = 8;

// Works on a copy of the registers, so the caller's set is unchanged; the callers here take their
// result from memory, not from the returned registers.
machine::Registers screen_call(Module& m, std::uint8_t ah, machine::Registers r)
{
    r.ah = ah;
    m.program().interrupt(0x51, r);
    return r;
}

// A drive's panel digits; a drive the set-up has not measured yet shows zeros.
std::string panel_field(State& s, unsigned drive, std::uint16_t at, std::uint16_t length)
{
    std::string digits = s.v.text(static_cast<std::uint16_t>(var::kPanelDigits + kPanelBytes * drive + at), length);
    for (char& c : digits)
        if (c == '\0') c = '0';
    return digits;
}

std::string type_text(State& s, unsigned drive)
{
    // A zero first byte means no type text has been stored for this drive yet, and it shows as
    // "Non  ".
    std::string t = s.v.text(static_cast<std::uint16_t>(var::kTypeTexts + kTypeTextLength * drive), kTypeTextLength);
    return t[0] == '\0' ? std::string(text::kNoDisk) : t;
}

} // namespace

void show_text(Module& m, std::uint8_t row, std::uint8_t column, std::string_view text)
{
    m.show_text(var::kText, var::kTextMax, row, column, text);
}

// Every conversion writes the same five bytes, so the digits are returned as a string before
// another call overwrites them.
std::string decimal_digits(Module& m, std::uint16_t value)
{
    State s(m);
    machine::Registers r = m.program().regs();
    r.dx = value;
    r.bx = s.image_offset(var::kDigits);
    screen_call(m, 0x08, r);
    return s.v.text(var::kDigits, 5);
}

void show_drive_box(Module& m)
{
    State s(m);
    show_text(m, kBoxRow, kBoxColumn, "          #1=" + type_text(s, 0) + " #2=" + type_text(s, 1));
    const char* const labels[] = {"CYLINDER = ", "HEAD     = ", "SECTOR   = "};
    const std::uint16_t at[] = {0, 4, 6}, length[] = {4, 2, 2};
    for (int line = 0; line < 3; ++line) {
        const auto row = static_cast<std::uint8_t>(kBoxRow + 1 + line);
        show_text(m, row, kBoxColumn, labels[line]);
        // The labels are 11 characters wide from column 48, so the first drive's digits start
        // right behind them at column 59.
        for (unsigned drive = 0; drive < 2; ++drive)
            show_text(m, row, kFieldColumn[drive], panel_field(s, drive, at[line], length[line]));
    }
}

void show_hdc_status(Module& m)
{
    State s(m);
    machine::Registers r = m.program().regs();
    r.bx = s.image_offset(var::kControllerBytes);
    // Two bytes become four hex digits, which exactly fill the space before the text record at
    // offset 130.
    r.cx = 2;
    r.dx = s.image_offset(var::kHexDigits);
    screen_call(m, 0x06, r);
    show_text(m, text::kHdcStatusRow, text::kHdcStatusColumn, std::string(text::kHdcStatus) + s.v.text(var::kHexDigits, 4));
}

} // namespace groups::harddisk
