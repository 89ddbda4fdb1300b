// The DISPLAY TEST's sub-tests and their resume points, each entered by a jump and never returning.
#pragma once

#include "groups/display/display_setting.h"
#include "groups/display/display_state.h"

namespace groups::display {

// 01 and its resume points.
[[noreturn]] void vram_read_write(State& s);
[[noreturn]] void planar_next(State& s);
[[noreturn]] void planar_retry(State& s);
[[noreturn]] void text_next(State& s);
[[noreturn]] void text_retry(State& s);
[[noreturn]] void bank_next(State& s);
[[noreturn]] void bank_retry(State& s);

[[noreturn]] void character_attributes(State& s); // 02
[[noreturn]] void character_set(State& s);        // 03
[[noreturn]] void character_display(State& s);    // 04
[[noreturn]] void graphics_320x200(State& s);     // 05
[[noreturn]] void graphics_640x200(State& s);     // 06
[[noreturn]] void graphics_640_high(State& s);    // 07
[[noreturn]] void display_page(State& s);         // 08
[[noreturn]] void h_pattern(State& s);            // 09
[[noreturn]] void led_dac_palette(State& s);      // 10
[[noreturn]] void colour_display(State& s);       // 11
[[noreturn]] void sequence(State& s);
[[noreturn]] void status_indicator_panel(State& s);
[[noreturn]] void bit_block_copy(State& s);
[[noreturn]] void connector_check(State& s);
[[noreturn]] void svga_modes(State& s);
[[noreturn]] void attribute_pages(State& s);

// `run_lock_led_test`: mode 3 and the lamp page until Enter, or in the PCB test the lamps driven by the module
// (sub-test 10, and the System Configuration Test).
void run_lock_led_test(State& s);
// A lamp page: its title at row 0 and its prompts from row 4, every second row, column 2 (the line test's extra
// prompt after them).
void draw_lamp_page(State& s, const LedPage& page);
// `show_320x200_color_screen`: mode 13h, the 16 colour bars and their names (sub-test 02, and the System
// Configuration Test).
void show_320x200_color_screen(State& s);

} // namespace groups::display
