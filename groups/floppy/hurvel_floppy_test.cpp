// HURVEL's FLOPPY DISK TEST as a technician runs it: from TASK SELECT through TEST SELECT item 5, the drive,
// media and start-track questions, the sub-test menu and the TEST LOOP / ERROR STOP form, on its healthy machine
// with a 1.44 MB medium in each drive.
#include <gtest/gtest.h>

#include "groups/floppy/floppy_testing.h"
#include "models/HURVEL/hurvel.h"

namespace groups::floppy {
namespace {

using namespace testing;

// HURVEL itself, with its FDD record and its questions.
struct HurvelBench : Bench {
    HurvelBench() : Bench(models::hurvel::model(), models::hurvel::default_machine()) {}
};

TEST(HurvelFloppy, SequentialReadOfBothDrives)
{
    HurvelBench b;
    b.start_from_menus();
    b.choose('0', "", 1);
    ASSERT_FALSE(b.session->ended()) << b.session->fault();
    EXPECT_EQ(b.at(0, 18, 11), "COMPLETED  ");
    EXPECT_EQ(b.at(4, 35, 5), "00000");
    // The status box's last position: drive B, track 79, head 1, sector 1.
    EXPECT_EQ(b.at(6, 12, 6), "79101 ");
    EXPECT_EQ(b.at(6, 35, 1), "2");
    // Each position on drive A, then on drive B, over both heads of every track.
    const auto reads = b.calls_of(kRead);
    ASSERT_EQ(reads.size(), 320u);
    for (std::size_t i = 0; i < reads.size(); ++i) {
        EXPECT_EQ(reads[i].dl, i % 2) << i;
        EXPECT_EQ(reads[i].dh, i / 2 % 2) << i;
        EXPECT_EQ(reads[i].ch, i / 4) << i;
    }
}

TEST(HurvelFloppy, TestLoopCountsPasses)
{
    HurvelBench b;
    b.start_from_menus();
    b.choose('1', "", 1, true);
    b.session->advance(10 * 60 * machine::kSecond);
    ASSERT_FALSE(b.session->ended()) << b.session->fault();
    EXPECT_GE(std::stoi(b.at(4, 12, 5)), 2) << b.at(4, 12, 5);
    EXPECT_EQ(b.at(0, 18, 11), "IN PROGRESS");
    b.keys({keys::kCtrlBreak});
    EXPECT_TRUE(b.shows("SUB-TEST MENU :"));
}

// Sub-test 04 asks for the data, the track and the head; answers outside the drive's range are asked again. The
// byte lands on that track and head of both media, and sub-test 05 reads it back from there.
TEST(HurvelFloppy, WriteThenReadSpecifiedAddress)
{
    HurvelBench b;
    b.start_from_menus();
    b.choose('0', "10", 4);
    EXPECT_EQ(b.at(13, 0, 15), "  TEST DATA ?? ");
    b.answer("A5");
    EXPECT_EQ(b.at(14, 0, 15), "  TRACK NO  ?? ");
    for (const char* refused : {"80", "05", "x1"}) {
        b.answer(refused);
        EXPECT_NE(b.prompt_line().find("TRACK NO"), std::string::npos) << refused;
    }
    b.answer("12");
    EXPECT_EQ(b.at(15, 0, 15), "  HEAD NO    ? ");
    b.answer("2");
    EXPECT_NE(b.prompt_line().find("HEAD NO"), std::string::npos);
    b.answer("1");
    EXPECT_EQ(b.at(0, 18, 11), "COMPLETED  ");
    for (const int unit : {0, 1}) {
        for (unsigned s = 1; s <= 18; ++s) {
            EXPECT_TRUE(all_of(b.sector(unit, 12, 1, s), 0xA5)) << unit << " sector " << s;
        }
        EXPECT_FALSE(all_of(b.sector(unit, 12, 0, 1), 0xA5)) << unit;
        EXPECT_FALSE(all_of(b.sector(unit, 13, 1, 1), 0xA5)) << unit;
    }
    EXPECT_EQ(b.calls_of(kWrite).size(), 2u);

    // 05, the item below the one just run, from the sub-test menu the run came back to (the form keeps its
    // answers): the track and head again, no data.
    b.keys({keys::kDown, keys::kEnter, keys::kEnter});
    EXPECT_FALSE(b.shows("  TEST DATA ?? "));
    b.answer("12");
    b.answer("1");
    EXPECT_EQ(b.at(0, 18, 11), "COMPLETED  ");
    const auto reads = b.calls_of(kRead);
    ASSERT_GE(reads.size(), 2u);
    for (const DiskCall& r : {reads[reads.size() - 2], reads.back()}) {
        EXPECT_EQ(r.ch, 12);
        EXPECT_EQ(r.dh, 1);
        EXPECT_EQ(r.cl, 1);
        EXPECT_EQ(r.al, 18);
    }
    EXPECT_EQ(reads.back().dl, 1);
}

// The answers of the first pass serve every later pass of a TEST LOOP run: nothing is asked again.
TEST(HurvelFloppy, SecondPassAsksNothing)
{
    HurvelBench b;
    b.start_from_menus();
    b.choose('1', "", 4, true);
    b.session->run_until_idle();
    b.answer("3C");
    b.answer("07");
    b.session->type("0");
    b.session->run_until_idle();
    b.session->press(keys::kEnter);
    b.session->advance(60 * machine::kSecond);
    ASSERT_FALSE(b.session->ended()) << b.session->fault();
    const int passes = std::stoi(b.at(4, 12, 5));
    EXPECT_GE(passes, 2);
    const auto writes = b.calls_of(kWrite);
    EXPECT_GE(writes.size(), static_cast<std::size_t>(passes));
    for (const DiskCall& w : writes) {
        EXPECT_EQ(w.ch, 7);
        EXPECT_EQ(w.dh, 0);
    }
    EXPECT_TRUE(all_of(b.sector(0, 7, 0, 18), 0x3C));
    b.keys({keys::kCtrlBreak});
    EXPECT_TRUE(b.shows("SUB-TEST MENU :"));
}

} // namespace
} // namespace groups::floppy
