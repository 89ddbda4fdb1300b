// The error line and the groups' `ErrorTable`s: one 30-character text per status code and group.
#pragma once

#include <cstdint>
#include <optional>

namespace framework {
class ModelProgram;
class ImageBuilder;
struct ModelData;
}

namespace framework::errors {

inline constexpr std::uint8_t kLookupOnly = 0x80; // in the group byte: return the text, show nothing
inline constexpr std::uint8_t kDataCompare = 0xFF;
inline constexpr std::uint16_t kMessageLength = 30;

// By SYS_PARAMATER's group and status: shows the text on the error line, or with the group's bit 7 set only
// returns where it is (and clears the bit).
std::optional<std::uint16_t> show_error_message(ModelProgram& p);
// The error line blanked, the status code kept.
void clear_error_line(ModelProgram& p);

// The pointer table, the tables, their texts and the error line in the image.
void place_tables(ImageBuilder& b, const ModelData& model);

} // namespace framework::errors
