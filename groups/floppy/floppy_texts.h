// The FLOPPY DISK TEST's own screen texts: its questions, the media prompts of sub-test 06, the drive geometry
// panel and the controller status line. The module keeps one `ScreenRecord` in its variables, fills it and draws
// it through the screen service, as its texts are laid out among its code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "groups/floppy/floppy_state.h"

namespace groups::floppy {

namespace text {
inline constexpr std::string_view kTestData = "  TEST DATA ?? ";
inline constexpr std::string_view kTrackNo = "  TRACK NO  ?? ";
inline constexpr std::string_view kHeadNo = "  HEAD NO    ? ";
inline constexpr std::string_view kSet144 = "Set 2HD[1.44MB]media! (Press[Enter]key.)";
inline constexpr std::string_view kSet120 = "Set 2HD[1.20MB]media! (Press[Enter]key.)";
inline constexpr std::string_view kSet720 = "Set 2DD[ 720KB]media! (Press[Enter]key.)";
inline constexpr std::string_view kFdcStatus = "FDC status = ";
inline constexpr std::uint8_t kQuestionRow = 13; // test data; track and head on the two rows below
inline constexpr std::uint8_t kPromptRow = 12;
inline constexpr std::uint8_t kFdcStatusRow = 24;
} // namespace text

// Draws `text` at `row`, `column` (INT 51H AH=00h: a break request pending stops the test here).
void show_text(Module& m, std::uint8_t row, std::uint8_t column, std::string_view text);
// Two decimal digits of `value` through the screen service's five-digit conversion.
std::string two_digits(Module& m, std::uint8_t value);
// The panel of the tested drives' geometry at the bottom right.
void show_geometry(Module& m);
// "FDC status = " and the controller's seven result bytes from the BIOS data area as hex digits.
void show_fdc_status(Module& m);

} // namespace groups::floppy
