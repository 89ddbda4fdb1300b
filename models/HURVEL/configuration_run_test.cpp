// HURVEL's System Configuration Test as the line operator runs it from F6 of the line test menu, on the default
// machine (its serial wrap plug on COM1) with the printer wrap plug fitted: the CPU number, the three media
// swapped in as prompted, the keys, the buzzer and the screens, the verdict page, the pass kept on the
// diagnostics floppy.
#include "models/HURVEL/hurvel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "machine/devices/key_words.h"
#include "machine/disk/disk_image.h"
#include "machine/disk/floppy_drive.h"
#include "machine/standins/standins.h"
#include "factory/factory_modes.h"
#include "framework/program/program_testing.h"
#include "framework/screen/screen_calls.h"
#include "testkit/session.h"

namespace {

namespace keys = machine::keys;
using machine::kSecond;

constexpr unsigned kLineCylinder = 39;
constexpr std::uint16_t kCpuIndexAt = 25, kBoardIndexAt = 29, kFunctionAt = 16;

machine::Profile line_machine()
{
    machine::Profile p = models::hurvel::default_machine();
    p.printer.attached = machine::Profile::Printer::Attached::WrapPlug;
    return p;
}

// The line machine with nothing on COM1: every send of the serial wrap check times out.
machine::Profile without_serial_plug()
{
    machine::Profile p = line_machine();
    p.serial.com[0] = machine::Profile::Serial::Attached::Nothing;
    return p;
}

struct ConfigurationRun {
    explicit ConfigurationRun(machine::Profile profile = line_machine(), const framework::ModelData* model = nullptr,
                              std::string tail = "2")
    {
        machine::ProgramRegistry programs;
        programs.add(model ? framework::testing::test_program_info(*model, profile,
                                                                   [](framework::ModelProgram& p) { p.run(); })
                           : models::hurvel::program());
        machine::standins::add_standins(programs);
        s = std::make_unique<testkit::Session>(profile, std::move(programs), "HURVEL", tail);
        s->run_until_idle();
    }
    // Each key as the operator types it: a moment after the program asks, and a moment to take it (the key
    // travels through the keyboard controller while the line input looks at the serial port too).
    void keys(std::initializer_list<std::uint16_t> words)
    {
        for (const std::uint16_t w : words) {
            s->run_until_idle();
            s->advance(kSecond / 4);
            s->press(w);
            s->advance(kSecond / 4);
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
    bool shows(const std::string& text) { return s->screen().contains(text); }
    // The program's own time until the screen shows `text`: a step that polls for Ctrl+Break between its device
    // accesses looks like a wait for a key.
    bool runs_until(const std::string& text)
    {
        for (int i = 0; i < 600 && !shows(text); ++i) s->advance(kSecond / 10);
        return shows(text);
    }
    std::string line(int row)
    {
        std::string l = s->screen().line(row);
        l.erase(l.find_last_not_of(' ') + 1);
        return l;
    }
    // The medium the prompt asks for into drive A, then Enter.
    void swap_in(machine::FloppyType type)
    {
        const std::string prompt = type == machine::FloppyType::K720   ? "Set 2DD[ 720KB]media!"
                                   : type == machine::FloppyType::M1_2 ? "Set 2HD[1.20MB]media!"
                                                                       : "Set 2HD[1.44MB]media!";
        ASSERT_TRUE(runs_until(prompt)) << s->screen().text();
        machine::FloppyDrive& a = s->machine().floppy(0);
        std::unique_ptr<machine::DiskImage> out = a.eject();
        if (!diagnostics) diagnostics = std::move(out);
        a.insert(machine::DiskImage::blank(*machine::DiskImage::floppy_geometry(type)));
        keys({keys::kEnter});
    }
    void put_back_diagnostics() { s->machine().floppy(0).insert(std::move(diagnostics)); }
    std::vector<std::uint8_t> log_sector() { return s->floppy_sector(0, kLineCylinder, 1, 1); }

    // From F6 to the keyboard's checks: the setup program left, the CPU number, the media.
    void run_to_keyboard(const std::string& cpu, bool with_720 = true)
    {
        keys({keys::function_key(6), keys::kEsc});
        type(cpu);
        keys({keys::kEnter});
        if (with_720) swap_in(machine::FloppyType::K720);
        swap_in(machine::FloppyType::M1_2);
        swap_in(machine::FloppyType::M1_44);
    }
    void type_key_sequence()
    {
        keys({keys::function_key(10), 0x0736, keys::function_key(9), 0x0635, 0x2064, 0x53E0, 0x342E, 0x326D, 0x2166,
              0x51E0});
    }
    // The American layout keys, the LED page, the buzzer and the two screens.
    void run_to_verdict(std::uint16_t buzzer = 'Y')
    {
        type_key_sequence();
        keys({0x0340, 0x0423, 0x2822, keys::kEnter, static_cast<std::uint16_t>(buzzer == 'Y' ? 0x1559 : 0x314E),
              keys::kEnter, keys::kEnter});
    }

    std::unique_ptr<testkit::Session> s;
    std::unique_ptr<machine::DiskImage> diagnostics;
};

TEST(ConfigurationRun, EveryLinePassesAndThePassIsKeptOnTheDiagnosticsDisk)
{
    ConfigurationRun r;
    r.run_to_keyboard("10a8");
    r.run_to_verdict();
    EXPECT_EQ(r.line(0), "  << HV4000M System Configuration Test : V2.20 >>");
    EXPECT_EQ(r.line(2), " 1.Memory Size ( 8 MB )      :   OK  08MB       < CPU010a8 Type = F >");
    EXPECT_EQ(r.line(4), " 2.FDD Drive(s) = 2          :   OK  2");
    EXPECT_EQ(r.line(5), " 3.FDD Test [2DD  720KB]     :   OK     Notch signal = OK");
    EXPECT_EQ(r.line(6), "            [2HD 1.20MB]     :   OK     Notch signal = OK");
    EXPECT_EQ(r.line(7), "            [2HD 1.44MB]     :   OK     Notch signal = OK");
    EXPECT_EQ(r.line(8), " 4.Printer  Wrap Around Test :   OK");
    EXPECT_EQ(r.line(9), " 5.Serial#A Wrap Around Test :   OK  COM1");
    EXPECT_EQ(r.line(11), " 6.HDD Test [  0MB] = 1      :   OK     MB (Drive(s) = OK,Read = OK,Size = OK)");
    EXPECT_EQ(r.line(13), " 7.Timer Test                :   OK");
    EXPECT_EQ(r.line(14), " 8.KB Test                   :   OK");
    EXPECT_EQ(r.line(15), " 9.Display Type     = STNM   :   OK  STNM  [ VRAM size = OK ]");
    EXPECT_EQ(r.line(16), "10.ROM-BIOS         = V1.30  :   OK  V1.30");
    EXPECT_EQ(r.line(17), "11.ROM(BOOT)        = V1.00  :   OK  V1.00");
    EXPECT_EQ(r.line(18), "12.KBC Version      = V1.00  :   OK  V1.00");
    EXPECT_EQ(r.line(19), "13.PS Micom Version = V1.00  :   OK  V1.00");
    EXPECT_EQ(r.line(21), "14.Buzzer Test               :   OK");
    EXPECT_EQ(r.line(24), "*** System Configuration Test:   OK");

    // Drive A still holds the last work disk: the pass goes to the diagnostics disk only.
    EXPECT_TRUE(r.shows("Reinsert DIAGNOSTIC disk in drive A")) << r.s->screen().text();
    r.put_back_diagnostics();
    r.keys({keys::kEnter});
    const std::vector<std::uint8_t> log = r.log_sector();
    EXPECT_EQ(log[kFunctionAt], 1);
    EXPECT_EQ(log[kCpuIndexAt], 0x01) << "the board type over the first digit";
    EXPECT_EQ(std::string(log.begin() + kCpuIndexAt + 1, log.begin() + kCpuIndexAt + 4), "0a8");
    EXPECT_EQ(log[kBoardIndexAt], 0);
    r.keys({keys::kEnter});
    EXPECT_TRUE(r.runs_until("Line test menu")) << "the media detection of the menu's start";
    EXPECT_EQ(r.log_sector()[kFunctionAt], 0) << "the run is over";
}

// Without the serial wrap plug every send times out: the serial line shows 01 and the page is NG. The page beeps
// until a key: 'x' runs the whole test again from the CPU number; 'S' accepts the NG page as a pass.
TEST(ConfigurationRun, AMissingSerialPlugIsNgAndTheOperatorRerunsOrAcceptsIt)
{
    ConfigurationRun r(without_serial_plug());
    r.run_to_keyboard("10a8");
    r.run_to_verdict();
    EXPECT_EQ(r.line(9), " 5.Serial#A Wrap Around Test :   01  COM1");
    EXPECT_EQ(r.line(24), "*** System Configuration Test:   NG");
    r.keys({0x2D78}); // 'x'
    EXPECT_TRUE(r.runs_until("Press CPU number (CPU0nnnn) = ")) << r.s->screen().text();
    r.type("10a8");
    r.keys({keys::kEnter});
    r.swap_in(machine::FloppyType::K720);
    r.swap_in(machine::FloppyType::M1_2);
    r.swap_in(machine::FloppyType::M1_44);
    r.run_to_verdict();
    EXPECT_EQ(r.line(9), " 5.Serial#A Wrap Around Test :   01  COM1") << "the rerun checks every line again";
    EXPECT_EQ(r.line(5), " 3.FDD Test [2DD  720KB]     :   OK     Notch signal = OK");
    r.keys({0x1F53}); // 'S'
    EXPECT_TRUE(r.shows("Reinsert DIAGNOSTIC disk in drive A"));
    r.put_back_diagnostics();
    r.keys({keys::kEnter});
    EXPECT_EQ(r.log_sector()[kFunctionAt], 1) << "accepted as a pass";
}

// The CPU number: 'Q' lists the numbers and asks again; fewer than four characters, and a number the table does
// not hold (its letters are lower case), ask again.
TEST(ConfigurationRun, OnlyANumberOfTheTableIsTaken)
{
    ConfigurationRun r;
    r.keys({keys::function_key(6), keys::kEsc});
    EXPECT_EQ(r.line(12), "Press CPU number (CPU0nnnn) =");
    r.keys({0x1051, keys::kEnter}); // 'Q'
    EXPECT_EQ(r.line(0), "  CPU0xxxx 10a8 10e8 11a8 11e8 12a8 12e8");
    EXPECT_EQ(r.line(5), "           FDD/250MB/330MB/500MB/JAPAN");
    for (const char* refused : {"10a", "10A8", "99z9"}) {
        r.type(refused);
        r.keys({keys::kEnter});
        EXPECT_TRUE(r.shows("Press CPU number (CPU0nnnn) =")) << refused;
        EXPECT_FALSE(r.shows("media!")) << refused;
    }
    r.type("20e4");
    r.keys({keys::kEnter});
    EXPECT_TRUE(r.runs_until("Set 2DD[ 720KB]media!")) << r.s->screen().text();
    EXPECT_EQ(r.s->floppy_sector(0, kLineCylinder, 1, 1)[kBoardIndexAt], 7) << "kept before the checks";
}

// A board of another class, memory and layout than the machine: each difference is its own NG line.
TEST(ConfigurationRun, ABoardTheMachineDoesNotMatch)
{
    ConfigurationRun r;
    r.run_to_keyboard("20e4"); // 250 MB, 4 MB, European, monochrome panel
    r.type_key_sequence();
    r.keys({0x2822, 0x2B5C, 0x0340, keys::kEnter, 0x1559, keys::kEnter, keys::kEnter});
    EXPECT_EQ(r.line(2).substr(0, 41), " 1.Memory Size ( 4 MB )      :   NG  08MB");
    EXPECT_EQ(r.line(4), " 2.FDD Drive(s) = 1          :   NG  2");
    EXPECT_EQ(r.line(11), " 6.HDD Test [250MB] = 1      :   NG   20MB (Drive(s) = OK,Read = OK,Size = NG)");
    EXPECT_EQ(r.line(14), " 8.KB Test                   :   OK");
    EXPECT_EQ(r.line(24), "*** System Configuration Test:   NG");
}

// The programs whose command line takes "P/", "S/" and "D/": the "LINE CONT=" flags skip the printer line, the
// serial line and the 720 KB floppy line, whose fields stay blank.
TEST(ConfigurationRun, TheSkipOptionsLeaveTheirLinesBlank)
{
    framework::ModelData d = models::hurvel::model();
    d.variants.option_keys = true;
    d.header.insert(d.header.end() - 1,
                    framework::HeaderField{"LINE CONT=", {0, 0, 0, 'P', '/', 'S', '/', 'D', '/', 'N', 'O', 'F', 'O'},
                                           framework::HeaderSlot::LineCont, 32});
    factory::FactoryForm form = static_cast<const factory::Modes*>(d.factory_modes)->form();
    form.configuration.line_cont_skips = true;
    const factory::Modes modes(form);
    d.factory_modes = &modes;
    ConfigurationRun r(without_serial_plug(), &d, "2 /P /S /D");
    r.run_to_keyboard("10a8", false);
    r.run_to_verdict();
    EXPECT_EQ(r.line(5), " 3.FDD Test [2DD  720KB]     :          Notch signal =");
    EXPECT_EQ(r.line(7), "            [2HD 1.44MB]     :   OK     Notch signal = OK");
    EXPECT_EQ(r.line(8), " 4.Printer  Wrap Around Test :");
    EXPECT_EQ(r.line(9), " 5.Serial#A Wrap Around Test :");
    EXPECT_EQ(r.line(24), "*** System Configuration Test:   OK") << "the skipped lines count for nothing";
}

// The memory line adds back the 193 KB the BIOS keeps: 640 KB and 3263 KB is a 4 MB machine, one KB more or
// less is not.
TEST(ConfigurationRun, TheMemoryLineCountsTheBiosPart)
{
    for (const auto& [extended, line] : {std::pair{3263u, " 1.Memory Size ( 4 MB )      :   OK  04MB"},
                                         std::pair{3262u, " 1.Memory Size ( 4 MB )      :   NG  03MB"},
                                         std::pair{3264u, " 1.Memory Size ( 4 MB )      :   NG  04MB"}}) {
        machine::Profile p = line_machine();
        p.memory.extended_kb = extended;
        ConfigurationRun r(p);
        r.run_to_keyboard("20e4");
        r.type_key_sequence();
        r.keys({0x2822, 0x2B5C, 0x0340, keys::kEnter, 0x1559, keys::kEnter, keys::kEnter});
        EXPECT_EQ(r.line(2).substr(0, 41), line) << extended;
    }
}

// The clock the test set to the new year's eve is the machine's own again afterwards, moved on by the test's
// time; the Timer line saw the new year.
TEST(ConfigurationRun, TheClockIsPutBack)
{
    ConfigurationRun r;
    r.run_to_keyboard("10a8");
    r.run_to_verdict();
    EXPECT_EQ(r.line(13), " 7.Timer Test                :   OK");
    machine::Machine& m = r.s->machine();
    const auto cmos = [&m](std::uint8_t reg) {
        m.out8(0x70, reg);
        return m.in8(0x71);
    };
    EXPECT_EQ(cmos(0x09), 0x95);
    EXPECT_EQ(cmos(0x08), 0x01);
    EXPECT_EQ(cmos(0x07), 0x02);
    EXPECT_EQ(cmos(0x04), 0x09) << "the profile's 09:00 and the few minutes of the test";
}

// A changed-disk answer that never settles (drive A's track 40 answers 06h for good) ends the write with 06h
// after a bounded number of answers instead of holding the test.
TEST(ConfigurationRun, AChangeLineThatNeverSettlesEndsTheWrite)
{
    machine::Profile p = line_machine();
    p.faults.push_back(machine::FloppyBadSectorFault{.drive = 0, .cylinder = 40, .head = 0, .sector = 1, .status = 0x06});
    ConfigurationRun r(p);
    r.run_to_keyboard("10a8");
    r.run_to_verdict();
    EXPECT_EQ(r.line(5), " 3.FDD Test [2DD  720KB]     :   06     Notch signal = OK");
    EXPECT_EQ(r.line(7), "            [2HD 1.44MB]     :   06     Notch signal = OK");
    EXPECT_EQ(r.line(24), "*** System Configuration Test:   NG");
}

// SYSTEM TEST's version check: the firmware lines alone outside the line test; 0 when all pass (nothing drawn),
// FFh with the four lines drawn when one is NG. A newer version passes, an older one and a microcontroller that
// does not answer fail.
TEST(ConfigurationRun, TheFirmwareLinesOutsideTheLineTest)
{
    struct Case {
        const char* bios;
        machine::Profile::PsuMicro::State micom;
        const char* boot_rom;
        std::uint8_t result;
    };
    using State = machine::Profile::PsuMicro::State;
    // A boot ROM without a version reads what the bus floats (FFh), which sorts above any version.
    for (const Case& c : {Case{"V1.30", State::Healthy, "V1.00", 0x00}, Case{"V1.31", State::Healthy, "V1.00", 0x00},
                          Case{"V1.29", State::Healthy, "V1.00", 0xFF}, Case{"V1.30", State::NoReply, "V1.00", 0xFF},
                          Case{"V1.30", State::Healthy, "", 0xFF}}) {
        machine::Profile p = models::hurvel::default_machine();
        p.identity.bios_version = c.bios;
        p.psu_micro.state = c.micom;
        p.boot_rom.version = c.boot_rom;
        int result = -1;
        auto s = framework::testing::start_body(models::hurvel::model(), p, [&result](framework::ModelProgram& prog) {
            result = prog.factory_modes().run_system_configuration_test(prog);
            framework::screen::input_line(prog, 0);
        });
        s->run_until_idle();
        EXPECT_EQ(result, c.result) << c.bios;
        const std::string bios_line = s->screen().line(16);
        if (c.result == 0) EXPECT_EQ(bios_line.find("ROM-BIOS"), std::string::npos) << "drawn only when NG";
        else EXPECT_EQ(bios_line.substr(0, 42), std::string("10.ROM-BIOS         = V1.30  :   ") +
                                                     (std::string(c.bios) == "V1.29" ? "NG  " : "OK  ") + c.bios);
    }
}

} // namespace
