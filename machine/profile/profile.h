// A machine profile: everything that makes one simulated PC differ from another.
//
// Each model's data builds its healthy default as a Profile value; a user's TOML file then changes only the keys it
// names and may add faults. The file's sections mirror the members: [identity], [memory], [cpu], [clock],
// [drive.A] to [drive.D], [ports], [system_registers], [boot_rom], [psu_micro], [pc_card], [[fault]] and [start]. A
// default-constructed Profile is a plain healthy AT-class PC of no particular model: the AT's model byte, no
// maker's name or version texts in its firmware and chips, none of the maker's setup items. Each model's default
// machine gives its own.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "machine/profile/fault.h"

namespace machine {

// A moment as the real-time clock keeps it, without a time zone.
struct DateTime {
    std::uint16_t year = 1980;
    std::uint8_t month = 1;
    std::uint8_t day = 1;
    std::uint8_t hour = 0;
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

enum class FloppyType { None, K360, K720, M1_2, M1_44 };
enum class DisplayOutput { Lcd, Crt, Both };

struct Profile {
    struct Identity {
        std::uint8_t model_byte = 0xFC; // at F000:FFFE (FCh: the AT's)
        std::uint8_t submodel_byte = 0;
        std::uint8_t machine_id = 0; // the byte at FFFF:000A
        std::string bios_version{};  // the maker's version text, "V1.30" form; at most 8 characters: it has a
                                     // fixed field in the ROM (blank without one)
        std::string maker{};         // the maker's name in the configuration table, at most 8 characters
        std::uint8_t cpu_type = 0;   // 0..15, the high nibble of F000:E216
        // The maker's BIOS information block: the market nibble (8 = domestic model), the flag byte (bit 0:
        // the 2HD mode gate), and two more bytes some programs read.
        std::uint8_t info_market = 0;
        std::uint8_t info_flags = 0;
        std::uint8_t info_19 = 0;
        std::uint8_t info_1a = 0;
        friend bool operator==(const Identity&, const Identity&) = default;
    };
    struct Memory {
        std::uint16_t base_kb = 640;
        std::uint32_t extended_kb = 15360; // above 1 MB
        friend bool operator==(const Memory&, const Memory&) = default;
    };
    struct Cpu {
        std::uint32_t mhz = 25; // paces counted busy loops, so a program's speed measurement finds it
        bool v86 = false;       // started in virtual-8086 mode, as under a memory manager
        // Clocks one iteration of a counted LOOP takes: 7 is a taken LOOP of a 486, the processor the speed
        // classes of the programs were set for.
        std::uint32_t loop_clocks = 7;
        friend bool operator==(const Cpu&, const Cpu&) = default;
    };
    struct Clock {
        DateTime start{.year = 1995, .month = 1, .day = 2, .hour = 9}; // the RTC at power-on
        friend bool operator==(const Clock&, const Clock&) = default;
    };
    struct FloppyDrive {
        FloppyType type = FloppyType::M1_44;
        std::string image{}; // empty: the default diagnostics floppy the machine builds
        bool write_protected = false;
        bool change_line = true; // the drive signals an opened door
        friend bool operator==(const FloppyDrive&, const FloppyDrive&) = default;
    };
    struct HardDisk {
        bool present = false;
        std::uint16_t cylinders = 615;
        std::uint8_t heads = 4;
        std::uint8_t sectors = 17; // per track
        std::string image{};       // empty: an image the machine makes
        // What IDENTIFY DRIVE answers in its text words: model (at most 40 characters), serial number (20)
        // and firmware revision (8).
        std::string model = "FIXED DISK DRIVE";
        std::string serial = "HD00000001";
        std::string firmware = "1.00";
        // The mechanics the access times come from: spindle speed, and the seek over one cylinder and over
        // the whole disk (longer seeks in between grow with the distance).
        std::uint16_t rpm = 3600;
        std::uint16_t seek_track_ms = 3;
        std::uint16_t seek_full_ms = 25;
        friend bool operator==(const HardDisk&, const HardDisk&) = default;
    };
    struct Ports {
        bool com1 = true;
        bool com2 = false;
        bool com3 = false; // at 3E8h, IRQ 5 (the card modem's port on the models that have one)
        bool lpt1 = true;
        friend bool operator==(const Ports&, const Ports&) = default;
    };
    // [keyboard]: the keyboard controller and keyboard as the programs see them.
    struct Keyboard {
        // Firmware versions as the programs show them, "V" digit "." digit digit: the controller's (its command
        // ACh answers the characters but the point) and the keyboard's scan controller's (keyboard command E7h).
        // Empty: the chip answers blanks.
        std::string kbc_version{};
        std::string scc_version{};
        std::uint8_t kbc_state = 0x00;  // the controller's maker state byte (ACh answer byte 13, set by BDh)
        // The maker's status byte (command B4h), whose bits are the model's own (bit 3 set: a hard disk, where a
        // model reports one); bit 5 is not taken from here but from the medium in drive A (set: double density).
        std::uint8_t hw_status = 0x00;
        bool double_byte = false;       // the keyboard BIOS reports double-byte mode (INT 16H AH=F6h)
        friend bool operator==(const Keyboard&, const Keyboard&) = default;
    };
    // [video]: the display adapter and the panel, and what the maker's video functions answer.
    struct Video {
        bool monochrome = false;       // a monochrome display: mode 7 at start, equipment bits 4-5 = 11b
        std::uint8_t display_type = 1; // the maker's display type (INT 10H AH=70h, 72h): 0 plasma, 1 colour, 2 LCD
        std::uint8_t switch_setting = 9; // the adapter's configuration switches (INT 10H AH=12h BL=10h, CL)
        DisplayOutput output = DisplayOutput::Lcd; // where the panel controller sends the picture (AX=5F50h)
        // The display type the older boards report in bits 0-2 of port 40D1h (0-7).
        std::uint8_t type_port = 0;
        // The adapter's memory (`memory` = "512K", "1M" or "2M"), a quarter of it in each plane; 512 KB shows as
        // bit 0 of its extended register 04h.
        std::uint16_t memory_kb = 1024;
        // The board's straps in extended register 04h at power-on, beside the memory bit; bit 0 set: the
        // smaller video memory fitted with the monochrome panel.
        std::uint8_t vram_config = 0x00;
        friend bool operator==(const Video&, const Video&) = default;
    };
    // [printer]: what hangs on the parallel port.
    struct Printer {
        // On the connector: a printer that is ready, off line or out of paper, nothing, or the wrap plug.
        enum class Attached { Printer, OffLine, PaperOut, Nothing, WrapPlug };
        // What lets the port turn its data lines round to read them: nothing (an output-only port), bit 0 of
        // the mode register at 37Fh, a switch on the board, or the ECP's extended control register (a mode
        // other than standard and FIFO). With the mode register or the switch, control bit 7 then turns them;
        // with the ECP, control bit 5.
        enum class Bidirectional { None, ModeRegister, Switch, Ecp };
        // Where the control register reads STROBE and INIT back from: the connector's pins, or (on some
        // chipsets) the port's own output latch.
        enum class ControlReadback { Pins, StrobeInitLatch };

        Attached attached = Attached::Printer;
        // A printer holds SELECT high while it has power, off line or not, as the printers of the suite's
        // era do; false: SELECT follows the printer's on-line state.
        bool select_held = true;
        Bidirectional bidirectional = Bidirectional::Ecp;
        ControlReadback control_readback = ControlReadback::Pins;
        friend bool operator==(const Printer&, const Printer&) = default;
    };
    // [serial]: what hangs on each serial connector, COM1 to COM3 (the ports [ports] fits).
    struct Serial {
        // Nothing; the serial wrap plug; one end of the board-to-board cable, which joins COM1 and COM2 when both
        // name it (an end that only one names hangs loose); the card modem, answering AT commands.
        enum class Attached { Nothing, WrapPlug, BoardCable, CardModem };
        // Where the card modem's telephone line goes: to another modem, which answers a call and sends back what
        // it receives, and calls a modem set to answer; to a dial tester, which takes the dialling and never
        // answers; or nowhere (no dial tone).
        enum class ModemLine { Modem, DialTester, None };
        std::array<Attached, 3> com{};
        ModemLine modem_line = ModemLine::Modem;
        friend bool operator==(const Serial&, const Serial&) = default;
    };
    // [firmware]: the maker's setup items and the other firmware services the programs call.
    struct Firmware {
        // One of the maker's non-volatile setup items (INT 15H AX=44F3h/44F4h) and its default value. An item
        // that is not listed is one this machine does not have: reading it reports failure.
        struct SetupItem {
            std::uint16_t number = 0;
            std::uint16_t value = 0;
            friend bool operator==(const SetupItem&, const SetupItem&) = default;
        };
        // A PCI function that the maker's relay (INT 15H AX=44FEh/44FFh) reaches: its location, identifiers and
        // the configuration bytes it holds at power-on (all others read 0).
        struct PciRegister {
            std::uint8_t offset = 0;
            std::uint8_t value = 0;
            friend bool operator==(const PciRegister&, const PciRegister&) = default;
        };
        struct PciFunction {
            std::uint8_t bus = 0;
            std::uint8_t device = 0;   // 0..31
            std::uint8_t function = 0; // 0..7
            std::uint16_t vendor_id = 0;
            std::uint16_t device_id = 0;
            std::vector<PciRegister> registers{};
            friend bool operator==(const PciFunction&, const PciFunction&) = default;
        };
        std::vector<SetupItem> setup_items{};
        std::vector<PciFunction> pci{};
        friend bool operator==(const Firmware&, const Firmware&) = default;
    };
    // [system_registers]: the power-on values of the maker's 256 system registers (index port E4h, data port
    // E5h), keyed by the register's number as two upper-case hexadecimal digits: `DA = 0x01` (register DAh
    // bits 0-1: the model variant). Registers not named are 0.
    struct SystemRegisters {
        std::array<std::uint8_t, 256> values{};
        friend bool operator==(const SystemRegisters&, const SystemRegisters&) = default;
    };
    // [boot_rom]: the boot ROM chip and how the board decodes its 4 KB window into the upper memory area.
    struct BootRom {
        // "chipset": at EE000h while chipset register 23h bit 0 is set and register 13h is 00h (the chipset's
        // pair at 1882h/1883h answers while system register A0h holds 18h); "controller_bits": at EE000h while
        // system register CBh bit 0 is set; "pci_bridge": at C0000h while byte 70h of the maker's bus bridge (a
        // [[firmware.pci]] function with the bridge's identifiers) holds 1Fh.
        enum class Mapping { Chipset, ControllerBits, PciBridge };
        std::string version{};               // 5 characters, "V" digit "." digit digit (empty: none)
        Mapping mapping = Mapping::Chipset;
        std::uint16_t version_offset = 0x18; // where the version lies in the window
        friend bool operator==(const BootRom&, const BootRom&) = default;
    };
    // [psu_micro]: the power-supply microcontroller behind ports E8h/E9h.
    struct PsuMicro {
        // "stuck_busy": its busy bit never clears; "no_reply": it takes commands and never answers them.
        enum class State { Healthy, StuckBusy, NoReply };
        // Its firmware version; each character after the "V" but the point answers one version command (empty:
        // none, and a command past the digits answers 00h).
        std::string version{};
        std::uint8_t first_index = 0x41; // the command that answers the first digit; the next ones follow
        State state = State::Healthy;
        friend bool operator==(const PsuMicro&, const PsuMicro&) = default;
    };
    // [dos]: what the DOS layer tells programs about itself.
    struct Dos {
        std::uint16_t version = 0x0500; // INT 21H AH=30h: major version high, minor low ("5.00")
        std::uint16_t country = 1;      // INT 21H AH=38h (81: the domestic models' country)
        friend bool operator==(const Dos&, const Dos&) = default;
    };
    // [pc_card]: the PC Card controllers (82365-type chips, each with sockets A and B: the first chip at index
    // and data ports 3E0h/3E1h, the second at 3E2h/3E3h) and what the operator fitted into their sockets.
    struct PcCard {
        // The wrap card the wrap-around tests need, the hard disk card DOS sees as drive D, or nothing.
        enum class Card { None, WrapCard, HardDisk };
        struct Controller {
            bool present = false;
            std::array<Card, 2> sockets{Card::None, Card::None}; // socket A, socket B
            friend bool operator==(const Controller&, const Controller&) = default;
        };
        std::array<Controller, 2> controllers{};
        // The hard disk card's disk, as the machine makes it, holds "PCMCIAHD.DAT" in its root (what the file
        // test opens and never creates).
        bool test_file = true;
        friend bool operator==(const PcCard&, const PcCard&) = default;
    };
    // [kanji_rom]: the Kanji ROM board of the older machines, its banks switched by a write to E000:0000.
    struct KanjiRom {
        bool fitted = false;
        friend bool operator==(const KanjiRom&, const KanjiRom&) = default;
    };
    struct Start {
        std::string command{}; // empty: the launcher's program and command tail
        friend bool operator==(const Start&, const Start&) = default;
    };

    Identity identity{};
    Memory memory{};
    Cpu cpu{};
    Clock clock{};
    std::array<FloppyDrive, 2> floppy{};                                       // A:, B:
    std::array<HardDisk, 2> hard_disk{HardDisk{.present = true}, HardDisk{}}; // C:, D:
    Ports ports{};
    Keyboard keyboard{};
    Video video{};
    Printer printer{};
    Serial serial{};
    Firmware firmware{};
    SystemRegisters system_registers{};
    BootRom boot_rom{};
    PsuMicro psu_micro{};
    PcCard pc_card{}; // none: a plain AT has no PC Card controller
    KanjiRom kanji_rom{};
    std::vector<Fault> faults{}; // a file's faults are added to these
    Dos dos{};
    Start start{};

    friend bool operator==(const Profile&, const Profile&) = default;
};

// A profile file the user got wrong. what() is one line: "file:line: what is wrong, naming the key".
class ProfileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // Line 0 means the place is not known and is left out.
    ProfileError(std::string_view source, std::uint32_t line, std::string_view message);
};

// The maker's setup items as its shipped machines have them: the items the factory runs set, at their shipped
// values (the line test needs 0105h = 1). A model's default machine takes them; a plain machine has none.
std::vector<Profile::Firmware::SetupItem> shipped_setup_items();

// Both change `profile` only when the whole text is good; otherwise they throw ProfileError and leave it alone.
void apply_profile_text(Profile& profile, std::string_view toml_text, std::string_view source_name);
void apply_profile_file(Profile& profile, const std::filesystem::path& path);

} // namespace machine
