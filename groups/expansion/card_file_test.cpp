// The hard disk card's file test (sub-test 03 of the forms that have it, no menu line): the bytes the file holds
// afterwards, read from outside the program; each MS-DOS failure, a critical one included, as status CEh; a
// read that does not give back what was written as a data compare error.
#include <gtest/gtest.h>

#include "groups/expansion/expansion_testing.h"
#include "machine/disk/disk_image.h"
#include "machine/dos/fat.h"
#include "machine/dos/fat_partition.h"
#include "machine/dos/pc_card_drive.h"

namespace groups::expansion {
namespace {

using namespace testing;

constexpr int kDiskSocket = 3; // the second controller's socket B
constexpr std::uint8_t kFileTest = 0xB3;

// The file as the card's disk holds it.
std::vector<std::uint8_t> card_file_bytes(machine::PcCardController& cards)
{
    machine::DiskImage* medium = cards.disk_medium();
    if (!medium) return {};
    machine::MemoryBlockDevice disk(static_cast<std::uint32_t>(medium->geometry().sector_count()));
    medium->read(0, disk.bytes());
    const auto entry = machine::find_dos_partition(disk);
    if (!entry) return {};
    machine::BlockWindow partition(disk, entry->first_lba, entry->sectors);
    auto mounted = machine::FatVolume::mount(partition);
    if (!mounted.volume) return {};
    auto file = mounted.volume->open(machine::dos::kPcCardTestFile, machine::FileAccess::read);
    if (!file) return {};
    std::vector<std::uint8_t> bytes(file->size());
    (void)file->read(bytes);
    return bytes;
}

Bench file_bench(machine::Profile profile = card_machine(two_controller_form(), kDiskSocket))
{
    return Bench(two_controller_form(), std::move(profile));
}

TEST(ExpansionCardFile, WritesTheFilesStartAndReadsItBack)
{
    for (const ExpansionForm& form : {two_controller_form(), file_test_form()}) {
        Bench b(form, card_machine(form, kDiskSocket));
        b.start_item(kFileTest);
        ASSERT_FALSE(b.session->ended()) << b.session->fault();
        EXPECT_EQ(b.run_state(), "COMPLETED  ");
        EXPECT_TRUE(b.logged().empty());
        const std::vector<std::uint8_t> bytes = card_file_bytes(b.cards());
        ASSERT_EQ(bytes.size(), machine::dos::kPcCardTestFileBytes) << "the file keeps its size";
        for (std::size_t i = 0; i < bytes.size(); ++i)
            ASSERT_EQ(bytes[i], i < 4096 ? 0x46 : 0x00) << "byte " << i;
    }
}

// Each step that fails gives CEh with the MS-DOS error; "2 : Continue" goes on with the next step, which meets
// the same trouble; a critical error comes back through the handler's flag without the notice.
TEST(ExpansionCardFile, EachFailureIsCeh)
{
    const struct {
        const char* name;
        std::function<void(machine::Profile&)> machine;
        std::function<void(machine::PcCardController&)> hand; // what the operator does to the cards before the test
        std::uint8_t dos_error;
    } cases[] = {
        {"the file missing", [](machine::Profile& p) { p.pc_card.test_file = false; }, {}, 0x02},
        {"no hard disk card", [](machine::Profile& p) { p.pc_card.controllers[1].sockets[1] = Card::None; }, {}, 0x03},
        {"a card that does not power up",
         [](machine::Profile& p) { p.faults.push_back(machine::PcCardNoPowerFault{.controller = 1, .socket = 1}); }, {},
         0x03},
        {"the card pulled out after the start", {}, [](machine::PcCardController& c) { c.remove_card(1, 1); }, 0x00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        machine::Profile p = card_machine(two_controller_form(), kDiskSocket);
        if (c.machine) c.machine(p);
        Bench b = file_bench(p);
        b.start_item(kFileTest, {.set = [&c](framework::ModelProgram& q) {
                                     // MS-DOS's critical errors reach the program's handler, as its start left it.
                                     q.machine().set_vector(0x24, q.address(framework::Routine::CriticalErrorHandler));
                                     if (c.hand) c.hand(q.machine().pc_card());
                                 }});
        ASSERT_FALSE(b.session->ended()) << b.session->fault();
        ASSERT_TRUE(b.halted());
        EXPECT_EQ(b.message(), "PCMCIA-HDD ERROR              ");
        EXPECT_FALSE(b.shows("Error reading file")) << "no critical-error notice";
        b.keys({kKey2});
        ASSERT_TRUE(b.halted()) << "the read step";
        b.keys({kKey2});
        EXPECT_EQ(b.run_state(), "ABORTED    ");
        const Logged failed{3, 0xCE, 0, 0, 0, 0, c.dos_error};
        EXPECT_EQ(b.logged(), (std::vector<Logged>{failed, failed}));
    }
}

// What the read step brings back is compared with what was written.
TEST(ExpansionCardFile, ADifferenceInWhatIsReadBackIsADataCompareError)
{
    Bench b = file_bench();
    b.start_item(kFileTest, {.set = [&b](framework::ModelProgram&) {
                                 // The card gives back one byte wrong: bit 2 of byte 100 lost on the way.
                                 b.intercept(0x21, [&b](machine::Registers& r, const testkit::GroupBench::PassOn& pass_on) {
                                     const bool read = r.ah == 0x3F;
                                     const std::uint32_t at = b.machine().memory().real(r.ds, r.dx);
                                     pass_on(r);
                                     if (read && !r.cf()) b.machine().memory().poke(at + 100, 0x42);
                                 });
                             }});
    ASSERT_TRUE(b.halted());
    EXPECT_EQ(b.message(), "DATA COMPARE ERROR            ");
    EXPECT_EQ(b.logged(), (std::vector<Logged>{{3, 0xFF, 0, 0, 100, 0x46, 0x42}}));
}

} // namespace
} // namespace groups::expansion
