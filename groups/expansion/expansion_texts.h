// The EXPANSION TEST's own screen texts and its status line: the slot question, the speaker step's prompt, the
// words of a failed data-line comparison, and the step's report drawn into the framework's status fields
// without the break poll of the status display. The module keeps one `ScreenRecord` in its variables, fills it
// and draws it through the screen service, as its texts are laid out among its code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "groups/expansion/expansion_state.h"

namespace groups::expansion {

namespace text {
inline constexpr std::string_view kSlotQuestion = "Test slot number select (1:slot1,2:slot2,0:slot1&2) ? ";
inline constexpr std::uint8_t kSlotQuestionRow = 19;
inline constexpr std::string_view kSpeakerPrompt = "Press [Enter] key ! (Speaker off)";
inline constexpr std::uint8_t kSpeakerRow = 20;
inline constexpr std::uint8_t kWordsRow = 9, kWordsColumn = 9; // "gggg - bbbb"
inline constexpr std::string_view kCardFile = "D:\\PCMCIAHD.DAT";
} // namespace text

// `digits` upper-case hexadecimal digits of `value`.
std::string hex(std::uint32_t value, int digits);

// Draws `text` at `row`, `column` (INT 51H AH=00h; with the break check inhibited it polls nothing).
void show_text(State& s, std::uint8_t row, std::uint8_t column, std::string_view text);
// The slot question until exactly one of '0', '1', '2' is typed; its row blanked afterwards.
char ask_slot(State& s);
// "gggg - bbbb": the word written and the word read.
void show_good_bad_words(State& s, std::uint16_t good, std::uint16_t bad);

// The report of the step in test with `status` and the data: into SYS_PARAMATER, and the status, data and
// address fields (the slot and the step, or the window's segment and offset) drawn one record at a time.
framework::module::Report pcmcia_status(State& s, std::uint8_t write_data, std::uint8_t read_data);
void show_pcmcia_status_line(State& s, std::uint8_t status, const framework::module::Report& report);

// The framework's break-check inhibit flag (the screen service then draws without polling the break keys).
void set_break_inhibit(State& s, bool on);

} // namespace groups::expansion
