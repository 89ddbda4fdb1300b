#include "machine/dos/dos_disk.h"

#include <algorithm>
#include <array>

#include "machine/core/core.h"
#include "machine/disk/floppy_drive.h"
#include "machine/dos/dos_layout.h"
#include "machine/dos/fat_types.h"

namespace machine::dos {

namespace {

constexpr int kAttempts = 3;
constexpr int kChangeRetries = 2;
constexpr std::uint8_t kRead = 0x02;
constexpr std::uint8_t kWrite = 0x03;
constexpr std::uint8_t kVerify = 0x04;
constexpr std::uint8_t kReset = 0x00;
constexpr std::uint8_t kChangeStatus = 0x16;

BlockStatus block_status_for(std::uint8_t status)
{
    switch (status) {
    case diskette_status::kOk: return BlockStatus::ok;
    case diskette_status::kWriteProtected: return BlockStatus::write_protected;
    case diskette_status::kTimeOut: return BlockStatus::not_ready;
    default: return BlockStatus::media_error;
    }
}

std::uint32_t transfer_address() { return static_cast<std::uint32_t>(kTransferSegment) << 4; }

} // namespace

std::uint8_t critical_code_for_diskette(std::uint8_t status)
{
    switch (status) {
    case diskette_status::kWriteProtected: return critical_code::write_protect;
    case diskette_status::kTimeOut: return critical_code::not_ready;
    case diskette_status::kSeekFailure: return critical_code::seek;
    case diskette_status::kCrcError: return critical_code::crc;
    case diskette_status::kSectorNotFound:
    case diskette_status::kAddressMarkNotFound: return critical_code::sector_not_found;
    case diskette_status::kBadCommand: return critical_code::unknown_command;
    case diskette_status::kMediaTypeUnsupported: return critical_code::unknown_media;
    default: return critical_code::general_failure;
    }
}

std::uint8_t critical_code_for(BlockStatus status, bool write)
{
    switch (status) {
    case BlockStatus::write_protected: return critical_code::write_protect;
    case BlockStatus::not_ready: return critical_code::not_ready;
    case BlockStatus::out_of_range: return critical_code::sector_not_found;
    default: return write ? critical_code::write_fault : critical_code::read_fault;
    }
}

std::uint16_t dos_error_for(BlockStatus status)
{
    switch (status) {
    case BlockStatus::ok: return 0;
    case BlockStatus::write_protected: return dos_error_code(FatError::write_protected);
    case BlockStatus::not_ready: return dos_error_code(FatError::not_ready);
    default: return dos_error_code(FatError::device_error);
    }
}

// --- BiosFloppy ---------------------------------------------------------------------------------------------------

BiosFloppy::BiosFloppy(Core& machine, std::uint8_t unit) : core_(machine), unit_(unit) {}

std::uint8_t BiosFloppy::call_bios(std::uint8_t function, std::uint32_t lba, std::uint32_t count)
{
    const std::uint32_t per_cylinder = std::uint32_t{sectors_per_track_} * heads_;
    const std::uint32_t cylinder = lba / per_cylinder;
    Registers r;
    r.ah = function;
    r.al = static_cast<std::uint8_t>(count);
    r.ch = static_cast<std::uint8_t>(cylinder);
    r.cl = static_cast<std::uint8_t>((lba % sectors_per_track_ + 1) | ((cylinder >> 8) << 6));
    r.dh = static_cast<std::uint8_t>(lba / sectors_per_track_ % heads_);
    r.dl = unit_;
    r.es = kTransferSegment;
    r.bx = 0;
    core_.interrupt(0x13, r);
    if (!r.cf()) return diskette_status::kOk;
    return r.ah ? r.ah : diskette_status::kControllerFailure;
}

BlockStatus BiosFloppy::transfer(std::uint32_t lba, std::uint32_t count, bool write)
{
    int failures = 0, changes = 0;
    for (;;) {
        std::uint8_t status = call_bios(write ? kWrite : kRead, lba, count);
        if (status == diskette_status::kOk && write && verify) status = call_bios(kVerify, lba, count);
        if (status == diskette_status::kOk) return BlockStatus::ok;
        if (status == diskette_status::kMediaChanged && changes++ < kChangeRetries) {
            changed_ = true;
            continue;
        }
        if (++failures >= kAttempts) {
            last_status_ = status;
            return block_status_for(status);
        }
        Registers r;
        r.ah = kReset;
        r.dl = unit_;
        core_.interrupt(0x13, r);
    }
}

BlockStatus BiosFloppy::read(std::uint32_t lba, std::span<std::uint8_t> data)
{
    if (!fits(lba, data.size())) return BlockStatus::out_of_range;
    std::uint32_t done = 0;
    const auto total = static_cast<std::uint32_t>(data.size() / kSectorSize);
    while (done < total) {
        const std::uint32_t at = lba + done;
        if (at < ahead_first_ || at >= ahead_first_ + ahead_count_) {
            const std::uint32_t track_left =
                std::min<std::uint32_t>(sectors_per_track_ - at % sectors_per_track_, kTransferSectors);
            const std::uint32_t asked = std::min(total - done, track_left);
            ahead_count_ = 0;
            if (asked < track_left && call_bios(kRead, at, track_left) == diskette_status::kOk) {
                ahead_first_ = at;
                ahead_count_ = track_left;
            } else {
                if (const BlockStatus s = transfer(at, asked, false); s != BlockStatus::ok) return s;
                ahead_first_ = at;
                ahead_count_ = asked;
            }
        }
        const std::uint32_t count = std::min(total - done, ahead_first_ + ahead_count_ - at);
        core_.memory().read_block(transfer_address() + (at - ahead_first_) * kSectorSize,
                                     data.subspan(done * kSectorSize, count * kSectorSize));
        done += count;
    }
    return BlockStatus::ok;
}

BlockStatus BiosFloppy::write(std::uint32_t lba, std::span<const std::uint8_t> data)
{
    if (!fits(lba, data.size())) return BlockStatus::out_of_range;
    std::uint32_t done = 0;
    const auto total = static_cast<std::uint32_t>(data.size() / kSectorSize);
    ahead_count_ = 0; // the buffer carries what is written
    while (done < total) {
        const std::uint32_t at = lba + done;
        const std::uint32_t count =
            std::min({total - done, sectors_per_track_ - at % sectors_per_track_, std::uint32_t{kTransferSectors}});
        core_.memory().write_block(transfer_address(), data.subspan(done * kSectorSize, count * kSectorSize));
        if (const BlockStatus s = transfer(at, count, true); s != BlockStatus::ok) return s;
        done += count;
    }
    return BlockStatus::ok;
}

BlockStatus BiosFloppy::probe()
{
    // The boot sector is cylinder 0, head 0, sector 1 in every geometry.
    ahead_count_ = 0;
    sectors_ = 1;
    sectors_per_track_ = 1;
    heads_ = 1;
    if (const BlockStatus s = transfer(0, 1, false); s != BlockStatus::ok) return s;
    std::array<std::uint8_t, kSectorSize> sector{};
    core_.memory().read_block(transfer_address(), sector);
    const BiosParameterBlock bpb = read_bpb(sector);
    // A floppy's BPB must name a geometry a floppy drive can have, or the sectors would be looked for elsewhere.
    const bool usable = bpb.sectors_per_track >= 8 && bpb.sectors_per_track <= 36 && bpb.heads >= 1 &&
                        bpb.heads <= 2 && bpb.total_sectors >= 320 &&
                        bpb.total_sectors <= 84u * bpb.heads * bpb.sectors_per_track;
    if (!usable) {
        last_status_ = diskette_status::kMediaTypeUnsupported;
        return BlockStatus::media_error;
    }
    sectors_per_track_ = bpb.sectors_per_track;
    heads_ = bpb.heads;
    sectors_ = bpb.total_sectors;
    return BlockStatus::ok;
}

bool BiosFloppy::take_changed()
{
    const bool was = changed_;
    changed_ = false;
    return was;
}

bool BiosFloppy::change_line_active()
{
    Registers r;
    r.ah = kChangeStatus;
    r.dl = unit_;
    core_.interrupt(0x13, r);
    return r.cf() && r.ah == diskette_status::kMediaChanged;
}

// --- GuardedDevice ------------------------------------------------------------------------------------------------

GuardedDevice::GuardedDevice(BlockDevice& device, std::uint8_t drive, Handler handler, CodeOf code_of)
    : device_(device), drive_(drive), handler_(std::move(handler)), code_of_(std::move(code_of))
{
}

std::uint8_t GuardedDevice::area_of(std::uint32_t lba) const
{
    // Before the volume is known its mount reads the boot sector and then the FAT.
    if (!layout_) return lba == 0 ? 0 : 1;
    if (lba < layout_->fat_start) return 0;
    if (lba < layout_->root_start) return 1;
    if (lba < layout_->data_start) return 2;
    return 3;
}

BlockStatus GuardedDevice::guard(std::uint32_t lba, bool write, const std::function<BlockStatus()>& op)
{
    for (;;) {
        const BlockStatus s = op();
        if (s == BlockStatus::ok || s == BlockStatus::out_of_range) return s;
        const CriticalError e{.drive = drive_, .write = write, .area = area_of(lba), .code = code_of_(s, write)};
        const CriticalAnswer answer = handler_(e);
        last_answer_ = answer;
        if (answer == CriticalAnswer::ignore) return BlockStatus::ok;
        if (answer != CriticalAnswer::retry) return s;
    }
}

BlockStatus GuardedDevice::read(std::uint32_t lba, std::span<std::uint8_t> data)
{
    return guard(lba, false, [&] { return device_.read(lba, data); });
}

BlockStatus GuardedDevice::write(std::uint32_t lba, std::span<const std::uint8_t> data)
{
    return guard(lba, true, [&] { return device_.write(lba, data); });
}

} // namespace machine::dos
