// The drives DOS knows by letter, A to E: A and B are the floppy drives the machine has (through the BIOS), C
// and D whatever block device is attached for them (a hard disk's DOS partition), E none.
//
// A drive mounts its FAT volume at its first use. Before each later use a floppy drive asks the BIOS for its
// change line (INT 13H AH=16h) and looks at what the transfers saw (status 06h): after a change, or after a
// disk reset (AH=0Dh), the volume is mounted afresh, or only its FAT read again while files are open on it. Every
// transfer passes the critical-error guard, so a failing sector reaches INT 24H. The current directory of each
// drive is kept across a remount when the new medium has it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "machine/dos/dos_disk.h"
#include "machine/dos/fat.h"

namespace machine {
class Core;
}

namespace machine::dos {

inline constexpr std::uint8_t kDriveCount = 5; // A to E

// A path split at its drive: the drive (0 = A) and the drive-less rest.
struct DrivePath {
    std::uint8_t drive = 0;
    std::string_view path;
};
// `current` for a path without a drive; nothing when the path names a drive letter out of A-Z.
std::optional<DrivePath> split_drive(std::string_view path, std::uint8_t current);

struct VolumeResult {
    FatVolume* volume = nullptr;
    std::uint16_t error = 0; // the DOS error when there is no volume
};

// A path a program gave, found on its drive: the volume and the drive-less rest, or the DOS error.
struct LocatedPath {
    FatVolume* volume = nullptr;
    std::uint8_t drive = 0;
    std::string path{};
    std::uint16_t error = 0;
};

class DosDrives {
public:
    // `floppies`: which of the board's floppy drives 0 and 1 are fitted.
    DosDrives(Core& machine, std::array<bool, 2> floppies, GuardedDevice::Handler critical,
              std::function<DosStamp()> clock);
    ~DosDrives();

    // Drives A and B from the machine's floppy drives; drives C on lose whatever was attached.
    void reset();
    // `device` serves as drive `drive` (2 = C) from now on; it must outlive the DOS layer.
    void attach(std::uint8_t drive, BlockDevice& device);

    bool exists(std::uint8_t drive) const;
    // The drive's volume, mounted or looked at again as needed.
    VolumeResult volume(std::uint8_t drive);
    // The drive's sectors for INT 25H/26H, behind the critical-error guard (the medium looked at as for a file
    // call); nothing when the drive is not there or its medium cannot be read.
    BlockDevice* sectors(std::uint8_t drive);
    // AH=0Dh: every medium is looked at again at its next use.
    void reset_media();
    void set_verify(bool on);
    // A DOS call starts: what the floppies read ahead before may be stale.
    void drop_read_ahead();

    // Files open on the drive keep its volume mounted through a medium change.
    void file_opened(std::uint8_t drive) { ++drives_.at(drive).open_files; }
    void file_closed(std::uint8_t drive);

    // The volume a path (with or without its drive) lies on; a drive that is not there is a path not found.
    LocatedPath locate(std::string_view path, std::uint8_t current_drive);

    // "A:\DIR\NAME.EXT": the path in the form DOS stores it (upper case, from the root, "." and ".." gone).
    std::optional<std::string> full_path(std::uint8_t drive, std::string_view drive_less_path);

private:
    struct Drive {
        std::unique_ptr<BiosFloppy> floppy;
        BlockDevice* device = nullptr;
        std::unique_ptr<GuardedDevice> guard;
        std::unique_ptr<FatVolume> volume;
        bool look_again = false;
        int open_files = 0;
        std::string directory = "\\";
    };

    std::uint16_t mount(Drive& d);
    bool medium_changed(Drive& d);
    void make_guard(Drive& d, std::uint8_t drive);

    Core& core_;
    std::array<bool, 2> floppies_;
    GuardedDevice::Handler critical_;
    std::function<DosStamp()> clock_;
    std::array<Drive, kDriveCount> drives_;
};

} // namespace machine::dos
