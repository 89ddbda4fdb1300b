// The System Configuration Test's texts in the image: one list for each line of its result page, whose fields
// the checks fill in place before the page is drawn, the questions and screens of its operator checks, and the
// expectations of each board the test knows by its CPU number.
#pragma once

#include <cstdint>
#include <string_view>

#include "machine/core/memory.h"

namespace framework {
class ModelProgram;
class ImageBuilder;
}

namespace factory {

struct FactoryForm;

enum class ConfigText : std::uint8_t {
    Title, Cpu, Memory, FddCount, Fdd720, Notch720, Fdd120, Notch120, Fdd144, Notch144, Printer, Serial, HardDisk,
    Timer, Keyboard, Display, FirmwareNumbers, Bios, BootRom, Kbc, Micom, Buzzer, Verdict,
    CpuPrompt, CpuListHead, CpuList, Reinsert, KeyTitle, KeyLine, WrongKey, American, European, Japan, LedTest,
    BuzzerTitle, BuzzerQuestion, ColourTitle, PressEnter,
    ExportConfigs,   // a count byte, then per board its CPU number (4), type, memory and keyboard bytes
    DomesticConfigs,
    Count
};

// The result page's fields, as positions in their line's text.
namespace field {
inline constexpr std::uint16_t kResult = 33;      // "OK", "NG", a status in hexadecimal
inline constexpr std::uint16_t kActual = 37;      // what the machine has
inline constexpr std::uint16_t kExpected = 18;    // after the "=" of the count and display lines
inline constexpr std::uint16_t kMemoryExpected = 17;
inline constexpr std::uint16_t kMediaResult = 21; // the 1.20 and 1.44 MB lines start at column 12
inline constexpr std::uint16_t kNotch = 15;
inline constexpr std::uint16_t kHddClass = 13;
inline constexpr std::uint16_t kHddDrives = 22;
inline constexpr std::uint16_t kHddDrivesResult = 55, kHddReadResult = 65, kHddSizeResult = 75;
inline constexpr std::uint16_t kDisplayExpected = 22;
inline constexpr std::uint16_t kVram = 57;
inline constexpr std::uint16_t kFirmwareExpected = 19, kFirmwareResult = 30, kFirmwareActual = 34;
inline constexpr std::uint16_t kCpuDigits = 6, kCpuType = 18;
inline constexpr std::uint16_t kTitleName = 3, kTitleVersion = 40;
inline constexpr std::uint16_t kKeyLabel = 0, kKeyLabelLength = 5, kKeyWord = 7;
inline constexpr std::uint16_t kConfigEntry = 7; // bytes of a board's expectations
} // namespace field

// The list of a text.
std::uint16_t config_text(framework::ModelProgram& p, ConfigText t);
// The text of a one-record list, to fill in place.
machine::RecordView config_line(framework::ModelProgram& p, ConfigText t);

void place_configuration_texts(framework::ImageBuilder& b, const FactoryForm& form);

} // namespace factory
