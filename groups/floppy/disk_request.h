// The module's requests at the diskette BIOS (INT 13H) and the retry rule every read and write goes through.
#pragma once

#include <cstdint>

#include "groups/floppy/floppy_state.h"
#include "groups/floppy/floppy_variant.h"

namespace groups::floppy {

// Sets the request of the current position: function, first sector, count and buffer (track, head and drive
// stay as the position has them).
void set_request(Module& m, std::uint8_t function, std::uint8_t sector, std::uint8_t count, std::uint16_t buffer);
// The request in the variables, through INT 13H. A request on drive B (on every drive where the form says so)
// gets the current drive's sectors per track and format gap in the diskette parameter table for the call.
// Anything but a reset leaves its BIOS status in the module's status and in SYS_PARAMATER. Returns the status.
std::uint8_t execute(Module& m, const FloppyVariant& v, std::uint8_t function);
// INT 13H AH=17h for `drive` with the type of its medium in the record.
std::uint8_t set_media_type(Module& m, std::uint8_t drive);
// The media type call repeated while the drive answers 06h, up to the change-wait limit; the last status.
std::uint8_t set_media_type_settled(Module& m, std::uint8_t drive);

// The request under the retry rule of the diskette steps (diskette_request.h): returns when it succeeded at the
// first try. A success after retries is reported as a retry record with the first failure's status and goes on
// at `after`; a failure with no retry left is a hard error that goes on at `next` (Continue).
void request_with_retry(Module& m, const FloppyVariant& v, std::uint8_t function, Point after, Point next);

} // namespace groups::floppy
