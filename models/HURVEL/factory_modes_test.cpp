// HURVEL's factory modes as the production line meets them, on its default machine: started with "2" or "3"
// from its diagnostics floppy, the function keys and the verdict page, the run state on the floppy across a
// power cut, and the running test and its edit from the main menu. The lists run the items whose groups the
// program has; the others are passed over.
#include "models/HURVEL/hurvel.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "machine/devices/key_words.h"
#include "machine/disk/disk_image.h"
#include "machine/disk/floppy_drive.h"
#include "machine/standins/standins.h"
#include "testkit/session.h"

namespace {

namespace keys = machine::keys;
using machine::kHour;
using machine::kMinute;
using machine::kSecond;

constexpr std::uint16_t kF1 = keys::function_key(1), kF7 = keys::function_key(7), kF9 = keys::function_key(9);
constexpr std::uint16_t kShiftR = 0x1352;
constexpr unsigned kLineCylinder = 39;

struct Line {
    explicit Line(std::string_view tail, machine::Profile profile = models::hurvel::default_machine())
    {
        machine::ProgramRegistry programs;
        programs.add(models::hurvel::program());
        machine::standins::add_standins(programs);
        s = std::make_unique<testkit::Session>(profile, std::move(programs), "HURVEL", tail);
        s->run_until_idle();
    }
    // Each key pressed once the program waits for it (a run of time that stopped at its end leaves it short of
    // its wait), and taken before the next.
    void keys(std::initializer_list<std::uint16_t> words)
    {
        for (const std::uint16_t w : words) {
            s->run_until_idle();
            s->press(w);
            s->run_until_idle();
        }
    }
    void type(const std::string& text)
    {
        for (const char c : text) {
            s->run_until_idle();
            s->type(std::string(1, c));
            s->run_until_idle();
        }
    }
    // A key for a busy program, then `time` of its run.
    void press_now(std::uint16_t w, machine::Nanos time = 2 * kSecond)
    {
        s->press(w);
        s->advance(time);
    }
    std::string line(int row)
    {
        std::string l = s->screen().line(row);
        l.erase(l.find_last_not_of(' ') + 1);
        return l;
    }
    bool shows(const std::string& text) { return s->screen().contains(text); }
    // `time` of a line run whose EXPANSION TEST item asks the operator: the slot (1) on the run's first pass and
    // the Enter of its speaker step on every pass; whatever else the run waits for gets the same keys.
    void answer_run(machine::Nanos time)
    {
        const machine::Nanos until = s->machine().clock().now() + time;
        while (s->machine().clock().now() < until) {
            if (s->runner().run_until_idle(until - s->machine().clock().now()) != machine::RunStop::Idle) return;
            s->type("1");
            s->press(keys::kEnter);
        }
    }
    // F1 for the end alarm, then on to the verdict page's wait for Enter.
    void end_alarm()
    {
        s->press(kF1);
        s->run_until_idle();
    }
    std::uint8_t video_mode() { return s->peek(0x40, 0x49); }
    // The floppy log's 4096 bytes as drive A's medium holds them.
    std::vector<std::uint8_t> floppy_log(unsigned cylinder = kLineCylinder)
    {
        std::vector<std::uint8_t> bytes;
        for (unsigned sector = 1; sector <= 8; ++sector) {
            const auto b = s->floppy_sector(0, cylinder, 1, sector);
            bytes.insert(bytes.end(), b.begin(), b.end());
        }
        return bytes;
    }
    std::vector<std::uint8_t> port_writes(std::uint16_t port)
    {
        std::vector<std::uint8_t> values;
        for (const machine::PortAccess& a : s->port_trace())
            if (a.write && a.port == port) values.push_back(static_cast<std::uint8_t>(a.value));
        return values;
    }
    std::unique_ptr<testkit::Session> s;
};

std::uint16_t word_at(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b.at(at) | b.at(at + 1) << 8);
}

int minutes(std::uint16_t hhmm)
{
    return ((hhmm >> 12) * 10 + (hhmm >> 8 & 0x0F)) * 60 + (hhmm >> 4 & 0x0F) * 10 + (hhmm & 0x0F);
}

// Two big letters as rows 8 to 15 of the 40-column page show them: columns 10 and 20, a full block for a set bit.
std::vector<std::string> big(const std::array<std::uint8_t, 8>& left, const std::array<std::uint8_t, 8>& right)
{
    std::vector<std::string> rows;
    for (std::size_t r = 0; r < 8; ++r) {
        std::string out;
        for (int c = 0; c < 28; ++c) {
            bool set = false;
            if (c >= 10 && c < 18) set = left[r] & (0x80 >> (c - 10));
            if (c >= 20) set = right[r] & (0x80 >> (c - 20));
            out += set ? '\xDB' : ' ';
        }
        out.erase(out.find_last_not_of(' ') + 1);
        rows.push_back(out);
    }
    return rows;
}
const std::vector<std::string> kOk = big({0x3C, 0x42, 0xC3, 0xC3, 0xC3, 0xC3, 0x42, 0x3C},
                                         {0xC6, 0xCC, 0xD8, 0xF0, 0xF0, 0xD8, 0xCC, 0xC6});
const std::vector<std::string> kNg = big({0xC3, 0xE3, 0xF3, 0xFB, 0xDF, 0xCF, 0xC7, 0xC3},
                                         {0x3C, 0x42, 0xC1, 0xC0, 0xCF, 0xC6, 0xC6, 0x7C});
const std::vector<std::string> kUs = big({0xE7, 0x42, 0x42, 0x42, 0x42, 0x42, 0x66, 0x3C},
                                         {0x38, 0x44, 0x40, 0x70, 0x38, 0x0C, 0x44, 0x38});

std::vector<std::string> verdict(Line& l)
{
    std::vector<std::string> rows;
    for (int r = 8; r < 16; ++r) rows.push_back(l.line(r));
    return rows;
}

// The `LogHeader` fields of a run: counters as little-endian words, the elapsed time as BCD hh:mm.
constexpr std::size_t kRecords = 12, kFunction = 16, kErrors = 17, kRetries = 19, kPasses = 21, kElapsed = 23;

// "HURVEL 2", F7: list C runs twice. The end alarm's white screen stays until F1, whatever else is pressed; then
// the big OK, the line signal 43h on the printer port, Enter to LOG UTILITIES, whose Exit clears the run on the
// floppy and brings the menu back.
TEST(HurvelLineTest, CountedRunToItsVerdict)
{
    Line l("2");
    EXPECT_EQ(l.line(0), "HV4000   Line test menu");
    l.s->trace_ports(true);
    l.press_now(kF7);
    EXPECT_EQ(l.floppy_log()[kFunction], 2);
    int waited = 0;
    while (l.video_mode() != 0x12 && waited++ < 60) l.s->advance(kMinute);
    ASSERT_EQ(l.video_mode(), 0x12) << "no end alarm after an hour";
    EXPECT_EQ(word_at(l.floppy_log(), kPasses), 2);
    l.press_now(keys::kEnter, 30 * kSecond);
    l.press_now(keys::kEsc, 30 * kSecond);
    EXPECT_EQ(l.video_mode(), 0x12) << "only F1 ends the alarm";
    EXPECT_TRUE(l.port_writes(0x378).empty()) << "no line signal before the verdict";
    l.end_alarm();
    EXPECT_EQ(l.video_mode(), 0x01);
    EXPECT_EQ(verdict(l), kOk);
    EXPECT_EQ(l.port_writes(0x378), (std::vector<std::uint8_t>{0x43}));
    EXPECT_EQ(l.line(22), "[ HV40E01-A01 ] .....  HV4000M");
    l.keys({keys::kEnter});
    EXPECT_EQ(l.line(0), "    00000 ERRORS    PASS COUNT = 00002  [ Retry HDC=ON , T&D=00003 ]");
    EXPECT_EQ(l.floppy_log()[kFunction], 2);
    l.type("3");
    EXPECT_EQ(l.floppy_log()[kFunction], 0);
    EXPECT_EQ(l.line(0), "HV4000   Line test menu");
}

// F9 with the power cut after five hours: the program starts again and resumes without a key, with the pass count
// and the elapsed time of the floppy, ends at 23:00 on its clock and shows its verdict. The floppy log holds the
// run byte for byte: its counters, its last pass end, no record. (The EXPANSION TEST item of the list asks the
// operator at every pass; the run is answered as it asks.)
TEST(HurvelLineTest, LongRunThroughAPowerCut)
{
    Line l("2");
    l.press_now(kF9);
    l.answer_run(5 * kHour);
    const auto cut = l.floppy_log();
    EXPECT_EQ(cut[kFunction], 4);
    const std::uint16_t passes = word_at(cut, kPasses);
    EXPECT_GT(passes, 20);
    EXPECT_GE(minutes(word_at(cut, kElapsed)), 4 * 60 + 30);
    EXPECT_LE(minutes(word_at(cut, kElapsed)), 5 * 60);

    // Started again, the run goes on without a key to the list's first question.
    l.s->runner().power_cycle(10 * kMinute);
    EXPECT_EQ(l.video_mode(), 0x12) << "the run resumed with its display blanked";
    l.answer_run(15 * kMinute);
    // The next pass ends count on from the floppy's count and time.
    const auto resumed = l.floppy_log();
    EXPECT_GT(word_at(resumed, kPasses), passes);
    EXPECT_LE(word_at(resumed, kPasses), passes + 2);
    EXPECT_GT(word_at(resumed, kElapsed), word_at(cut, kElapsed));

    // 23:00 on the run's own clock: about 18 hours after the cut, not 23.
    l.answer_run(17 * kHour);
    EXPECT_NE(l.video_mode(), 0x01) << "the run was over early";
    l.answer_run(2 * kHour);
    l.end_alarm();
    ASSERT_EQ(l.video_mode(), 0x01);
    EXPECT_EQ(verdict(l), kOk);
    const auto end = l.floppy_log();
    EXPECT_EQ(end[kFunction], 4);
    const int last_pass_end = minutes(word_at(end, kElapsed));
    EXPECT_GE(last_pass_end, 22 * 60 + 30);
    EXPECT_LT(last_pass_end, 23 * 60);

    l.keys({keys::kEnter});
    l.type("3");
    std::vector<std::uint8_t> header(40, 0);
    const std::string text = "00000 ERRORS";
    std::copy(text.begin(), text.end(), header.begin());
    header[14] = 57;
    header[kPasses] = static_cast<std::uint8_t>(word_at(end, kPasses));
    header[kPasses + 1] = static_cast<std::uint8_t>(word_at(end, kPasses) >> 8);
    header[kElapsed] = end[kElapsed];
    header[kElapsed + 1] = end[kElapsed + 1];
    header[30] = 0x31;
    for (std::size_t i = 31; i < 40; ++i) header[i] = 0x40;
    const auto after = l.floppy_log();
    EXPECT_EQ(std::vector<std::uint8_t>(after.begin(), after.begin() + 40), header);
    EXPECT_EQ(std::vector<std::uint8_t>(after.begin() + 40, after.end()), std::vector<std::uint8_t>(4056, ' '));
}

// A bad sector of the diagnostics floppy where the line test's read looks (the first position of each drive, track
// 40 on HURVEL's line-test tracks): every pass logs it, on the floppy, and the verdict is NG.
TEST(HurvelLineTest, FloppyFaultGivesNoGood)
{
    machine::Profile profile = models::hurvel::default_machine();
    profile.faults.push_back(machine::FloppyBadSectorFault{.drive = 0, .cylinder = 40, .head = 0, .sector = 5});
    Line l("2", profile);
    l.press_now(kF7);
    int waited = 0;
    while (l.video_mode() != 0x12 && waited++ < 60) l.s->advance(kMinute);
    ASSERT_EQ(l.video_mode(), 0x12);
    l.end_alarm();
    EXPECT_EQ(verdict(l), kNg);
    const auto log = l.floppy_log();
    EXPECT_EQ(word_at(log, kErrors), 2);
    EXPECT_EQ(word_at(log, kRecords), 2);
    const std::string first(log.begin() + 40, log.begin() + 110);
    EXPECT_EQ(first.substr(0, 9), "001 FDD01") << first;
    EXPECT_NE(first.find("40001"), std::string::npos) << first;
    EXPECT_NE(first.find("FDD - CRC ERROR"), std::string::npos) << first;
    const std::string second(log.begin() + 110, log.begin() + 180);
    EXPECT_EQ(second.substr(0, 9), "002 FDD01") << second;
}

// "HURVEL 3": the big U and S, Enter, one pass of the PCB list (its DISPLAY TEST item 42h shows its two screens
// until Enter, its HARD DISK TEST item asks for the read order, which Enter takes as forward, and its EXPANSION
// TEST item for the Enter of its speaker step), the verdict without the part-number line, Enter, LOG UTILITIES,
// Exit, and back to MS-DOS with the BIOS hard-disk count as the machine had it.
TEST(HurvelPcbTest, OnePassToMsDos)
{
    for (const bool second_disk : {false, true}) {
        // The board sits in the PCB jig: wrap plugs on both serial channels the PCB list tests.
        machine::Profile profile = models::hurvel::default_machine();
        profile.ports.com2 = true;
        profile.serial.com[0] = profile.serial.com[1] = machine::Profile::Serial::Attached::WrapPlug;
        profile.hard_disk[1].present = second_disk;
        Line l("3", profile);
        const std::uint8_t disks = second_disk ? 2 : 1;
        EXPECT_EQ(l.video_mode(), 0x01);
        EXPECT_EQ(verdict(l), kUs);
        EXPECT_EQ(l.line(22), "Machine type OK ? (Press [Enter] key).");
        EXPECT_EQ(l.s->peek(0x40, 0x75), disks);
        l.s->press(keys::kEnter);
        for (int i = 0; i < 100 && !l.shows("IN PROGRESS"); ++i) l.s->advance(100 * machine::kMillisecond);
        EXPECT_EQ(l.s->peek(0x40, 0x75), 1) << "the PCB run counts one hard disk";
        // The DISPLAY TEST item's character attributes, then its sixteen colours of mode 13h.
        l.s->run_until_idle();
        EXPECT_EQ(l.line(0), "CHARACTER ATTRIBUTES");
        l.keys({keys::kEnter});
        EXPECT_EQ(l.video_mode(), 0x13);
        l.keys({keys::kEnter});
        // The address-uniqueness item asks its read order outside the line test and the running test.
        l.s->run_until_idle();
        EXPECT_EQ(l.line(10), "Read sequential select ?");
        l.keys({keys::kEnter});
        // The EXPANSION TEST item's speaker step, for each of the two slots the PCB run tests.
        for (int slot = 0; slot < 2; ++slot) {
            l.s->run_until_idle();
            EXPECT_EQ(l.line(20), "Press [Enter] key ! (Speaker off)") << slot;
            l.keys({keys::kEnter});
        }
        EXPECT_EQ(verdict(l), kOk);
        EXPECT_EQ(l.line(22), "");
        l.keys({keys::kEnter});
        EXPECT_EQ(l.line(0), "    00000 ERRORS    PASS COUNT = 00001  [ Retry HDC=ON , T&D=00003 ]");
        l.type("3");
        ASSERT_TRUE(l.s->ended()) << l.s->fault();
        EXPECT_EQ(l.s->exit_code(), 0);
        EXPECT_EQ(l.s->peek(0x40, 0x75), disks);
    }
}

// Main-menu item 6: the two wrap questions, the work-disk warning, then the list loops until Ctrl+Break, which
// goes back to TASK SELECT. Shift+R edits the list first: the running test then runs the edited list.
TEST(HurvelRunningTest, EditedListRunsUntilStopped)
{
    Line l("");
    l.keys({kShiftR});
    EXPECT_EQ(l.line(0), "[ Running test edit ]");
    l.type("1");
    l.keys({keys::kEnter});
    EXPECT_EQ(l.line(0), "01 test = System   , sub number = 01 (11)");
    EXPECT_EQ(l.line(8), "09 test = FDD      , sub number = 01 (51)");
    EXPECT_EQ(l.line(16), "17 test = EXP      , sub number = 01 (B1)");
    EXPECT_EQ(l.line(17), "");
    EXPECT_EQ(l.line(24), "Press [Enter] key !");
    l.keys({keys::kEnter});
    l.type("2");
    l.keys({keys::kEnter});
    EXPECT_EQ(l.line(0).substr(0, 25), "Test items (dd:max.24) ? ");
    l.type("02");
    l.keys({keys::kEnter});
    EXPECT_EQ(l.line(1), "01 test = System   , sub number = 01 (11)");
    l.type("21");
    l.keys({keys::kEnter});
    l.type("51");
    l.keys({keys::kEnter});
    l.keys({keys::kEnter});
    l.type("9");
    l.keys({keys::kEnter});
    EXPECT_EQ(l.line(3), "DIAGNOSTICS MENU :");

    l.keys({keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kEnter});
    EXPECT_EQ(l.line(20), "Printer  wrap around test (Y/N) ?");
    l.type("n");
    l.keys({keys::kEnter});
    l.type("N");
    l.keys({keys::kEnter});
    EXPECT_EQ(l.line(20), "Mount the work disk(s) on the drive(s),");
    EXPECT_EQ(l.line(24), "          will be destroyed ]");
    const auto geometry = *machine::DiskImage::floppy_geometry(machine::FloppyType::M1_44);
    for (const int drive : {0, 1}) l.s->machine().floppy(drive).insert(machine::DiskImage::blank(geometry));
    l.press_now(keys::kEnter, 30 * kMinute);
    EXPECT_TRUE(l.shows("IN PROGRESS")) << l.s->screen().text();
    EXPECT_NE(l.s->screen().line(4).substr(12, 5), "00000") << "the list repeats";
    l.press_now(keys::kCtrlBreak);
    l.s->run_until_idle();
    EXPECT_EQ(l.line(3), "DIAGNOSTICS MENU :");
}

} // namespace
