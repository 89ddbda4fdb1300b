// COM FILE LOAD's part of the image: the AuxiliaryProgramTable (near pointers to entries of a byte 0 and the
// blank-padded file name), the empty command tail and the two file control blocks the EXEC parameter block
// points at, the FDD UTILITIES menu, the driver starters' notice and the resume point of an item that ends as
// an error. They lie behind a label with a directory of where each piece is (`place_texts` in com_file_load.h).
#pragma once

#include <cstdint>
#include <optional>

namespace framework {
class ModelProgram;
}

namespace framework::comload {

struct ComloadTexts {
    std::uint16_t table = 0;         // the pointer table, one word per entry
    std::uint8_t entries = 0;
    std::uint8_t width = 0;          // characters of a name in an entry
    std::uint16_t menu = 0;          // the FDD UTILITIES screen: its title and items
    std::uint16_t menu_first = 0;    // its first item record
    std::uint16_t driver_notice = 0;
    std::uint16_t tail = 0;          // 00h 0Dh
    std::uint16_t fcb1 = 0;
    std::uint16_t fcb2 = 0;
    std::uint16_t failed_item_end = 0; // code: an item whose program did not start goes on at the normal entry
};

inline constexpr std::uint8_t kFddItems = 4;

ComloadTexts comload_texts(ModelProgram& p);

// Where the name of entry `index` lies in the image (`width` characters); nothing for an index past the table.
std::optional<std::uint16_t> entry_name(ModelProgram& p, std::uint8_t index);

} // namespace framework::comload
