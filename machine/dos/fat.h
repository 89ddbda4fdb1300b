// A FAT12 or FAT16 volume on a block device: the DOS file system of the machine's floppies and hard disks.
//
// Mounted from the boot sector's BPB, it offers what the INT 21h services need, in C++ terms: files opened,
// created, read, written, sought, truncated and closed (FatFile), deleted and renamed; directories made, removed
// and made current; attributes read and set; find first / next with wildcards and DOS's attribute rules; free
// space. Paths are drive-less, absolute ("\DIR\FILE.EXT") or relative to the current directory, with "." and
// "..". Time stamps come from `clock`, which the owner sets to read the machine's real-time clock.
//
// Nothing found on the disk is trusted: a damaged boot sector fails the mount with one line saying why, and a
// cluster chain that loops or leaves the volume fails the call that meets it with FatError::damaged, the reason
// in `damage()`. Only the FAT is kept in memory; after the medium changed or its FAT was rewritten by raw sector
// I/O, `reload()` reads it again (files still open keep the chains they had).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos/block_device.h"
#include "machine/dos/fat_bpb.h"
#include "machine/dos/fat_directory.h"
#include "machine/dos/fat_file.h"
#include "machine/dos/fat_name.h"
#include "machine/dos/fat_table.h"
#include "machine/dos/fat_types.h"

namespace machine {

enum class CreateMode {
    replace,  // an existing file is emptied (INT 21h AH=3Ch)
    new_only, // an existing name fails with FatError::exists (AH=5Bh)
};

// Where a find call is: small enough for the 21 reserved bytes of a DTA (with the drive), so the INT 21h layer
// can keep it in the program's memory as DOS does.
struct FindState {
    ShortName pattern{};
    std::uint8_t attributes = 0;
    std::uint16_t directory_cluster = 0; // 0: the root
    std::uint16_t next_index = 0;
    bool finished = false;
};

struct FoundEntry {
    std::string name; // "NAME.EXT", as the DTA gets it
    std::uint8_t attributes = 0;
    DosStamp stamp;
    std::uint32_t size = 0;
};

struct FreeSpace {
    std::uint32_t sectors_per_cluster = 0;
    std::uint32_t free_clusters = 0;
    std::uint32_t total_clusters = 0;
    std::uint32_t bytes_per_sector = 512;
};

class FatVolume {
public:
    struct MountResult {
        std::unique_ptr<FatVolume> volume;
        std::string error; // one line, when there is no volume
    };
    static MountResult mount(BlockDevice& device);

    FatVolume(const FatVolume&) = delete;
    FatVolume& operator=(const FatVolume&) = delete;

    FatType type() const { return layout_.type; }
    const VolumeLayout& layout() const { return layout_; }
    const BiosParameterBlock& bpb() const { return bpb_; }

    std::function<DosStamp()> clock = [] { return DosStamp{}; };

    FatResult<FatFile> open(std::string_view path, FileAccess access);
    // `attributes`: read-only, hidden, system, archive; the archive bit is always set.
    FatResult<FatFile> create(std::string_view path, std::uint8_t attributes = 0,
                              CreateMode mode = CreateMode::replace);
    FatError remove(std::string_view path);
    // Within a directory or, for a file, into another one of the volume.
    FatError rename(std::string_view from, std::string_view to);

    FatError make_directory(std::string_view path);
    FatError remove_directory(std::string_view path);
    FatError change_directory(std::string_view path);
    std::string current_directory() const; // "\" or "\DIR\SUB"

    FatResult<std::uint8_t> attributes(std::string_view path);
    // Read-only, hidden, system and archive change; the directory and label bits must stay as they are.
    FatError set_attributes(std::string_view path, std::uint8_t attributes);

    // `path` ends in a pattern ("\DIR\*.COM"); `attributes` is DOS's search mask: normal files always, hidden,
    // system and directories when asked for; the mask 08h alone finds only the volume label.
    FatResult<FoundEntry> find_first(std::string_view path, std::uint8_t attributes, FindState& state);
    FatResult<FoundEntry> find_next(FindState& state);

    FreeSpace free_space() const;
    // The root directory's label entry, trailing spaces cut.
    std::optional<std::string> volume_label();
    FatError set_volume_label(std::string_view label);

    // Keeps the cluster holding sector `lba` out of every file from now on (FF7h / FFF7h). A sector outside the
    // data area or in a cluster a file uses: access_denied.
    FatError mark_bad(std::uint32_t lba);
    std::uint32_t bad_clusters() const { return table_.bad_clusters(); }
    FatError reload() { return table_.load(); }

    // What was found broken when a call last returned FatError::damaged.
    const std::string& damage() const { return damage_; }

private:
    friend class FatFile;

    struct Located {
        Directory directory;
        std::uint32_t index;
        DirEntry entry;
    };
    // The directory `path` leads to, and the name at its end.
    struct Parent {
        Directory directory;
        ShortName name;
    };

    FatVolume(BlockDevice& device, const BiosParameterBlock& bpb, const VolumeLayout& layout);

    DosStamp now() const;
    // The directory reached by the first `count` components of an absolute path.
    FatResult<Directory> walk(const std::vector<ShortName>& components, std::size_t count);
    FatResult<Directory> directory_by_cluster(std::uint32_t first_cluster);
    FatResult<Parent> parent_of(const std::vector<ShortName>& components);
    FatResult<Located> locate(const std::vector<ShortName>& components);
    FatResult<Located> locate(std::string_view path);
    // The file's chain, checked against its size.
    FatResult<std::vector<std::uint32_t>> chain_of(const DirEntry& entry);
    // A free cluster linked after `previous` (0: none), its sectors zeroed.
    FatResult<std::uint32_t> new_zeroed_cluster(std::uint32_t previous);
    // A free entry of `directory`, growing a subdirectory by a cluster when it is full.
    FatResult<std::uint32_t> make_room(Directory& directory);
    FatResult<std::uint32_t> find_label(Directory& root);
    // Writes the FAT after a call's other writes went well; after one failed, drops its FAT changes instead.
    FatError finish(FatError error);

    BlockDevice& device_;
    BiosParameterBlock bpb_;
    VolumeLayout layout_;
    std::string damage_;
    FatTable table_;
    std::vector<ShortName> current_;
};

} // namespace machine
