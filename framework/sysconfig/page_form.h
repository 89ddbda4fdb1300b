// The named forms of the SYSTEM CONFIGURATION page and its readers: which lines the page has where, and how each
// firmware version and memory figure is read. A model's data chooses them; the page code reads them.
#pragma once

#include <cstdint>
#include <string>

#include "framework/model/screen_record.h"

namespace framework {
struct ModelData;
}

namespace framework::sysconfig {

// Which lines the page has, and where.
enum class PageLayout : std::uint8_t {
    Reference,            // versions 2-5, memory 7, drives and adapters 9-15, extended 17, coprocessor 19, clock 21
    NoCoprocessorNoClock, // the reference page without its last two lines
    NoClock,              // the reference page without the clock line
    RotarySwitch,         // the reference page with the rotary switch at row 2, column 45
    PcmciaSlots,          // the reference page with the slot count at row 2, column 45 and the "MHz" clock line
    TotalMemory,          // versions 2-5, drives and adapters 7-13, total memory 15, coprocessor 17
    FixedSlotAndSound,    // versions 2-5, coprocessor 7, memory 8-9, drives and adapters 11-14, two fixed lines
    Battery,              // one line every two rows: versions, memory, drives, adapters, extended, battery at 22
    FixedLine22,          // as Battery, with the model's fixed line at row 22 instead of the battery
    FourCharacterMicom,   // as Battery up to row 20, a 4-character micom version, no battery
    BiosWithBootRom,      // the BIOS line shows the boot ROM in "(VX.XX)" beside it; coprocessor 4 ... battery 22
    TwoColumns,           // versions in two columns at rows 2 and 4, the rest on even rows from 6
};

// How the boot ROM's version is reached.
enum class BootRomReader : std::uint8_t {
    ChipsetPair,      // system register A0h := 18h, chipset 23h := 01h and 13h := 00h; EE00:0018
    ControllerBits08, // system register B6h bit 4 pulsed, CBh bit 0 set; EE00:0008
    ControllerBits18, // the same; EE00:0018
    PciBridge,        // byte 70h of the maker's bus bridge := 1Fh through the maker's PCI relay; C000:0018
    CacheOffWindow,   // the EEh/EFh pair, chipset 14h-17h, B6h, the cache off and CBh := D0h; FC00:0018
};

// How the power-supply microcontroller's version is reached.
enum class MicomReader : std::uint8_t {
    CommandPorts,      // ports E8h/E9h, one command per digit
    Mailbox40,         // system registers 40h-45h, six characters from addresses B0h-B5h
    Mailbox30,         // system registers 30h-3Ah, two commands
    Mailbox30Agreeing, // the 30h-3Ah mailbox read three times; the version counts when the three agree
};

// The E8h/E9h protocol's figures.
struct CommandPortsForm {
    std::uint8_t first_command = 0x41;
    std::uint8_t digits = 3;           // "VX.XX"; 2: "VX.X"
    std::uint16_t settle_ms = 30;      // between ready and reading the answer
    std::uint16_t gap_ms = 20;         // after each digit
};

// The 30h-3Ah mailbox's figures.
struct Mailbox30Form {
    std::uint8_t access_loops = 2;     // 65536-count loops after each register write and the result's selection
    std::uint8_t delays_after_busy = 1;
    std::uint8_t echo_register = 0x3A;
    std::uint8_t result_register = 0x39;
};

// How the extended memory figure is made.
enum class ExtendedMemoryForm : std::uint8_t {
    Kilobytes,             // CMOS 30h/31h as five digits before "KB"
    MegabytesAndKilobytes, // CMOS 30h/31h / 1024 as two digits before "MB", the remainder as four before "KB"
    MegabytesE801,         // INT 15H AX=E801h as three digits before "MB", "0000" before "KB"
    MegabytesE801WithFirst, // the same with the first megabyte counted
    MegabyteBits,          // CMOS 30h/31h: bits 10-15 as two digits before "MB", bits 0-9 as three before "KB"
};

struct ConfigurationPage {
    PageLayout layout = PageLayout::Reference;
    BootRomReader boot_rom = BootRomReader::ChipsetPair;
    MicomReader micom = MicomReader::CommandPorts;
    CommandPortsForm command_ports{};
    Mailbox30Form mailbox30{};
    ExtendedMemoryForm extended_memory = ExtendedMemoryForm::Kilobytes;
    bool measures_speed = false;  // the CPU speed is measured again when the page opens
    // TwoColumns: where the right column starts, whether the coprocessor line is there, the last line's text.
    std::uint8_t right_column = 40;
    bool coprocessor_line = true;
    std::string end_text = "PRESS [Enter] KEY ";
    // Texts of the model's own that the page shows as they are (FixedLine22's line, the display chip line
    // beside the BIOS version of some BiosWithBootRom pages).
    RecordList fixed_lines{};
    // RotarySwitch: the switch line, which names the model ("* - 1 name ROTARY SWITCH"; the switch position
    // goes over the digit).
    std::string rotary_switch_text{};
};

// The form `model` chose.
const ConfigurationPage& page_form(const ModelData& model);

} // namespace framework::sysconfig
