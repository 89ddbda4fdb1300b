/*
 * Draws directly through the video calls, without going through the service interrupt. Texts and
 * glyphs are read from the program's image by offset, and each routine places the cursor itself
 * before it writes.
 */
#include "framework/screen/screen_helpers.h"

#include "framework/program/model_program.h"
#include "framework/screen/conversions.h"
#include "framework/screen/video_calls.h"

namespace framework::screen {

namespace {

constexpr std::uint8_t kFullBlock = 0xDB;
constexpr std::uint8_t kGlyphAttribute = 0x07;
// Bit 5 of the start line, the high byte, turns the cursor off.
constexpr std::uint16_t kHiddenCursor = 0x2000;
constexpr int kGlyphSize = 8;

} // namespace

void draw_big_glyph(ModelProgram& p, std::uint16_t glyph)
{
    const machine::RecordView g = p.image(glyph);
    const std::uint8_t row = g.byte(0), column = g.byte(1);
    for (int line = 0; line < kGlyphSize; ++line) {
        const std::uint8_t bits = g.byte(static_cast<std::uint32_t>(2 + line));
        for (int cell = 0; cell < kGlyphSize; ++cell) {
            video::set_cursor(p, static_cast<std::uint8_t>(row + line), static_cast<std::uint8_t>(column + cell));
            // Cell 0 tests bit 7, the leftmost: 3Ch gives two blanks, four blocks, two blanks.
            // Clear bits are written as blanks too, so an older glyph in the same cells is fully
            // replaced.
            const bool set = bits & (0x80 >> cell);
            video::put_char_attr(p, set ? kFullBlock : ' ', kGlyphAttribute);
        }
    }
}

void put_char_attr_at(ModelProgram& p, std::uint8_t row, std::uint8_t column, std::uint8_t character,
                      std::uint8_t attribute, std::uint16_t count)
{
    video::set_cursor(p, row, column);
    video::put_char_attr(p, character, attribute, count);
}

void put_text_at(ModelProgram& p, std::uint16_t text, std::uint16_t count, std::uint8_t row, std::uint8_t column,
                 std::uint8_t page)
{
    machine::Machine& m = p.machine();
    for (std::uint16_t i = 0; i < count; ++i) {
        // Writing a character does not advance the cursor, so it is set anew for each one. The
        // column simply counts up; there is no wrap to the next row here.
        video::set_cursor(p, row, static_cast<std::uint8_t>(column + i), page);
        video::put_char(p, m.read8(p.segment(), static_cast<std::uint16_t>(text + i)), page);
    }
}

void set_video_mode_hide_cursor(ModelProgram& p, std::uint8_t mode)
{
    // The mode set brings back a visible cursor, so the shape has to follow it.
    video::set_mode(p, mode);
    video::set_cursor_shape(p, kHiddenCursor);
}

void bytes_to_hex(ModelProgram& p, std::uint16_t bytes, std::uint16_t count, std::uint16_t destination)
{
    // Two digits are written for each byte, so the destination needs room for twice `count`.
    scr_bytes_to_hex_text(p, p.segment(), bytes, count, destination);
}

} // namespace framework::screen
