// The routines the DISPLAY TEST's sub-tests share: the mode set, the texts drawn in text and graphics modes, the
// viewing screens' wait, the key waits, and the report of a video memory difference.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "groups/display/display_state.h"
#include "groups/display/display_steps.h"
#include "groups/display/display_texts.h"

namespace groups::display {

// The running test started from the main menu (item 6), the line test, the PCB test.
bool running_test(State& s);
bool line_test(State& s);
bool pcb_test(State& s);

// `set_video_mode`: INT 10H AH=00h, then the cursor hidden (AH=01h, CX=2000h). `keep` sets the mode again over
// the memory as it is (AL bit 7), as the resume points do.
void set_video_mode(State& s, std::uint8_t mode, bool keep = false);
// The mode alone, the cursor as it was.
void set_mode_only(State& s, std::uint8_t mode);
bool graphics_shown(State& s);

// A text drawn as a `ScreenRecord` of the module's variables. In a text mode through the screen service's record
// drawing (AH=00h, which polls the break keys); in a graphics mode through its attribute form (AH=0Dh) with 07h,
// since the teletype output draws graphics characters in the colour BL holds and the service leaves BL at 0.
void draw(State& s, std::uint8_t row, std::uint8_t column, std::string_view text);
void draw(State& s, const text::Placed& placed);

// `wait_display_ack`: 64 ticks in the running test and the line test; otherwise the form's key line ("PRESS
// [Enter] KEY " at its row, `var::kPressRow`, or the pen model's tap labels) and a line input of no characters,
// which returns on Enter.
void wait_display_ack(State& s);
// The end of every sub-test: inside a sequence the next sub-test of it, otherwise (and after the last) the
// normal end.
[[noreturn]] void end_subtest(State& s);
// Sub-test `number` of the module's table, entered as the table's jump would.
[[noreturn]] void run_subtest(State& s, std::uint8_t number);
void wait_ticks(State& s, std::uint16_t ticks);
// INT 16H AH=00h: the next key, whatever it is.
std::uint16_t read_key(State& s);
bool key_waiting(State& s);
// A one-character answer at the cursor after `question` (empty: Enter alone).
std::string ask(State& s, const text::Placed& question);
// Five decimal digits of `value`, as the screen service converts them.
std::string five_digits(State& s, std::uint16_t value);

// The BIOS's own writing at a page's row and column: `count` cells of `code`, with `attribute` (AH=09h) or, in a
// text mode, keeping the cells' attributes (AH=0Ah; BL is the colour in a graphics mode).
void bios_write(State& s, std::uint8_t page, std::uint8_t row, std::uint8_t column, std::uint8_t code,
                std::uint8_t attribute, std::uint16_t count, bool with_attribute);

// "[ Step = n , Plane/bank = n  ]" (or the one-digit plane record of the form) with `vram_step` and `vram_plane`.
void show_step_record(State& s);
// `report_vram_error`: the failing offset, the expected and read bytes (the high bytes, at the next offset, where
// the low bytes of a word agree), the segment's high byte, status FFh shown through the status display (which
// draws the test screen again in text mode); with `step_record` the Step line; then the error stub. The text
// memory's part adds 8000h to the offset, so that the address shown, with its high byte shifted right by four,
// is the physical byte.
[[noreturn]] void report_vram_error(State& s, std::uint16_t segment, const Mismatch& at, bool words,
                                    bool step_record, std::uint16_t offset_bias = 0);
// The report fields of a difference at `segment`:`at`.
framework::module::Report vram_error_fields(std::uint16_t segment, const Mismatch& at, bool words,
                                            std::uint16_t offset_bias);
// A data compare error of other fields (the DAC and latch checks), shown and then the error stub.
[[noreturn]] void report_compare_error(State& s, const framework::module::Report& fields);

} // namespace groups::display
