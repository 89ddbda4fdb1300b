#include "machine/core/cpu.h"

#include "machine/core/memory.h"

namespace machine {

std::uint32_t Cpu::descriptor_base(Memory& memory, std::uint16_t selector) const
{
    const std::uint32_t d = gdtr.base + (selector & 0xFFF8u);
    return memory.read16(d + 2) | static_cast<std::uint32_t>(memory.read8(d + 4)) << 16 |
           static_cast<std::uint32_t>(memory.read8(d + 7)) << 24;
}

std::uint32_t Cpu::descriptor_limit(Memory& memory, std::uint16_t selector) const
{
    const std::uint32_t d = gdtr.base + (selector & 0xFFF8u);
    std::uint32_t limit = memory.read16(d) | static_cast<std::uint32_t>(memory.read8(d + 6) & 0x0F) << 16;
    if (memory.read8(d + 6) & 0x80) limit = limit << 12 | 0xFFF; // 4 KB granularity
    return limit;
}

} // namespace machine
