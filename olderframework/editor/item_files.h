// The Parameter file (NAME.PAR, 538 bytes: per mode a comment, loop count, error stop and item list, then the
// heat-run pass limit) and the ItemTableFile (NAME.ITM, 620 bytes: the fourteen UnitRecords, "COMMENT " and a
// comment), read at start-up and applied to the parameter header.
#pragma once

#include <cstdint>
#include <string>

namespace olderframework {
class OldProgram;
}

namespace olderframework::editor {

namespace par {
inline constexpr std::uint16_t kRecordBytes = 134, kComment = 0, kLoopCount = 80, kErrorStop = 82, kItems = 83;
inline constexpr std::uint16_t kHeatRunLimit = 536, kBytes = 538;
} // namespace par
namespace itm {
inline constexpr std::uint16_t kUnits = 0, kCommentLabel = 532, kComment = 540, kBytes = 620;
}

std::string parameter_file_name(OldProgram& p);
std::string item_table_file_name(OldProgram& p);

// Both files read and, when whole and sound, applied.
void load_item_files(OldProgram& p);
// The Parameter file's copy built from the header (the defaults of a missing file).
void build_parameter_copy(OldProgram& p);
// The copy's records all sound: loop counts, error stops, ItemCodes the program knows, ended by zeros.
bool parameter_copy_sound(OldProgram& p);
// The copy in the data segment applied to the header, when it is sound: false when it is not.
bool apply_parameter_copy(OldProgram& p);
bool apply_item_table_copy(OldProgram& p);
void build_item_table_copy(OldProgram& p);

} // namespace olderframework::editor
