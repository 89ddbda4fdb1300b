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

constexpr Named<ReadKind> kFaultKinds[] = {
    {"memory.stuck_bit", read_stuck_bit},
};

} // namespace

Fault read_fault(ProfileReader& table)
{
    ReadKind read_kind = nullptr;
    table.choice("kind", read_kind, kFaultKinds, Need::Required);
    return read_kind(table);
}

} // namespace machine
