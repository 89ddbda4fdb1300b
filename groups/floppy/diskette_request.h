// The floppy group's hardware steps, over the machine alone: a request at the diskette BIOS (INT 13H) with its
// status, and the retry rule of the disk tests. They stand below the test module frame and report nothing, so
// the programs without that frame (the file-log programs, the older framework) make the same requests; the
// module turns their outcome into its reports.
#pragma once

#include <cstdint>
#include <functional>

#include "machine/core/code_address.h"

namespace machine {
class Machine;
}

namespace groups::floppy {

inline constexpr std::uint8_t kDisketteReset = 0x00;

struct DisketteRequest {
    std::uint8_t function = 0; // 00h reset, 02h read, 03h write, 04h verify, 05h format
    std::uint8_t drive = 0;    // 0 = A
    std::uint8_t track = 0;
    std::uint8_t head = 0;
    std::uint8_t sector = 1;   // the first sector
    std::uint8_t count = 1;    // sectors
    machine::CodeAddress buffer{};
};

// The sectors-per-track and format-gap bytes (+4, +7) of the diskette parameter table at `table` for the length
// of one call, and the bytes put back after it.
struct TablePatch {
    machine::CodeAddress table{};
    std::uint8_t sectors = 0, gap = 0;
    std::uint8_t saved_sectors = 0, saved_gap = 0;
};

// One call; the BIOS status (AH).
std::uint8_t diskette_call(machine::Machine& m, const DisketteRequest& r, const TablePatch* patch = nullptr);
// INT 13H AH=00h for `drive` alone.
void reset_drive(machine::Machine& m, std::uint8_t drive);
// INT 13H AH=17h for `drive` with media type `type` (0 is taken as 1, as every form of the test does); the status.
std::uint8_t set_media_type(machine::Machine& m, std::uint8_t drive, std::uint8_t type);

// How a request under the retry rule went: the status of its last try (0: it succeeded), the status of its
// first failure, and whether it needed more than one try.
struct RetriedRequest {
    std::uint8_t status = 0;
    std::uint8_t first_failure = 0;
    bool retried = false;
};
// The request, and after a failure up to `retries` more tries, each after a reset (patched like the request)
// and the media type `type` set again. When the last try fails too, the drive is reset and its media type set
// once more, unpatched, before the failure is returned. `after_try` sees the status of every try.
RetriedRequest request_with_retries(machine::Machine& m, const DisketteRequest& r, std::uint8_t retries,
                                    std::uint8_t type, const TablePatch* patch = nullptr,
                                    const std::function<void(std::uint8_t status)>& after_try = {});

} // namespace groups::floppy
