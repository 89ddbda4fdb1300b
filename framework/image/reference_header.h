// The generation-4 reference form of the `ParameterHeader`: the values a model gives, laid out as labelled
// fields at the offsets every generation-4 framework module reads.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/image/unit_records.h"
#include "framework/model/header_field.h"

namespace framework {

struct ReferenceHeader {
    // Which list a run mode's "TABLE***" entry names.
    enum class ListRef : std::uint8_t { None, UnitListA, PcbList };

    std::string machine_t;        // export model name, 8 characters
    std::string machine_j;        // domestic model name
    std::string version_export;   // 4 characters, "2.20"
    std::string version_domestic;
    char type = '0';
    std::string loop = "1211";    // per mode
    std::string stop = "2122";
    std::array<std::uint8_t, 4> item_counts{};  // per mode; both bytes of each pair
    std::vector<std::uint8_t> item_list;        // the running-test list, at most 24
    SystemRecord rom{};
    std::array<std::string, 4> bios_rom{};      // expected versions, "V1.30" form
    std::array<std::string, 2> boot_rom{};
    std::array<std::string, 2> kbc_version{};
    std::array<std::string, 2> ps_micom{};
    MemoryRecord ram{};
    DisplayRecord crt{};
    FloppyRecord fdd{};
    PrinterRecord printer{};
    AsyncRecord rs232c{};
    HardDiskRecord hdd{};
    std::uint8_t field_flag = 0;
    std::uint16_t deftm = 0x0111;
    std::uint8_t hdd_stop = 1;
    std::array<ListRef, 4> table{ListRef::None, ListRef::None, ListRef::UnitListA, ListRef::PcbList};
    std::vector<std::uint8_t> unit_list_a; // 16 items
    std::vector<std::uint8_t> unit_list_b; // 16 items
    std::vector<std::uint8_t> unit_list_c; // 7 items
    std::array<std::uint8_t, 3> unit_counts{7, 16, 16};
    std::vector<std::uint8_t> pcb_list;    // at most 24
    std::array<std::vector<std::uint8_t>, 8> pcb_boards{}; // 16 items each at most
    std::array<std::uint8_t, 4> fdd_start{0, 0, 40, 78};
    std::array<std::uint8_t, 4> fdd_end{79, 79, 79, 78};
    std::array<std::uint16_t, 5> repeat{5, 2, 0xFFFF, 0xFFFF, 0xFFFF};
    std::array<std::uint16_t, 3> times_set{0x0001, 0x0023, 0x0000};
    std::uint8_t pc_se = 1;
    std::uint16_t pcb_no = 1;
};

HeaderFields reference_header_fields(const ReferenceHeader& h);

// Where the value of "UNIT   *" holds its lists: list A (the line-test list of "TABLE***"), list B (the timed
// runs), list C (the counted run), then the counts of the F7, F8 and F9 runs. Lists A and B have room for a whole
// run list; a line run takes 16 items of its list.
namespace unit_lists {
inline constexpr std::uint16_t kListA = 0;
inline constexpr std::uint16_t kListB = 24;
inline constexpr std::uint16_t kListC = 48;
inline constexpr std::uint16_t kCounts = 64;
inline constexpr std::uint8_t kListItems = 16;
} // namespace unit_lists

} // namespace framework
