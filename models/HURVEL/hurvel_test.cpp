// HURVEL as an operator meets it: started from its diagnostics floppy on its default machine.
#include "models/HURVEL/hurvel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "console/screen_text.h"
#include "framework/image/variables.h"
#include "framework/program/program_image.h"
#include "machine/devices/key_words.h"
#include "machine/standins/standins.h"
#include "testkit/golden.h"
#include "testkit/session.h"

namespace {

namespace keys = machine::keys;

std::unique_ptr<testkit::Session> start(const machine::Profile& profile = models::hurvel::default_machine(),
                                        std::string_view tail = "")
{
    machine::ProgramRegistry programs;
    programs.add(models::hurvel::program());
    machine::standins::add_standins(programs);
    auto s = std::make_unique<testkit::Session>(profile, std::move(programs), "HURVEL", tail);
    s->run_until_idle();
    return s;
}

// Runs the program to idle after each key, so that one key is fully handled and the screen settled
// before the next arrives.
void press(testkit::Session& s, std::initializer_list<std::uint16_t> words)
{
    for (const std::uint16_t w : words) {
        s.press(w);
        s.run_until_idle();
    }
}

// Takes a file name within HURVEL's testdata; the qualified call reaches the testkit's function
// and not this one again.
std::string golden(const std::string& name) { return testkit::golden("models/HURVEL/testdata/" + name); }

std::string dump(testkit::Session& s) { return console::dump_screen(s.screen()); }

// The three menu pages, whole, against their reviewed dumps.
TEST(Hurvel, MenuPages)
{
    // Enter without moving the bar takes the entry selected at the start, so the path goes two
    // levels down. On the way back the same dumps are compared again: Esc has to restore each
    // page, not just leave the lower one.
    auto s = start();
    EXPECT_EQ(dump(*s), golden("task_select.txt"));
    press(*s, {keys::kEnter});
    EXPECT_EQ(dump(*s), golden("test_select.txt"));
    press(*s, {keys::kEnter});
    EXPECT_EQ(dump(*s), golden("system_subtest_menu.txt"));
    press(*s, {keys::kEsc});
    EXPECT_EQ(dump(*s), golden("test_select.txt"));
    press(*s, {keys::kEsc});
    EXPECT_EQ(dump(*s), golden("task_select.txt"));
}

// The unit records of the header, byte for byte as the program file has them.
TEST(Hurvel, UnitRecordBytes)
{
    using Slot = framework::HeaderSlot;
    // The expected bytes are written out by hand instead of computed from the header, so a change
    // of layout shows as well as a change of value. Words are stored low byte first: the last
    // cylinder 0266H appears as 66H, 02H. Drive selections are ASCII digits, and unset members are
    // zero.
    const struct {
        Slot slot;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {Slot::Rom, {0x01, 0x01, 0, 0, 0, 0, 0xFC, 0x4A, 0x4B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {Slot::Ram, {0, 0, 0, 0, 'y', 0, 0, 0}},
        {Slot::Crt, {0x01, 0, 0, 0, 0, 0, 0, 0}},
        {Slot::Fdd, {'0', 79, 2, 9, 3, 9, 9, 0, 0, 79, 79, 18, 18, 3, 3, 0}},
        {Slot::Printer, {0x01, 0, 0, 0, 0, 0, 0, 0}},
        {Slot::Rs232c, {0x07, 0, 0, 0, 0, 0, 0, 0}},
        {Slot::Hdd, {'1', 0x66, 0x02, 4, 0x11, 3, 0x11, 0, 0, 0x66, 0x02, 0}},
    };
    for (const auto& c : cases) {
        const auto& header = models::hurvel::model().header;
        // Records are found by slot, so their order in the header does not matter to this test.
        const auto field = std::find_if(header.begin(), header.end(), [&c](const auto& f) { return f.slot == c.slot; });
        // Has to be an ASSERT: with no such slot, field would be end(), and the next line would
        // dereference it.
        ASSERT_NE(field, header.end()) << int(c.slot);
        EXPECT_EQ(field->value, c.bytes) << field->label;
    }
}

// The machine HURVEL is made for, field by field: the identity and firmware versions its header expects, the
// rest its own data.
TEST(Hurvel, DefaultMachine)
{
    using P = machine::Profile;
    // Most checks compare a whole structure, so they also pin members that HURVEL does not set and
    // that come from the header or from the profile's defaults. A new default in machine::Profile
    // can therefore fail this test without any change to HURVEL.
    const P p = models::hurvel::default_machine();
    // Of the two machine ids in the header, the default machine has the export one, 4AH. The BIOS
    // version is likewise the header's.
    EXPECT_EQ(p.identity, (P::Identity{.model_byte = 0xFC,
                                       .submodel_byte = 0,
                                       .machine_id = 0x4A,
                                       .bios_version = "V1.30",
                                       .maker = "KELDANO",
                                       .cpu_type = 0,
                                       .info_market = 0,
                                       .info_flags = 0x01,
                                       .info_19 = 0,
                                       .info_1a = 0}));
    EXPECT_EQ(p.memory, (P::Memory{.base_kb = 640, .extended_kb = 7359}));
    EXPECT_EQ(p.cpu, (P::Cpu{.mhz = 75, .v86 = false, .loop_clocks = 7}));
    EXPECT_EQ(p.clock.start, (machine::DateTime{.year = 1995, .month = 1, .day = 2, .hour = 9}));
    for (const P::FloppyDrive& drive : p.floppy) {
        EXPECT_EQ(drive, (P::FloppyDrive{.type = machine::FloppyType::M1_44, .image = "", .write_protected = false,
                                         .change_line = true}));
    }
    // HURVEL gives only presence and geometry; the drive's names, speed and seek times are the
    // profile's defaults.
    EXPECT_EQ(p.hard_disk[0], (P::HardDisk{.present = true,
                                           .cylinders = 615,
                                           .heads = 4,
                                           .sectors = 17,
                                           .image = "",
                                           .model = "FIXED DISK DRIVE",
                                           .serial = "HD00000001",
                                           .firmware = "1.00",
                                           .rpm = 3600,
                                           .seek_track_ms = 3,
                                           .seek_full_ms = 25}));
    EXPECT_FALSE(p.hard_disk[1].present);
    EXPECT_EQ(p.ports, (P::Ports{.com1 = true, .com2 = false, .lpt1 = true}));
    EXPECT_EQ(p.serial, (P::Serial{.com = {P::Serial::Attached::WrapPlug, P::Serial::Attached::Nothing,
                                           P::Serial::Attached::Nothing}}));
    // kbc_version comes from the header, the other four members from HURVEL's own assignments.
    EXPECT_EQ(p.keyboard, (P::Keyboard{.kbc_version = "V1.00",
                                       .scc_version = "V1.00",
                                       .kbc_state = 0x00,
                                       .hw_status = 0x08,
                                       .double_byte = false}));
    EXPECT_EQ(p.video, (P::Video{.monochrome = false,
                                 .display_type = 1,
                                 .switch_setting = 9,
                                 .output = machine::DisplayOutput::Lcd,
                                 .vram_config = 0x01}));
    EXPECT_EQ(p.printer, (P::Printer{.attached = P::Printer::Attached::Printer,
                                     .select_held = true,
                                     .bidirectional = P::Printer::Bidirectional::Ecp,
                                     .control_readback = P::Printer::ControlReadback::Pins}));
    // The full list from shipped_setup_items(), in order: an added, dropped or reordered item
    // fails here.
    EXPECT_EQ(p.firmware.setup_items, (std::vector<P::Firmware::SetupItem>{{0x0100, 1},
                                                                            {0x0101, 0},
                                                                            {0x0102, 1},
                                                                            {0x0104, 0},
                                                                            {0x0105, 1},
                                                                            {0x0106, 1},
                                                                            {0x0110, 1},
                                                                            {0x0115, 0},
                                                                            {0x011F, 0},
                                                                            {0x0122, 0},
                                                                            {0x0501, 0}}));
    EXPECT_TRUE(p.firmware.pci.empty());
    EXPECT_EQ(p.system_registers, P::SystemRegisters{});
    EXPECT_EQ(p.boot_rom,
              (P::BootRom{.version = "V1.00", .mapping = P::BootRom::Mapping::Chipset, .version_offset = 0x18}));
    EXPECT_EQ(p.psu_micro,
              (P::PsuMicro{.version = "V1.00", .first_index = 0x41, .state = P::PsuMicro::State::Healthy}));
    EXPECT_TRUE(p.faults.empty());
    EXPECT_EQ(p.dos, (P::Dos{.version = 0x0500, .country = 1}));
    EXPECT_EQ(p.start.command, "");
}

// Esc at the main menu: back at MS-DOS with every vector the program took over as the start found it.
TEST(Hurvel, ExitLeavesTheMachineAsFound)
{
    // One profile serves both runs, so a difference in memory can only come from what the programs
    // did.
    const machine::Profile profile = models::hurvel::default_machine();
    // The vectors as MS-DOS hands them to a program: those of a program that ends at once.
    std::vector<std::uint8_t> before;
    {
        machine::ProgramRegistry programs;
        // The probe keeps HURVEL's registration and replaces only its main function, so the
        // session starts it under the same name, but it records memory and returns instead of
        // running the diagnostics.
        machine::ProgramInfo probe = models::hurvel::program();
        probe.main = [&before](machine::Core& m, machine::Registers&) {
            // The interrupt vector table is 256 vectors of four bytes, 400H bytes from address 0.
            // Index and address therefore agree in `before`, and vector v starts at 4 * v.
            for (std::uint32_t a = 0; a < 0x400; ++a) before.push_back(m.memory().peek(a));
            // Appended after the table, so this byte of the BIOS data area sits at index 400H and
            // not at its own address.
            before.push_back(m.memory().peek(0x476));
        };
        programs.add(probe);
        machine::standins::add_standins(programs);
        testkit::Session s(profile, std::move(programs), "HURVEL");
        s.run_until_idle();
    }
    auto s = start(profile);
    press(*s, {keys::kEsc});
    // Stops here if the program is still running or has faulted, since memory says nothing about a
    // clean exit before then.
    ASSERT_TRUE(s->ended()) << s->fault();
    EXPECT_EQ(s->exit_code(), 0);
    // INT 41H and 46H hold pointers to hard-disk parameter tables and not handlers, but they have
    // to be put back just the same.
    for (const std::uint8_t v : {0x15, 0x1B, 0x41, 0x46, 0x50, 0x51}) {
        for (std::uint32_t i = 0; i < 4; ++i) {
            // Compares offset and segment bytewise: for INT 15H these are the addresses 54H to
            // 57H.
            EXPECT_EQ(s->machine().memory().peek(4u * v + i), before[4u * v + i]) << "INT " << std::hex << int(v);
        }
    }
    EXPECT_EQ(s->machine().memory().peek(0x476), before[0x400]);
}

// SETUP: the system BIOS setup program through its far pointer, and back to the main menu.
TEST(Hurvel, SetupItem)
{
    auto s = start();
    // One step up from the entry selected at the start reaches SETUP.
    press(*s, {keys::kUp, keys::kEnter});
    EXPECT_TRUE(s->screen().contains("SYSTEM SETUP"));
    press(*s, {keys::kEsc});
    EXPECT_TRUE(s->screen().contains("DIAGNOSTICS MENU :"));
    // 70H is reverse video, so this finds the selection bar drawn again, beyond the menu's text
    // being back.
    EXPECT_EQ(s->screen().attribute(14, 2), 0x70);
}

// Each default speed of the machine gets its class's text.
TEST(Hurvel, SpeedTextFollowsTheMachine)
{
    // The expected text is four characters and ends at "MH", with no Z.
    const struct {
        std::uint32_t mhz;
        const char* text;
    } cases[] = {{25, "25MH"}, {33, "33MH"}, {50, "50MH"}, {75, "75MH"}};
    for (const auto& c : cases) {
        // Each speed needs a new machine and a new start, as the profile is fixed when the session
        // is made.
        machine::Profile profile = models::hurvel::default_machine();
        profile.cpu.mhz = c.mhz;
        auto s = start(profile);
        // The program's segment is its INT 51H vector's, as an auxiliary program finds it.
        const std::uint16_t segment = s->machine().vector(0x51).segment;
        // The layout comes from building the image again, so the test follows the variables when
        // the image changes size and holds no fixed offset.
        const framework::ImageLayout layout = framework::build_program_image(models::hurvel::model()).layout;
        std::string text;
        // Reads exactly four bytes and looks for no terminator, so whatever follows the text in
        // memory plays no part.
        for (std::uint16_t i = 0; i < 4; ++i) {
            text.push_back(static_cast<char>(s->peek(segment, layout.variables + framework::vars::kSpeedText + i)));
        }
        EXPECT_EQ(text, c.text) << c.mhz;
    }
}

} // namespace
