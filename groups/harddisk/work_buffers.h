// The work buffers as the hard disk sub-tests use them: the frame's (framework/module/work_buffers.h), and
// bytes laid into the write buffer as they are.
#pragma once

#include <cstdint>
#include <span>

#include "framework/module/work_buffers.h"
#include "groups/harddisk/harddisk_state.h"

namespace groups::harddisk {

using framework::module::clear_read_buffer;
using framework::module::compare_buffers;
using framework::module::Difference;
using framework::module::fill_write_buffer;
using framework::module::read_buffer;
using framework::module::work_address;
using framework::module::work_segment;
using framework::module::write_buffer;

// `bytes` into the write buffer from `offset` on.
void put_write_buffer(Module& m, std::uint16_t offset, std::span<const std::uint8_t> bytes);

} // namespace groups::harddisk
