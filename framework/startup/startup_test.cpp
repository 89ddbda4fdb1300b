/*
 * Starts complete programs on a simulated machine and checks what the start-up takes over, what it
 * refuses and what the exit gives back. The machine is altered before the start, so that a value
 * restored from the wrong place shows up as a difference. Expected offsets come from a layout
 * computed from the same model, and the state to return to comes from dos_state() with the same
 * profile and preparation; the two must match the started machine or the comparison means nothing.
 * Most tests go through Program, which holds the model, the layout and the running session
 * together.
 */
#include "framework/startup/startup.h"

#include <functional>

#include <gtest/gtest.h>

#include "framework/image/sys_parameter.h"
#include "framework/image/variables.h"
#include "framework/startup/startup_testing.h"
#include "machine/bios/rom.h"
#include "machine/devices/key_words.h"
#include "machine/disk/floppy_drive.h"

namespace framework::startup {
namespace {

using testing::DiskCall;
using testing::kScratchSegment;

// Linear address of the scratch segment: a real-mode segment counts units of 16 bytes.
constexpr std::uint32_t kScratch = kScratchSegment << 4;
constexpr std::uint8_t kNoRetries = 0xC0;

// A drive-80h table with the no-retry bits set in place of the ROM's, and the fixed-disk control byte with them
// set too: what the start must change and the exit put back.
void prepare_machine(machine::Machine& m)
{
    machine::Memory& mem = m.memory();
    // Read before the vector is redirected below, as the ROM table is the source of the copy.
    const machine::CodeAddress rom_table = m.vector(0x41);
    for (std::uint32_t i = 0; i < 16; ++i) mem.poke(kScratch + i, mem.peek(rom_table.linear() + i));
    // Replaces the whole byte, so after the start has cleared the two top bits the program's copy
    // must hold 00h here.
    mem.poke(kScratch + 8, kNoRetries);
    // From now on INT 41H leads to the scratch copy, so an exit that restored the ROM's address
    // would be noticed.
    m.set_vector(0x41, {kScratchSegment, 0});
    // C8h: bit 3 is set beside the no-retry bits, so the saved byte must come back as a whole and
    // not just as a mask.
    mem.poke(machine::bda::kBase + machine::bda::kHardDiskControl, kNoRetries | 0x08);
}

// Used for the started machine and for dos_state() alike, so that both begin from the same altered
// table and control byte.
const testing::StartOptions kPrepared{.before_start = prepare_machine, .record_disk_calls = true};

// One started program with the means to look into its image. The constructor runs the start, so a
// test sees the program already waiting at a menu or a notice, or ended.
struct Program {
    explicit Program(ModelData m = framework::testing::reference_model(),
                     machine::Profile machine = framework::testing::reference_machine(), std::string tail = "")
        : model(std::move(m)), profile(std::move(machine))
    {
        testing::StartOptions options = kPrepared;
        options.tail = tail;
        started = testing::start(model, profile, options);
    }
    testkit::Session& s() { return *started.session; }
    std::uint16_t segment() { return testing::image_segment(s()); }
    // Offsets are relative to the program's image segment, as the layout gives them.
    std::uint8_t image(std::uint16_t offset) { return s().peek(segment(), offset); }
    std::uint16_t image16(std::uint16_t offset) { return s().peek16(segment(), offset); }
    // Reads exactly `length` bytes and does not stop at a NUL, so terminators and padding can be
    // compared too.
    std::string text(std::uint16_t offset, std::uint16_t length)
    {
        std::string t;
        for (std::uint16_t i = 0; i < length; ++i) t.push_back(static_cast<char>(image(offset + i)));
        return t;
    }
    // An interrupt vector takes four bytes at segment 0, offset word first: INT 41H has its offset
    // at 104h and its segment at 106h. CodeAddress takes the segment first.
    machine::CodeAddress vector(std::uint8_t n) { return {s().peek16(0, 4 * n + 2), s().peek16(0, 4 * n)}; }
    machine::CodeAddress far(std::uint16_t offset) { return {image16(offset + 2), image16(offset)}; }
    // Esc leaves the program from its main menu, so the start must have reached it.
    void exit()
    {
        s().press(machine::keys::kEsc);
        s().run_until_idle();
    }
    // The disk calls from the last INT 13H AH=09h DL=80h on (the exit's, once the program has ended).
    std::vector<DiskCall> calls_after_last_initialise() const
    {
        const std::vector<DiskCall>& all = *started.disk_calls;
        // Counts down with an unsigned index: the test comes before the decrement, so index 0 is
        // visited and nothing wraps.
        for (std::size_t i = all.size(); i-- > 0;) {
            // The initialise call itself is left out of the result. An empty list comes back both
            // when nothing follows it and when there was no such call.
            if (all[i] == DiskCall{0x0900, 0x80}) return {all.begin() + static_cast<std::ptrdiff_t>(i) + 1, all.end()};
        }
        return {};
    }
    bool called(DiskCall c) const
    {
        return std::find(started.disk_calls->begin(), started.disk_calls->end(), c) != started.disk_calls->end();
    }

    ModelData model;
    machine::Profile profile;
    // Initialised from the model, which therefore has to be declared above it; members are set up
    // in declaration order.
    ImageLayout layout = testing::layout_of(model);
    sys::Tail tail = sys::tail_for(model.floppy_request_size);
    // Declared last, so the session is destroyed while the model and profile are still there.
    testing::Started started;
};

// The counterpart of Program::vector() for a captured state, which holds the vector table as
// bytes: INT 1BH begins at byte 108, low byte first.
machine::CodeAddress far_at(const testing::MachineState& state, std::uint8_t n)
{
    const auto word = [&](std::size_t at) {
        return static_cast<std::uint16_t>(state.vectors[at] | state.vectors[at + 1] << 8);
    };
    return {word(4u * n + 2), word(4u * n)};
}

TEST(Startup, HealthyStartReachesTaskSelectWithTheMachineTakenOver)
{
    Program p;
    testkit::Session& s = p.s();
    ASSERT_FALSE(s.ended()) << s.fault();
    EXPECT_EQ(s.screen().line(0).substr(0, 47), "KELDANO Personal Computer TP1000   DIAGNOSTICS ");
    EXPECT_EQ(s.screen().line(1).substr(0, 17), "Version 2.20 test");
    EXPECT_EQ(s.screen().line(3).substr(0, 18), "DIAGNOSTICS MENU :");

    const std::uint16_t seg = p.segment();
    const struct {
        std::uint8_t vector;
        // Offset in the image segment. INT 46H points 16 bytes behind INT 41H, as the two drive
        // tables lie one after the other.
        std::uint16_t offset;
    } taken[] = {
        {0x22, p.layout.routine(Routine::CtrlCHandler)},
        {0x23, p.layout.routine(Routine::CtrlCHandler)},
        {0x24, p.layout.routine(Routine::CriticalErrorHandler)},
        {0x50, p.layout.routine(Routine::TestControlService)},
        {0x51, p.layout.routine(Routine::ScreenService)},
        {0x1B, p.layout.routine(Routine::CtrlBreakHandler)},
        {0x15, p.layout.routine(Routine::SysReqHook)},
        {0x41, p.layout.hdd_par_table},
        {0x46, static_cast<std::uint16_t>(p.layout.hdd_par_table + 16)},
    };
    // The vector is widened to int so that a failure prints a number and not a character.
    for (const auto& t : taken) EXPECT_EQ(p.vector(t.vector), (machine::CodeAddress{seg, t.offset})) << int{t.vector};

    // What the vectors pointed at before: in SYS_PARAMATER and the variables, for the exit.
    const testing::MachineState before = testing::dos_state(p.profile, kPrepared);
    const std::uint16_t vars = p.layout.variables;
    EXPECT_EQ(p.far(p.layout.sys_parameter + p.tail.saved_int1b), far_at(before, 0x1B));
    // The scratch copy set up by prepare_machine, not the ROM table.
    EXPECT_EQ(p.far(p.layout.sys_parameter + p.tail.saved_int41), (machine::CodeAddress{kScratchSegment, 0}));
    EXPECT_EQ(p.far(p.layout.sys_parameter + p.tail.saved_int46), far_at(before, 0x46));
    EXPECT_EQ(p.far(vars + vars::kSavedInt15), far_at(before, 0x15));
    EXPECT_EQ(p.far(vars + vars::kSavedInt50), far_at(before, 0x50));
    // The saved byte still has the no-retry bits, although the live one loses them.
    EXPECT_EQ(p.image(vars + vars::kSavedFixedDiskControl), kNoRetries | 0x08);

    // HDD PAR_TABLE: the tables as INT 41H and 46H had them, without the no-retry bits.
    const machine::CodeAddress rom46 = far_at(before, 0x46);
    for (std::uint16_t i = 0; i < 16; ++i) {
        const std::uint8_t drive80 = s.peek(kScratchSegment, i), drive81 = s.peek(rom46.segment, rom46.offset + i);
        // Byte 8 is the only one that may differ from its source: C0h becomes 00h for the first
        // drive, and the second drive's loses its two top bits.
        EXPECT_EQ(p.image(p.layout.hdd_par_table + i), i == 8 ? 0x00 : drive80) << i;
        EXPECT_EQ(p.image(p.layout.hdd_par_table + 16 + i), i == 8 ? (drive81 & 0x3F) : drive81) << i;
    }
    EXPECT_EQ(s.peek(0x40, machine::bda::kHardDiskControl) & kNoRetries, 0);

    // The work segment lies on a 1000h boundary above the image. For segment 1234h: 1234h + F5Ah =
    // 218Eh, masked to 2000h, plus 3000h gives 5000h.
    const auto work = static_cast<std::uint16_t>(((seg + 0xF5A) & 0xF000) + 0x3000);
    EXPECT_EQ(p.image16(p.layout.sys_parameter + sys::kBufferSegment), work);
    EXPECT_EQ(p.image(vars + vars::kFloppyMode), 0x01) << "the 1.44 MB mode the drive was in";
    EXPECT_EQ(p.image(vars + vars::kCpuClass), 3);
    EXPECT_EQ(p.text(vars + vars::kSpeedText, 6), "75MH  ");
    EXPECT_EQ(p.image(p.layout.sys_parameter + p.tail.hard_disk_count), 1);
    EXPECT_EQ(p.image(vars + vars::kV86Flag), 0);
    EXPECT_EQ(p.image(vars + vars::kDomesticFlag), 0);
    EXPECT_EQ(p.image(vars + vars::kInfoFlags), 1);
    // The length 4 takes in the NUL that ends the directory.
    EXPECT_EQ(p.text(vars + vars::kPathBuffer, 4), std::string("A:\\\0", 4));
    EXPECT_TRUE(p.called({0x70FF, 0x00}));

    // The initial menu state.
    const std::uint16_t sp = p.layout.sys_parameter;
    EXPECT_EQ(p.image(sp + sys::kTaskItem), 1);
    // The two menu cursors hold the digit character '1' (31h), while the task item and the flags
    // hold the number 1.
    EXPECT_EQ(p.image(sp + sys::kTestSelectCursor), '1');
    EXPECT_EQ(p.image(sp + sys::kSubTestCursor), '1');
    EXPECT_EQ(p.image(sp + sys::kTestLoop), 1);
    EXPECT_EQ(p.image(sp + sys::kErrorStop), 1);
    EXPECT_EQ(p.image(sp + sys::kMenuLevel), sys::kLevelTaskSelect);
    EXPECT_EQ(p.image(vars + vars::kFormLoop), 1);
    EXPECT_EQ(p.image(vars + vars::kFormStop), 1);
    EXPECT_EQ(p.image(vars + vars::kFormCursor), 1);
    EXPECT_EQ(p.image(vars + vars::kFddUtilitiesCursor), 1);
}

TEST(Startup, ExitPutsBackEverythingTheStartChanged)
{
    Program p;
    ASSERT_FALSE(p.s().ended()) << p.s().fault();
    // Something while the program ran left the drive in its other mode, and another video mode.
    p.s().machine().floppy(0).set_mode_144(false);
    // Changes the BIOS's record of the mode to 07h; the exit is expected to bring it back to 03h,
    // the colour text mode.
    p.s().machine().memory().poke(machine::bda::kBase + machine::bda::kVideoMode, 0x07);
    p.exit();
    ASSERT_TRUE(p.s().ended()) << p.s().fault();
    EXPECT_EQ(p.s().exit_code(), 0);
    // differences() gives a text, and an empty one means the states agree.
    EXPECT_EQ(testing::differences(testing::state_of(p.s()), testing::dos_state(p.profile, kPrepared)), "")
        << "every vector, 41H at the prepared table, and 40:76h with its no-retry bits";
    EXPECT_TRUE(p.s().machine().floppy(0).mode_144());
    EXPECT_EQ(p.s().peek(0x40, machine::bda::kVideoMode), 0x03);
    // The order counts: first the diskette reset, then the call whose low byte 01h equals the mode
    // kept at the start.
    EXPECT_EQ(p.calls_after_last_initialise(), (std::vector<DiskCall>{{0x0000, 0x00}, {0x7001, 0x00}}));
}

// Each refusal shows its text and leaves the machine as MS-DOS had it.
TEST(Startup, RefusedStartShowsItsTextAndChangesNothing)
{
    const struct {
        const char* name;
        std::function<void(machine::Profile&)> change;
        std::string file_name;
        int row; // where the first line stands; -1: wherever MS-DOS left the cursor
        std::vector<std::string> lines;
        // Whether the last disk call is a diskette reset. The two file name refusals come from the
        // directory search, the first step of the start, and end without one.
        bool diskette_reset;
    } cases[] = {
        {"another machine ID", [](machine::Profile& m) { m.identity.machine_id = 0x4C; }, "", 11,
         {"Incompatible machine type,", "This TEST program is for the KELDANO TP1000  "}, true},
        {"another machine ID on a domestic machine",
         [](machine::Profile& m) {
             // This ID belongs to neither model, so the J in the refusal text comes from the
             // market byte alone.
             m.identity.machine_id = 0x4C;
             m.identity.info_market = 8;
         },
         "", 11, {"Incompatible machine type,", "This TEST program is for the KELDANO TP1000J "}, true},
        {"another model byte", [](machine::Profile& m) { m.identity.model_byte = 0xF8; }, "", 11,
         {"Incompatible machine type,", "This TEST program is for the KELDANO TP1000  "}, true},
        {"virtual-8086 mode", [](machine::Profile& m) { m.cpu.v86 = true; }, "", -1,
         {"Cannot execute in a virtual 8086 mode."}, true},
        {"the program file renamed", [](machine::Profile&) {}, "OTHER.EXE", 2, {"no TESTPROG.EXE file."}, false},
        {"the name ending a longer file name", [](machine::Profile&) {}, "XTEST.EXE", 2, {"no TEST.EXE file."},
         false},
    };
    for (const auto& c : cases) {
        ModelData model = framework::testing::reference_model();
        // A name short enough that a longer 8.3 name can end with it.
        if (c.file_name == "XTEST.EXE") model.file_name = "TEST.EXE";
        machine::Profile profile = framework::testing::reference_machine();
        c.change(profile);
        testing::StartOptions options = kPrepared;
        options.file_name = c.file_name;
        testing::Started st = testing::start(model, profile, options);
        testkit::Session& s = *st.session;
        ASSERT_TRUE(s.ended()) << c.name << ": " << s.fault();
        EXPECT_EQ(s.exit_code(), 0) << c.name;
        // row_of() gives -1 when the text is nowhere on the screen.
        const int row = testing::row_of(s, c.lines[0]);
        EXPECT_GE(row, 0) << c.name << "\n" << s.screen().text();
        if (c.row >= 0) {
            EXPECT_EQ(row, c.row) << c.name;
        }
        for (std::size_t i = 1; i < c.lines.size(); ++i) {
            // Compares one column more than the text, which must be blank, so a longer line does
            // not pass.
            EXPECT_EQ(s.screen().line(row + static_cast<int>(i)).substr(0, c.lines[i].size() + 1), c.lines[i] + " ")
                << c.name;
        }
        // Compared under the changed profile, since the refused program ran on that machine.
        EXPECT_EQ(testing::differences(testing::state_of(s), testing::dos_state(profile, kPrepared)), "") << c.name;
        // back() needs at least one recorded call, also in the cases that expect no reset.
        EXPECT_EQ(st.disk_calls->back() == (DiskCall{0x0000, 0x00}), c.diskette_reset) << c.name;
        // No refused start gets as far as asking for the drive's mode.
        EXPECT_EQ(std::count(st.disk_calls->begin(), st.disk_calls->end(), DiskCall{0x70FF, 0x00}), 0) << c.name;
    }
}

// A BIOS without the maker's name: the notice, a key, and the start goes on as for an export model, even on a
// machine with the domestic ID and a domestic market byte.
TEST(Startup, MakerNoticeWaitsForAKeyAndLeavesTheExportModel)
{
    machine::Profile profile = framework::testing::reference_machine();
    profile.identity.maker = "ACME";
    profile.identity.machine_id = framework::testing::kTestDomesticId;
    profile.identity.info_market = 8;
    Program p(framework::testing::reference_model(), profile);
    testkit::Session& s = p.s();
    ASSERT_FALSE(s.ended()) << s.fault();
    EXPECT_EQ(s.screen().line(12).substr(0, 40), "Only IBM AT Compatibule (no ID KELDANO) ");
    // The menu must not appear before the key is pressed.
    EXPECT_EQ(testing::row_of(s, "DIAGNOSTICS MENU :"), -1);
    s.press(machine::keys::kEnter);
    s.run_until_idle();
    EXPECT_EQ(s.screen().line(3).substr(0, 18), "DIAGNOSTICS MENU :");
    // The name field begins at column 26, behind "KELDANO Personal Computer ", and is checked with
    // its blanks so that a J would show.
    EXPECT_EQ(s.screen().line(0).substr(26, 9), "TP1000   ");
    EXPECT_EQ(s.screen().line(1).substr(0, 12), "Version 2.20");
    EXPECT_EQ(p.image(p.layout.variables + vars::kDomesticFlag), 0);
    // The index follows the machine ID even without the maker's name, while the domestic flag
    // above stays 0.
    EXPECT_EQ(p.image(p.layout.slot(HeaderSlot::Rom) + unit::kModelIndex), 1) << "the model index of the domestic ID";
}


TEST(Startup, MachineCheckForms)
{
    const struct {
        const char* name;
        std::function<void(ModelData&)> model;
        std::function<void(machine::Profile&)> machine;
        // Eight columns with padding, so a suffix or a changed last letter shows.
        const char* title_name; // nullptr: refused
        const char* version;
        std::uint8_t model_index;
    } cases[] = {
        {"export ID", [](ModelData&) {}, [](machine::Profile&) {}, "TP1000  ", "2.20", 0},
        {"domestic ID and market", [](ModelData&) {},
         [](machine::Profile& m) {
             // ID and market byte together give the J, the second version number and index 1.
             m.identity.machine_id = framework::testing::kTestDomesticId;
             m.identity.info_market = 8;
         },
         "TP1000J ", "2.21", 1},
        {"alternate ID marks the name",
         [](ModelData& d) {
             // With the same domestic ID this form turns TP1000 into TP100C, adds no J and keeps
             // version 2.20.
             d.variants.machine_check = MachineCheck::AlternateId;
             d.variants.model_variant_suffix = false;
         },
         [](machine::Profile& m) { m.identity.machine_id = framework::testing::kTestDomesticId; }, "TP100C  ", "2.20",
         1},
        {"alternate form with the model's own ID",
         [](ModelData& d) {
             d.variants.machine_check = MachineCheck::AlternateId;
             d.variants.model_variant_suffix = false;
         },
         [](machine::Profile&) {}, "TP1000  ", "2.20", 0},
        {"never refused", [](ModelData& d) { d.variants.machine_check = MachineCheck::Never; },
         [](machine::Profile& m) { m.identity.model_byte = 0xF8; }, "TP1000  ", "2.20", 0},
        {"no model byte in the header",
         [](ModelData& d) {
             ReferenceHeader h = framework::testing::reference_header();
             // A zero here turns the refusal off: the machine below has a foreign model byte and a
             // foreign ID, and still starts. The header fields have to be rebuilt from the changed
             // structure.
             h.rom.model_byte = 0;
             d.header = reference_header_fields(h);
         },
         [](machine::Profile& m) {
             m.identity.model_byte = 0xF8;
             m.identity.machine_id = 0x01;
         },
         "TP1000  ", "2.20", 0},
        {"no maker check", [](ModelData& d) { d.variants.maker_identity_check = false; },
         [](machine::Profile& m) { m.identity.maker = "ACME"; }, "TP1000  ", "2.20", 0},
        // The generation-3 refusal: the name with a period, and straight back to MS-DOS.
        {"alternate form refuses another ID",
         [](ModelData& d) {
             d.variants.machine_check = MachineCheck::AlternateId;
             d.variants.incompatible_name_period = true;
             // Without the reset at the exit, the refusal must leave no 0000h call in the record.
             d.variants.diskette_reset_at_exit = false;
         },
         [](machine::Profile& m) { m.identity.machine_id = 0x4C; }, nullptr, nullptr, 0},
    };
    for (const auto& c : cases) {
        ModelData model = framework::testing::reference_model();
        // The model is changed before Program is built, because both the image and the layout are
        // derived from it.
        c.model(model);
        machine::Profile profile = framework::testing::reference_machine();
        c.machine(profile);
        Program p(model, profile);
        testkit::Session& s = p.s();
        if (!c.title_name) {
            ASSERT_TRUE(s.ended()) << c.name;
            // The second refusal line, one row below the first; the period follows the name's
            // padding to eight columns.
            EXPECT_EQ(s.screen().line(12).substr(0, 47), "This TEST program is for the KELDANO TP1000  . ") << c.name;
            EXPECT_FALSE(p.called({0x0000, 0x00})) << c.name;
            continue;
        }
        ASSERT_FALSE(s.ended()) << c.name << ": " << s.fault();
        EXPECT_EQ(s.screen().line(0).substr(26, 8), c.title_name) << c.name;
        // The version number stands behind "Version ", at column 8.
        EXPECT_EQ(s.screen().line(1).substr(8, 4), c.version) << c.name;
        EXPECT_EQ(p.image(p.layout.slot(HeaderSlot::Rom) + unit::kModelIndex), c.model_index) << c.name;
    }
}

TEST(Startup, CountsTheFixedDisks)
{
    const struct {
        bool c, d;
        std::uint8_t count;
    } cases[] = {{false, false, 0}, {true, false, 1}, {true, true, 2}};
    for (const auto& c : cases) {
        machine::Profile profile = framework::testing::reference_machine();
        profile.hard_disk[0].present = c.c;
        profile.hard_disk[1].present = c.d;
        // The presence flags are set in the profile before the start, since the count is taken
        // once on the way to the menu.
        Program p(framework::testing::reference_model(), profile);
        ASSERT_FALSE(p.s().ended()) << p.s().fault();
        EXPECT_EQ(p.image(p.layout.sys_parameter + p.tail.hard_disk_count), c.count) << int{c.count};
    }
}

// The forms of the vectors, the work segment and the exit that programs choose.
TEST(Startup, StartAndExitForms)
{
    const struct {
        const char* name;
        std::function<void(FrameworkVariants&)> variants;
        bool int15_hooked;
        // Saving and hooking are separate choices: the second case saves the old vector without
        // replacing it.
        bool int15_saved;
        std::uint16_t work_offset;
        bool floppy_mode_read;
        std::vector<DiskCall> exit_calls; // after the exit's INT 13H AH=09h
    } cases[] = {
        {"SysReq hook", [](FrameworkVariants&) {}, true, true, 0x3000, true, {{0x0000, 0x00}, {0x7001, 0x00}}},
        {"INT 15H saved, not hooked", [](FrameworkVariants& v) { v.sysreq_hook = false; }, false, true, 0x3000, true,
         {{0x0000, 0x00}, {0x7001, 0x00}}},
        {"INT 15H left alone",
         [](FrameworkVariants& v) {
             v.sysreq_hook = false;
             // With both switches off the vector is neither replaced nor copied into the
             // variables.
             v.saves_int15 = false;
         },
         false, false, 0x3000, true, {{0x0000, 0x00}, {0x7001, 0x00}}},
        {"generation 3", [](FrameworkVariants& v) { v = generation3_variants(); }, true, true, 0x2000, false, {}},
    };
    for (const auto& c : cases) {
        ModelData model = framework::testing::reference_model();
        c.variants(model.variants);
        Program p(model);
        ASSERT_FALSE(p.s().ended()) << c.name << ": " << p.s().fault();
        const testing::MachineState before = testing::dos_state(p.profile, kPrepared);
        const machine::CodeAddress hook{p.segment(), p.layout.routine(Routine::SysReqHook)};
        // Compared with the expected truth value, so a hook that should not be there fails as
        // well.
        EXPECT_EQ(p.vector(0x15) == hook, c.int15_hooked) << c.name;
        EXPECT_EQ(p.far(p.layout.variables + vars::kSavedInt15) == far_at(before, 0x15), c.int15_saved) << c.name;
        // The same rounding as in the healthy start, with the distance above the boundary as the
        // case gives it: 3000h, or 2000h for generation 3.
        const auto work = static_cast<std::uint16_t>(((p.segment() + 0xF5A) & 0xF000) + c.work_offset);
        EXPECT_EQ(p.image16(p.layout.sys_parameter + sys::kBufferSegment), work) << c.name;
        EXPECT_EQ(p.called({0x70FF, 0x00}), c.floppy_mode_read) << c.name;
        p.exit();
        ASSERT_TRUE(p.s().ended()) << c.name << ": " << p.s().fault();
        // Whatever a form hooks or leaves alone, the exit must arrive at the same state.
        EXPECT_EQ(testing::differences(testing::state_of(p.s()), before), "") << c.name;
        // The generation 3 form expects an empty list: neither a diskette reset nor a mode call at
        // the exit.
        EXPECT_EQ(p.calls_after_last_initialise(), c.exit_calls) << c.name;
    }
}

} // namespace
} // namespace framework::startup
