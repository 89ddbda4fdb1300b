/*
 * Runs detect_floppy_media on an emulated machine and checks what it leaves: record bytes,
 * parameter table, drive mode, result lines and the interrupt calls made on the way. A test picks
 * a model with model_for, describes drives and media in a Trial, and detect() runs the program
 * body and fills a Seen. The body reads its results itself and then waits for a key, so the
 * returned session still holds the screen. The session keeps references into Seen, which is
 * therefore declared first and outlives it.
 */
#include "framework/media/media_detection.h"

#include <optional>

#include <gtest/gtest.h>

#include "framework/media/media_record.h"
#include "framework/media/media_testing.h"
#include "framework/program/program_testing.h"

namespace framework::media {
namespace {

using machine::FloppyType;
using namespace media::testing;

enum class Form {
    AllTypes,       // the change-line step and all four types
    DdOrHdOnly,     // no change-line step, 2DD for whatever no 2HD trial reads
    BiosGeometry,   // no table writes or mode calls, the sectors from AH=08h
};

// AllTypes gets the reference model untouched, so its expected rows rest on that model's own
// variant values.
ModelData model_for(Form form)
{
    ModelData m = framework::testing::reference_model();
    if (form == Form::DdOrHdOnly) {
        m.variants.media_change_line_step = false;
        m.variants.media_types = MediaTypes::DdOrHd;
    }
    if (form == Form::BiosGeometry) m.variants.media_trials = MediaTrials::BiosGeometry;
    return m;
}

// Neither 15 nor 18, so a count written by the detection cannot be taken for the untouched byte.
constexpr std::uint8_t kMarker = 0x55; // in the record's sectors per track before the detection

// The traces hand out their own address when installed, so a Seen must stay where it is while its
// session lives.
struct Seen {
    std::uint8_t type = 0, sectors = 0;
    SetBytes table{};
    bool fixed_table_kept = false; // 0000:0522h as it was: the detection went through INT 1EH
    bool mode_144 = false;
    CallTrace disk;
    CallTrace screen;
    std::uint8_t type2 = 0, sectors2 = 0;
};

struct Trial {
    FloppyType medium = FloppyType::M1_44;
    bool change_line = true;
    bool mode_144 = true;             // the drive's mode when the detection begins
    FloppyType drive_b = FloppyType::None;
    FloppyType medium_b = FloppyType::None;
    char run_mode = '0';
    std::function<bool(machine::Registers&)> answer{};
};

// The detection run by a program of `model` on the drives and media of `s`; what it left behind.
std::unique_ptr<testkit::Session> detect(const ModelData& model, const Trial& s, Seen& seen)
{
    machine::Profile profile = framework::testing::reference_machine();
    // Change line and drive 2 go into the profile before the session is built from it; the media
    // follow inside the body.
    profile.floppy[0].change_line = s.change_line;
    profile.floppy[1].type = s.drive_b;
    // `s` is copied into the body, while `seen` is held by reference.
    auto session = framework::testing::start_body(model, profile, [&seen, s](ModelProgram& p) {
        machine::Machine& m = p.machine();
        p.header(HeaderSlot::Type).set_byte(0, static_cast<std::uint8_t>(s.run_mode));
        // INT 1EH now points at a copy, away from the table at 0000:0522h. A write to the fixed
        // address would alter the bytes kept in `fixed_before` and leave the copy at kUnwritten.
        const machine::CodeAddress table = move_parameter_table(p);
        const machine::CodeAddress fixed{0x0000, 0x0522};
        const std::vector<std::uint8_t> fixed_before = bytes_at(m, fixed, 13);
        // Both drives are marked, even when drive 2 is absent, so a stray write to its byte shows
        // too.
        for (std::uint8_t drive = 0; drive < 2; ++drive) set_sectors_per_track(p, drive, kMarker);
        put_medium(p, 0, s.medium);
        if (s.drive_b != FloppyType::None) put_medium(p, 1, s.medium_b);
        m.floppy(0).set_mode_144(s.mode_144);
        seen.disk.answer = s.answer;
        // The traces go in last, right before the detection, so that the counts start from
        // nothing.
        seen.disk.install(m, 0x13, kDiskTrace);
        seen.screen.install(m, 0x51, kScreenTrace);

        detect_floppy_media(p);

        // Results are taken through the same record functions the program uses, before the key
        // wait ends the run.
        seen.type = media_type(p, 0);
        seen.sectors = sectors_per_track(p, 0);
        seen.type2 = media_type(p, 1);
        seen.sectors2 = sectors_per_track(p, 1);
        seen.table = set_bytes_at(m, table);
        seen.fixed_table_kept = bytes_at(m, fixed, 13) == fixed_before;
        seen.mode_144 = m.floppy(0).mode_144();
        wait_for_key(p);
    });
    // Runs up to the key wait. If the body stops earlier, Seen keeps its defaults, which is why
    // tests with many cases check fault() first.
    session->run_until_idle();
    return session;
}

bool is_mode_call(const Call& c) { return c.ah == 0x70; }
bool is_read(const Call& c) { return c.ah == 0x02; }

TEST(MediaDetection, MediaByForm)
{
    using enum FloppyType;
    // A 40-track medium shows the difference between the forms: AllTypes gives 2, DdOrHdOnly gives
    // 0, both with the 720 KB set left in the table. In the AllTypes row without change line the
    // type is settled with no read at all, yet the 1.44 MB set and mode are already in force: the
    // mode goes from false to true. BiosGeometry rows expect kUnwritten and the same mode before
    // and after.
    const struct {
        Form form;
        FloppyType medium;
        bool change_line;
        bool mode_144; // before
        std::uint8_t type;
        std::optional<std::uint8_t> sectors; // nothing: left as it was
        SetBytes table;
        bool mode_144_after;
        bool reads;
    } cases[] = {
        {Form::AllTypes, M1_44, true, true, kType2hd, 18, k144mbSet, true, true},
        {Form::AllTypes, M1_2, true, true, kType2hd, 15, k12mbSet, false, true},
        {Form::AllTypes, K720, true, true, kType2dd, {}, k720kbSet, false, true},
        {Form::AllTypes, K360, true, true, kType2dIn2hd, {}, k720kbSet, false, true},
        {Form::AllTypes, None, true, true, kType2dIn2hd, {}, k720kbSet, false, true},
        {Form::AllTypes, M1_44, false, false, kType2d, {}, k144mbSet, true, false},

        {Form::DdOrHdOnly, M1_44, true, true, kType2hd, 18, k144mbSet, true, true},
        {Form::DdOrHdOnly, M1_2, true, true, kType2hd, 15, k12mbSet, false, true},
        {Form::DdOrHdOnly, K720, true, true, kType2dd, {}, k720kbSet, false, true},
        {Form::DdOrHdOnly, K360, true, true, kType2dd, {}, k720kbSet, false, true},
        {Form::DdOrHdOnly, None, true, true, kType2dd, {}, k720kbSet, false, true},
        {Form::DdOrHdOnly, M1_44, false, true, kType2hd, 18, k144mbSet, true, true},

        {Form::BiosGeometry, M1_44, true, true, kType2hd, 18, kUnwritten, true, true},
        // The drive stays in the mode it was in: in the 1.44 MB mode a 1.2 MB medium does not read.
        {Form::BiosGeometry, M1_2, true, true, kType2dIn2hd, {}, kUnwritten, true, true},
        {Form::BiosGeometry, M1_2, true, false, kType2hd, 15, kUnwritten, false, true},
        {Form::BiosGeometry, K720, true, true, kType2dd, {}, kUnwritten, true, true},
        {Form::BiosGeometry, K360, true, true, kType2dIn2hd, {}, kUnwritten, true, true},
        {Form::BiosGeometry, None, true, true, kType2dIn2hd, {}, kUnwritten, true, true},
        {Form::BiosGeometry, M1_44, false, true, kType2d, {}, kUnwritten, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "form " << static_cast<int>(c.form) << ", medium "
                                        << static_cast<int>(c.medium) << ", change line " << c.change_line
                                        << ", mode 1.44 " << c.mode_144);
        const ModelData model = model_for(c.form);
        Seen seen;
        const auto session = detect(model, {.medium = c.medium, .change_line = c.change_line, .mode_144 = c.mode_144},
                                    seen);
        ASSERT_TRUE(session->fault().empty()) << session->fault();
        EXPECT_EQ(seen.type, c.type);
        // A row without a sector count demands that the marker survived; 18 and 15 appear in 2HD
        // rows alone.
        EXPECT_EQ(seen.sectors, c.sectors.value_or(kMarker));
        EXPECT_EQ(seen.table, c.table);
        EXPECT_TRUE(seen.fixed_table_kept);
        EXPECT_EQ(seen.mode_144, c.mode_144_after);
        // Mode calls are expected even in the AllTypes row that makes no read, so this check and
        // the next one are separate.
        EXPECT_EQ(seen.disk.count(is_mode_call) > 0, c.form != Form::BiosGeometry);
        EXPECT_EQ(seen.disk.count(is_read) > 0, c.reads);
    }
}

TEST(MediaDetection, SecondDriveOnlyWhenTheEquipmentWordHasIt)
{
    using enum FloppyType;
    const ModelData model = model_for(Form::AllTypes);
    {
        Seen seen;
        const auto session = detect(model, {.drive_b = None}, seen);
        // With no drive 2 the type byte is not marked beforehand, so its old value has to come
        // through unchanged.
        EXPECT_EQ(seen.type2, 3); // the reference record's own
        EXPECT_EQ(seen.sectors2, kMarker);
        // Unchanged bytes alone would not prove that drive 2 was left alone; no INT 13H call may
        // carry its number in DL.
        EXPECT_EQ(seen.disk.count([](const Call& c) { return c.dl == 1; }), 0);
        // 34 characters are the 23 of the fixed text and the 11 of a padded name. Drive 1 uses row
        // 13 and drive 2 row 15.
        EXPECT_EQ(session->screen().line(13).substr(45, 34), "FDD#1 Media/drive type 2HD/2HD    ");
        EXPECT_EQ(session->screen().line(15).find("FDD#"), std::string::npos);
    }
    {
        Seen seen;
        const auto session = detect(model, {.drive_b = M1_44, .medium_b = K720}, seen);
        EXPECT_EQ(seen.type, kType2hd);
        EXPECT_EQ(seen.sectors, 18);
        EXPECT_EQ(seen.type2, kType2dd);
        // 2DD brings no sector count, so drive 2 keeps its marker although drive 1 got 18.
        EXPECT_EQ(seen.sectors2, kMarker);
        EXPECT_EQ(seen.table, k720kbSet); // the set of drive 2's last trial
        EXPECT_EQ(session->screen().line(13).substr(45, 34), "FDD#1 Media/drive type 2HD/2HD    ");
        EXPECT_EQ(session->screen().line(15).substr(45, 34), "FDD#2 Media/drive type 2DD/2HD    ");
    }
}

TEST(MediaDetection, ResultLinesOutsideTheLineAndPcbTests)
{
    const ModelData model = model_for(Form::AllTypes);
    for (const char mode : {'0', '1', '2', '3'}) {
        SCOPED_TRACE(mode);
        Seen seen;
        const auto session = detect(model, {.medium = machine::FloppyType::K720, .run_mode = mode}, seen);
        // Modes '2' and '3' hide the line but not the result: the type is expected to be stored in
        // all four modes.
        const bool shown = mode != '2' && mode != '3';
        EXPECT_EQ(session->screen().line(13).substr(45, 34),
                  shown ? "FDD#1 Media/drive type 2DD/2HD    " : std::string(34, ' '));
        // Counting the call as well as reading the screen catches a line shown twice in the same
        // place.
        EXPECT_EQ(seen.screen.count([](const Call& c) { return c.ah == 0x0E && c.bx == 16; }), shown ? 1 : 0);
        EXPECT_EQ(seen.type, kType2dd);
    }
}

// A drive that answers "disk changed" for good is asked a few times, then fails that trial and the others go on.
TEST(MediaDetection, DiskChangeAnswersAreAskedAgainOnlyAFewTimes)
{
    // Builds an answer that takes over matching calls with AH=06h and carry set, and passes the
    // rest to the real handler by returning false. Without a sector it matches on AH alone; with
    // one, only on track 0 and that sector, so other reads still work. The trace records a call
    // before asking the answer, so the changed AH does not disturb the counts.
    const auto stuck = [](std::uint8_t ah, int sector = -1) {
        return [ah, sector](machine::Registers& r) {
            if (r.ah != ah || (sector >= 0 && (r.ch != 0 || r.cl != sector))) return false;
            r.ah = 0x06;
            r.set_cf(true);
            return true;
        };
    };
    // All three trials use the default 1.44 MB medium in drive 1. A drive type that never arrives
    // still ends in 2HD, so it does not count as a missing change line. Refused format types or
    // sector 1 reads leave no trial that succeeds, and the type falls to 2.
    const struct {
        const char* what;
        Trial trial;
        std::function<bool(const Call&)> asked;
        int times;
        std::uint8_t type;
    } cases[] = {
        {"drive type", {.answer = stuck(0x15)}, [](const Call& c) { return c.ah == 0x15; }, 3, kType2hd},
        // Three times in the 1.44 MB trial, once in the 1.2 MB trial.
        {"2HD format type", {.answer = stuck(0x17)},
         [](const Call& c) { return c.ah == 0x17 && c.al == 3; }, 4, kType2dIn2hd},
        {"sector 1", {.answer = stuck(0x02, 1)},
         [](const Call& c) { return c.ah == 0x02 && c.ch == 0 && c.cl == 1; }, 3, kType2dIn2hd},
    };
    const ModelData model = model_for(Form::AllTypes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Seen seen;
        const auto session = detect(model, c.trial, seen);
        ASSERT_TRUE(session->fault().empty()) << session->fault();
        // An exact count guards both sides: giving up too early and asking without end.
        EXPECT_EQ(seen.disk.count(c.asked), c.times);
        EXPECT_EQ(seen.type, c.type);
    }
}

} // namespace
} // namespace framework::media
