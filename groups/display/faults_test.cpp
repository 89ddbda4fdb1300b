// The faults the DISPLAY TEST finds, each on a profile of its own: a stuck bit of a plane, of the text memory, of a
// bank, of a DAC component, of the latch path; with the error line, the Step line, the log records, and where the
// continue and retry points go on.
#include <gtest/gtest.h>

#include <algorithm>

#include "groups/display/display_testing.h"

namespace groups::display {
namespace {

using namespace testing;

constexpr std::uint8_t kFF = 0xFF;

std::string step_line(DisplayRun& b) { return b.at(10, 0, 31); }

// A plane's stuck bit fails the patterns and the counting bytes that clear it; each halt shows the failing byte
// of A0000h, the plane in the Step line; each continue goes on in mode 10h with the next pattern. The banked part
// meets the same cell again: byte 1234h of plane 2 is byte 48D2h of the 256-colour memory's first bank.
TEST(DisplayFaults, StuckBitInPlaneTwo)
{
    DisplayRun b(with_faults({machine::VideoPlaneStuckBitFault{.plane = 2, .address = 0x1234, .bit = 3, .value = 1}}));
    b.start(1);
    ASSERT_TRUE(b.halted()) << b.session->screen().text();
    EXPECT_EQ(b.message(), "DATA COMPARE ERROR            ");
    EXPECT_EQ(b.address_field(), "000A1234");
    EXPECT_EQ(b.at(5, 12, 2), "55");
    EXPECT_EQ(b.at(5, 35, 2), "5D");
    EXPECT_EQ(step_line(b), "[ Step = 0 , Plane/bank = 02 ] ");
    b.keys({'2'});
    EXPECT_EQ(step_line(b), "[ Step = 0 , Plane/bank = 02 ] ");
    b.keys({'2'});
    EXPECT_EQ(step_line(b), "[ Step = 1 , Plane/bank = 02 ] ") << "the counting bytes";
    b.keys({'2'});
    EXPECT_EQ(step_line(b), "[ Step = 0 , Plane/bank = 00 ] ") << "the first bank";
    b.keys({'2', '2'});
    EXPECT_EQ(b.run_state(), "ABORTED    ");
    const std::vector<Logged> expected{
        {1, kFF, 0, 0xA0, 0x1234, 0x55, 0x5D}, {1, kFF, 0, 0xA0, 0x1234, 0x00, 0x08},
        {1, kFF, 0, 0xA0, 0x1234, 0x34, 0x3C}, {1, kFF, 0, 0xA0, 0x48D2, 0x55, 0x5D},
        {1, kFF, 0, 0xA0, 0x48D2, 0x00, 0x08},
    };
    EXPECT_EQ(b.logged(), expected);
}

// The resume points set mode 10h again, over the planes as they are, with the failing plane chosen: a retry
// compares the failing byte again, a continue fills the plane with the next pattern.
TEST(DisplayFaults, PlanarResumePointsComeBackInModeTenAndThePlane)
{
    DisplayRun b(with_faults({machine::VideoPlaneStuckBitFault{.plane = 2, .address = 0x1234, .bit = 3, .value = 1}}));
    b.start(1);
    ASSERT_TRUE(b.halted());
    EXPECT_EQ(b.video_mode(), 0x03) << "the error shows on the text screen";
    b.session->trace_ports(true);
    b.trace_video();
    b.keys({'3'});
    ASSERT_TRUE(b.halted());
    const auto mode_set = std::find_if(b.video_calls.begin(), b.video_calls.end(),
                                       [](const VideoCall& c) { return c.ax >> 8 == 0x00; });
    ASSERT_NE(mode_set, b.video_calls.end());
    EXPECT_EQ(mode_set->ax, 0x0090) << "mode 10h, the memory kept";
    const auto writes = register_writes(b.session->port_trace(), 0x3C4);
    ASSERT_FALSE(values_of(writes, 0x02).empty());
    EXPECT_EQ(values_of(writes, 0x02)[0], 0x04) << "plane 2";
    ASSERT_EQ(b.logged().size(), 2u);
    EXPECT_EQ(b.logged()[1], b.logged()[0]) << "the retry compared the same byte with the same pattern";
}

// A text word's high byte stuck: reported with the high bytes at the word's offset + 8001h, with no Step line; the
// resume points put the text memory back from the work buffer, so a retry finds the same difference again.
TEST(DisplayFaults, StuckBitInTheTextMemory)
{
    DisplayRun b(with_faults({machine::StuckBitFault{.address = 0xB8101, .bit = 0, .value = 1}}));
    b.start(1);
    ASSERT_TRUE(b.halted());
    EXPECT_EQ(b.address_field(), "000B8101");
    EXPECT_EQ(b.at(5, 12, 2), "AA");
    EXPECT_EQ(b.at(5, 35, 2), "AB");
    EXPECT_EQ(step_line(b), std::string(31, ' '));
    b.keys({'3'});
    ASSERT_TRUE(b.halted());
    b.keys({'2'});
    ASSERT_TRUE(b.halted());
    b.keys({'2'});
    ASSERT_TRUE(b.halted());
    b.keys({'2'});
    EXPECT_EQ(b.run_state(), "ABORTED    ");
    const std::vector<Logged> expected{
        {1, kFF, 0, 0xB8, 0x8101, 0xAA, 0xAB},
        {1, kFF, 0, 0xB8, 0x8101, 0xAA, 0xAB},
        {1, kFF, 0, 0xB8, 0x8101, 0x00, 0x01},
        {1, kFF, 0, 0xB8, 0x8101, 0x00, 0x01}, // the counting words: word 80h
    };
    EXPECT_EQ(b.logged(), expected);
}

// A bank's stuck bit: mode 3 and the bank in the Step line; the display setting is back while the halt is shown,
// and the resume points choose setting 0, mode 7Ch and the bank again.
TEST(DisplayFaults, StuckBitInABank)
{
    DisplayRun b(with_faults({machine::VideoBankStuckBitFault{.bank = 5, .address = 0x0102, .bit = 0, .value = 0}}));
    b.start(1);
    ASSERT_TRUE(b.halted());
    EXPECT_EQ(b.address_field(), "000A0102");
    EXPECT_EQ(step_line(b), "[ Step = 0 , Plane/bank = 05 ] ");
    machine::Video& v = b.machine().video();
    EXPECT_EQ(v.extended(machine::Video::kExtOutputSelect), 0x02) << "the panel again, as found";
    b.session->trace_ports(true);
    b.trace_video();
    b.keys({'2'});
    ASSERT_TRUE(b.halted());
    std::vector<std::uint16_t> calls;
    for (const VideoCall& c : b.video_calls)
        if (c.ax == 0x5F51 || c.ax >> 8 == 0x00) calls.push_back(c.ax);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0], 0x5F51) << "setting 0 again";
    EXPECT_EQ(calls[1], 0x00FC) << "then mode 7Ch, the memory kept";
    const auto banks = values_of(register_writes(b.session->port_trace(), 0x3D6), 0x10);
    ASSERT_FALSE(banks.empty());
    EXPECT_EQ(banks[0], 0x50);
    b.keys({'2'});
    ASSERT_TRUE(b.halted());
    b.keys({'2'});
    EXPECT_EQ(b.run_state(), "ABORTED    ");
    EXPECT_EQ(v.extended(machine::Video::kExtOutputSelect), 0x02);
    const std::vector<Logged> expected{
        {1, kFF, 0, 0xA0, 0x0102, 0xFF, 0xFE},
        {1, kFF, 0, 0xA0, 0x0102, 0x55, 0x54},
        {1, kFF, 0, 0xA0, 0x0102, 0x81, 0x80}, // the counting words: word 81h
    };
    EXPECT_EQ(b.logged(), expected);
}

// Test end at the halt of the banked part leaves the display setting as it was found too.
TEST(DisplayFaults, TestEndPutsTheDisplaySettingBack)
{
    machine::Profile p = with_faults({machine::VideoBankStuckBitFault{.bank = 0, .address = 0, .bit = 0, .value = 0}});
    p.video.output = machine::DisplayOutput::Crt;
    DisplayRun b(p);
    b.start(1);
    ASSERT_TRUE(b.halted());
    b.keys({'1'});
    EXPECT_TRUE(b.in_subtest_menu());
    EXPECT_EQ(b.machine().video().extended(machine::Video::kExtOutputSelect), 0x08);
}

// A DAC register with a stuck component fails the read-back with its number as the address; continue and retry
// end the sub-test.
TEST(DisplayFaults, StuckBitInADacRegister)
{
    for (const std::uint16_t answer : {std::uint16_t{'2'}, std::uint16_t{'3'}}) {
        DisplayRun b(with_faults({machine::VideoDacStuckBitFault{.entry = 7, .component = 1, .bit = 0, .value = 1}}));
        b.start(10);
        b.keys({keys::kEnter}); // the lamp page
        ASSERT_TRUE(b.halted());
        EXPECT_EQ(b.address_field(), "00000007");
        b.keys({answer});
        EXPECT_EQ(b.run_state(), "ABORTED    ");
        EXPECT_FALSE(b.shows("Processor latch test")) << "no latch test after it";
        const std::vector<Logged> expected{{10, kFF, 0, 0x00, 0x0007, 0x2A, 0x2B}};
        EXPECT_EQ(b.logged(), expected);
    }
}

// The latch path of a plane: a stuck bit at A000:0000h of plane 1 fails the latch test with the plane as the
// address; in the endless form the errors are counted on the screen and the cycles go on.
TEST(DisplayFaults, StuckBitOnTheLatchPath)
{
    const machine::Profile p =
        with_faults({machine::VideoPlaneStuckBitFault{.plane = 1, .address = 0, .bit = 7, .value = 0}});
    {
        DisplayRun b(p);
        b.start(10);
        b.keys({keys::kEnter, keys::kEnter}); // the lamp page, 256 cycles
        ASSERT_TRUE(b.halted());
        EXPECT_EQ(b.address_field(), "000A0001");
        b.keys({'2'});
        const std::vector<Logged> expected{{10, kFF, 0, 0xA0, 0x0001, 0xFF, 0x7F}};
        EXPECT_EQ(b.logged(), expected);
    }
    DisplayRun b(p);
    b.start(10);
    b.keys({keys::kEnter});
    b.session->type("2");
    b.session->run_until_idle();
    b.session->press(keys::kEnter); // endless: the cycles never wait again
    b.session->advance(machine::kSecond);
    ASSERT_FALSE(b.session->ended()) << b.session->fault();
    EXPECT_FALSE(b.halted());
    const std::string shown = graphics_row(b.machine(), 24, 80, 16);
    EXPECT_EQ(shown.substr(0, 37), "* Processor latch test error count = ");
    EXPECT_GE(std::stoi(shown.substr(37, 5)), 4) << "two patterns with bit 7 set each cycle: " << shown;
    EXPECT_TRUE(b.logged().empty());
}

} // namespace
} // namespace groups::display
