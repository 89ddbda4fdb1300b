/*
 * Feeds short [[fault]] tables through apply_profile_text and compares either the list of faults
 * they produce or the exact message they are refused with. The accepting tests start from a fresh
 * Profile, so p.faults holds what the text described, in file order. The refusing tests go through
 * error_of, and their expected messages include the line number, so adding or moving a line in a
 * text changes the expected result as well.
 */
#include "machine/profile/fault.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "machine/profile/profile.h"

namespace machine {
namespace {

// Turns the outcome into a string, so that refusal and acceptance are both checked with one
// comparison: a text that is wrongly accepted gives "no error", which then shows up in the failed
// EXPECT_EQ. Only ProfileError is caught; an exception of another type fails the test by itself.
// The name f.toml passed here is the prefix of every expected message.
std::string error_of(std::string_view text)
{
    Profile profile;
    try {
        apply_profile_text(profile, text, "f.toml");
    } catch (const ProfileError& e) {
        return e.what();
    }
    return "no error";
}

TEST(Fault, FloppyKindsAreReadWithEveryKey)
{
    Profile p;
    apply_profile_text(p, R"([[fault]]
kind = "floppy.bad_sector"
drive = "B"
cylinder = 79
head = 1
sector = 8
status = 0x10
times = 3

[[fault]]
kind = "floppy.seek_error"
drive = "A"
cylinder = 40
times = 0

[[fault]]
kind = "floppy.write_fault"
drive = "A"
times = 1
)",
                       "f.toml");
    // Comparing the vectors checks the order, the alternative each variant holds and every field
    // of it. Drive letters become indexes: "B" is 1 and "A" is 0.
    const std::vector<Fault> expected{
        FloppyBadSectorFault{.drive = 1, .cylinder = 79, .head = 1, .sector = 8, .status = 0x10, .times = 3},
        FloppySeekErrorFault{.drive = 0, .cylinder = 40, .times = 0},
        FloppyWriteFault{.drive = 0, .times = 1},
    };
    EXPECT_EQ(p.faults, expected);
}

TEST(Fault, SerialKindsAreReadWithEveryKey)
{
    Profile p;
    apply_profile_text(p, R"([[fault]]
kind = "serial.no_cts"
port = "COM1"

[[fault]]
kind = "serial.wrong_irq"
port = "COM2"
irq = 5

[[fault]]
kind = "serial.peer_stops"
port = "COM3"
after = 48
)",
                       "f.toml");
    // Ports count from 0, so COM1 to COM3 become 0 to 2.
    const std::vector<Fault> expected{
        SerialNoCtsFault{.port = 0},
        SerialWrongIrqFault{.port = 1, .irq = 5},
        SerialPeerStopsFault{.port = 2, .after = 48},
    };
    EXPECT_EQ(p.faults, expected);
    EXPECT_EQ(error_of("[[fault]]\nkind = \"serial.no_cts\"\nport = \"COM4\"\n"),
              R"(f.toml:3: fault.port "COM4" is not one of COM1, COM2, COM3)");
    EXPECT_EQ(error_of("[[fault]]\nkind = \"serial.wrong_irq\"\nport = \"COM1\"\nirq = 16\n"),
              "f.toml:4: fault.irq = 16 is out of range 0..15");
}

TEST(Fault, PcCardKindsAreReadWithEveryKey)
{
    Profile p;
    apply_profile_text(p, R"([[fault]]
kind = "pc_card.no_power"
controller = 1
socket = "B"

[[fault]]
kind = "pc_card.stuck_line"
controller = 0
socket = "A"
line = "A25"
value = 1

[[fault]]
kind = "pc_card.stuck_line"
controller = 1
socket = "A"
line = "BVD1"
value = 0
)",
                       "f.toml");
    using Kind = PcCardStuckLineFault::Kind;
    // One `line` key fills two fields: "A25" splits into the kind Address and the number 25, while
    // "BVD1" is a kind of its own and leaves number at 0.
    const std::vector<Fault> expected{
        PcCardNoPowerFault{.controller = 1, .socket = 1},
        PcCardStuckLineFault{.controller = 0, .socket = 0, .kind = Kind::Address, .number = 25, .value = 1},
        PcCardStuckLineFault{.controller = 1, .socket = 0, .kind = Kind::Bvd1, .number = 0, .value = 0},
    };
    EXPECT_EQ(p.faults, expected);
}

TEST(Fault, AWrapCardLineIsOneTheCardHas)
{
    // A26 and D16 are one past the last address and data line, CE3 is one past CE2, a0 shows that
    // case matters, and the empty name must be refused like any other.
    for (const char* line : {"A26", "D16", "CE3", "a0", ""}) {
        const std::string text = std::string("[[fault]]\nkind = \"pc_card.stuck_line\"\ncontroller = 0\nsocket = \"A\"\n"
                                             "line = \"") + line + "\"\nvalue = 0\n";
        const std::string e = error_of(text);
        // rfind with position 0 can match only at the start, so 0 means that the message begins
        // with this text. The list of valid names is checked just as far as A1, which spares the
        // test all the lines that follow.
        EXPECT_EQ(e.rfind(std::string("f.toml:5: fault.line \"") + line + "\" is not one of A0, A1, ", 0), 0u) << e;
    }
}

TEST(Fault, ACountLeftOutIsAFaultForGood)
{
    Profile p;
    apply_profile_text(p, R"([[fault]]
kind = "floppy.bad_sector"
drive = "A"
cylinder = 10
head = 0
sector = 5
status = 0x10

[[fault]]
kind = "hard_disk.not_ready"
drive = "C"
)",
                       "f.toml");
    // Neither table in the text has a `times` key, and both faults must come out with 0, which
    // stands for a fault that does not wear off.
    const std::vector<Fault> expected{
        FloppyBadSectorFault{.drive = 0, .cylinder = 10, .head = 0, .sector = 5, .status = 0x10, .times = 0},
        HardDiskNotReadyFault{.drive = 0, .times = 0},
    };
    EXPECT_EQ(p.faults, expected);
}

TEST(Fault, FloppyKindsRefuseWhatNoDriveHas)
{
    // Each text has one thing wrong and is otherwise complete, so the message can come from that
    // key alone. The cylinder 256 would become 0 if it were cut to the field's eight bits; the
    // range check has to see the number before it is stored.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"[[fault]]\nkind = \"floppy.bad_sector\"\ndrive = \"C\"\ncylinder = 0\nhead = 0\nsector = 1\n"
         "status = 0x10\ntimes = 0\n",
         R"(f.toml:3: fault.drive "C" is not one of A, B)"},
        {"[[fault]]\nkind = \"floppy.bad_sector\"\ndrive = \"A\"\ncylinder = 0\nhead = 2\nsector = 1\n"
         "status = 0x10\ntimes = 0\n",
         "f.toml:5: fault.head = 2 is out of range 0..1"},
        {"[[fault]]\nkind = \"floppy.bad_sector\"\ndrive = \"A\"\ncylinder = 0\nhead = 0\nsector = 0\n"
         "status = 0x10\ntimes = 0\n",
         "f.toml:6: fault.sector = 0 is out of range 1..255"},
        {"[[fault]]\nkind = \"floppy.bad_sector\"\ndrive = \"A\"\ncylinder = 0\nhead = 0\nsector = 1\n"
         "status = 0\ntimes = 0\n",
         "f.toml:7: fault.status = 0 is out of range 1..255"},
        {"[[fault]]\nkind = \"floppy.seek_error\"\ndrive = \"A\"\ncylinder = 256\ntimes = 0\n",
         "f.toml:4: fault.cylinder = 256 is out of range 0..255"},
        {"[[fault]]\nkind = \"floppy.write_fault\"\ntimes = 1\n", "f.toml:1: fault.drive is missing"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of(c.text), c.message) << c.text;
}

TEST(Fault, MemoryBiosAndCacheKindsAreRead)
{
    Profile p;
    apply_profile_text(p, R"([[fault]]
kind = "memory.alias"
address = 0x60000
length = 0x10000
alias_of = 0x50000

[[fault]]
kind = "memory.parity_error"
address = 0x1234567

[[fault]]
kind = "bios.protected_mode_refused"

[[fault]]
kind = "cache.no_speed_up"

[[fault]]
kind = "cache.disconnected"
)",
                       "f.toml");
    // The last three kinds have no fields, so two of them are equal whenever the variants hold the
    // same alternative. The parity address lies above 1 MB, so it also shows that addresses are
    // not held to 20 bits.
    const std::vector<Fault> expected{
        MemoryAliasFault{.address = 0x60000, .length = 0x10000, .alias_of = 0x50000},
        ParityErrorFault{.address = 0x1234567},
        ProtectedModeRefusedFault{},
        CacheNoSpeedUpFault{},
        CacheDisconnectedFault{},
    };
    EXPECT_EQ(p.faults, expected);
    EXPECT_EQ(error_of("[[fault]]\nkind = \"memory.alias\"\naddress = 0x60000\nlength = 0x1000\n"),
              "f.toml:1: fault.alias_of is missing");
    // `address` is a valid key of other kinds, yet it must be refused here: the known keys are
    // those of the kind the table names.
    EXPECT_EQ(error_of("[[fault]]\nkind = \"cache.no_speed_up\"\naddress = 1\n"),
              "f.toml:3: unknown key 'fault.address'");
}

TEST(Fault, VideoKindsAreReadAndRefuseWhatNoAdapterHas)
{
    Profile p;
    apply_profile_text(p, R"([[fault]]
kind = "video.plane_stuck_bit"
plane = 2
address = 0x1234
bit = 3
value = 1

[[fault]]
kind = "video.bank_stuck_bit"
bank = 15
address = 0xFFFF
bit = 7
value = 0

[[fault]]
kind = "video.dac_stuck_bit"
entry = 255
component = "blue"
bit = 5
value = 1
)",
                       "f.toml");
    // The bank, address, entry and the last two bit numbers are the highest their ranges allow, so
    // a limit set one too low fails here. "blue" is stored as component 2.
    const std::vector<Fault> expected{
        VideoPlaneStuckBitFault{.plane = 2, .address = 0x1234, .bit = 3, .value = 1},
        VideoBankStuckBitFault{.bank = 15, .address = 0xFFFF, .bit = 7, .value = 0},
        VideoDacStuckBitFault{.entry = 255, .component = 2, .bit = 5, .value = 1},
    };
    EXPECT_EQ(p.faults, expected);
    // A DAC component has six bits, so bit 6 is refused here although the memory kinds accept bit
    // 7.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"[[fault]]\nkind = \"video.plane_stuck_bit\"\nplane = 4\naddress = 0\nbit = 0\nvalue = 0\n",
         "f.toml:3: fault.plane = 4 is out of range 0..3"},
        {"[[fault]]\nkind = \"video.bank_stuck_bit\"\nbank = 0\naddress = 0\nbit = 0\n",
         "f.toml:1: fault.value is missing"},
        {"[[fault]]\nkind = \"video.dac_stuck_bit\"\nentry = 1\ncomponent = \"alpha\"\nbit = 0\nvalue = 0\n",
         "f.toml:4: fault.component \"alpha\" is not one of red, green, blue"},
        {"[[fault]]\nkind = \"video.dac_stuck_bit\"\nentry = 1\ncomponent = \"red\"\nbit = 6\nvalue = 0\n",
         "f.toml:5: fault.bit = 6 is out of range 0..5"},
    };
    // The text is added to a failure because all cases share this one line and could not be told
    // apart otherwise.
    for (const auto& c : cases) EXPECT_EQ(error_of(c.text), c.message) << c.text;
}

} // namespace
} // namespace machine
