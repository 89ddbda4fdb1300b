// Every page layout of the other programs, filled by its readers on a board that answers them, against the
// reviewed dumps in testdata/page_variants.txt (one section per variant, headed "== name ==").
#include "framework/sysconfig/page_form.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "framework/startup/cpu_speed.h"
#include "framework/startup/disks.h"
#include "framework/startup/machine_check.h"
#include "framework/sysconfig/sysconfig_testing.h"
#include "framework/sysconfig/system_configuration.h"
#include "machine/devices/system_registers.h"
#include "testkit/golden.h"

namespace framework::sysconfig {
namespace {

using Mapping = machine::Profile::BootRom::Mapping;

struct Variant {
    const char* name;
    ConfigurationPage form;
    std::function<void(machine::Profile&)> board{};
    std::function<void(ModelData&)> model{};
};

std::map<std::string, std::string> golden_sections()
{
    std::istringstream in(testkit::golden("framework/sysconfig/testdata/page_variants.txt"));
    std::map<std::string, std::string> sections;
    std::string line, name;
    while (std::getline(in, line)) {
        if (line.rfind("== ", 0) == 0 && line.size() > 6) name = line.substr(3, line.size() - 6);
        else if (!name.empty()) sections[name] += line + "\n";
    }
    return sections;
}

std::string dump(testkit::Session& s)
{
    std::string text;
    for (int row = 0; row < 25; ++row) {
        std::string line = s.screen().line(row);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\0')) line.pop_back();
        text += line + "\n";
    }
    return text;
}

// The page of `v` on its board, after what the start-up finds for it: drawn, then Enter; the dump of the page.
std::string page_of(const Variant& v)
{
    ModelData model = framework::testing::reference_model();
    if (v.model) v.model(model);
    machine::Profile profile = framework::testing::reference_machine();
    profile.memory.extended_kb = 7360;
    if (v.board) v.board(profile);
    testing::MailboxBoard mailboxes;
    mailboxes.text40 = "V1.20 ";
    testing::AnswerPort rotary_switch;
    rotary_switch.value = 0x30;
    auto s = framework::testing::start_body(model, profile, [&](ModelProgram& p) {
        machine::Machine& m = p.machine();
        mailboxes.rest = &m.system_registers();
        rotary_switch.gate = [&m] { return (m.system_registers().value(0xAC) & 0x40) != 0; };
        const testing::PortsTaken board(m, 0xE4, 0xE5, &mailboxes);
        const testing::PortsTaken switch_port(m, 0x8201, 0x8201, &rotary_switch);
        startup::check_maker_bios_id(p);
        startup::count_hard_disks(p);
        startup::measure_cpu_speed(p);
        testing::lay_page(p, v.form);
        show_system_configuration(p, v.form);
    });
    s->run_until_idle();
    const std::string page = dump(*s);
    s->press(machine::keys::kEnter);
    s->run_until_idle();
    EXPECT_TRUE(s->ended()) << v.name << ": " << s->fault();
    return page;
}

ConfigurationPage with(PageLayout layout, std::function<void(ConfigurationPage&)> change = {})
{
    ConfigurationPage f;
    f.layout = layout;
    if (change) change(f);
    return f;
}

void controller_bits_board(machine::Profile& p)
{
    p.boot_rom = {.version = "V2.10", .mapping = Mapping::ControllerBits, .version_offset = 0x18};
}

std::vector<Variant> variants()
{
    return {
        {"no coprocessor, no clock", with(PageLayout::NoCoprocessorNoClock)},
        {"no clock, megabytes by E801h",
         with(PageLayout::NoClock, [](ConfigurationPage& f) { f.extended_memory = ExtendedMemoryForm::MegabytesE801; }),
         [](machine::Profile& p) { p.memory.extended_kb = 20480; }},
        {"no clock, megabytes and kilobytes",
         with(PageLayout::NoClock,
              [](ConfigurationPage& f) { f.extended_memory = ExtendedMemoryForm::MegabytesAndKilobytes; })},
        {"rotary switch",
         with(PageLayout::RotarySwitch,
              [](ConfigurationPage& f) {
                  f.extended_memory = ExtendedMemoryForm::MegabytesAndKilobytes;
                  f.rotary_switch_text = "* - 1 SARVENU ROTARY SWITCH";
              })},
        {"pcmcia slots",
         with(PageLayout::PcmciaSlots,
              [](ConfigurationPage& f) {
                  f.extended_memory = ExtendedMemoryForm::MegabytesAndKilobytes;
                  f.measures_speed = true;
              }),
         [](machine::Profile& p) { p.identity.info_19 = 0x02; },
         [](ModelData& m) {
             m.variants.cpu_speed = {.thresholds = {}, .texts = {"100MH"}, .lowest = 0x0A00, .highest = 0x1000,
                                     .unrecognised = "???MH"};
         }},
        {"total memory",
         with(PageLayout::TotalMemory,
              [](ConfigurationPage& f) { f.extended_memory = ExtendedMemoryForm::MegabytesE801WithFirst; })},
        {"fixed slot and sound lines",
         with(PageLayout::FixedSlotAndSound,
              [](ConfigurationPage& f) { f.extended_memory = ExtendedMemoryForm::MegabyteBits; })},
        {"battery",
         with(PageLayout::Battery,
              [](ConfigurationPage& f) {
                  f.boot_rom = BootRomReader::ControllerBits18;
                  f.micom = MicomReader::Mailbox40;
              }),
         controller_bits_board},
        {"fixed line at row 22",
         with(PageLayout::FixedLine22,
              [](ConfigurationPage& f) {
                  f.micom = MicomReader::Mailbox40;
                  f.fixed_lines = {{22, 2, "* - A TEXT OF THE MODEL'S OWN"}};
              })},
        {"four-character micom",
         with(PageLayout::FourCharacterMicom,
              [](ConfigurationPage& f) {
                  f.command_ports = {.first_command = 0x88, .digits = 2, .settle_ms = 50, .gap_ms = 50};
              }),
         [](machine::Profile& p) { p.psu_micro = {.version = "V7.5", .first_index = 0x88}; }},
        {"bios with boot rom",
         with(PageLayout::BiosWithBootRom,
              [](ConfigurationPage& f) {
                  f.boot_rom = BootRomReader::ControllerBits18;
                  f.micom = MicomReader::Mailbox40;
                  f.fixed_lines = {{2, 42, " FIXED TEXT"}};
              }),
         controller_bits_board},
        {"two columns", with(PageLayout::TwoColumns)},
        {"two columns at 35, tap",
         with(PageLayout::TwoColumns,
              [](ConfigurationPage& f) {
                  f.right_column = 35;
                  f.end_text = "TAP [Enter] KEY";
              })},
        {"two columns without coprocessor",
         with(PageLayout::TwoColumns, [](ConfigurationPage& f) { f.coprocessor_line = false; })},
        {"mailbox 30h micom",
         with(PageLayout::Reference, [](ConfigurationPage& f) { f.micom = MicomReader::Mailbox30; })},
        {"pci boot rom",
         with(PageLayout::Reference, [](ConfigurationPage& f) { f.boot_rom = BootRomReader::PciBridge; }),
         [](machine::Profile& p) {
             p.boot_rom = {.version = "V4.02", .mapping = Mapping::PciBridge, .version_offset = 0x18};
             p.firmware.pci.push_back({.bus = 0, .device = 7, .vendor_id = 0x4B44, .device_id = 0x0606});
         }},
    };
}

TEST(PageVariants, EachAgainstItsReviewedDump)
{
    const std::map<std::string, std::string> golden = golden_sections();
    for (const Variant& v : variants()) {
        const auto it = golden.find(v.name);
        const std::string page = page_of(v);
        ASSERT_NE(it, golden.end()) << "no dump for \"" << v.name << "\"; the page is:\n" << page;
        EXPECT_EQ(page, it->second) << v.name;
    }
}

} // namespace
} // namespace framework::sysconfig
