// UNIT/PCB ENTRY on the factory bench: the drive selections it makes for the groups' questions a list run does not
// ask, the count it sets back, and the line-test functions that run no list (F6, F10).
#include <gtest/gtest.h>

#include "factory/factory_testing.h"
#include "framework/image/unit_records.h"

namespace factory {
namespace {

using namespace testing;
namespace unit = framework::unit;

std::uint8_t floppy_selection(FactoryBench& b)
{
    return b.program->header(framework::HeaderSlot::Fdd).byte(unit::kFddDriveSelection);
}
std::uint8_t hard_disk_selection(FactoryBench& b)
{
    return b.program->header(framework::HeaderSlot::Hdd).byte(unit::kHddDriveSelection);
}

// One floppy drive: drive 1 alone; two: both. The PCB run tests hard disk 1; the line test by the board's
// class (class 1: no hard disk), an even count both drives' selection '0', an odd one '1'.
TEST(UnitPcbEntry, DriveSelections)
{
    const struct {
        const char* name;
        const char* tail;
        bool second_floppy;
        std::uint8_t board_type; // in the `LogHeader` before the line run
        std::uint8_t floppy, hard_disk;
    } cases[] = {
        {"PCB run, two floppy drives", "3", true, 0, '0', '1'},
        {"PCB run, one floppy drive", "3", false, 0, '1', '1'},
        {"line run, a board with a hard disk", "2", true, 0x02, '0', '1'},
        {"line run, a board without one", "2", true, 0x01, '0', '0'},
    };
    for (const auto& c : cases) {
        machine::Profile p = testkit::test_machine();
        if (!c.second_floppy) p.floppy[1].type = machine::FloppyType::None;
        FactoryBench b(test_form(), {}, p);
        b.start(c.tail);
        if (*c.tail == '2') {
            b.log_header().set_byte(25, c.board_type);
            b.start_run(kF7);
        }
        else b.start_run();
        EXPECT_EQ(floppy_selection(b), c.floppy) << c.name;
        EXPECT_EQ(hard_disk_selection(b), c.hard_disk) << c.name;
    }
}

// A line run loads a list of its own count; once copied, the count in force is the saved one again.
TEST(UnitPcbEntry, TheSavedCountComesBack)
{
    Lists lists;
    lists.counted = {kStepsItem, kQuickItem, kQuickItem};
    FactoryBench b(test_form(), lists);
    b.start("2");
    const machine::RecordView counts = b.program->header(framework::HeaderSlot::ItemCnt);
    EXPECT_EQ(counts.byte(0), 3);
    b.start_run(kF8);
    EXPECT_EQ(b.program->tc().byte(framework::tc::kItemCount), 1) << "the timed list";
    EXPECT_EQ(counts.byte(0), counts.byte(1));
}

// F6 runs the setup program and then the System Configuration Test, which asks for the CPU number (its run to
// the menu is HURVEL's); F10 starts the pointing-device program through COM FILE LOAD.
TEST(UnitPcbEntry, TheFunctionsWithoutAList)
{
    {
        FactoryBench b;
        b.start("2");
        b.keys({kF6});
        EXPECT_EQ(b.floppy_log(39)[kFunction], 1) << "stored while the setup program runs";
        EXPECT_FALSE(b.shows("Line test menu")) << b.text();
        b.keys({keys::kEsc});
        EXPECT_TRUE(b.shows("Press CPU number (CPU0nnnn) = ")) << b.text();
    }
    {
        FactoryBench b;
        b.start("2");
        b.keys({kF10});
        EXPECT_EQ(b.floppy_log(39)[kFunction], 5);
        EXPECT_EQ(b.program->sys().byte(framework::sys::kTestGroup), 3);
        EXPECT_EQ(b.program->sys().byte(framework::sys::kSubTest), 4);
    }
}

} // namespace
} // namespace factory
