/*
 * Turns the report bytes a sub-test leaves into the texts of the status display and draws them.
 * The conversion writes into the program image, both in the test code and in the status fields,
 * and can be run without drawing. The full display converts first, draws next and polls for a
 * break after that, so a break finds the new report already on screen.
 */
#include <array>
#include <string>

#include "framework/breaks/break_keys.h"
#include "framework/control/entries.h"
#include "framework/control/test_screen.h"
#include "framework/image/sys_parameter.h"
#include "framework/program/model_program.h"

namespace framework::control {

namespace {

constexpr std::uint8_t kFloppyGroup = 5;
constexpr std::uint8_t kHardDiskGroup = 8;
constexpr std::uint8_t kDisplayGroup = 4;
constexpr std::uint8_t kMemoryGroup = 2;

std::string hex2(std::uint8_t v)
{
    static const char digits[] = "0123456789ABCDEF";
    return {digits[v >> 4], digits[v & 0x0F]};
}

// Digits are filled from the right and higher ones are dropped: 123 at width 2 gives 23.
std::string decimal(unsigned v, int width)
{
    std::string s(static_cast<std::size_t>(width), '0');
    for (int i = width - 1; i >= 0; --i, v /= 10) s[static_cast<std::size_t>(i)] = static_cast<char>('0' + v % 10);
    return s;
}

// The ADDRESS field from a copy of the report bytes: the block the sub-test filled stays as it is, so the log
// record written after this report shows the address the sub-test gave.
std::string address_text(std::uint8_t group, std::uint8_t sub_test, const std::array<std::uint8_t, 4>& a)
{
    const std::uint8_t unit = a[0], high = a[1], low_word = a[2], high_word = a[3];
    if (group == kHardDiskGroup) {
        // The top two bits of the high byte extend the cylinder: 0x85 with 0x10 gives 2 * 256 + 16
        // = 528, and the low six bits leave sector 5.
        const unsigned cylinder = (high_word >> 6) * 256u + low_word;
        return decimal(cylinder, 4) + decimal(high, 2) + decimal(high_word & 0x3Fu, 2);
    }
    if (group == kFloppyGroup) {
        // The masks and the modulo hold each part to its width, giving six characters where the
        // other formats give eight.
        return decimal(low_word & 0x7Fu, 2) + decimal(high % 10u, 1) + decimal(high_word & 0x1Fu, 2) + " ";
    }
    const bool memory_window = group == kMemoryGroup && (sub_test == 4 || sub_test == 5);
    // 0xC0 is shown as 0C, but as C0 for the two memory sub-tests.
    const std::uint8_t shown_high = memory_window ? high : static_cast<std::uint8_t>(high >> 4);
    return hex2(unit) + hex2(shown_high) + hex2(high_word) + hex2(low_word);
}

} // namespace

void refresh_status_fields(ModelProgram& p)
{
    machine::RecordView sys = p.sys();
    const std::uint8_t group = sys.byte(sys::kTestGroup);
    const std::uint16_t code = test_code_text(p);
    // Groups outside 5 to 8 leave both unit texts as they were.
    if (group >= kFloppyGroup && group <= kHardDiskGroup) {
        // Units count from 0 but show from 1 in a single digit: 0 gives '1', 9 gives '0', and 0x0F
        // gives 16 % 10, so '6'.
        const auto unit = static_cast<std::uint8_t>('0' + ((sys.byte(sys::kTestUnit) & 0x0F) + 1) % 10);
        p.image(static_cast<std::uint16_t>(code + kCodeUnit)).set_byte(0, unit);
        p.image(field_text(p, Field::Unit)).set_byte(0, unit);
    }
    const std::string status = hex2(sys.byte(sys::kErrorStatus));
    p.image(static_cast<std::uint16_t>(code + kCodeStatus)).set_text(0, status);
    p.image(field_text(p, Field::Status)).set_text(0, status);
    p.image(field_text(p, Field::WriteData)).set_text(0, hex2(sys.byte(sys::kWriteData)));
    p.image(field_text(p, Field::ReadData)).set_text(0, hex2(sys.byte(sys::kReadData)));
    const std::array<std::uint8_t, 4> report{sys.byte(sys::kTestUnit), sys.byte(sys::kAddressHigh),
                                             sys.byte(sys::kAddressWord), sys.byte(sys::kAddressWord + 1)};
    p.image(field_text(p, Field::Address)).set_text(0, address_text(group, sys.byte(sys::kSubTest), report));
}

void tc_show_status(ModelProgram& p)
{
    refresh_status_fields(p);
    // Display sub-tests paint the whole screen, so the header has to be drawn again.
    if (p.sys().byte(sys::kTestGroup) == kDisplayGroup) show_test_header(p);
    show_test_code(p);
    show_status_fields(p);
    breaks::check_break_request(p);
    p.factory_modes().check_line_run_time_limit(p);
}

} // namespace framework::control
