// The SYSTEM CONFIGURATION page of each layout as data: its lines in the order they are laid into the image,
// each with its place, its text as stored (placeholders and all) and where its value goes in the text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/sysconfig/page_form.h"

namespace framework::sysconfig {

enum class Line : std::uint8_t {
    Title,
    BiosVersion,
    BootRomVersion,
    KbcVersion,
    MicomVersion,
    BaseMemory,
    FloppyDrives,
    AsyncAdapters,
    HardDisks,
    PrinterAdapters,
    ExtendedMemory,
    Coprocessor,
    CpuClock,
    RotarySwitch,
    PcmciaSlots,
    Battery,
    Fixed, // drawn as it is
    End,
};

struct PageLine {
    Line line;
    std::uint8_t row;
    std::uint8_t column;
    std::string text;
    std::uint8_t field = 0; // the value's first character in the text
};

std::vector<PageLine> page_lines(const ConfigurationPage& form);

// The extended memory line's text for the form (TOTAL for the page that shows all memory in one line).
std::string extended_memory_text(ExtendedMemoryForm form, bool total);

} // namespace framework::sysconfig
