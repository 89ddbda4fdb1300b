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

constexpr Named<std::uint8_t> kFloppyDrives[] = {{"A", 0}, {"B", 1}};

Fault read_floppy_bad_sector(ProfileReader& t)
{
    FloppyBadSectorFault f;
    t.choice("drive", f.drive, kFloppyDrives, Need::Required);
    t.integer("cylinder", f.cylinder, 0, 0xFF, Need::Required);
    t.integer("head", f.head, 0, 1, Need::Required);
    t.integer("sector", f.sector, 1, 0xFF, Need::Required);
    t.integer("status", f.status, 1, 0xFF, Need::Required);
    t.integer("times", f.times, 0, 0xFFFF, Need::Required);
    return f;
}

Fault read_floppy_seek_error(ProfileReader& t)
{
    FloppySeekErrorFault f;
    t.choice("drive", f.drive, kFloppyDrives, Need::Required);
    t.integer("cylinder", f.cylinder, 0, 0xFF, Need::Required);
    t.integer("times", f.times, 0, 0xFFFF, Need::Required);
    return f;
}

Fault read_floppy_write_fault(ProfileReader& t)
{
    FloppyWriteFault f;
    t.choice("drive", f.drive, kFloppyDrives, Need::Required);
    t.integer("times", f.times, 0, 0xFFFF, Need::Required);
    return f;
}

constexpr Named<ReadKind> kFaultKinds[] = {
    {"memory.stuck_bit", read_stuck_bit},
    {"floppy.bad_sector", read_floppy_bad_sector},
    {"floppy.seek_error", read_floppy_seek_error},
    {"floppy.write_fault", read_floppy_write_fault},
};

} // namespace

Fault read_fault(ProfileReader& table)
{
    ReadKind read_kind = nullptr;
    table.choice("kind", read_kind, kFaultKinds, Need::Required);
    return read_kind(table);
}

} // namespace machine
