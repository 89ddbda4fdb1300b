// BIOS services: INT 13H for the fixed disks 80h and 81h (the diskette service hands every drive number from
// 80h up to this one), the parameter tables that INT 41H and INT 46H point at, and IRQ 14's handler, INT 76H.
//
// Functions (AH): 00h reset (the controller, then the drive's parameters and a recalibrate), 01h status of the
// last operation, 02h read, 03h write, 04h verify, 05h format a track (ES:BX the interleave table), 08h drive
// parameters, 09h initialise both drives from their tables, 0Ah read long and 0Bh write long (512 data bytes
// and 4 ECC bytes a sector), 0Ch seek, 0Dh alternate reset (as 00h), 10h test drive ready, 11h recalibrate,
// 14h controller diagnostic, 15h disk type (03h and the sector count in CX:DX; 00h for no drive). Anything else,
// and any function but 01h, 08h and 15h for a drive beyond the count at 40:75, answers 01h. AH=08h for a drive
// that is not there fails with 07h and DL the count. Results: AH the status, carry set on an error; AL the
// sectors transferred. A read that the drive's ECC corrected succeeds (AH 00h) and leaves 11h at 40:74.
//
// The service drives the controller through its ports as firmware does: it selects the drive, loads the task
// file, writes the command and sleeps in virtual time until IRQ 14 (whose handler sets 40:8E) or a time-out
// (status 80h); a write's first sector goes as soon as the drive asks for it. What the controller answers
// becomes the status: DRDY clear AAh, DF CCh, seek not complete 40h, and from the error register BBK 0Ah (0Bh
// with IDNF: the track is marked bad), UNC 10h, IDNF 04h, AMNF 02h, TK0NF 40h, ABRT 01h, others BBh, none E0h.
//
// What it keeps is bytes the programs see and patch. The 16-byte tables, one per drive, lie in ROM at F000:E401
// and F000:E411; every call reads the table that INT 41H (drive 80h) or INT 46H (81h) points at now, so a
// program that points them at copies is served from its copies: AH=08h and 15h report their geometry, 00h and
// 09h send their heads and sectors per track, and their control byte goes to port 3F6h and 40:76h (bit 3: more
// than eight heads; bits 6-7 set: the commands without retries, so the drive reports a sector's read error at
// its first try instead of trying again). A sector's data moves through the data port as one string of words.
// The data area: 40:74 status of the last operation, 40:75 number of fixed disks, 40:76 control byte, 40:8C
// controller status and 40:8D error register as the last operation left them, 40:8E the interrupt flag.
#pragma once

#include <cstdint>

#include "machine/core/clock.h"
#include "machine/core/registers.h"

namespace machine {

class Bios;
class Core;
class RecordView;

// The fixed-disk status codes, as the BIOS reports them in AH and at 40:74.
namespace fixed_disk_status {
inline constexpr std::uint8_t kOk = 0x00;
inline constexpr std::uint8_t kBadCommand = 0x01;
inline constexpr std::uint8_t kAddressMarkNotFound = 0x02;
inline constexpr std::uint8_t kSectorNotFound = 0x04;
inline constexpr std::uint8_t kResetFailed = 0x05;
inline constexpr std::uint8_t kInitFailed = 0x07;
inline constexpr std::uint8_t kDmaBoundary = 0x09;
inline constexpr std::uint8_t kBadSector = 0x0A;
inline constexpr std::uint8_t kBadTrack = 0x0B;
inline constexpr std::uint8_t kEccError = 0x10;
inline constexpr std::uint8_t kEccCorrected = 0x11;
inline constexpr std::uint8_t kControllerFailure = 0x20;
inline constexpr std::uint8_t kSeekFailure = 0x40;
inline constexpr std::uint8_t kTimeOut = 0x80;
inline constexpr std::uint8_t kNotReady = 0xAA;
inline constexpr std::uint8_t kUndefined = 0xBB;
inline constexpr std::uint8_t kWriteFault = 0xCC;
inline constexpr std::uint8_t kStatusError = 0xE0;
} // namespace fixed_disk_status

// Offsets in a fixed-disk parameter table.
namespace fdpt {
inline constexpr std::uint16_t kCylinders = 0x00;        // word
inline constexpr std::uint16_t kHeads = 0x02;
inline constexpr std::uint16_t kReducedWrite = 0x03;     // word: reduced write current cylinder
inline constexpr std::uint16_t kPrecompensation = 0x05;  // word: write precompensation cylinder
inline constexpr std::uint16_t kEccBurst = 0x07;         // maximum ECC data burst length
inline constexpr std::uint16_t kControl = 0x08;
inline constexpr std::uint16_t kStandardTimeout = 0x09;
inline constexpr std::uint16_t kFormatTimeout = 0x0A;
inline constexpr std::uint16_t kCheckTimeout = 0x0B;
inline constexpr std::uint16_t kLandingZone = 0x0C;      // word
inline constexpr std::uint16_t kSectorsPerTrack = 0x0E;
inline constexpr std::uint16_t kSize = 0x10;
// Control byte bits.
inline constexpr std::uint8_t kNoRetries = 0xC0;
inline constexpr std::uint8_t kManyHeads = 0x08;
} // namespace fdpt

class HardDiskBios {
public:
    // How long the service waits for the controller: enough for a drive to spin up from standby.
    static constexpr Nanos kCommandTimeout = 6 * kSecond;

    explicit HardDiskBios(Bios& bios);

    // Lays out the tables and their vectors (41H, 46H), IRQ 14's handler and the data area at the power-on
    // start, and resets the controller.
    void install();

    // INT 13H for DL = 80h and up (interrupts are on: the diskette service's entry turned them on).
    void int13(Registers& r);

private:
    enum class Op { Read, Write, Verify, ReadLong, WriteLong };

    Core& core();
    RecordView bda();
    RecordView table(int unit); // the one INT 41H / INT 46H points at now
    unsigned drive_count();

    // Functions.
    void reset(Registers& r);
    void transfer(Registers& r, Op op);
    void format_track(Registers& r);
    void drive_parameters(Registers& r);
    void initialise_pair(Registers& r);
    void seek(Registers& r);
    void test_ready(Registers& r);
    void recalibrate(Registers& r);
    void diagnostic(Registers& r);
    void disk_type(Registers& r);

    // Steps of an operation.
    std::uint8_t reset_controller(int unit);
    std::uint8_t prepare(int unit, unsigned head);
    void load_address(int unit, unsigned count, const Registers& r);
    std::uint8_t run(std::uint8_t command);
    std::uint8_t initialise(int unit);
    std::uint8_t read_sectors(Registers& r, unsigned count, bool long_form, unsigned& done);
    std::uint8_t write_sectors(Registers& r, unsigned count, bool long_form, unsigned& done);
    void send_block(std::uint16_t seg, std::uint16_t off, unsigned bytes);
    void receive_block(std::uint16_t seg, std::uint16_t off, unsigned bytes);
    void end(Registers& r, std::uint8_t status);

    // Talking to the controller.
    std::uint8_t wait_not_busy();
    std::uint8_t wait_for_data();
    std::uint8_t wait_for_interrupt();
    void let_time_pass(Nanos until);
    std::uint8_t status(); // reads 1F7h into 40:8C
    std::uint8_t result(std::uint8_t controller_status);
    std::uint8_t command_code(int unit, std::uint8_t base);

    void write_rom_tables();

    Bios& bios_;
};

} // namespace machine
