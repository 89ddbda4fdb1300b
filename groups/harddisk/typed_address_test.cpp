// Sub-tests 06, 07 and 10 at the cylinder and head the operator types: answers out of range, empty or with
// other characters than digits are asked again; the track is done once on each selected drive.
#include <gtest/gtest.h>

#include "groups/harddisk/harddisk_testing.h"

namespace groups::harddisk {
namespace {

using namespace testing;

constexpr unsigned kSectors = 17;

machine::Profile two_drives()
{
    machine::Profile p = testkit::test_machine();
    p.hard_disk[1] = {.present = true, .cylinders = 615, .heads = 4, .sectors = 17};
    return p;
}

// The question on the cursor's line.
bool asks(Bench& b, const std::string& question) { return b.prompt_line().find(question) != std::string::npos; }

TEST(HardDiskTypedAddress, CylinderAndHeadAreAskedUntilTheyFit)
{
    Bench b(generation4_form(), two_drives());
    b.start_from_menus();
    b.choose(7, {.drive = '0'});
    EXPECT_EQ(b.at(14, 2, 14), "CYLINDER ???? ");
    for (const char* refused : {"", "615", "1x", "-1"}) {
        b.answer(refused);
        EXPECT_TRUE(asks(b, "CYLINDER ????")) << "'" << refused << "'";
    }
    b.answer("0614");
    EXPECT_EQ(b.at(15, 2, 14), "HEAD       ?? ");
    for (const char* refused : {"", "4", "a"}) {
        b.answer(refused);
        EXPECT_TRUE(asks(b, "HEAD       ??")) << "'" << refused << "'";
    }
    b.answer("3");
    ASSERT_EQ(b.run_state(), "COMPLETED  ");
    const auto reads = b.calls_of(kRead);
    ASSERT_EQ(reads.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(reads[i].dl, 0x80 + i);
        EXPECT_EQ(reads[i].cylinder(), 614u);
        EXPECT_EQ(reads[i].dh, 3);
        EXPECT_EQ(reads[i].sector(), 1u);
        EXPECT_EQ(reads[i].al, kSectors);
    }
    EXPECT_TRUE(b.calls_of(kWrite).empty());
}

// With both drives selected and only one fitted, the second drive's request fails with the BIOS status.
TEST(HardDiskTypedAddress, TheSecondDriveThatIsNotThere)
{
    Bench b;
    b.start_from_menus();
    b.choose(7, {.drive = '0'});
    b.answer("5");
    b.answer("1");
    ASSERT_TRUE(b.halted());
    EXPECT_EQ(b.message(), "HDD - BAD COMMAND ERROR       ");
    EXPECT_EQ(b.at(6, 35, 3), "201") << "the unit: drive 81h";
}

TEST(HardDiskTypedAddress, WriteSpecifiedAddressFillsTheTrack)
{
    const struct {
        std::vector<std::string> data;
        std::uint8_t byte;
    } cases[] = {
        {{"A5"}, 0xA5},
        {{"7"}, 0x00},        // one digit keeps the byte as it was: 0 at the start
        {{"G1", "3c"}, 0x3C}, // a character that is no hex digit is refused
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.back());
        Bench b;
        b.start_from_menus();
        b.choose(6);
        EXPECT_EQ(b.at(13, 2, 14), "TEST DATA  ?? ");
        for (const std::string& d : c.data) b.answer(d);
        b.answer("100");
        b.answer("2");
        ASSERT_EQ(b.run_state(), "COMPLETED  ");
        ASSERT_EQ(b.calls_of(kWrite).size(), 1u);
        for (unsigned s = 1; s <= kSectors; ++s) EXPECT_EQ(b.sector(100, 2, s), filled(c.byte)) << s;
        if (c.byte != 0) { // the blank disk holds zeros
            EXPECT_NE(b.sector(100, 1, 1), filled(c.byte));
            EXPECT_NE(b.sector(100, 3, 1), filled(c.byte));
        }
    }
}

TEST(HardDiskTypedAddress, WriteReadCompareTheDataWord)
{
    Bench b;
    b.start_from_menus();
    b.choose(10);
    for (const char* refused : {"123", "1", "12g4"}) {
        b.answer(refused);
        EXPECT_TRUE(asks(b, "TEST DATA ???")) << refused;
    }
    b.answer("00Ff");
    b.answer("12");
    b.answer("0");
    ASSERT_EQ(b.run_state(), "COMPLETED  ");
    const std::vector<std::uint8_t> s = b.sector(12, 0, 17);
    EXPECT_EQ(s[0], 0x00);
    EXPECT_EQ(s[1], 0xFF);
    EXPECT_EQ(b.calls_of(kWrite).size(), 1u);
    EXPECT_EQ(b.calls_of(kRead).size(), 1u);
}

// A loop asks on its first pass only and does the same track on every pass.
TEST(HardDiskTypedAddress, LaterPassesKeepTheAnswers)
{
    Bench b;
    b.start_from_menus();
    b.choose(7, {}, true);
    b.session->run_until_idle();
    b.session->type("33");
    b.session->press(keys::kEnter);
    b.session->run_until_idle();
    // The last answer starts the loop, which never waits for a key again.
    b.session->type("1");
    b.session->press(keys::kEnter);
    b.session->advance(5 * machine::kSecond);
    ASSERT_GE(std::stoi(b.at(4, 12, 5)), 5);
    b.keys({keys::kCtrlBreak});
    for (const DiskCall& r : b.calls_of(kRead)) {
        EXPECT_EQ(r.cylinder(), 33u);
        EXPECT_EQ(r.dh, 1);
    }
}

} // namespace
} // namespace groups::harddisk
