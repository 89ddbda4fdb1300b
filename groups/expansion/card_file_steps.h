// The PC Card hard disk file test's steps, over the machine and MS-DOS alone: the existing file opened for
// reading and writing, a buffer written at its start or read from there, the file closed. Each step reports
// whether every MS-DOS call of it succeeded and, if not, the error the failing call returned; the handle of a
// step that failed after its open is closed again. A step that never comes back (a critical error whose handler
// goes elsewhere) has told its caller the handle it holds, for the caller to close.
#pragma once

#include <cstdint>
#include <functional>

namespace machine {
class Machine;
}

namespace groups::expansion {

// A far address in memory: segment and offset.
struct FarBuffer {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
};

struct FileOutcome {
    bool ok = true;
    std::uint16_t error = 0; // the MS-DOS error of the call that failed
};

inline constexpr std::uint16_t kNoHandle = 0xFFFF;
// Told the handle once the file is open, and kNoHandle once it is closed.
using HandleNote = std::function<void(std::uint16_t)>;

// INT 21H AX=3D42h (read/write, deny none) on the ASCIIZ name at `name`, AH=40h (or AH=3Fh) of `count` bytes
// from (into) `buffer`, AH=3Eh. A write or read that moves fewer bytes than asked fails too, with error 0.
FileOutcome write_file_start(machine::Machine& m, FarBuffer name, FarBuffer buffer, std::uint16_t count,
                             const HandleNote& note = {});
FileOutcome read_file_start(machine::Machine& m, FarBuffer name, FarBuffer buffer, std::uint16_t count,
                            const HandleNote& note = {});
// AH=3Eh on `handle`.
void close_file(machine::Machine& m, std::uint16_t handle);

} // namespace groups::expansion
