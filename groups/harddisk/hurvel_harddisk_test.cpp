// HURVEL's HARD DISK TEST as a technician runs it: from TASK SELECT through TEST SELECT item 8 and its four
// questions, the sub-test menu and the TEST LOOP / ERROR STOP form, on its healthy machine.
#include <gtest/gtest.h>

#include <algorithm>

#include "groups/harddisk/harddisk_testing.h"
#include "models/HURVEL/hurvel.h"

namespace groups::harddisk {
namespace {

using namespace testing;

struct HurvelBench : Bench {
    explicit HurvelBench(framework::ModelData model = models::hurvel::model())
        : Bench(std::move(model), models::hurvel::default_machine())
    {
    }
};

TEST(HurvelHardDisk, TheQuestionsBeforeTheMenu)
{
    HurvelBench b;
    b.start_from_menus();
    b.keys({keys::kEnter});
    for (int i = 1; i < 8; ++i) b.keys({keys::kDown});
    b.keys({keys::kEnter});
    EXPECT_EQ(b.at(19, 0, 54), "Test drive number select (1:HDD#1,2:HDD#2,0:HDD1&2) ? ");
    b.answer("1");
    EXPECT_EQ(b.at(20, 0, 40), "HDC F/W error retry      (1:yes,2:no) ? ");
    b.answer("");
    EXPECT_EQ(b.at(21, 0, 40), "Data compare error dump  (1:no,2:yes) ? ");
    b.answer("");
    EXPECT_EQ(b.at(22, 0, 40), "Detail status display    (1:no,2:yes) ? ");
    b.answer("");
    EXPECT_TRUE(b.in_subtest_menu());
    EXPECT_TRUE(b.shows("10 - W-R-C specified address"));
}

TEST(HurvelHardDisk, SequentialReadForwardAndBackOnItsDrive)
{
    HurvelBench b;
    b.start_from_menus();
    b.choose(1);
    ASSERT_FALSE(b.session->ended()) << b.session->fault();
    EXPECT_EQ(b.run_state(), "COMPLETED  ");
    EXPECT_EQ(b.at(4, 35, 5), "00000");
    // 615 cylinders of 4 heads, the last one the CE cylinder past the BIOS's last (613 + 1), twice.
    const auto reads = b.calls_of(kRead);
    ASSERT_EQ(reads.size(), 2u * 615 * 4);
    EXPECT_EQ(reads[615 * 4 - 1].cylinder(), 614u);
    EXPECT_EQ(reads[615 * 4].cylinder(), 614u) << "the turning track read twice";
    EXPECT_EQ(reads[615 * 4].dh, 3);
}

TEST(HurvelHardDisk, AddressUniquenessAtRandom)
{
    HurvelBench b;
    b.start_from_menus();
    b.choose(2);
    b.answer("3");
    ASSERT_EQ(b.run_state(), "COMPLETED  ");
    EXPECT_EQ(b.calls_of(kRead).size(), 100u);
    EXPECT_EQ(b.at(4, 35, 5), "00000");
}

// The drive-type box while a sub-test runs: both drives' types and the tested drive's geometry.
TEST(HurvelHardDisk, TheDriveTypeBox)
{
    HurvelBench b;
    b.start_from_menus();
    b.choose(1, {}, true);
    b.session->advance(2 * machine::kSecond);
    EXPECT_EQ(b.at(21, 48, 27), "          #1=HDD   #2=Non  ");
    EXPECT_EQ(b.at(22, 48, 15), "CYLINDER = 0614");
    EXPECT_EQ(b.at(23, 48, 13), "HEAD     = 03");
    EXPECT_EQ(b.at(24, 48, 13), "SECTOR   = 17");
    EXPECT_EQ(b.at(22, 68, 4), "0000");
    b.keys({keys::kCtrlBreak});
}

// With "FIELD FLAG=" 1 the writing sub-tests ask for the typed phrase first: a wrong one goes back to the
// menu without a write, the model's phrase starts the test; the reading sub-tests never ask.
TEST(HurvelHardDisk, TheDestroyConfirmation)
{
    framework::ModelData model = models::hurvel::model();
    const auto field = std::find_if(model.header.begin(), model.header.end(),
                                    [](const auto& f) { return f.slot == framework::HeaderSlot::FieldFlag; });
    ASSERT_NE(field, model.header.end());
    field->value[0] = 1;
    const std::string phrase = model.destroy_phrase;
    std::string other = phrase;
    other[0] = static_cast<char>(other[0] ^ 0x20); // the other case

    for (const std::string& typed : {other, phrase.substr(0, 8), phrase}) {
        SCOPED_TRACE(typed);
        HurvelBench b(model);
        b.start_from_menus();
        b.GroupBench::choose(8, 2, false, true,
                             {{"Test drive number select", "1"}, {"HDC F/W error retry", ""},
                              {"Data compare error dump", ""}, {"Detail status display", ""}});
        EXPECT_TRUE(b.shows("[ The hard disk will be destroyed. ]"));
        b.answer(typed);
        if (typed != phrase) {
            EXPECT_TRUE(b.in_subtest_menu());
            EXPECT_FALSE(b.shows("[ The hard disk will be destroyed. ]"));
            EXPECT_TRUE(b.calls_of(kWrite).empty());
            continue;
        }
        // The form, then the sub-test's own question.
        b.keys({keys::kRight, keys::kEnter});
        b.answer("1");
        EXPECT_EQ(b.run_state(), "COMPLETED  ");
        EXPECT_FALSE(b.calls_of(kWrite).empty());
    }
    HurvelBench reads(model);
    reads.start_from_menus();
    reads.choose(7);
    EXPECT_FALSE(reads.shows("[ The hard disk will be destroyed. ]"));
    EXPECT_EQ(reads.at(14, 2, 14), "CYLINDER ???? ");
}

} // namespace
} // namespace groups::harddisk
