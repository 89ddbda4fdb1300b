// The two transfer buffers of the work segment as the disk sub-tests use them: the write buffer at the
// segment's start, the read buffer 32 KB on (the offsets SYS_PARAMATER holds). The work segment starts on a
// 64 KB boundary, so a track of either buffer never crosses a DMA page.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "framework/module/module.h"

namespace framework::module {

std::uint16_t work_segment(Module& m);
std::uint16_t read_buffer(Module& m);
std::uint16_t write_buffer(Module& m);
// The physical address of `offset` in the work segment.
std::uint32_t work_address(Module& m, std::uint16_t offset);

void fill_write_buffer(Module& m, std::uint16_t length, std::span<const std::uint8_t> pattern);
void clear_read_buffer(Module& m, std::uint16_t length);
// The first offset where the buffers differ over `length`, with the written and the read byte there.
struct Difference {
    std::uint16_t offset;
    std::uint8_t written;
    std::uint8_t read;
};
std::optional<Difference> compare_buffers(Module& m, std::uint16_t length);

} // namespace framework::module
