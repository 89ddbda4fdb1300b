#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "framework/control/test_screen.h"
#include "framework/image/sys_parameter.h"
#include "framework/program/program_testing.h"

namespace framework {
namespace {

// The status display's ADDRESS field, by group, from the bytes +04h to +07h of SYS_PARAMATER; the bytes stay
// as the sub-test left them.
TEST(ShowStatus, AddressFormatsByGroup)
{
    const struct {
        std::uint8_t group, sub_test;
        std::uint8_t unit, high, word_low, word_high;
        const char* address;
        char unit_digit; // the UNIT field, for the groups that show one
    } cases[] = {
        // hard disk: cylinder 0x3FF from bits 6-7 of +07 and +06, head 5, sector 0x11
        {8, 1, 0x01, 0x05, 0xFF, 0xD1, "10230517", '2'},
        // floppy: track 79 (bit 7 of +06 is not the track), head 1, sector 18, a blank
        {5, 1, 0x00, 0x01, 0xCF, 0x12, "79118 ", '1'},
        // other groups: +04, +05 shifted right by 4, then the word high byte first
        {1, 1, 0xAB, 0xC0, 0x34, 0x12, "AB0C1234", '0'},
        // memory sub-tests 4 and 5 show +05 as it is
        {2, 4, 0x0F, 0xC0, 0x34, 0x12, "0FC01234", '0'},
        {2, 3, 0x0F, 0xC0, 0x34, 0x12, "0F0C1234", '0'},
    };
    for (const auto& c : cases) {
        const ModelData model = testing::reference_model();
        std::string address, unit, status, code;
        std::array<std::uint8_t, 4> after{};
        auto s = testing::start_body(model, testing::reference_machine(), [&](ModelProgram& p) {
            machine::RecordView sys = p.sys();
            sys.set_byte(sys::kTestGroup, c.group);
            sys.set_byte(sys::kSubTest, c.sub_test);
            sys.set_byte(sys::kErrorStatus, 0x3C);
            sys.set_byte(sys::kTestUnit, c.unit);
            sys.set_byte(sys::kAddressHigh, c.high);
            sys.set_byte(sys::kAddressWord, c.word_low);
            sys.set_byte(sys::kAddressWord + 1, c.word_high);
            machine::Registers r = p.regs();
            r.ah = 0x02;
            p.interrupt(0x50, r);
            address = p.image(control::field_text(p, control::Field::Address)).text(0, 8);
            unit = p.image(control::field_text(p, control::Field::Unit)).text(0, 1);
            status = p.image(control::field_text(p, control::Field::Status)).text(0, 2);
            code = p.image(control::test_code_text(p)).text(0, 7);
            for (std::uint16_t i = 0; i < 4; ++i) after[i] = sys.byte(static_cast<std::uint16_t>(sys::kTestUnit + i));
        });
        s->run_until_idle();
        EXPECT_EQ(address.substr(0, std::strlen(c.address)), c.address) << int(c.group);
        EXPECT_EQ(unit[0], c.unit_digit) << int(c.group);
        EXPECT_EQ(status, "3C");
        EXPECT_EQ(code.substr(5, 2), "3C");
        EXPECT_EQ(after, (std::array<std::uint8_t, 4>{c.unit, c.high, c.word_low, c.word_high})) << int(c.group);
    }
}

} // namespace
} // namespace framework
