// The INT 21H calls that take a path and no handle: directories (39h, 3Ah, 3Bh, 47h), delete (41h), attributes
// (43h), rename (56h), free space (36h), and find first / next (4Eh, 4Fh).
//
// Find keeps its place where DOS keeps it, in the program's transfer area: the 21 reserved bytes hold the drive
// letter, the search pattern and attributes, the directory's cluster and the next entry's index, so a program
// may run several searches with several transfer areas, or save one and go on later. The found entry follows:
//   15h attributes  16h time  18h date  1Ah size (double word)  1Eh name, ASCIIZ (13 bytes)
#pragma once

#include <cstdint>

#include "machine/core/registers.h"
#include "machine/dos/fat.h"

namespace machine::dos {

class DosKernel;

// Offsets in a find call's transfer area.
namespace find_area {
inline constexpr std::uint16_t kDrive = 0x00;       // the drive letter
inline constexpr std::uint16_t kPattern = 0x01;     // 11 bytes
inline constexpr std::uint16_t kAttributes = 0x0C;  // the search mask
inline constexpr std::uint16_t kNextIndex = 0x0D;   // word
inline constexpr std::uint16_t kCluster = 0x0F;     // word: the directory's first cluster, 0 for the root
inline constexpr std::uint16_t kFinished = 0x11;
inline constexpr std::uint16_t kFoundAttributes = 0x15;
inline constexpr std::uint16_t kTime = 0x16;
inline constexpr std::uint16_t kDate = 0x18;
inline constexpr std::uint16_t kSize = 0x1A;
inline constexpr std::uint16_t kName = 0x1E;
} // namespace find_area

class DirectoryCalls {
public:
    explicit DirectoryCalls(DosKernel& kernel) : kernel_(kernel) {}

    void make_directory(Registers& r);    // 39h
    void remove_directory(Registers& r);  // 3Ah
    void change_directory(Registers& r);  // 3Bh
    void current_directory(Registers& r); // 47h
    void remove(Registers& r);            // 41h
    void attributes(Registers& r);        // 43h
    void rename(Registers& r);            // 56h
    void free_space(Registers& r);        // 36h
    void find_first(Registers& r);        // 4Eh
    void find_next(Registers& r);         // 4Fh

private:
    // Runs `op` on the volume of the path at DS:DX, with the DOS error on failure.
    template <class Op>
    void on_path(Registers& r, Op op);
    void store_found(const FindState& state, std::uint8_t drive, const FoundEntry& found);

    DosKernel& kernel_;
};

} // namespace machine::dos
