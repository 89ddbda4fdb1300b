#include "machine/profile/fault.h"

#include <string>
#include <vector>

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

constexpr Named<std::uint8_t> kSerialPorts[] = {{"COM1", 0}, {"COM2", 1}, {"COM3", 2}};

Fault read_serial_no_cts(ProfileReader& t)
{
    SerialNoCtsFault f;
    t.choice("port", f.port, kSerialPorts, Need::Required);
    return f;
}

Fault read_serial_wrong_irq(ProfileReader& t)
{
    SerialWrongIrqFault f;
    t.choice("port", f.port, kSerialPorts, Need::Required);
    t.integer("irq", f.irq, 0, 15, Need::Required);
    return f;
}

Fault read_serial_peer_stops(ProfileReader& t)
{
    SerialPeerStopsFault f;
    t.choice("port", f.port, kSerialPorts, Need::Required);
    t.integer("after", f.after, 0, 0xFFFF'FFFF, Need::Required);
    return f;
}

Fault read_video_plane_stuck_bit(ProfileReader& t)
{
    VideoPlaneStuckBitFault f;
    t.integer("plane", f.plane, 0, 3, Need::Required);
    t.integer("address", f.address, 0, 0x7FFFF, Need::Required);
    t.integer("bit", f.bit, 0, 7, Need::Required);
    t.integer("value", f.value, 0, 1, Need::Required);
    return f;
}

Fault read_video_bank_stuck_bit(ProfileReader& t)
{
    VideoBankStuckBitFault f;
    t.integer("bank", f.bank, 0, 31, Need::Required);
    t.integer("address", f.address, 0, 0xFFFF, Need::Required);
    t.integer("bit", f.bit, 0, 7, Need::Required);
    t.integer("value", f.value, 0, 1, Need::Required);
    return f;
}

constexpr Named<std::uint8_t> kDacComponents[] = {{"red", 0}, {"green", 1}, {"blue", 2}};

Fault read_video_dac_stuck_bit(ProfileReader& t)
{
    VideoDacStuckBitFault f;
    t.integer("entry", f.entry, 0, 0xFF, Need::Required);
    t.choice("component", f.component, kDacComponents, Need::Required);
    t.integer("bit", f.bit, 0, 5, Need::Required);
    t.integer("value", f.value, 0, 1, Need::Required);
    return f;
}

constexpr Named<std::uint8_t> kPcCardSockets[] = {{"A", 0}, {"B", 1}};

using StuckKind = PcCardStuckLineFault::Kind;

// A wrap card line as its name: the kind in the high byte, the line's number in the low.
struct LineNames {
    std::vector<std::string> spellings;
    std::vector<Named<std::uint16_t>> names;

    LineNames()
    {
        const auto add = [this](std::string name, StuckKind kind, unsigned number) {
            spellings.push_back(std::move(name));
            codes.push_back(static_cast<std::uint16_t>(static_cast<unsigned>(kind) << 8 | number));
        };
        for (unsigned n = 0; n < 26; ++n) add("A" + std::to_string(n), StuckKind::Address, n);
        for (unsigned n = 0; n < 16; ++n) add("D" + std::to_string(n), StuckKind::Data, n);
        add("CE1", StuckKind::Ce1, 0);
        add("CE2", StuckKind::Ce2, 0);
        add("REG", StuckKind::Reg, 0);
        add("WAIT", StuckKind::Wait, 0);
        add("BSY", StuckKind::Busy, 0);
        add("BVD1", StuckKind::Bvd1, 0);
        // The spellings are complete before any view of them is taken.
        for (std::size_t i = 0; i < spellings.size(); ++i) names.push_back({spellings[i], codes[i]});
    }

private:
    std::vector<std::uint16_t> codes;
};

void read_pc_card_socket(ProfileReader& t, std::uint8_t& controller, std::uint8_t& socket)
{
    t.integer("controller", controller, 0, 1, Need::Required);
    t.choice("socket", socket, kPcCardSockets, Need::Required);
}

Fault read_pc_card_no_power(ProfileReader& t)
{
    PcCardNoPowerFault f;
    read_pc_card_socket(t, f.controller, f.socket);
    return f;
}

Fault read_pc_card_stuck_line(ProfileReader& t)
{
    static const LineNames lines;
    PcCardStuckLineFault f;
    read_pc_card_socket(t, f.controller, f.socket);
    std::uint16_t line = 0;
    t.choice("line", line, std::span<const Named<std::uint16_t>>(lines.names), Need::Required);
    f.kind = static_cast<StuckKind>(line >> 8);
    f.number = static_cast<std::uint8_t>(line & 0xFF);
    t.integer("value", f.value, 0, 1, Need::Required);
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
    {"serial.no_cts", read_serial_no_cts},
    {"serial.wrong_irq", read_serial_wrong_irq},
    {"serial.peer_stops", read_serial_peer_stops},
    {"video.plane_stuck_bit", read_video_plane_stuck_bit},
    {"video.bank_stuck_bit", read_video_bank_stuck_bit},
    {"video.dac_stuck_bit", read_video_dac_stuck_bit},
    {"pc_card.no_power", read_pc_card_no_power},
    {"pc_card.stuck_line", read_pc_card_stuck_line},
};

} // namespace

Fault read_fault(ProfileReader& table)
{
    ReadKind read_kind = nullptr;
    table.choice("kind", read_kind, kFaultKinds, Need::Required);
    return read_kind(table);
}

} // namespace machine
