#include "machine/profile/fault.h"

#include "machine/profile/profile_reader.h"

namespace machine {
namespace {

using ReadKind = Fault (*)(ProfileReader&);

Fault read_stuck_bit(ProfileReader& t)
{
    StuckBitFault f;
    t.integer("address", f.address, 0, 0xFFFF'FFFF, Need::Required);
    t.integer("bit", f.bit, 0, 7, Need::Required);
    t.integer("value", f.value, 0, 1, Need::Required);
    return f;
}

Fault read_memory_alias(ProfileReader& t)
{
    MemoryAliasFault f;
    t.integer("address", f.address, 0, 0xFFFF'FFFF, Need::Required);
    t.integer("length", f.length, 0, 0xFFFF'FFFF, Need::Required);
    t.integer("alias_of", f.alias_of, 0, 0xFFFF'FFFF, Need::Required);
    return f;
}

Fault read_parity_error(ProfileReader& t)
{
    ParityErrorFault f;
    t.integer("address", f.address, 0, 0xFFFF'FFFF, Need::Required);
    return f;
}

// The kinds that name nothing but themselves.
template <class Kind>
Fault read_plain_fault(ProfileReader&)
{
    return Kind{};
}

constexpr Named<std::uint8_t> kFloppyDrives[] = {{"A", 0}, {"B", 1}};

Fault read_floppy_bad_sector(ProfileReader& t)
{
    FloppyBadSectorFault f;
    t.choice("drive", f.drive, kFloppyDrives, Need::Required);
    t.integer("cylinder", f.cylinder, 0, 0xFF, Need::Required);
    t.integer("head", f.head, 0, 1, Need::Required);
    t.integer("sector", f.sector, 1, 0xFF, Need::Required);
    t.integer("status", f.status, 1, 0xFF, Need::Required);
    t.integer("times", f.times, 0, 0xFFFF, Need::Optional);
    return f;
}

Fault read_floppy_seek_error(ProfileReader& t)
{
    FloppySeekErrorFault f;
    t.choice("drive", f.drive, kFloppyDrives, Need::Required);
    t.integer("cylinder", f.cylinder, 0, 0xFF, Need::Required);
    t.integer("times", f.times, 0, 0xFFFF, Need::Optional);
    return f;
}

Fault read_floppy_write_fault(ProfileReader& t)
{
    FloppyWriteFault f;
    t.choice("drive", f.drive, kFloppyDrives, Need::Required);
    t.integer("times", f.times, 0, 0xFFFF, Need::Optional);
    return f;
}

constexpr Named<std::uint8_t> kHardDisks[] = {{"C", 0}, {"D", 1}};

// The failures a sector can have, named as the fixed-disk BIOS status they end with.
constexpr Named<std::uint8_t> kHardDiskSectorStatuses[] = {
    {"address_mark", 0x02}, {"not_found", 0x04}, {"bad_sector", 0x0A},
    {"bad_track", 0x0B},    {"ecc", 0x10},       {"corrected", 0x11},
};

Fault read_hard_disk_bad_sector(ProfileReader& t)
{
    HardDiskBadSectorFault f;
    t.choice("drive", f.drive, kHardDisks, Need::Required);
    t.integer("cylinder", f.cylinder, 0, 4095, Need::Required);
    t.integer("head", f.head, 0, 15, Need::Required);
    t.integer("sector", f.sector, 1, 63, Need::Required);
    t.choice("status", f.status, kHardDiskSectorStatuses, Need::Required);
    t.integer("times", f.times, 0, 0xFFFF, Need::Optional);
    return f;
}

Fault read_hard_disk_seek_error(ProfileReader& t)
{
    HardDiskSeekErrorFault f;
    t.choice("drive", f.drive, kHardDisks, Need::Required);
    t.integer("cylinder", f.cylinder, 0, 4095, Need::Required);
    t.integer("times", f.times, 0, 0xFFFF, Need::Optional);
    return f;
}

Fault read_hard_disk_bad_track(ProfileReader& t)
{
    HardDiskBadTrackFault f;
    t.choice("drive", f.drive, kHardDisks, Need::Required);
    t.integer("cylinder", f.cylinder, 0, 4095, Need::Required);
    t.integer("head", f.head, 0, 15, Need::Required);
    t.integer("times", f.times, 0, 0xFFFF, Need::Optional);
    return f;
}

Fault read_hard_disk_alias(ProfileReader& t)
{
    HardDiskAliasFault f;
    t.choice("drive", f.drive, kHardDisks, Need::Required);
    t.integer("cylinder", f.cylinder, 0, 4095, Need::Required);
    t.integer("alias_of", f.alias_of, 0, 4095, Need::Required);
    return f;
}

// A sector's delay stays within the BIOS's wait for one sector.
Fault read_hard_disk_slow_access(ProfileReader& t)
{
    HardDiskSlowAccessFault f;
    t.choice("drive", f.drive, kHardDisks, Need::Required);
    t.integer("delay_ms", f.delay_ms, 1, 5000, Need::Required);
    t.integer("times", f.times, 0, 0xFFFF, Need::Optional);
    return f;
}

// The kinds that name only a drive and a count.
template <class Kind>
Fault read_hard_disk_drive_fault(ProfileReader& t)
{
    Kind f;
    t.choice("drive", f.drive, kHardDisks, Need::Required);
    t.integer("times", f.times, 0, 0xFFFF, Need::Optional);
    return f;
}

constexpr Named<ReadKind> kFaultKinds[] = {
    {"memory.stuck_bit", read_stuck_bit},
    {"floppy.bad_sector", read_floppy_bad_sector},
    {"floppy.seek_error", read_floppy_seek_error},
    {"floppy.write_fault", read_floppy_write_fault},
    {"hard_disk.bad_sector", read_hard_disk_bad_sector},
    {"hard_disk.seek_error", read_hard_disk_seek_error},
    {"hard_disk.not_ready", read_hard_disk_drive_fault<HardDiskNotReadyFault>},
    {"hard_disk.write_fault", read_hard_disk_drive_fault<HardDiskWriteFault>},
    {"hard_disk.time_out", read_hard_disk_drive_fault<HardDiskTimeOutFault>},
    {"hard_disk.bad_track", read_hard_disk_bad_track},
    {"hard_disk.alias", read_hard_disk_alias},
    {"hard_disk.slow_access", read_hard_disk_slow_access},
    {"memory.alias", read_memory_alias},
    {"memory.parity_error", read_parity_error},
    {"bios.protected_mode_refused", read_plain_fault<ProtectedModeRefusedFault>},
    {"cache.no_speed_up", read_plain_fault<CacheNoSpeedUpFault>},
    {"cache.disconnected", read_plain_fault<CacheDisconnectedFault>},
};

} // namespace

Fault read_fault(ProfileReader& table)
{
    ReadKind read_kind = nullptr;
    table.choice("kind", read_kind, kFaultKinds, Need::Required);
    return read_kind(table);
}

} // namespace machine
