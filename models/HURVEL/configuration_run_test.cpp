// HURVEL's System Configuration Test as the line operator runs it from F6 of the line test menu, on the default
// machine with the printer wrap plug and a serial wrap plug fitted: the CPU number, the three media swapped in
// as prompted, the keys, the buzzer and the screens, the verdict page, the pass kept on the diagnostics floppy.
#include "models/HURVEL/hurvel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "machine/devices/key_words.h"
#include "machine/disk/disk_image.h"
#include "machine/disk/floppy_drive.h"
#include "machine/standins/standins.h"
#include "testkit/session.h"

namespace {

namespace keys = machine::keys;
using machine::kSecond;

constexpr unsigned kLineCylinder = 39;
constexpr std::uint16_t kCpuIndexAt = 25, kBoardIndexAt = 29, kFunctionAt = 16;

// The serial port's plug, at the BIOS serial service: with the wrap plug every character comes back; without
// it the sends time out.
class SerialPlug {
public:
    explicit SerialPlug(bool fitted) : fitted_(fitted) {}
    void fit(machine::Machine& m)
    {
        const machine::CodeAddress at{0xE000, 0x0014};
        m.code().map(at, "test serial plug", [this](machine::Registers& r) { serve(r); });
        m.set_vector(0x14, at);
    }

private:
    void serve(machine::Registers& r)
    {
        switch (r.ah) {
        case 0x01:
            if (!fitted_) {
                r.ah = 0x80;
                return;
            }
            back_ = r.al;
            waiting_ = true;
            r.ah = 0x60;
            return;
        case 0x02:
            r.al = back_;
            r.ah = 0x00;
            waiting_ = false;
            return;
        case 0x03: r.ah = waiting_ ? 0x61 : 0x60; return;
        default: r.ah = 0x60; return;
        }
    }
    bool fitted_;
    bool waiting_ = false;
    std::uint8_t back_ = 0;
};

machine::Profile line_machine()
{
    machine::Profile p = models::hurvel::default_machine();
    p.printer.attached = machine::Profile::Printer::Attached::WrapPlug;
    return p;
}

struct ConfigurationRun {
    explicit ConfigurationRun(machine::Profile profile = line_machine(), bool serial_plug = true) : plug(serial_plug)
    {
        machine::ProgramRegistry programs;
        programs.add(models::hurvel::program());
        machine::standins::add_standins(programs);
        s = std::make_unique<testkit::Session>(profile, std::move(programs), "HURVEL", "2");
        s->run_until_idle();
        plug.fit(s->machine());
    }
    // Each key as the operator types it: a moment after the program asks.
    void keys(std::initializer_list<std::uint16_t> words)
    {
        for (const std::uint16_t w : words) {
            s->run_until_idle();
            s->advance(kSecond / 4);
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
    void run_to_keyboard(const std::string& cpu)
    {
        keys({keys::function_key(6), keys::kEsc});
        type(cpu);
        keys({keys::kEnter});
        swap_in(machine::FloppyType::K720);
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

    SerialPlug plug;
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
    EXPECT_EQ(r.line(11), " 6.HDD Test [   MB] = 1      :   OK     MB (Drive(s) = OK,Read = OK,Size = OK)");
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

} // namespace
