#include "framework/module/work_buffers.h"

#include <vector>

#include "framework/image/sys_parameter.h"

namespace framework::module {

std::uint16_t work_segment(Module& m) { return m.sys().word(sys::kBufferSegment); }
std::uint16_t read_buffer(Module& m) { return m.sys().word(sys::kReadBuffer); }
std::uint16_t write_buffer(Module& m) { return m.sys().word(sys::kWriteBuffer); }

std::uint32_t work_address(Module& m, std::uint16_t offset) { return (std::uint32_t{work_segment(m)} << 4) + offset; }

void fill_write_buffer(Module& m, std::uint16_t length, std::span<const std::uint8_t> pattern)
{
    m.machine().memory().fill_pattern(work_address(m, write_buffer(m)), length, pattern);
}

void clear_read_buffer(Module& m, std::uint16_t length)
{
    m.machine().memory().fill(work_address(m, read_buffer(m)), length, 0);
}

std::optional<Difference> compare_buffers(Module& m, std::uint16_t length)
{
    std::vector<std::uint8_t> written(length), read(length);
    machine::Memory& memory = m.machine().memory();
    memory.read_block(work_address(m, write_buffer(m)), written);
    memory.read_block(work_address(m, read_buffer(m)), read);
    for (std::uint16_t i = 0; i < length; ++i) {
        if (written[i] != read[i]) return Difference{i, written[i], read[i]};
    }
    return std::nullopt;
}

} // namespace framework::module
