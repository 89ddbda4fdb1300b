// One scratch file of this process for the targets whose parser reads a work-folder file by its path, as the
// machine does: the input is written to it whole before each run.
#pragma once

#include <filesystem>

#include "fuzz/fuzz_targets.h"

namespace fuzz {

// The file, holding `data`; the same path for every call of the process.
const std::filesystem::path& temp_file_holding(Input data, const char* suffix);

} // namespace fuzz
