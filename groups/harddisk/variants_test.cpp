// The named forms of the HARD DISK TEST, each on the bench's machine against the reference form: what the
// form changes shows, and nothing else does.
#include <gtest/gtest.h>

#include "groups/harddisk/harddisk_testing.h"

namespace groups::harddisk {
namespace {

using namespace testing;

machine::Profile with(machine::Fault f) { return testkit::with_faults({f}); }

// The reads of sub-test 08's sector search in the line test, from a first cylinder on a bad-marked track.
TEST(HardDiskForms, WhereTheEccSearchStarts)
{
    const struct {
        const char* name;
        HardDiskVariant form;
        unsigned first; // the cylinder of the first search read
        bool sets_up_again;
    } cases[] = {
        {"reference", generation4_form(), 512, false},
        {"last cylinder", last_cylinder_search_form(), 613, false},
        {"CE cylinder", no_retry_form(), 614, false},
        {"cylinder 384, the drive set up again first", timer_random_form(), 384, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b(c.form);
        b.start_item(0x88, '2');
        ASSERT_TRUE(b.logged().empty());
        const auto reads = b.calls_of(kRead);
        ASSERT_FALSE(reads.empty());
        EXPECT_EQ(reads.front().cylinder(), c.first);
        EXPECT_EQ(b.calls_of(0x09).size(), c.sets_up_again ? 1u : 0u);
    }
}

TEST(HardDiskForms, TimingAndTheSenseFailure)
{
    const struct {
        const char* name;
        HardDiskVariant form;
        bool timed;
        std::uint8_t sense_failure; // what a BIOS status FFh is reported as
    } cases[] = {
        {"reference", generation4_form(), true, 0xFF},
        {"F0h", sense_f0_form(), true, 0xF0},
        {"F0h untimed", untimed_sense_f0_form(), false, 0xF0},
        {"generation 2", generation2_form(), false, 0xF0},
        {"one drive standing in standby", line_standby_form(), true, 0xFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench slow(c.form, with(machine::HardDiskSlowAccessFault{.drive = 0, .delay_ms = 1000, .times = 17}));
        slow.start_item(0x81, '2');
        EXPECT_EQ(!slow.logged().empty() && slow.logged()[0].status == 0xEE, c.timed);

        Bench b(c.form);
        b.start_from_menus();
        b.answer_call = [](const machine::Registers& r) -> std::optional<std::uint8_t> {
            if (r.ah == kRead && r.ch == 7) return 0xFF;
            return std::nullopt;
        };
        b.choose(1);
        ASSERT_TRUE(b.halted());
        EXPECT_EQ(b.logged().at(0).status, c.sense_failure);
    }
}

// The reference form asks both drives' types and draws the box; the generation-2 forms ask the tested drive's
// parameters alone. The cylinders: the BIOS's last + 1 for a fixed disk (type 03h), - 1 for another type
// (70h); the form that keeps 3FFh keeps it.
TEST(HardDiskForms, TheGeometry)
{
    const struct {
        const char* name;
        HardDiskVariant form;
        std::uint8_t type;         // what AH=15h answers for 80h
        std::uint16_t last;        // the BIOS's last cylinder
        unsigned last_read;        // the cylinder of the forward sweep's last read
        const char* box;           // nullptr: none
    } cases[] = {
        {"fixed disk", generation4_form(), 0x03, 613, 614, "          #1=HDD   #2=Non  "},
        {"H-RAM", generation4_form(), 0x70, 613, 612, "          #1=H-RAM #2=Non  "},
        {"parameters alone", generation2_form(), 0x03, 613, 614, nullptr},
        {"3FFh kept", no_retry_form(), 0x03, 0x3FF, 0x3FF, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        machine::Profile p = testkit::test_machine();
        p.hard_disk[0].cylinders = static_cast<std::uint16_t>(c.last + 2);
        Bench b(c.form, p);
        b.start_from_menus();
        b.answer_call = [&c](const machine::Registers& r) -> std::optional<std::uint8_t> {
            if (r.ah == 0x15 && r.dl == 0x80 && c.type != 0x03) return c.type;
            return std::nullopt;
        };
        b.choose(1, {}, true);
        b.session->advance(2 * machine::kSecond);
        if (c.box) {
            EXPECT_EQ(b.at(21, 48, 27), c.box);
        } else {
            EXPECT_FALSE(b.shows("#1="));
            EXPECT_TRUE(b.calls_of(0x15).empty());
        }
        b.keys({keys::kCtrlBreak});
        // Sub-test 05 shows the last cylinder of the range, the CE cylinder; once, TEST LOOP off.
        b.keys({keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kEnter, keys::kRight, keys::kEnter});
        const auto writes = b.calls_of(kWrite);
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes.back().cylinder(), c.last_read);
    }
}

// What the stamp of sector 3 of cylinder 2, head 1 holds.
TEST(HardDiskForms, TheAddressStamp)
{
    const struct {
        const char* name;
        HardDiskVariant form;
        std::vector<std::uint8_t> first;
    } cases[] = {
        {"cylinder, head and sector, counting from byte 8", generation4_form(), {0, 0, 0, 0, 0, 2, 1, 3, 0, 0, 0, 1}},
        {"counting from byte 0", generation2_form(), {0, 0, 0, 0, 0, 2, 1, 3, 0, 4, 0, 5}},
        {"the block number: (2 x 4 + 1) x 17 + 3 - 1", block_number_form(), {0, 0, 0, 0, 0, 0, 0, 0x9B, 0, 4, 0, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b(c.form);
        b.start_from_menus();
        b.choose(2);
        if (b.prompt_line().find("Read sequential select") != std::string::npos) b.answer("1");
        ASSERT_EQ(b.run_state(), "COMPLETED  ");
        const std::vector<std::uint8_t> s = b.sector(2, 1, 3);
        EXPECT_EQ(std::vector<std::uint8_t>(s.begin(), s.begin() + 12), c.first);
    }
}

// Without the record's retry count a failure that the next try would overcome is the error.
TEST(HardDiskForms, TheFormWithoutRetries)
{
    const machine::Profile once =
        with(machine::HardDiskBadSectorFault{.drive = 0, .cylinder = 9, .head = 0, .sector = 1, .status = 0x04, .times = 1});
    Bench with_retries(generation4_form(), once);
    with_retries.start_from_menus();
    with_retries.choose(1, {.firmware_retry = '2'});
    EXPECT_EQ(with_retries.logged().at(0).retry, true);
    Bench without(no_retry_form(), once);
    without.start_from_menus();
    without.choose(1, {.firmware_retry = '2'});
    ASSERT_TRUE(without.halted());
    EXPECT_EQ(without.logged().at(0).retry, false);
}

// The timer's counter instead of the module's code: other random operations than the reference form's.
TEST(HardDiskForms, TheRandomSource)
{
    std::vector<std::vector<DiskCall>> writes;
    for (const HardDiskVariant& form : {generation4_form(), timer_random_form()}) {
        Bench b(form);
        b.start_from_menus();
        b.choose(3);
        ASSERT_EQ(b.run_state(), "COMPLETED  ");
        writes.push_back(b.calls_of(kWrite));
    }
    ASSERT_EQ(writes[0].size(), 100u);
    ASSERT_EQ(writes[1].size(), 100u);
    unsigned same = 0;
    for (std::size_t i = 0; i < 100; ++i) same += writes[0][i].ch == writes[1][i].ch && writes[0][i].dh == writes[1][i].dh;
    EXPECT_LT(same, 10u);
}

// From its sixth pass on, the line test's sub-test 01 of this form rests the drive in standby for 1200 waits of
// 18 ticks instead of reading; Ctrl+Break ends the rest early, and the run goes on.
TEST(HardDiskForms, TheLineTestRestsTheDrive)
{
    const auto fifth_pass = [](framework::ModelProgram& p) { p.tc().set_word(framework::tc::kPassCount, 5); };
    Bench rest(line_standby_form());
    rest.start_item(0x81, '2', true, true, fifth_pass);
    rest.session->advance(60 * machine::kSecond);
    ASSERT_NE(rest.program, nullptr);
    EXPECT_TRUE(rest.machine().ata().drive(0).standby());
    EXPECT_TRUE(rest.calls_of(kRead).empty());
    EXPECT_EQ(rest.program->tc().word(framework::tc::kPassCount), 5);
    rest.session->press(keys::kCtrlBreak);
    rest.session->advance(5 * machine::kSecond);
    EXPECT_EQ(rest.program->tc().word(framework::tc::kPassCount), 6) << "the break ended the rest, not the run";
    EXPECT_TRUE(rest.calls_of(kRead).empty()) << "the next pass rests again";

    Bench first(line_standby_form());
    first.start_item(0x81, '2', true, true);
    first.session->advance(60 * machine::kSecond);
    EXPECT_FALSE(first.calls_of(kRead).empty()) << "the first passes read";
    Bench reference;
    reference.start_item(0x81, '2', true, true, fifth_pass);
    reference.session->advance(60 * machine::kSecond);
    EXPECT_FALSE(reference.calls_of(kRead).empty());
}

} // namespace
} // namespace groups::harddisk
