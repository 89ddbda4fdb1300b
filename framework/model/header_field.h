// The `ParameterHeader` as data: labelled fields in file order. The code reads a value by where it landed (its
// `HeaderSlot`), never by searching for the label; the labels are there so the values can be found in the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace framework {

// The header values the framework reads or writes, by the field that holds them.
enum class HeaderSlot : std::uint8_t {
    MachineT, MachineJ, Version, Type, Loop, Stop, ItemCnt, ItemLst,
    Rom, BiosRom, BootRom, KbcVersion, PsMicom,
    Ram, Crt, Fdd, Printer, Rs232c, Hdd,
    FieldFlag, Deftm, HddStop, Table, UnitLists, PcbList, Pcb2nd, PcbBoards, FddStartEnd,
    Repeat, TimesSet, PcSe, PcbNo, DspOff, FileName, MaxItem, LineCont, UnitRecordPointers,
    PcmciaSlot, // "PCMCIA SLOT(S)=": the slot answer of the generation-3 EXPANSION TEST option question
    Count
};

struct HeaderField {
    std::string label;                 // 6 to 11 characters as a rule
    std::vector<std::uint8_t> value;   // the value bytes right after the label
    std::optional<HeaderSlot> slot{};  // what the code calls the value
    // Bytes the field takes with its label, zero-padded; 0: exactly the label and the value (the next field
    // runs on).
    std::uint16_t size = 16;
    // Words of the value that hold the image address of another field's value: (byte offset, field).
    std::vector<std::pair<std::uint16_t, HeaderSlot>> addresses{};
    // Words of the value that hold the address of a byte inside another field's value: (offset, field, offset
    // inside it).
    struct Inner {
        std::uint16_t at;
        HeaderSlot field;
        std::uint16_t offset;
    };
    std::vector<Inner> inner_addresses{};
};

using HeaderFields = std::vector<HeaderField>;

} // namespace framework
