/*
 * Reads and sets the write buffer's first word directly in the machine's memory, working out its
 * address on each call.
 */
#include "groups/floppy/work_buffers.h"

namespace groups::floppy {

std::uint16_t write_buffer_word(Module& m)
{
    return m.machine().memory().read16(framework::module::work_address(m, write_buffer(m)));
}

void set_write_buffer_word(Module& m, std::uint16_t value)
{
    m.machine().memory().write16(framework::module::work_address(m, write_buffer(m)), value);
}

} // namespace groups::floppy
