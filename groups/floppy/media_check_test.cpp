// Sub-test 06, the media check of drive A (item 56h, run from the PCB lists): the operator inserts a work
// medium for each recording mode when asked, and each is written, read back and compared at track 79.
#include <gtest/gtest.h>

#include <map>

#include "framework/image/variables.h"
#include "groups/floppy/floppy_testing.h"

namespace groups::floppy {
namespace {

using namespace testing;

constexpr std::uint8_t kCheckFill = 0x46;
const std::string k144 = "Set 2HD[1.44MB]media! (Press[Enter]key.)";
const std::string k120 = "Set 2HD[1.20MB]media! (Press[Enter]key.)";
const std::string k720 = "Set 2DD[ 720KB]media! (Press[Enter]key.)";

// The operator at drive A: Enter at every prompt, and a fresh medium of the kind asked for whenever the prompt
// asks for another kind than the one before. The media taken out are kept for a look.
struct MediaOperator {
    std::map<std::string, machine::FloppyType> media{};
    bool write_protected = false;
    std::vector<std::string> prompts{};
    std::map<std::string, std::unique_ptr<machine::DiskImage>> taken_out{};

    void run(Bench& b)
    {
        machine::FloppyDrive& a = b.session->machine().floppy(0);
        std::string inserted_for = k144;
        for (int guard = 0; guard < 40; ++guard) {
            const int row = b.session->peek(0x40, 0x51);
            const std::string line = b.session->screen().line(12).substr(0, 41);
            if (row != 12 || line.rfind("Set ", 0) != 0) return;
            prompts.push_back(line.substr(0, 40));
            const auto kind = media.find(prompts.back());
            if (prompts.back() != inserted_for && kind != media.end()) {
                taken_out[inserted_for] = a.eject();
                a.insert(blank_medium(kind->second), write_protected);
                inserted_for = prompts.back();
            }
            b.keys({keys::kEnter});
        }
    }
    // The medium used for `prompt`, wherever it is now.
    const machine::DiskImage& medium(Bench& b, const std::string& prompt)
    {
        const auto out = taken_out.find(prompt);
        return out != taken_out.end() ? *out->second : *b.session->machine().floppy(0).medium();
    }
};

// The sectors of a transfer of `count` from `first` at track 79 (on over head 1 past the track's end) hold the
// check's fill, and the sector after it does not.
void expect_written(const machine::DiskImage& d, unsigned first, unsigned count, const char* what)
{
    const unsigned per_track = d.geometry().sectors;
    unsigned head = 0, sector = first;
    for (unsigned i = 0; i < count; ++i) {
        EXPECT_TRUE(all_of(d.sector(79, head, sector), kCheckFill)) << what << " " << head << "/" << sector;
        if (sector == per_track) {
            head = 1;
            sector = 1;
        } else {
            ++sector;
        }
    }
    EXPECT_FALSE(all_of(d.sector(79, head, sector), kCheckFill)) << what << " after " << head << "/" << sector;
}

void allow_120_mode(framework::ModelProgram& p, bool on)
{
    const std::uint8_t flags = p.vars().byte(framework::vars::kInfoFlags);
    p.vars().set_byte(framework::vars::kInfoFlags, on ? flags | 1 : flags & ~1);
}

TEST(MediaCheck, ThreeMediaFromTheLastSector)
{
    for (const bool with_120 : {true, false}) {
        Bench b;
        b.start_item(0x56, '0', false, true, [&](framework::ModelProgram& p) { allow_120_mode(p, with_120); });
        MediaOperator op{.media = {{k120, machine::FloppyType::M1_2}, {k720, machine::FloppyType::K720}}};
        op.run(b);
        ASSERT_FALSE(b.session->ended()) << b.session->fault();
        // The first two media count on their second run.
        const std::vector<std::string> expected =
            with_120 ? std::vector<std::string>{k144, k144, k120, k120, k720}
                     : std::vector<std::string>{k144, k144, k720};
        EXPECT_EQ(op.prompts, expected) << with_120;
        EXPECT_EQ(b.at(0, 18, 11), "COMPLETED  ") << with_120;
        EXPECT_TRUE(b.logged().empty()) << with_120;
        expect_written(op.medium(b, k144), 18, 18, "1.44 MB");
        if (with_120) expect_written(op.medium(b, k120), 15, 15, "1.20 MB");
        expect_written(op.medium(b, k720), 9, 9, "720 KB");
    }
}

TEST(MediaCheck, ThreeMediaFromTheFirstSector)
{
    Bench b(first_sector_check_form());
    b.start_item(0x56, '0', false, true, [&](framework::ModelProgram& p) { allow_120_mode(p, true); });
    MediaOperator op{.media = {{k120, machine::FloppyType::M1_2}, {k720, machine::FloppyType::K720}}};
    op.run(b);
    EXPECT_EQ(b.at(0, 18, 11), "COMPLETED  ");
    expect_written(op.medium(b, k144), 1, 18, "1.44 MB");
    expect_written(op.medium(b, k120), 1, 15, "1.20 MB");
    expect_written(op.medium(b, k720), 1, 9, "720 KB");
}

TEST(MediaCheck, FailuresOfAStep)
{
    const struct {
        const char* name;
        FloppyVariant variant;
        std::function<void(machine::Profile&)> fault;
        bool protect_media;
        const char* message;
        Logged record;
    } cases[] = {
        {"write protected", generation4_form(), {}, true, "FDD - WRITE PROTECTED         ",
         {0x03, 0, 0, 79 | 15 << 8, 0, 0, false}},
        // From the last sector the differing bytes are not kept; from the first they are.
        {"compare, from the last sector", generation4_form(),
         [](machine::Profile& p) { p.faults.push_back(machine::FloppyWriteFault{.drive = 0, .times = 0}); }, false,
         "DATA COMPARE ERROR            ", {0xFF, 0, 0, 79 | 18 << 8, 0, 0, false}},
        {"compare, from the first sector", first_sector_check_form(),
         [](machine::Profile& p) { p.faults.push_back(machine::FloppyWriteFault{.drive = 0, .times = 0}); }, false,
         "DATA COMPARE ERROR            ", {0xFF, 0, 0, 79 | 1 << 8, kCheckFill, 0xF6, false}},
    };
    for (const auto& c : cases) {
        machine::Profile profile = testkit::test_machine();
        if (c.fault) c.fault(profile);
        Bench b(c.variant, profile);
        b.start_item(0x56, '0', false, true, [&](framework::ModelProgram& p) {
            allow_120_mode(p, true);
            if (!c.protect_media) p.machine().floppy(0).insert(blank_medium(machine::FloppyType::M1_44));
        });
        MediaOperator op{.media = {{k120, machine::FloppyType::M1_2}, {k720, machine::FloppyType::K720}},
                         .write_protected = c.protect_media};
        op.run(b);
        EXPECT_EQ(b.at(7, 5, 30), c.message) << c.name;
        EXPECT_EQ(b.at(8, 55, 20), "[[ HALT OPERATION ]]") << c.name;
        ASSERT_EQ(b.logged().size(), 1u) << c.name;
        EXPECT_EQ(b.logged()[0], c.record) << c.name;
    }
}

// A change line that never settles used to hold the check in its wait for good: each step now gives up after a
// few tries and reports the medium removed.
TEST(MediaCheck, StuckChangeLineIsReported)
{
    Bench b;
    b.answer_call = [](const machine::Registers& r) -> std::optional<std::uint8_t> {
        if (r.ah == kWrite && r.dl == 0) return kDiskChanged;
        return std::nullopt;
    };
    b.start_item(0x56);
    MediaOperator op;
    op.run(b);
    EXPECT_EQ(op.prompts.size(), static_cast<std::size_t>(kChangeWaitLimit));
    EXPECT_EQ(b.calls_of(kWrite).size(), static_cast<std::size_t>(kChangeWaitLimit * kChangeWaitLimit));
    EXPECT_EQ(b.at(7, 5, 30), "FDD - MEDIA REMOVED           ");
    ASSERT_EQ(b.logged().size(), 1u);
    EXPECT_EQ(b.logged()[0], (Logged{kDiskChanged, 0, 0, 79 | 18 << 8, 0, 0, false}));
}

// The later form: 1.44 MB, a 1.20 MB read and write of the same medium, and only when that works the checks
// that the mode really changed (a 1.44 MB read must fail, a format and write must work), then 720 KB. A failing
// step leaves its code in the write data.
TEST(MediaCheck, StepCodedForm)
{
    const struct {
        const char* name;
        bool rewritable_at_120; // the 1.20 MB read and write of the 1.44 MB medium answer as done
        bool readable_after;    // the 1.44 MB read of the 1.20 MB sectors answers as done
        bool protect;
        std::vector<std::string> prompts;
        std::size_t formats;
        std::optional<Logged> record;
    } cases[] = {
        {"1.44 MB medium", false, false, false, {k144, k720}, 0, std::nullopt},
        {"mode checks", true, false, false, {k144, k144, k720}, 1, std::nullopt},
        {"mode not switched", true, true, false, {k144}, 0, Logged{0xFF, 0, 0, 79 | 2 << 8, 0x12, 0, false}},
        {"write protected", false, false, true, {k144}, 0, Logged{0x03, 0, 0, 79 | 1 << 8, 0x14, 0, false}},
    };
    for (const auto& c : cases) {
        Bench b(eighty_track_form());
        b.answer_call = [&](const machine::Registers& r) -> std::optional<std::uint8_t> {
            if (r.dl != 0) return std::nullopt;
            const bool at_120 = (r.ah == kRead && r.al == 15) || (r.ah == kWrite && r.al == 14);
            if (c.rewritable_at_120 && at_120) return 0;
            if (r.ah == kRead && r.al == 1 && r.cl == 2) return c.readable_after ? 0 : 0x04;
            return std::nullopt;
        };
        b.start_item(0x56, '0', false, true, [&](framework::ModelProgram& p) {
            p.machine().floppy(0).insert(blank_medium(machine::FloppyType::M1_44), c.protect);
        });
        MediaOperator op{.media = {{k720, machine::FloppyType::K720}}};
        op.run(b);
        ASSERT_FALSE(b.session->ended()) << c.name << ": " << b.session->fault();
        EXPECT_EQ(op.prompts, c.prompts) << c.name;
        const auto formats = b.calls_of(0x05);
        EXPECT_EQ(formats.size(), c.formats) << c.name;
        for (const DiskCall& f : formats) {
            EXPECT_EQ(f.ch, 78) << c.name;
            EXPECT_EQ(f.dh, 0) << c.name;
            EXPECT_EQ(f.al, 18) << c.name;
        }
        if (!c.record) {
            EXPECT_EQ(b.at(0, 18, 11), "COMPLETED  ") << c.name;
            EXPECT_TRUE(b.logged().empty()) << c.name << ": " << b.logged().front();
            expect_written(op.medium(b, k720), 1, 9, "720 KB");
            continue;
        }
        ASSERT_EQ(b.logged().size(), 1u) << c.name;
        EXPECT_EQ(b.logged()[0], *c.record) << c.name;
    }
}

} // namespace
} // namespace groups::floppy
