// The disk side of the DOS layer: the floppy drives as block devices over the BIOS (INT 13H), and the guard that
// turns a failed sector transfer into DOS's critical-error call (INT 24H) and does what its handler answers.
//
// `BiosFloppy` reads and writes through the transfer buffer in low memory with INT 13H AH=02h/03h, one track at
// most per call, so the drive's timing, the media state and the profile's fault rules apply to DOS as they do to
// a program's own raw I/O. A failed transfer is tried three times with a diskette reset between; a media-changed
// status (06h) only notes the change and tries again. The geometry comes from the boot sector's BPB, as DOS takes
// it: `probe()` reads it before the volume is mounted.
//
// A read takes the rest of its track along in the one call (the file system asks cluster by cluster, DOS read
// the run of a file in one go), and the next reads of the same DOS call are served from the buffer. A read ahead
// that fails is not an error: the sectors asked for are read again alone. The buffer is forgotten at every write
// and at the start of every DOS call (`drop_read_ahead`), so a program's own raw I/O between calls is always seen.
//
// `GuardedDevice` sits between a volume and its device: when the device fails a transfer, the critical-error
// handler hears of it (drive, read or write, the area of the volume, the error code) and answers ignore (the
// transfer counts as done), retry, fail or abort (the transfer fails; the DOS call decides what follows).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "machine/dos/block_device.h"
#include "machine/dos/fat_bpb.h"

namespace machine {
class Core;
}

namespace machine::dos {

// INT 24H's error codes (DI low byte).
namespace critical_code {
inline constexpr std::uint8_t write_protect = 0x00;
inline constexpr std::uint8_t unknown_unit = 0x01;
inline constexpr std::uint8_t not_ready = 0x02;
inline constexpr std::uint8_t unknown_command = 0x03;
inline constexpr std::uint8_t crc = 0x04;
inline constexpr std::uint8_t seek = 0x06;
inline constexpr std::uint8_t unknown_media = 0x07;
inline constexpr std::uint8_t sector_not_found = 0x08;
inline constexpr std::uint8_t out_of_paper = 0x09;
inline constexpr std::uint8_t write_fault = 0x0A;
inline constexpr std::uint8_t read_fault = 0x0B;
inline constexpr std::uint8_t general_failure = 0x0C;
} // namespace critical_code

// What DOS tells INT 24H about a failed transfer.
struct CriticalError {
    std::uint8_t drive = 0;  // 0 = A
    bool write = false;
    std::uint8_t area = 3;   // 0 boot sector, 1 FAT, 2 directory, 3 data
    std::uint8_t code = critical_code::general_failure;
    bool character_device = false; // a printer or the console rather than a disk
};

enum class CriticalAnswer : std::uint8_t { ignore = 0, retry = 1, abort = 2, fail = 3 };

// The INT 24H code for a diskette status (AH of INT 13H).
std::uint8_t critical_code_for_diskette(std::uint8_t status);
// The INT 24H code for a failed transfer of any block device.
std::uint8_t critical_code_for(BlockStatus status, bool write);
// The DOS error a call returns when a transfer failed for good.
std::uint16_t dos_error_for(BlockStatus status);

class BiosFloppy : public BlockDevice {
public:
    BiosFloppy(Core& machine, std::uint8_t unit);

    // Reads the boot sector and takes the geometry from its BPB. A boot sector whose BPB names no floppy
    // geometry fails as an unknown medium (last_status() 0Ch).
    BlockStatus probe();

    std::uint32_t sector_count() const override { return sectors_; }
    BlockStatus read(std::uint32_t lba, std::span<std::uint8_t> data) override;
    BlockStatus write(std::uint32_t lba, std::span<const std::uint8_t> data) override;

    // The status of the last transfer that failed, for the critical-error code.
    std::uint8_t last_status() const { return last_status_; }
    // Whether a transfer met the media-changed status since the last call; clears the note.
    bool take_changed();
    // The drive's change line as INT 13H AH=16h reports it (a drive without one never reports a change).
    bool change_line_active();
    // Writes are read back (INT 13H AH=04h) when set, as AH=2Eh asks.
    bool verify = false;
    void drop_read_ahead() { ahead_count_ = 0; }

private:
    BlockStatus transfer(std::uint32_t lba, std::uint32_t count, bool write);
    std::uint8_t call_bios(std::uint8_t function, std::uint32_t lba, std::uint32_t count);

    Core& core_;
    std::uint8_t unit_;
    std::uint16_t sectors_per_track_ = 18;
    std::uint16_t heads_ = 2;
    std::uint32_t sectors_ = 1; // until the BPB is read, only the boot sector is known
    std::uint8_t last_status_ = 0;
    bool changed_ = false;
    std::uint32_t ahead_first_ = 0; // the sectors the transfer buffer holds from the last read
    std::uint32_t ahead_count_ = 0;
};

class GuardedDevice : public BlockDevice {
public:
    using Handler = std::function<CriticalAnswer(const CriticalError&)>;
    // The INT 24H code of the device's last failure.
    using CodeOf = std::function<std::uint8_t(BlockStatus, bool write)>;

    GuardedDevice(BlockDevice& device, std::uint8_t drive, Handler handler, CodeOf code_of);

    // The volume's layout, so a failure can name its area.
    void set_layout(const VolumeLayout* layout) { layout_ = layout; }

    std::uint32_t sector_count() const override { return device_.sector_count(); }
    BlockStatus read(std::uint32_t lba, std::span<std::uint8_t> data) override;
    BlockStatus write(std::uint32_t lba, std::span<const std::uint8_t> data) override;

    // Runs `op` (a transfer at `lba` of the device, or a step like reading the boot sector) under the guard.
    BlockStatus guard(std::uint32_t lba, bool write, const std::function<BlockStatus()>& op);

    // The handler's answer to the last failure that it was asked about.
    std::optional<CriticalAnswer> last_answer() const { return last_answer_; }

private:
    std::uint8_t area_of(std::uint32_t lba) const;

    BlockDevice& device_;
    std::uint8_t drive_;
    Handler handler_;
    CodeOf code_of_;
    const VolumeLayout* layout_ = nullptr;
    std::optional<CriticalAnswer> last_answer_;
};

} // namespace machine::dos
