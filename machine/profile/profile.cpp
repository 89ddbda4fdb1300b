/*
 * Applies a TOML profile on top of an existing Profile. apply_profile_file loads the text,
 * apply_profile_text parses it, and read_profile hands each table to a read_ function that names
 * every key together with its destination and limits. A key that is left out keeps the value
 * already there, so profiles can be laid over one another. Setup items and PCI functions are
 * merged by their numbers, while faults are added to the list. Everything is read into a copy, so
 * a ProfileError on the way leaves the caller's profile as it was.
 */
#include "machine/profile/profile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include "machine/core/message_text.h"
#include "machine/profile/profile_reader.h"

namespace machine {
namespace {

constexpr Named<FloppyType> kFloppyTypes[] = {
    {"none", FloppyType::None}, {"360K", FloppyType::K360},   {"720K", FloppyType::K720},
    {"1.2M", FloppyType::M1_2}, {"1.44M", FloppyType::M1_44},
};

// DOS dates begin in 1980, and the BIOS keeps the century as 19 or 20.
constexpr DateTime kEarliestStart{.year = 1980, .month = 1, .day = 1};
// The time is spelled out to the last second, so that a start at any time on the last day is still
// within the limit.
constexpr DateTime kLatestStart{.year = 2099, .month = 12, .day = 31, .hour = 23, .minute = 59, .second = 59};

void read_identity(ProfileReader& t, Profile::Identity& id)
{
    t.integer("model_byte", id.model_byte, 0, 0xFF);
    t.integer("submodel_byte", id.submodel_byte, 0, 0xFF);
    t.integer("machine_id", id.machine_id, 0, 0xFF);
    t.string("bios_version", id.bios_version, 8);
    t.string("maker", id.maker, 8);
    t.integer("cpu_type", id.cpu_type, 0, 15);
    t.integer("info_market", id.info_market, 0, 15);
    t.integer("info_flags", id.info_flags, 0, 0xFF);
    t.integer("info_19", id.info_19, 0, 0xFF);
    t.integer("info_1a", id.info_1a, 0, 0xFF);
}

// The upper limit of 65536 KB is 64 MB, one more than 16 bits can hold, so the field behind
// extended_kb has to be wider than that.
void read_memory(ProfileReader& t, Profile::Memory& m)
{
    t.integer("base_kb", m.base_kb, 64, 640);
    t.integer("extended_kb", m.extended_kb, 0, 65536);
}

void read_cpu(ProfileReader& t, Profile::Cpu& c)
{
    t.integer("mhz", c.mhz, 1, 1000);
    t.boolean("v86", c.v86);
    t.integer("loop_clocks", c.loop_clocks, 1, 100);
}

void read_clock(ProfileReader& t, Profile::Clock& c) { t.date_time("start", c.start, kEarliestStart, kLatestStart); }

void read_floppy(ProfileReader& t, Profile::FloppyDrive& d)
{
    t.choice("type", d.type, kFloppyTypes);
    t.string("image", d.image);
    t.boolean("write_protected", d.write_protected);
    t.boolean("change_line", d.change_line);
}

// The largest geometry is 4096 x 16 x 63 = 4,128,768 sectors, just under 2 GB at 512 bytes each.
// No dimension can be 0, so a geometry read from a file has at least one sector. The limits on rpm
// put one turn between 60 ms (1000) and 4 ms (15000).
void read_hard_disk(ProfileReader& t, Profile::HardDisk& d)
{
    t.boolean("present", d.present);
    t.integer("cylinders", d.cylinders, 1, 4096);
    t.integer("heads", d.heads, 1, 16);
    t.integer("sectors", d.sectors, 1, 63);
    t.string("image", d.image);
    t.string("model", d.model, 40);
    t.string("serial", d.serial, 20);
    t.string("firmware", d.firmware, 8);
    t.integer("rpm", d.rpm, 1000, 15000);
    t.integer("seek_track_ms", d.seek_track_ms, 0, 100);
    t.integer("seek_full_ms", d.seek_full_ms, 0, 1000);
}

// Letters map to two separate arrays: A and B are floppy[0] and floppy[1], C and D are
// hard_disk[0] and hard_disk[1]. The `drive` field of the floppy and hard disk faults counts the
// same way, from 0 within its own array.
void read_drives(ProfileReader& t, Profile& p)
{
    t.table("A", [&](ProfileReader& d) { read_floppy(d, p.floppy[0]); });
    t.table("B", [&](ProfileReader& d) { read_floppy(d, p.floppy[1]); });
    t.table("C", [&](ProfileReader& d) { read_hard_disk(d, p.hard_disk[0]); });
    t.table("D", [&](ProfileReader& d) { read_hard_disk(d, p.hard_disk[1]); });
}

void read_ports(ProfileReader& t, Profile::Ports& p)
{
    t.boolean("com1", p.com1);
    t.boolean("com2", p.com2);
    t.boolean("com3", p.com3);
    t.boolean("lpt1", p.lpt1);
}

void read_keyboard(ProfileReader& t, Profile::Keyboard& k)
{
    t.string("kbc_version", k.kbc_version, 5);
    t.string("scc_version", k.scc_version, 5);
    t.integer("kbc_state", k.kbc_state, 0, 0xFF);
    t.integer("hw_status", k.hw_status, 0, 0xFF);
    t.boolean("double_byte", k.double_byte);
}

constexpr Named<DisplayOutput> kDisplayOutputs[] = {
    {"lcd", DisplayOutput::Lcd}, {"crt", DisplayOutput::Crt}, {"both", DisplayOutput::Both}};

// The names stand for sizes in KB, which is why the key `memory` fills memory_kb: "1M" stores
// 1024.
constexpr Named<std::uint16_t> kVideoMemorySizes[] = {{"512K", 512}, {"1M", 1024}, {"2M", 2048}};

void read_video(ProfileReader& t, Profile::Video& v)
{
    t.boolean("monochrome", v.monochrome);
    t.integer("display_type", v.display_type, 0, 15);
    t.integer("switch_setting", v.switch_setting, 0, 15);
    t.choice("output", v.output, kDisplayOutputs);
    t.integer("type_port", v.type_port, 0, 7);
    t.choice("memory", v.memory_kb, kVideoMemorySizes);
    t.integer("vram_config", v.vram_config, 0, 255);
}

constexpr Named<Profile::Printer::Attached> kPrinterAttached[] = {
    {"printer", Profile::Printer::Attached::Printer},     {"off_line", Profile::Printer::Attached::OffLine},
    {"paper_out", Profile::Printer::Attached::PaperOut}, {"nothing", Profile::Printer::Attached::Nothing},
    {"wrap_plug", Profile::Printer::Attached::WrapPlug},
};

constexpr Named<Profile::Printer::Bidirectional> kPrinterBidirectional[] = {
    {"none", Profile::Printer::Bidirectional::None},
    {"mode_register", Profile::Printer::Bidirectional::ModeRegister},
    {"switch", Profile::Printer::Bidirectional::Switch},
    {"ecp", Profile::Printer::Bidirectional::Ecp},
};

constexpr Named<Profile::Printer::ControlReadback> kPrinterControlReadback[] = {
    {"pins", Profile::Printer::ControlReadback::Pins},
    {"strobe_init_latch", Profile::Printer::ControlReadback::StrobeInitLatch},
};

void read_printer(ProfileReader& t, Profile::Printer& p)
{
    t.choice("attached", p.attached, kPrinterAttached);
    t.boolean("select_held", p.select_held);
    t.choice("bidirectional", p.bidirectional, kPrinterBidirectional);
    t.choice("control_readback", p.control_readback, kPrinterControlReadback);
}

constexpr Named<Profile::Serial::Attached> kSerialAttached[] = {
    {"nothing", Profile::Serial::Attached::Nothing},
    {"wrap_plug", Profile::Serial::Attached::WrapPlug},
    {"board_cable", Profile::Serial::Attached::BoardCable},
    {"card_modem", Profile::Serial::Attached::CardModem},
};

constexpr Named<Profile::Serial::ModemLine> kModemLines[] = {
    {"modem", Profile::Serial::ModemLine::Modem},
    {"dial_tester", Profile::Serial::ModemLine::DialTester},
    {"none", Profile::Serial::ModemLine::None},
};

// The ports count from 0 here as in the serial faults, so com3 is com[2] and a fault with port = 2
// concerns the same port.
void read_serial(ProfileReader& t, Profile::Serial& s)
{
    t.choice("com1", s.com[0], kSerialAttached);
    t.choice("com2", s.com[1], kSerialAttached);
    t.choice("com3", s.com[2], kSerialAttached);
    t.choice("modem_line", s.modem_line, kModemLines);
}

// [[firmware.setup_item]] changes the value of an item, adds one the machine has, or with present = false
// takes one away.
void read_setup_item(ProfileReader& t, std::vector<Profile::Firmware::SetupItem>& items)
{
    std::uint16_t number = 0;
    // -1 means that no value was given. It needs a type wider than the stored 16 bits, because
    // every number from 0 to FFFFh is a legal value. The range check applies only to what the file
    // says, so a file cannot produce -1 itself.
    std::int32_t value = -1;
    bool present = true;
    t.integer("number", number, 0, 0xFFFF, Need::Required);
    t.integer("value", value, 0, 0xFFFF);
    t.boolean("present", present);
    const auto it = std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.number == number; });
    // Taking away an item that is not in the list is no error, and a value given along with
    // present = false has no effect.
    if (!present) {
        if (it != items.end()) items.erase(it);
    } else if (it != items.end()) {
        // Without a value the existing item keeps its own, so a table with only a number changes
        // nothing when the item is already there.
        if (value >= 0) it->value = static_cast<std::uint16_t>(value);
    } else {
        // A new item without a value starts at 0: max(-1, 0) is 0. Without the max, the cast would
        // turn -1 into FFFFh.
        items.push_back({number, static_cast<std::uint16_t>(std::max(value, 0))});
    }
}

// [[firmware.pci]] adds a PCI function, or replaces the one at the same bus, device and function.
void read_pci_function(ProfileReader& t, std::vector<Profile::Firmware::PciFunction>& functions)
{
    // Starts from a fresh function instead of the one already listed, so a replacement takes over
    // nothing from it: registers and defaults of the old entry are gone unless the new table gives
    // them again.
    Profile::Firmware::PciFunction f;
    t.integer("bus", f.bus, 0, 0xFF, Need::Required);
    t.integer("device", f.device, 0, 31, Need::Required);
    t.integer("function", f.function, 0, 7);
    // FFFFh is what an empty slot answers, so no function can have it.
    t.integer("vendor_id", f.vendor_id, 0, 0xFFFE, Need::Required);
    t.integer("device_id", f.device_id, 0, 0xFFFF, Need::Required);
    t.tables("register", [&](ProfileReader& r) {
        Profile::Firmware::PciRegister reg;
        r.integer("offset", reg.offset, 0x04, 0xFF, Need::Required); // 00h-03h are the identifiers
        r.integer("value", reg.value, 0, 0xFF, Need::Required);
        // Registers are kept in file order and are not compared with one another, so an offset
        // given twice stands in the list twice.
        f.registers.push_back(reg);
    });
    const auto same = [&](const auto& g) { return g.bus == f.bus && g.device == f.device && g.function == f.function; };
    const auto it = std::find_if(functions.begin(), functions.end(), same);
    // A replacement stays at the old one's position in the list; only a new bus, device and
    // function goes to the end. The move must come after the search, which still compares against
    // f.
    if (it != functions.end()) *it = std::move(f);
    else functions.push_back(std::move(f));
}

void read_firmware(ProfileReader& t, Profile::Firmware& f)
{
    t.tables("setup_item", [&](ProfileReader& i) { read_setup_item(i, f.setup_items); });
    t.tables("pci", [&](ProfileReader& d) { read_pci_function(d, f.pci); });
}

// Each register by its two-digit number, so a key that is no register's ("da", "0xDA", "1DA") is reported as
// unknown like any other misspelt key.
void read_system_registers(ProfileReader& t, Profile::SystemRegisters& s)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (std::size_t n = 0; n < s.values.size(); ++n) {
        // Builds the key from the two halves of the number: for n = DAh, n >> 4 is 13 and n & 0Fh
        // is 10, which gives "DA". Two digits are enough for up to 256 values; a longer array
        // would index past the digits.
        const char key[] = {kDigits[n >> 4], kDigits[n & 0x0F], '\0'};
        t.integer(key, s.values[n], 0, 0xFF);
    }
}

constexpr Named<Profile::BootRom::Mapping> kBootRomMappings[] = {
    {"chipset", Profile::BootRom::Mapping::Chipset},
    {"controller_bits", Profile::BootRom::Mapping::ControllerBits},
    {"pci_bridge", Profile::BootRom::Mapping::PciBridge},
};

void read_boot_rom(ProfileReader& t, Profile::BootRom& b)
{
    // This 5 and the one subtracted from the window below belong together: at the highest offset,
    // FFBh, five characters fill FFBh to FFFh exactly.
    t.string("version", b.version, 5);
    t.choice("mapping", b.mapping, kBootRomMappings);
    // The whole version inside the 4 KB window.
    t.integer("version_offset", b.version_offset, 0, 0x1000 - 5);
}

constexpr Named<Profile::PsuMicro::State> kPsuMicroStates[] = {
    {"healthy", Profile::PsuMicro::State::Healthy},
    {"stuck_busy", Profile::PsuMicro::State::StuckBusy},
    {"no_reply", Profile::PsuMicro::State::NoReply},
};

// The highest first_index is FCh, which leaves FCh, FDh, FEh and FFh for the four digits, so the
// last index still fits in a byte.
void read_psu_micro(ProfileReader& t, Profile::PsuMicro& m)
{
    t.string("version", m.version, 5);
    // Room for the four digits a version can have after the first command.
    t.integer("first_index", m.first_index, 0, 0xFF - 3);
    t.choice("state", m.state, kPsuMicroStates);
}

constexpr Named<Profile::PcCard::Card> kPcCards[] = {
    {"none", Profile::PcCard::Card::None},
    {"wrap_card", Profile::PcCard::Card::WrapCard},
    {"hard_disk", Profile::PcCard::Card::HardDisk},
};

void read_pc_card_controller(ProfileReader& t, Profile::PcCard::Controller& c)
{
    t.boolean("present", c.present);
    t.choice("socket_a", c.sockets[0], kPcCards);
    t.choice("socket_b", c.sockets[1], kPcCards);
}

// Controllers and sockets are stored by the same indexes the PC Card faults use: controller 0 or
// 1, socket A as 0 and B as 1.
void read_pc_card(ProfileReader& t, Profile::PcCard& c)
{
    t.table("controller0", [&](ProfileReader& r) { read_pc_card_controller(r, c.controllers[0]); });
    t.table("controller1", [&](ProfileReader& r) { read_pc_card_controller(r, c.controllers[1]); });
    t.boolean("test_file", c.test_file);
}

// The high byte is the major version and the low byte the minor one, both in binary: 3.30 is 03h
// and 1Eh (30), 6.22 is 06h and 16h (22).
constexpr Named<std::uint16_t> kDosVersions[] = {{"3.30", 0x031E}, {"5.00", 0x0500}, {"6.22", 0x0616}};

void read_dos(ProfileReader& t, Profile::Dos& d)
{
    t.choice("version", d.version, kDosVersions);
    t.integer("country", d.country, 1, 999);
}

void read_start(ProfileReader& t, Profile::Start& s) { t.string("command", s.command); }

// The names here are the top-level tables a profile may have. A new table needs its call before
// finish(), which closes the reading of the file's top level.
void read_profile(ProfileReader& file, Profile& p)
{
    file.table("identity", [&](ProfileReader& t) { read_identity(t, p.identity); });
    file.table("memory", [&](ProfileReader& t) { read_memory(t, p.memory); });
    file.table("cpu", [&](ProfileReader& t) { read_cpu(t, p.cpu); });
    file.table("clock", [&](ProfileReader& t) { read_clock(t, p.clock); });
    file.table("drive", [&](ProfileReader& t) { read_drives(t, p); });
    file.table("ports", [&](ProfileReader& t) { read_ports(t, p.ports); });
    file.table("keyboard", [&](ProfileReader& t) { read_keyboard(t, p.keyboard); });
    file.table("video", [&](ProfileReader& t) { read_video(t, p.video); });
    file.table("kanji_rom", [&](ProfileReader& t) { t.boolean("fitted", p.kanji_rom.fitted); });
    file.table("printer", [&](ProfileReader& t) { read_printer(t, p.printer); });
    file.table("serial", [&](ProfileReader& t) { read_serial(t, p.serial); });
    file.table("firmware", [&](ProfileReader& t) { read_firmware(t, p.firmware); });
    file.table("system_registers", [&](ProfileReader& t) { read_system_registers(t, p.system_registers); });
    file.table("boot_rom", [&](ProfileReader& t) { read_boot_rom(t, p.boot_rom); });
    file.table("psu_micro", [&](ProfileReader& t) { read_psu_micro(t, p.psu_micro); });
    file.table("pc_card", [&](ProfileReader& t) { read_pc_card(t, p.pc_card); });
    // Each table adds one fault at the end, so a profile laid over another keeps the faults of the
    // first, and applying the same text twice gives each fault twice.
    file.tables("fault", [&](ProfileReader& t) { p.faults.push_back(read_fault(t)); });
    file.table("dos", [&](ProfileReader& t) { read_dos(t, p.dos); });
    file.table("start", [&](ProfileReader& t) { read_start(t, p.start); });
    file.finish();
}

// Turns the parser's own exception into a ProfileError, so that callers have one type to catch for
// bad syntax and bad values alike, both with the source name and line in front.
toml::table parse_toml(std::string_view text, std::string_view source)
{
    try {
        return toml::parse(text);
    } catch (const toml::parse_error& e) {
        // The parser says "Error while parsing ..."; after "file:line: " a lower-case start reads as one sentence.
        // The parser quotes the file's text as it is: a control byte or a long run of it must not reach the line.
        std::string message = printable(e.description(), 200);
        if (!message.empty() && message[0] >= 'A' && message[0] <= 'Z') message[0] = char(message[0] - 'A' + 'a');
        throw ProfileError(source, e.source().begin.line, message);
    }
}

// Lets unique_ptr close the file on every way out, exceptions included. unique_ptr does not call
// its deleter for a null pointer, so a failed fopen never leads to fclose(nullptr).
struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The error number comes in as an argument, so it is fixed before the message is built; the calls
// that build it could change errno.
[[noreturn]] void cannot_read(const std::filesystem::path& path, int error)
{
    throw ProfileError("cannot read profile " + quoted_path(path) + ": " + std::generic_category().message(error));
}

std::string read_whole_file(const std::filesystem::path& path)
{
    // Asked before opening: the open of a FIFO would block for ever, and a device would never end.
    std::error_code ec;
    // A path that does not exist passes this test on purpose and fails in fopen instead, where
    // errno gives the reason. Directories pass too and are reported by the read. The overloads
    // taking ec do not throw, so filesystem errors also end up there.
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec) &&
        !std::filesystem::is_directory(path, ec))
        throw ProfileError("cannot read profile " + quoted_path(path) + ": not a regular file");
    // Clears what earlier calls left behind, so that a failure which sets no errno is not reported
    // with an unrelated reason.
    errno = 0;
    const std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path.c_str(), "rb"));
    if (!file) cannot_read(path, errno);
    std::string text;
    char chunk[4096];
    while (const std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get())) text.append(chunk, n);
    // A directory opens fine and fails only here, with EISDIR.
    if (std::ferror(file.get())) cannot_read(path, errno);
    // An empty file gives an empty string, which is a valid TOML document without keys.
    return text;
}

} // namespace

// Each number occurs once. read_setup_item depends on that in any list it is given, because it
// changes or removes only the first item that matches.
std::vector<Profile::Firmware::SetupItem> shipped_setup_items()
{
    return {
        {0x0100, 1}, {0x0101, 0}, {0x0102, 1}, {0x0104, 0}, {0x0105, 1}, {0x0106, 1},
        {0x0110, 1}, {0x0115, 0}, {0x011F, 0}, {0x0122, 0}, {0x0501, 0},
    };
}

ProfileError::ProfileError(std::string_view source, std::uint32_t line, std::string_view message)
    : std::runtime_error(printable(source, kLongestPath) + (line ? ":" + std::to_string(line) : std::string()) + ": " +
                         std::string(message))
{
}

void apply_profile_text(Profile& profile, std::string_view toml_text, std::string_view source_name)
{
    const toml::table root = parse_toml(toml_text, source_name);
    // All reading goes into this copy, and the move at the end is the only write to the caller's
    // profile. Reading straight into `profile` would leave it half changed when a later key is
    // refused.
    Profile changed = profile;
    ProfileReader file(root, "", source_name);
    read_profile(file, changed);
    profile = std::move(changed);
}

// The file is read completely before the profile is touched. Both temporary strings live until the
// call returns, which is as long as the views made from them are needed.
void apply_profile_file(Profile& profile, const std::filesystem::path& path)
{
    apply_profile_text(profile, read_whole_file(path), path.string());
}

} // namespace machine
