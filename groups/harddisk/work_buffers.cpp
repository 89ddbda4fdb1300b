/*
 * Lays caller-supplied bytes unchanged into the module's write buffer in the machine's memory.
 */
#include "groups/harddisk/work_buffers.h"

namespace groups::harddisk {

void put_write_buffer(Module& m, std::uint16_t offset, std::span<const std::uint8_t> bytes)
{
    // The sum is cut to 16 bits: F000h + 2000h becomes 1000h.
    m.machine().memory().write_block(work_address(m, static_cast<std::uint16_t>(write_buffer(m) + offset)), bytes);
}

} // namespace groups::harddisk
