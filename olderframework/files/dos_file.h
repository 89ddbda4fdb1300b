// The MS-DOS handle calls the item files and the child list go through, from the program's data segment. Each
// returns the MS-DOS error code on failure, with the function that failed, for "Disk Write Error(ffee)".
#pragma once

#include <cstdint>
#include <string_view>

namespace olderframework {
class OldProgram;
}

namespace olderframework::files {

struct Result {
    bool ok = false;
    std::uint16_t value = 0; // the handle or the count
    std::uint8_t function = 0;
    std::uint8_t error = 0;
};

inline constexpr std::uint16_t kNoHandle = 0xFFFF;
enum class Access : std::uint8_t { read = 0, write = 1, read_write = 2 };

Result open(OldProgram& p, std::string_view name, Access access);
Result create(OldProgram& p, std::string_view name);
// `count` bytes to or from the data segment at `offset`.
Result read(OldProgram& p, std::uint16_t handle, std::uint16_t offset, std::uint16_t count);
Result write(OldProgram& p, std::uint16_t handle, std::uint16_t offset, std::uint16_t count);
Result rewind(OldProgram& p, std::uint16_t handle);
void close(OldProgram& p, std::uint16_t handle);

} // namespace olderframework::files
