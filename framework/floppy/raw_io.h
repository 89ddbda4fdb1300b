// The raw diskette transfer the floppy log and the media detection share: a `FloppyRequest` in SYS_PARAMATER,
// carried out through INT 13H with the diskette parameter table set for the drive's medium around the call.
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
}

namespace framework::floppy {

// Fields of the `FloppyRequest`.
inline constexpr std::uint16_t kDrive = 0, kFunction = 1, kCylinder = 2, kHead = 3, kSector = 4, kBuffer = 5,
                               kCount = 7, kStatus = 8, kNextSector = 9;
inline constexpr std::uint16_t kRequestSize = 10;
inline constexpr std::uint8_t kRead = 2, kWrite = 3;
inline constexpr std::uint8_t kDiskChanged = 0x06;

// The request's offset in SYS_PARAMATER: at the end of the program's request area.
std::uint16_t request_offset(const ModelProgram& p);

struct Request {
    std::uint8_t drive = 0;
    std::uint8_t function = kRead;
    std::uint8_t cylinder = 0;
    std::uint8_t head = 0;
    std::uint8_t sector = 1;
    std::uint16_t buffer = 0; // offset in the log segment
    std::uint8_t count = 1;
};
void set_request(ModelProgram& p, const Request& r);

// Keeps the diskette parameter table's pointer (INT 1EH) and its sectors-per-track and format-gap bytes.
void save_diskette_parameters(ModelProgram& p);
// Carries out the request; its status (0 success) and next sector land in the request. Returns the status.
std::uint8_t floppy_raw_io(ModelProgram& p);

// The segment that holds the error log and the transfer buffers: 1000h paragraphs below the work segment.
std::uint16_t log_segment(ModelProgram& p);

} // namespace framework::floppy
