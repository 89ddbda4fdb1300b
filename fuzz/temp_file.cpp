#include "fuzz/temp_file.h"

#include <fstream>
#include <map>
#include <string>

#include <unistd.h>

namespace fuzz {

namespace {

// The files of this process, removed when it ends (a fuzzer's run ends through exit).
struct TempFiles {
    std::map<std::string, std::filesystem::path> paths;
    ~TempFiles()
    {
        std::error_code ec;
        for (const auto& [suffix, path] : paths) std::filesystem::remove(path, ec);
    }
};

} // namespace

const std::filesystem::path& temp_file_holding(Input data, const char* suffix)
{
    static TempFiles files;
    auto [it, made] = files.paths.try_emplace(suffix);
    if (made) {
        // In memory where the host has a folder there: the parsers read a path, and a disk would be the slow part.
        std::error_code ec;
        const std::filesystem::path folder =
            std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
        it->second = folder / ("pcdiag-fuzz-" + std::to_string(::getpid()) + "-" + suffix);
    }
    std::ofstream out(it->second, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return it->second;
}

} // namespace fuzz
