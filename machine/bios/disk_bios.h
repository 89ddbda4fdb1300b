// BIOS services: INT 13H, the disk services. Drives 00h and 01h are the floppy drives of the diskette service;
// drives 80h and up belong to the fixed-disk service (hard_disk_bios.h). The same service is reached at its ROM
// entry F000:7100 too, which a program may call directly.
//
// Diskette functions (AH): 00h reset, 01h status of the last operation, 02h read, 03h write, 04h verify, 05h format
// a track, 08h drive parameters (with ES:DI at the parameter table of the drive's medium), 15h drive type, 16h
// change line status, 17h media type for a format (AL 1-4), 18h media type by last cylinder and sectors (with the
// table in ES:DI), and the maker's floppy mode AH=70h (AL=00h the 720 KB / 1.2 MB mode, 01h the 1.44 MB mode,
// FFh answers the mode in AL). Anything else answers status 01h. Results: AH the status, carry set on an error.
//
// What the service keeps is bytes the programs see and patch: the diskette parameter table that INT 1EH points at
// (0000:0522h, laid out at the start; its sectors per track end each track of a transfer, its timing bytes pace
// the motor and the head), the parameter tables in the ROM, and the data area: 40:3E recalibrate status, 40:3F
// motor status, 40:40 motor-off count, 40:41 status of the last operation, 40:42-48 the controller's result bytes,
// 40:8B data rates, 40:8F drive capabilities, 40:90-91 media state of drives 0 and 1 (the data rate a transfer
// uses), 40:92-93 their state at the start of an operation and 40:94-95 their current tracks.
//
// A transfer reads at the data rate of the drive's media state; only a medium whose type is not yet established
// is tried at the drive's other rates. So a program that sets the media type (17h, 18h) and the drive mode gets
// a failed read when they do not fit the medium, which is how the media detection tells media apart.
#pragma once

#include <array>
#include <cstdint>

#include "machine/core/clock.h"
#include "machine/core/registers.h"
#include "machine/disk/floppy_drive.h"

namespace machine {

class Bios;
class Core;
class RecordView;

// Offsets in a diskette parameter table: the eleven bytes of the PC table and the two the maker adds.
namespace dpt {
inline constexpr std::uint16_t kSpecify1 = 0x00;       // step rate (high nibble), head unload time
inline constexpr std::uint16_t kSpecify2 = 0x01;       // head load time, DMA mode
inline constexpr std::uint16_t kMotorOffTicks = 0x02;  // timer ticks from the end of an operation to motor off
inline constexpr std::uint16_t kSectorSize = 0x03;     // 2 = 512 bytes
inline constexpr std::uint16_t kSectorsPerTrack = 0x04; // the last sector number of a track
inline constexpr std::uint16_t kGapLength = 0x05;
inline constexpr std::uint16_t kDataLength = 0x06;
inline constexpr std::uint16_t kFormatGap = 0x07;
inline constexpr std::uint16_t kFillByte = 0x08;       // what a format writes into the data fields
inline constexpr std::uint16_t kHeadSettleMs = 0x09;
inline constexpr std::uint16_t kMotorStart = 0x0A;     // in eighths of a second
inline constexpr std::uint16_t kLastTrack = 0x0B;
inline constexpr std::uint16_t kDataRate = 0x0C;       // as in the media state: 00h 500, 40h 300, 80h 250 kbit/s
inline constexpr std::uint16_t kSize = 0x0D;
} // namespace dpt

class DiskBios {
public:
    // Where the start lays out the table that INT 1EH points at.
    static constexpr std::uint16_t kParameterTableSegment = 0x0000;
    static constexpr std::uint16_t kParameterTableOffset = 0x0522;
    // The ROM's tables, one per medium in a drive, from the PC's compatibility address of the diskette table on.
    static constexpr std::uint16_t kRomTables = 0xEFC7;

    explicit DiskBios(Bios& bios);

    // Lays out the vectors (13H, 1EH), the parameter tables and the diskette data at the power-on start, and
    // recalibrates the drives.
    void install();

private:
    struct Transfer; // one read, write or verify in progress
    enum class Op { Read, Write, Verify };

    Core& core();
    FloppyDrive& drive(int unit);
    RecordView bda();
    RecordView parameters(); // the table INT 1EH points at now

    void int13(Registers& r);
    void diskette(Registers& r);
    void fixed_disk(Registers& r);

    void reset(Registers& r);
    void transfer(Registers& r, Op op);
    void format_track(Registers& r);
    void drive_parameters(Registers& r);
    void drive_type(Registers& r);
    void change_status(Registers& r);
    void set_media_for_format(Registers& r);
    void set_media_by_geometry(Registers& r);
    void floppy_mode(Registers& r);

    // Steps of an operation on a drive.
    std::uint8_t start_operation(int unit, bool writing);
    std::uint8_t check_change_line(int unit);
    void clear_change_line(int unit);
    std::uint8_t seek(int unit, unsigned cylinder);
    void recalibrate(int unit);
    bool find_rate(int unit);
    std::uint8_t run_transfer(Transfer& t);
    void end_operation(int unit, Registers& r, std::uint8_t status);

    // The media state byte at 40:90+unit and what it says.
    std::uint8_t media_state(int unit);
    void set_media_state(int unit, DataRate rate, bool double_step, bool established);
    DataRate rate_of(int unit);
    bool double_stepping(int unit);
    void select_rate(DataRate rate);

    // Time.
    void wait_for_motor(int unit, bool writing);
    void wait_steps(unsigned steps, DataRate rate);
    void wait_sectors(int unit, DataRate rate, unsigned sectors, bool settle);
    void arm_motor_off(int unit);
    void motor_off(int unit);

    void write_results(int unit, unsigned head, unsigned cylinder, unsigned sector, std::uint8_t status);
    void write_rom_tables();
    void write_default_table();
    void set_tables_pointer(Registers& r, FloppyType medium, FloppyType drive);

    Bios& bios_;
    std::array<Clock::TimerId, 2> motor_timer_{};
};

} // namespace machine
