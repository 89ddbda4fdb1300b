// Where a machine keeps what outlives a run: the work folder and the files in it. Empty paths keep everything in
// memory (tests).
#pragma once

#include <filesystem>

namespace machine {

struct MachineFiles {
    std::filesystem::path work_dir;     // disk images the machine makes, CMOS contents
    std::filesystem::path printer_file; // what the printer prints; empty = kept in memory only
};

} // namespace machine
