#include "fuzz/fat_walk.h"

#include <array>
#include <string>

#include "fuzz/fuzz_targets.h"
#include "machine/dos/fat.h"

namespace fuzz {

namespace {

// Bounds of the walk itself, so that one input stays well under the fuzzer's time-out and the fuzzer fast: a
// damaged volume may list thousands of entries whose chains all cross the same clusters, and each file opened
// by its path is looked up entry by entry, as DOS does, so the cost grows with the square of the entries listed.
// A few directory sectors' worth of entries reach every path of the code that more of them would.
constexpr int kDeepest = 8;
constexpr int kMostEntries = 128;
constexpr std::size_t kMostBytesRead = 256 << 10;

struct Walk {
    machine::FatVolume& volume;
    int entries = 0;
    std::size_t bytes_read = 0;

    void read_file(const std::string& path)
    {
        auto file = volume.open(path, machine::FileAccess::read);
        if (!file) return;
        std::array<std::uint8_t, 4096> chunk;
        while (bytes_read < kMostBytesRead) {
            const auto n = file->read(chunk);
            if (!n || *n == 0) break;
            if (*n > chunk.size()) broken("a read returned more than was asked for");
            bytes_read += *n;
        }
        if (file->position() > file->size()) broken("a read went past the end of the file");
        file->close();
    }

    void list(const std::string& directory, int depth)
    {
        machine::FindState state;
        constexpr std::uint8_t kAll = machine::fat_attribute::hidden | machine::fat_attribute::system |
                                      machine::fat_attribute::directory;
        for (auto found = volume.find_first(directory + "\\*.*", kAll, state); found && entries < kMostEntries;
             found = volume.find_next(state)) {
            ++entries;
            if (found->name == "." || found->name == "..") continue;
            const std::string path = directory + "\\" + found->name;
            if (found->attributes & machine::fat_attribute::directory) {
                if (depth < kDeepest) list(path, depth + 1);
            } else {
                read_file(path);
            }
        }
    }
};

} // namespace

void walk_volume(machine::BlockDevice& device)
{
    auto mounted = machine::FatVolume::mount(device);
    if (!mounted.volume) {
        expect_one_line(mounted.error);
        return;
    }
    machine::FatVolume& volume = *mounted.volume;
    Walk walk{volume};
    walk.list("", 0);
    volume.volume_label();
    const machine::FreeSpace before = volume.free_space();
    if (before.free_clusters > before.total_clusters) broken("more clusters free than the volume has");

    // Writing on what was found: the allocation must keep to the volume, whatever the FAT said.
    if (auto file = volume.create("\\FUZZ.TXT")) {
        std::array<std::uint8_t, 1500> bytes;
        bytes.fill(0x5A);
        file->write(bytes);
        file->close();
    }
    volume.make_directory("\\FUZZDIR");
    volume.remove("\\FUZZ.TXT");
    const machine::FreeSpace after = volume.free_space();
    if (after.free_clusters > after.total_clusters) broken("more clusters free than the volume has");
}

} // namespace fuzz
