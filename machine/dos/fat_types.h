// The vocabulary shared by the FAT file-system files: directory attributes, DOS date and time stamps, and the
// errors a file-system call returns.
//
// Errors are named by what went wrong; `dos_error_code` gives the code MS-DOS returns for each, so the INT 21h
// services report what a program of the time expects (DOS folds several of ours onto "access denied").
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

namespace machine {

namespace fat_attribute {
inline constexpr std::uint8_t read_only = 0x01;
inline constexpr std::uint8_t hidden = 0x02;
inline constexpr std::uint8_t system = 0x04;
inline constexpr std::uint8_t volume_label = 0x08;
inline constexpr std::uint8_t directory = 0x10;
inline constexpr std::uint8_t archive = 0x20;
// Read-only + hidden + system + volume label: how later systems mark a long-name entry, which DOS skips.
inline constexpr std::uint8_t long_name = 0x0F;
} // namespace fat_attribute

// A time stamp as the directory entry keeps it: the date (year - 1980) << 9 | month << 5 | day and the time
// hour << 11 | minute << 5 | second / 2. The caller supplies it (the machine's real-time clock).
struct DosStamp {
    std::uint16_t date = 0x0021; // 1 January 1980
    std::uint16_t time = 0;

    static constexpr DosStamp of(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
    {
        return {.date = static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day),
                .time = static_cast<std::uint16_t>(hour << 11 | minute << 5 | second / 2)};
    }
    friend bool operator==(const DosStamp&, const DosStamp&) = default;
};

enum class FatError {
    none,
    file_not_found,
    path_not_found,
    invalid_name,      // a character DOS does not allow, an empty name, or a wildcard where a name is needed
    access_denied,     // a read-only file written, a directory opened as a file, a file opened as a directory
    exists,            // the new name is already taken
    directory_not_empty,
    current_directory, // removing the directory that is current
    directory_full,    // no free entry in the root directory, which cannot grow
    disk_full,
    no_more_files,
    not_open,          // a call on a closed file
    write_protected,
    not_ready,
    device_error,      // the drive could not read or write a sector
    damaged,           // the volume's own structures are inconsistent: a looping or out-of-range cluster chain
};

// The MS-DOS extended error code for `error` (0 for none).
constexpr std::uint8_t dos_error_code(FatError error)
{
    switch (error) {
    case FatError::none: return 0x00;
    case FatError::file_not_found: return 0x02;
    case FatError::path_not_found: return 0x03;
    case FatError::invalid_name: return 0x03;
    case FatError::access_denied: return 0x05;
    case FatError::exists: return 0x05; // 0x50 for "create new" (5Bh): the caller knows which it asked
    case FatError::directory_not_empty: return 0x05;
    case FatError::current_directory: return 0x10;
    case FatError::directory_full: return 0x05;
    case FatError::disk_full: return 0x05;
    case FatError::no_more_files: return 0x12;
    case FatError::not_open: return 0x06;
    case FatError::write_protected: return 0x13;
    case FatError::not_ready: return 0x15;
    case FatError::device_error: return 0x1F;
    case FatError::damaged: return 0x1F;
    }
    return 0x1F;
}

constexpr const char* describe(FatError error)
{
    switch (error) {
    case FatError::none: return "no error";
    case FatError::file_not_found: return "file not found";
    case FatError::path_not_found: return "path not found";
    case FatError::invalid_name: return "invalid name";
    case FatError::access_denied: return "access denied";
    case FatError::exists: return "name already exists";
    case FatError::directory_not_empty: return "directory not empty";
    case FatError::current_directory: return "directory is the current directory";
    case FatError::directory_full: return "root directory full";
    case FatError::disk_full: return "disk full";
    case FatError::no_more_files: return "no more files";
    case FatError::not_open: return "file not open";
    case FatError::write_protected: return "disk write-protected";
    case FatError::not_ready: return "drive not ready";
    case FatError::device_error: return "sector read or write failed";
    case FatError::damaged: return "file system damaged";
    }
    return "unknown error";
}

// A value or the error that stopped it.
template <typename T>
class FatResult {
public:
    FatResult(T value) : value_(std::move(value)) {}
    FatResult(FatError e) : error(e) {} // a real error, never FatError::none

    explicit operator bool() const { return value_.has_value(); }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }

    FatError error = FatError::none;

private:
    std::optional<T> value_;
};

} // namespace machine
