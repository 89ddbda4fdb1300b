#include "machine/profile/profile.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace machine {
namespace {

std::string error_of(std::string_view text)
{
    Profile profile;
    try {
        apply_profile_text(profile, text, "x.toml");
    } catch (const ProfileError& e) {
        return e.what();
    }
    return "no error";
}

struct BadFile {
    const char* name;
    const char* text;
    const char* message;
};

class ProfileBadFile : public testing::TestWithParam<BadFile> {};

TEST_P(ProfileBadFile, GivesItsMessage) { EXPECT_EQ(error_of(GetParam().text), GetParam().message); }

const BadFile kBadFiles[] = {
    {"UnknownKey", R"([identity]
modle_byte = 0xF8
)",
     "x.toml:2: unknown key 'identity.modle_byte'"},
    {"UnknownKeyAtTop", R"(base_kb = 512
)",
     "x.toml:1: unknown key 'base_kb'"},
    {"UnknownKeyEarliestInFile", R"([ports]
com1 = true
zz = 1
aa = 2
)",
     "x.toml:3: unknown key 'ports.zz'"},
    {"UnknownKeyOfAFault", R"([[fault]]
kind = "memory.stuck_bit"
address = 0x1000
bit = 3
value = 1
size = 2
)",
     "x.toml:6: unknown key 'fault.size'"},
    {"UnknownSection", R"([memory]
base_kb = 512

[memroy]
extended_kb = 0
)",
     "x.toml:4: unknown section 'memroy'"},
    {"UnknownDrive", R"([drive.A]
type = "720K"
[drive.E]
type = "none"
)",
     "x.toml:3: unknown section 'drive.E'"},
    {"UnknownSubsection", R"([cpu.cache]
size_kb = 8
)",
     "x.toml:1: unknown section 'cpu.cache'"},
    {"UnknownArrayOfTables", R"([[faults]]
kind = "memory.stuck_bit"
)",
     "x.toml:1: unknown section 'faults'"},

    {"SectionNotATable", R"(memory = 640
)",
     "x.toml:1: memory must be a table"},
    {"StringGivenAsNumber", R"(# a drive A with a typo
[drive.A]
image = "a.img"
write_protected = false

[drive.B]
type = 144
)",
     "x.toml:7: drive.B.type must be a string"},
    {"IntegerGivenAsString", R"([memory]
base_kb = "640"
)",
     "x.toml:2: memory.base_kb must be an integer"},
    {"IntegerGivenAsFloat", R"([cpu]
mhz = 33.3
)",
     "x.toml:2: cpu.mhz must be an integer"},
    {"BooleanGivenAsNumber", R"([ports]
com2 = 1
)",
     "x.toml:2: ports.com2 must be true or false"},
    {"FaultNotAnArray", R"([fault]
kind = "memory.stuck_bit"
)",
     "x.toml:1: fault must be an array of tables"},
    {"FaultArrayOfNumbers", R"(fault = [1]
)",
     "x.toml:1: fault must be an array of tables"},

    {"AboveRange", R"(# my board
[memory]
extended_kb = 1024
base_kb = 700
)",
     "x.toml:4: memory.base_kb = 700 is out of range 64..640"},
    {"BelowRange", R"([memory]
base_kb = 63
)",
     "x.toml:2: memory.base_kb = 63 is out of range 64..640"},
    {"Negative", R"([memory]
extended_kb = -1
)",
     "x.toml:2: memory.extended_kb = -1 is out of range 0..65536"},
    {"HexAboveRangeShownInHex", R"([identity]
machine_id = 0x100
)",
     "x.toml:2: identity.machine_id = 0x100 is out of range 0x0..0xFF"},
    {"LoopClocksZero", R"([cpu]
loop_clocks = 0
)",
     "x.toml:2: cpu.loop_clocks = 0 is out of range 1..100"},
    {"SystemRegisterAboveAByte", R"([system_registers]
DA = 0x100
)",
     "x.toml:2: system_registers.DA = 0x100 is out of range 0x0..0xFF"},
    {"SystemRegisterInLowerCase", R"([system_registers]
da = 1
)",
     "x.toml:2: unknown key 'system_registers.da'"},
    {"SystemRegisterWithPrefix", R"([system_registers]
E1 = 1
0xDA = 1
)",
     "x.toml:3: unknown key 'system_registers.0xDA'"},
    {"SystemRegisterThreeDigits", R"([system_registers]
1DA = 1
)",
     "x.toml:2: unknown key 'system_registers.1DA'"},
    {"ZeroHeads", R"([drive.C]
heads = 0
)",
     "x.toml:2: drive.C.heads = 0 is out of range 1..16"},
    {"FaultBitAboveRange", R"([[fault]]
kind = "memory.stuck_bit"
address = 0
bit = 8
value = 0
)",
     "x.toml:4: fault.bit = 8 is out of range 0..7"},
    {"FaultAddressAbove4G", R"([[fault]]
kind = "memory.stuck_bit"
address = 0x1_0000_0000
bit = 0
value = 0
)",
     "x.toml:3: fault.address = 0x100000000 is out of range 0x0..0xFFFFFFFF"},

    {"BadChoice", R"([drive.A]
write_protected = true
type = "2.88M"
)",
     R"(x.toml:3: drive.A.type "2.88M" is not one of none, 360K, 720K, 1.2M, 1.44M)"},
    {"ChoiceIsCaseSensitive", R"([drive.B]
type = "1.44m"
)",
     R"(x.toml:2: drive.B.type "1.44m" is not one of none, 360K, 720K, 1.2M, 1.44M)"},
    {"TooLongString", R"([identity]
maker = "KELDANOXY"
)",
     R"(x.toml:2: identity.maker "KELDANOXY" is longer than 8 characters)"},
    {"TooLongStringKeepsToOneLine", R"([identity]
bios_version = "V1.30\nV2.00"
)",
     R"(x.toml:2: identity.bios_version "V1.30\nV2.00" is longer than 8 characters)"},

    {"BootRomMappingUnknown", R"([boot_rom]
mapping = "shadow"
)",
     R"(x.toml:2: boot_rom.mapping "shadow" is not one of chipset, controller_bits, pci_bridge)"},
    {"BootRomVersionOutsideTheWindow", R"([boot_rom]
version_offset = 0xFFC
)",
     "x.toml:2: boot_rom.version_offset = 0xFFC is out of range 0x0..0xFFB"},
    {"PsuMicroVersionTooLong", R"([psu_micro]
version = "V1.000"
)",
     R"(x.toml:2: psu_micro.version "V1.000" is longer than 5 characters)"},
    {"PsuMicroStateUnknown", R"([psu_micro]
state = "busy"
)",
     R"(x.toml:2: psu_micro.state "busy" is not one of healthy, stuck_busy, no_reply)"},
    {"PsuMicroFirstIndexLeavesNoRoom", R"([psu_micro]
first_index = 0xFD
)",
     "x.toml:2: psu_micro.first_index = 0xFD is out of range 0x0..0xFC"},

    {"DateOnly", R"([clock]
start = 1995-01-02
)",
     "x.toml:2: clock.start must be a local date-time like 1995-01-02T09:00:00"},
    {"DateTimeWithZone", R"([clock]
start = 1995-01-02T09:00:00+01:00
)",
     "x.toml:2: clock.start must be a local date-time like 1995-01-02T09:00:00"},
    {"DateAsString", R"([clock]
start = "1995-01-02T09:00:00"
)",
     "x.toml:2: clock.start must be a local date-time like 1995-01-02T09:00:00"},
    {"DateBefore1980", R"([clock]
start = 1979-12-31T23:59:59
)",
     "x.toml:2: clock.start 1979-12-31T23:59:59 is out of range 1980-01-01T00:00:00..2099-12-31T23:59:59"},
    {"DateAfter2099", R"([clock]
start = 2100-01-01T00:00:00
)",
     "x.toml:2: clock.start 2100-01-01T00:00:00 is out of range 1980-01-01T00:00:00..2099-12-31T23:59:59"},
    {"DateNotInCalendar", R"([clock]
start = 1995-02-29T09:00:00
)",
     "x.toml:2: error while parsing date: expected day between 1 and 28 (inclusive), saw 29"},

    {"SyntaxMissingValue", R"([memory]
base_kb = 640
extended_kb =
)",
     R"(x.toml:3: error while parsing key-value pair: expected value, saw '\n')"},
    {"SyntaxKeyTwice", R"([cpu]
mhz = 25
mhz = 33
)",
     "x.toml:3: error while parsing key-value pair: cannot redefine existing integer 'mhz'"},

    {"UnknownFaultKind", R"([[fault]]
kind = "memory.stuck_byte"
address = 0
)",
     R"(x.toml:2: fault.kind "memory.stuck_byte" is not one of memory.stuck_bit, floppy.bad_sector, )"
     R"(floppy.seek_error, floppy.write_fault, hard_disk.bad_sector, hard_disk.seek_error, hard_disk.not_ready, )"
     R"(hard_disk.write_fault, hard_disk.time_out, hard_disk.bad_track, hard_disk.alias, hard_disk.slow_access, )"
     R"(memory.alias, memory.parity_error, )"
     R"(bios.protected_mode_refused, cache.no_speed_up, cache.disconnected, )"
     R"(serial.no_cts, serial.wrong_irq, serial.peer_stops, video.plane_stuck_bit, video.bank_stuck_bit, )"
     R"(video.dac_stuck_bit, pc_card.no_power, pc_card.stuck_line)"},
    {"PcCardUnknownCard", R"([pc_card.controller0]
present = true
socket_a = "modem"
)",
     R"(x.toml:3: pc_card.controller0.socket_a "modem" is not one of none, wrap_card, hard_disk)"},
    {"PcCardUnknownController", R"([pc_card.controller2]
present = true
)",
     "x.toml:1: unknown section 'pc_card.controller2'"},
    {"PcCardFaultSocket", R"([[fault]]
kind = "pc_card.no_power"
controller = 0
socket = "C"
)",
     R"(x.toml:4: fault.socket "C" is not one of A, B)"},
    {"PcCardFaultController", R"([[fault]]
kind = "pc_card.no_power"
controller = 2
socket = "A"
)",
     "x.toml:3: fault.controller = 2 is out of range 0..1"},
    {"FaultMissingKind", R"([[fault]]
address = 0
)",
     "x.toml:1: fault.kind is missing"},
    {"FaultMissingKey", R"([[fault]]
kind = "memory.stuck_bit"
address = 0
bit = 0
value = 1

[[fault]]
kind = "memory.stuck_bit"
address = 0x1000
value = 1
)",
     "x.toml:7: fault.bit is missing"},
};

void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Profile, ProfileBadFile, testing::ValuesIn(kBadFiles),
                         [](const testing::TestParamInfo<BadFile>& info) { return info.param.name; });

// A model's own default, unlike the generic one, so a key that leaked to defaults would show.
Profile model_default()
{
    Profile p;
    p.identity.model_byte = 0xF8;
    p.identity.maker = "OTHER";
    p.memory.extended_kb = 3072;
    p.floppy[1].type = FloppyType::None;
    return p;
}

TEST(Profile, FileChangesOnlyTheKeysItNames)
{
    Profile p = model_default();
    apply_profile_text(p, R"(
[memory]
base_kb = 512

[drive.B]
type = "720K"

[clock]
start = 1999-12-31T23:59:50
)",
                       "mine.toml");

    Profile expected = model_default();
    expected.memory.base_kb = 512;
    expected.floppy[1].type = FloppyType::K720;
    expected.clock.start = {.year = 1999, .month = 12, .day = 31, .hour = 23, .minute = 59, .second = 50};
    EXPECT_EQ(p, expected);
}

TEST(Profile, EveryKeyReachesItsOwnField)
{
    Profile p;
    apply_profile_text(p, R"(
[identity]
model_byte = 0xF8
submodel_byte = 0x19
machine_id = 0xAB
bios_version = "V2.10.07"
maker = "MAKER"
cpu_type = 15

[memory]
base_kb = 64
extended_kb = 65536

[cpu]
mhz = 1000
v86 = true
loop_clocks = 13

[clock]
start = 2099-12-31T23:59:59

[drive.A]
type = "360K"
image = "a.img"
write_protected = true
change_line = false

[drive.B]
type = "1.2M"
image = "b.img"

[drive.C]
present = false
cylinders = 4096
heads = 16
sectors = 63
image = "c.img"

[drive.D]
present = true
cylinders = 1
heads = 1
sectors = 1
image = "d.img"

[ports]
com1 = false
com2 = true
com3 = true
lpt1 = false

[serial]
com1 = "wrap_plug"
com2 = "board_cable"
com3 = "card_modem"
modem_line = "dial_tester"

[system_registers]
00 = 0x12
DA = 0x03
FF = 0xFF

[boot_rom]
version = "V2.05"
mapping = "pci_bridge"
version_offset = 0x08

[psu_micro]
version = "V3.1"
first_index = 0x88
state = "no_reply"

[video]
monochrome = true
display_type = 2
switch_setting = 3
output = "both"
memory = "512K"
[pc_card]
test_file = false

[pc_card.controller0]
present = true
socket_a = "wrap_card"
socket_b = "hard_disk"

[pc_card.controller1]
present = true
socket_b = "wrap_card"

[start]
command = "TEST /R"
)",
                       "all.toml");

    Profile expected;
    expected.identity = {.model_byte = 0xF8,
                         .submodel_byte = 0x19,
                         .machine_id = 0xAB,
                         .bios_version = "V2.10.07",
                         .maker = "MAKER",
                         .cpu_type = 15};
    expected.memory = {.base_kb = 64, .extended_kb = 65536};
    expected.cpu = {.mhz = 1000, .v86 = true, .loop_clocks = 13};
    expected.clock.start = {.year = 2099, .month = 12, .day = 31, .hour = 23, .minute = 59, .second = 59};
    expected.floppy[0] = {.type = FloppyType::K360, .image = "a.img", .write_protected = true, .change_line = false};
    expected.floppy[1] = {.type = FloppyType::M1_2, .image = "b.img"};
    expected.hard_disk[0] = {.present = false, .cylinders = 4096, .heads = 16, .sectors = 63, .image = "c.img"};
    expected.hard_disk[1] = {.present = true, .cylinders = 1, .heads = 1, .sectors = 1, .image = "d.img"};
    expected.ports = {.com1 = false, .com2 = true, .com3 = true, .lpt1 = false};
    expected.serial = {.com = {Profile::Serial::Attached::WrapPlug, Profile::Serial::Attached::BoardCable,
                               Profile::Serial::Attached::CardModem},
                       .modem_line = Profile::Serial::ModemLine::DialTester};
    expected.system_registers.values[0x00] = 0x12;
    expected.system_registers.values[0xDA] = 0x03;
    expected.system_registers.values[0xFF] = 0xFF;
    expected.boot_rom = {.version = "V2.05", .mapping = Profile::BootRom::Mapping::PciBridge, .version_offset = 0x08};
    expected.psu_micro = {.version = "V3.1", .first_index = 0x88, .state = Profile::PsuMicro::State::NoReply};
    expected.video = {.monochrome = true, .display_type = 2, .switch_setting = 3, .output = DisplayOutput::Both,
                      .memory_kb = 512};
    using Card = Profile::PcCard::Card;
    expected.pc_card.test_file = false;
    expected.pc_card.controllers[0] = {.present = true, .sockets = {Card::WrapCard, Card::HardDisk}};
    expected.pc_card.controllers[1] = {.present = true, .sockets = {Card::None, Card::WrapCard}};
    expected.start.command = "TEST /R";
    EXPECT_EQ(p, expected);
}

TEST(Profile, TheOlderBoardsKeys)
{
    Profile p;
    apply_profile_text(p, "[video]\ntype_port = 3\n[kanji_rom]\nfitted = true\n", "x.toml");
    EXPECT_EQ(p.video.type_port, 3);
    EXPECT_TRUE(p.kanji_rom.fitted);
    EXPECT_EQ(error_of("[video]\ntype_port = 8\n"), "x.toml:2: video.type_port = 8 is out of range 0..7");
    EXPECT_EQ(error_of("[kanji_rom]\nfitted = 1\n"), "x.toml:2: kanji_rom.fitted must be true or false");
}

TEST(Profile, StuckBitFaultsAreAddedInFileOrder)
{
    Profile p;
    p.faults.push_back(StuckBitFault{.address = 0x500, .bit = 1, .value = 0});
    apply_profile_text(p, R"(
[[fault]]
kind = "memory.stuck_bit"
address = 0x12345
bit = 3
value = 1

[[fault]]
kind = "memory.stuck_bit"
address = 0xFFFF_FFFF
bit = 7
value = 0
)",
                       "faults.toml");

    const std::vector<Fault> expected{
        StuckBitFault{.address = 0x500, .bit = 1, .value = 0},
        StuckBitFault{.address = 0x12345, .bit = 3, .value = 1},
        StuckBitFault{.address = 0xFFFF'FFFF, .bit = 7, .value = 0},
    };
    EXPECT_EQ(p.faults, expected);
}

TEST(Profile, ErrorLeavesTheProfileUnchanged)
{
    // [start] is read last, so a reader writing in place would already have changed the maker and the faults.
    const char* text = R"(
[identity]
maker = "CHANGED"

[[fault]]
kind = "memory.stuck_bit"
address = 0x100
bit = 0
value = 1

[start]
command = 5
)";
    Profile p = model_default();
    EXPECT_THROW(apply_profile_text(p, text, "x.toml"), ProfileError);
    EXPECT_EQ(p, model_default());
}

class ProfileFile : public testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() /
               ("profile_test_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path write(const std::string& name, std::string_view text)
    {
        const auto path = dir_ / name;
        std::ofstream(path) << text;
        return path;
    }

    std::string error_of_file(const std::filesystem::path& path)
    {
        Profile p;
        try {
            apply_profile_file(p, path);
        } catch (const ProfileError& e) {
            return e.what();
        }
        return "no error";
    }

    std::filesystem::path dir_;
};

TEST_F(ProfileFile, GoodFileIsApplied)
{
    Profile p;
    apply_profile_file(p, write("board.toml", "[memory]\nbase_kb = 256\n"));
    EXPECT_EQ(p.memory.base_kb, 256);
}

TEST_F(ProfileFile, ErrorNamesTheFileAsGiven)
{
    const auto path = write("myboard.toml", "[memory]\n\n\nbase_kb = 700\n");
    EXPECT_EQ(error_of_file(path), path.string() + ":4: memory.base_kb = 700 is out of range 64..640");
}

TEST_F(ProfileFile, MissingFile)
{
    const auto path = dir_ / "x.toml";
    EXPECT_EQ(error_of_file(path), "cannot read profile '" + path.string() + "': No such file or directory");
}

TEST_F(ProfileFile, DirectoryIsNotAFile)
{
    EXPECT_EQ(error_of_file(dir_), "cannot read profile '" + dir_.string() + "': Is a directory");
}

} // namespace
} // namespace machine
