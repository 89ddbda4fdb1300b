// The HARD DISK TEST's own screen texts: its questions, the drive-type box, the controller status line and
// the data-compare dump. The module keeps one `ScreenRecord` in its variables, fills it and draws it through
// the screen service, as its texts are laid out among its code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "groups/harddisk/harddisk_state.h"

namespace groups::harddisk {

namespace text {
inline constexpr std::string_view kTestData = "TEST DATA  ?? ";
inline constexpr std::string_view kDataWord = "TEST DATA ???" "?(=37b3H) "; // split: "??(" reads as a trigraph
inline constexpr std::string_view kCylinder = "CYLINDER ???? ";
inline constexpr std::string_view kHead = "HEAD       ?? ";
inline constexpr std::uint8_t kQuestionColumn = 2;
inline constexpr std::uint8_t kTestDataRow = 13, kCylinderRow = 14, kHeadRow = 15;
inline constexpr std::string_view kReadSelect = "Read sequential select ? ";
inline constexpr std::string_view kReadOrders[] = {"1 : Forward sequential", "2 : Reverse sequential", "3 : Random"};
inline constexpr std::uint8_t kReadSelectRow = 10, kReadOrderRow = 12;
inline constexpr std::string_view kHdcStatus = "HDC status = ";
inline constexpr std::uint8_t kHdcStatusRow = 6, kHdcStatusColumn = 43;
inline constexpr std::string_view kFixedDisk = "HDD  ", kHardRam = "H-RAM", kNoDisk = "Non  ";
inline constexpr std::string_view kDumpKeys = "Press number key (1:up,2:down,3:end) ? ";
} // namespace text

// Draws `text` at `row`, `column` (INT 51H AH=00h: a break request pending stops the test here).
void show_text(Module& m, std::uint8_t row, std::uint8_t column, std::string_view text);
// The five decimal digits of `value` through the screen service's conversion.
std::string decimal_digits(Module& m, std::uint16_t value);
// The drive-type box at the bottom right: the type texts of both drives and their cylinders, heads and
// sectors as the set-up last found them.
void show_drive_box(Module& m);
// "HDC status = " and the two controller bytes of the last failing request as four hex digits.
void show_hdc_status(Module& m);

} // namespace groups::harddisk
