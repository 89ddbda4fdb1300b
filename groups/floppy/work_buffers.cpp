#include "groups/floppy/work_buffers.h"

#include <vector>

#include "framework/image/sys_parameter.h"

namespace groups::floppy {

namespace sys = framework::sys;

namespace {

std::uint32_t linear(Module& m, std::uint16_t offset) { return (std::uint32_t{work_segment(m)} << 4) + offset; }

} // namespace

std::uint16_t work_segment(Module& m) { return m.sys().word(sys::kBufferSegment); }
std::uint16_t read_buffer(Module& m) { return m.sys().word(sys::kReadBuffer); }
std::uint16_t write_buffer(Module& m) { return m.sys().word(sys::kWriteBuffer); }

void fill_write_buffer(Module& m, std::uint16_t length, std::span<const std::uint8_t> pattern)
{
    m.machine().memory().fill_pattern(linear(m, write_buffer(m)), length, pattern);
}

void clear_read_buffer(Module& m, std::uint16_t length) { m.machine().memory().fill(linear(m, read_buffer(m)), length, 0); }

std::optional<Difference> compare_buffers(Module& m, std::uint16_t length)
{
    std::vector<std::uint8_t> written(length), read(length);
    machine::Memory& memory = m.machine().memory();
    memory.read_block(linear(m, write_buffer(m)), written);
    memory.read_block(linear(m, read_buffer(m)), read);
    for (std::uint16_t i = 0; i < length; ++i) {
        if (written[i] != read[i]) return Difference{i, written[i], read[i]};
    }
    return std::nullopt;
}

std::uint16_t write_buffer_word(Module& m) { return m.machine().memory().read16(linear(m, write_buffer(m))); }

void set_write_buffer_word(Module& m, std::uint16_t value)
{
    m.machine().memory().write16(linear(m, write_buffer(m)), value);
}

} // namespace groups::floppy
