// The module's requests at the fixed-disk BIOS and what follows each: the access-time check of the line test,
// the BIOS data area's last status and controller bytes, the detail status line and the data-request check
// (`execute_hdd_request`); the retry rule with its retry record (`handle_hdd_error_retry`); the failing-sector
// search; the status report and the error stub.
#pragma once

#include <cstdint>

#include "groups/harddisk/harddisk_state.h"
#include "groups/harddisk/harddisk_variant.h"

namespace groups::harddisk {

// Sets the request of the current position: function, first sector, count and buffer (cylinder, head and
// drive stay as the position has them), the transfer length 512 x count, the retries to the retry count, and
// the failing sector to the first one until a search or a compare finds another.
void set_request(Module& m, std::uint8_t function, std::uint8_t sector, std::uint8_t count, std::uint16_t buffer);
// The request in the variables through INT 13H, then its checks; its status, in the module and in
// SYS_PARAMATER, and the write and read data of its report. Returns the status.
std::uint8_t execute(Module& m, const HardDiskVariant& v);
// The request under the retry rule. Returns once it succeeded at its first try. A bad sector or bad track
// (0Ah, 0Bh) goes on at CONTINUE without a report. A success after retries is reported as a retry record with
// the first failure's status and goes on at `after`; a failure with no retry left, and an access-time error at
// once, is a hard error (a 10h or 04h first finds the failing sector) that goes on at CONTINUE.
void request_with_retry(Module& m, const HardDiskVariant& v, Point after);

// `report_hdd_status`: the current position and status through `tc_show_status`.
void report_status(Module& m);
// The error stub: the drive reset (INT 13H AH=0Dh), the status of the module reported with the failing
// request's function for the log, `tc_error_entry`.
[[noreturn]] void hdd_error(Module& m);
// The same for a request that a retry overcame: the first failure's status, with the retry mark.
[[noreturn]] void hdd_retry_record(Module& m);

} // namespace groups::harddisk
