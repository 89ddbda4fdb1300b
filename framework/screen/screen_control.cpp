/*
 * Carries out the screen service's screen settings through the video calls. Clearing an area first
 * asks the equipment word for the screen width and then takes one of two forms, by program
 * variant.
 */
#include "framework/screen/screen_control.h"

#include "framework/program/model_program.h"
#include "framework/screen/video_calls.h"

namespace framework::screen {

namespace {

constexpr std::uint16_t kInitialVideoBits = 0x0030; // equipment word bits 4-5
constexpr std::uint16_t kColour40 = 0x0010;
constexpr std::uint8_t kBlankAttribute = 0x07;
// Start and end line are both 8.
constexpr std::uint16_t kUnderlineCursor = 0x0808;
constexpr std::uint8_t kTextMode = 0x03;

bool colour_40_columns(ModelProgram& p)
{
    machine::Registers r;
    p.interrupt(0x11, r);
    return (r.ax & kInitialVideoBits) == kColour40;
}

} // namespace

void scr_set_border_color(ModelProgram& p, std::uint8_t colour) { video::set_background(p, colour); }

void scr_clear_area(ModelProgram& p, std::uint8_t row, std::uint8_t column, std::uint16_t count)
{
    // Callers count for 80 columns: 80 becomes 40, and an odd 5 becomes 2.
    if (colour_40_columns(p)) count /= 2;
    video::set_cursor(p, row, column);
    // This form writes all blanks in one call and leaves the cursor at the start; the teletype
    // form keeps the attributes and moves the cursor behind the last blank.
    if (p.variants().clear_area == ClearArea::Attribute) {
        video::put_char_attr(p, ' ', kBlankAttribute, count);
        return;
    }
    for (std::uint16_t i = 0; i < count; ++i) video::teletype(p, ' ');
}

void scr_set_cursor_shape(ModelProgram& p) { video::set_cursor_shape(p, kUnderlineCursor); }

void scr_clear_screen(ModelProgram& p) { video::set_mode(p, kTextMode); }

} // namespace framework::screen
