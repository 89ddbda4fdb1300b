// The work buffers as the floppy sub-tests use them: the frame's (framework/module/work_buffers.h) and the
// write buffer's first word, which tells a buffer overwritten during a write.
#pragma once

#include <cstdint>

#include "framework/module/work_buffers.h"
#include "groups/floppy/floppy_state.h"

namespace groups::floppy {

using framework::module::clear_read_buffer;
using framework::module::compare_buffers;
using framework::module::Difference;
using framework::module::fill_write_buffer;
using framework::module::read_buffer;
using framework::module::work_segment;
using framework::module::write_buffer;

std::uint16_t write_buffer_word(Module& m);
void set_write_buffer_word(Module& m, std::uint16_t value);

} // namespace groups::floppy
