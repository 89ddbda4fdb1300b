// The data write to E0000h-FFFFFh of the forms that have it: 7FFFh zero words from E000:0000 and from
// F000:0000, nothing read back. Whether RAM the running system needs lies there is the machine's memory map's
// affair; ROM and the open bus take nothing.
#include "groups/memory/group_routines.h"
#include "groups/memory/subtests.h"

namespace groups::memory {

void upper_memory_write(State& s)
{
    machine::Machine& m = s.module.machine();
    s.module.set_continue(kGroupEnd);
    s.module.set_retry(kGroupEnd);
    constexpr std::uint32_t kWordBytes = 2 * 0x7FFF;
    for (const std::uint16_t segment : {std::uint16_t{0xE000}, std::uint16_t{0xF000}})
        m.memory().fill(m.address(segment, 0, kWordBytes), kWordBytes, 0x00);
    end_group(s.module);
}

} // namespace groups::memory
