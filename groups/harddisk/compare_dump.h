// `compare_hdd_buffers` and the data-compare dump: the write and the read buffer compared over a length, and
// at a difference the pages of the read data in hex, one 512-byte sector a page, until the operator ends them.
#pragma once

#include <cstdint>

#include "groups/harddisk/harddisk_state.h"

namespace groups::harddisk {

// Returns when the buffers agree over `length`. At the first difference: the failing sector (its 512-byte
// block within the compared bytes, counted from 1), status FFh with the written and the read byte, no retry
// left; with "Data compare error dump" answered 2 the dump; then the error stub.
void compare_or_fail(Module& m, std::uint16_t length);
// The dump of the read data from the request's first sector, `offset` the first difference.
void dump_read_data(Module& m, std::uint16_t offset);

} // namespace groups::harddisk
