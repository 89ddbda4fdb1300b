// The `UnitRecord`s of the header: the value bytes of "ROM", "RAM", "CRT", "FDD", "PRINTER", "RS232C" and "HDD"
// that TEST CONTROL hands each group module, as typed records. Each struct is its record byte for byte (one-byte
// members and little-endian words, no padding), so a model fills its records by name and the framework reaches
// a byte in the image at its member's offset. The meanings of the group parameters are the group modules'.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace framework {

// A 16-bit value as a record holds it: low byte first.
struct RecordWord {
    std::uint8_t low;
    std::uint8_t high;
    constexpr RecordWord(std::uint16_t value = 0)
        : low(static_cast<std::uint8_t>(value)), high(static_cast<std::uint8_t>(value >> 8))
    {
    }
    constexpr operator std::uint16_t() const { return static_cast<std::uint16_t>(low | high << 8); }
};

// One byte per floppy drive (A, B) or hard disk (80h, 81h).
using PerDrive = std::array<std::uint8_t, 2>;

// "ROM     ": the SYSTEM TEST's parameters, then what the machine check compares and writes.
struct SystemRecord {
    RecordWord rom_segment{};        // the segment the ROM checksum sums (F000h)
    std::uint8_t parameter_2 = 0;    // copied with the parameters, not read
    std::uint8_t rom_retry_pages = 0; // 256-byte pages at the top of the segment a retried checksum sums again
    std::uint8_t parameter_4 = 0;    // copied with the parameters, not read
    std::uint8_t model_index = 0;    // 0 export model, 1 domestic (or alternate-ID) model; the machine check sets it
    std::uint8_t model_byte = 0;     // expected at F000:FFFE; 0: no machine check
    std::uint8_t machine_id = 0;     // expected at FFFF:000A: the (export) model's ID
    std::uint8_t second_id = 0;      // the domestic model's ID (generation 3: an alternate ID)
    std::array<std::uint8_t, 15> spare{};
};

// "RAM     ": the MEMORY TEST's parameters.
struct MemoryRecord {
    RecordWord ram_start_segment{}; // first segment of the constant-data and refresh tests
    RecordWord ram_end_limit{};     // end segment of the real-mode tests; 0: the BIOS base-memory size
    std::uint8_t parity_check_select = 0; // 'y': the parity and channel-check latches are checked after each block
    RecordWord list_run_end_limit{}; // what run modes '2' and '3' put in place of `ram_end_limit`
    std::uint8_t spare = 0;
};

// "CRT     ": the DISPLAY TEST's parameters.
struct DisplayRecord {
    std::array<std::uint8_t, 4> parameters{};
    std::uint8_t display_type = 0; // the display type digit the generation-3 start-up stores
    std::array<std::uint8_t, 3> spare{};
};

// "FDD     ": the FLOPPY DISK TEST's parameters; the option questions, the media detection and the run modes
// write the drive selection, the retry count, the tracks, the 2HD sectors and the media types.
struct FloppyRecord {
    std::uint8_t drive_selection = 0; // '0' both drives, '1' drive A, '2' drive B
    std::uint8_t last_track = 0;
    std::uint8_t heads = 0;
    std::uint8_t sectors_per_track = 0; // of the header's default media
    std::uint8_t retry_count = 0;       // also the hard disk's: ERROR RETRY COUNT SET writes both
    PerDrive drive_sectors_per_track{};
    PerDrive start_track{};
    PerDrive end_track{};
    PerDrive hd_sectors_per_track{}; // of 2HD media: 15 or 18
    PerDrive media_type{};           // 0 2DD, 1 2D, 2 2D in a 2HD/2DD drive, 3 2HD
    std::uint8_t spare = 0;
};

// "PRINTER ": the PRINTER TEST's two parameters, which the generation-4 sub-tests do not use.
struct PrinterRecord {
    std::uint8_t ripple_first = 0;
    std::uint8_t ripple_last = 0;
    std::array<std::uint8_t, 6> spare{};
};

// "RS232C  ": the ASYNC TEST's parameter.
struct AsyncRecord {
    std::uint8_t baud_rate_code = 0; // low three bits: the BIOS rate code (7: 9600 bit/s)
    std::array<std::uint8_t, 7> spare{};
};

// "HDD     ": the HARD DISK TEST's parameters; the geometry is replaced by the drive's at every sub-test.
struct HardDiskRecord {
    std::uint8_t drive_selection = 0; // '0' both drives, '1' drive 80h, '2' drive 81h
    RecordWord ce_cylinder{};         // the upper limit of typed and random cylinders
    std::uint8_t heads = 0;
    std::uint8_t sectors_per_track = 0;
    std::uint8_t retry_count = 0;
    std::uint8_t sectors_per_track_copy = 0;
    RecordWord first_cylinder{};
    RecordWord last_cylinder{};
    std::uint8_t spare = 0;
};

static_assert(sizeof(SystemRecord) == 24 && sizeof(MemoryRecord) == 8 && sizeof(DisplayRecord) == 8 &&
              sizeof(FloppyRecord) == 16 && sizeof(PrinterRecord) == 8 && sizeof(AsyncRecord) == 8 &&
              sizeof(HardDiskRecord) == 12);

// The record's bytes as the header holds them.
template <class Record>
std::vector<std::uint8_t> record_bytes(const Record& record)
{
    const auto bytes = std::bit_cast<std::array<std::uint8_t, sizeof(Record)>>(record);
    return {bytes.begin(), bytes.end()};
}

// Where the bytes the framework itself reads and writes lie in their records; a per-drive byte of drive B lies
// one after drive A's.
namespace unit {
inline constexpr std::uint16_t kModelIndex = offsetof(SystemRecord, model_index);
inline constexpr std::uint16_t kModelByte = offsetof(SystemRecord, model_byte);
inline constexpr std::uint16_t kMachineId = offsetof(SystemRecord, machine_id);
inline constexpr std::uint16_t kSecondId = offsetof(SystemRecord, second_id);
inline constexpr std::uint16_t kFddDriveSelection = offsetof(FloppyRecord, drive_selection);
inline constexpr std::uint16_t kFddRetryCount = offsetof(FloppyRecord, retry_count);
inline constexpr std::uint16_t kFddStartTrack = offsetof(FloppyRecord, start_track);
inline constexpr std::uint16_t kFddEndTrack = offsetof(FloppyRecord, end_track);
inline constexpr std::uint16_t kFddHdSectorsPerTrack = offsetof(FloppyRecord, hd_sectors_per_track);
inline constexpr std::uint16_t kFddMediaType = offsetof(FloppyRecord, media_type);
inline constexpr std::uint16_t kHddDriveSelection = offsetof(HardDiskRecord, drive_selection);
inline constexpr std::uint16_t kHddRetryCount = offsetof(HardDiskRecord, retry_count);
} // namespace unit

} // namespace framework
