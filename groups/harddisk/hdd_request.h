// The hard disk group's hardware steps, over the machine alone: a request at the fixed-disk BIOS (INT 13H)
// with what it leaves in the BIOS data area and the controller's ports, the time it took on the tick count,
// the drive's type and parameters, and the standby helpers. They stand below the test module frame and report
// nothing, so the programs without that frame (the file-log programs, the older framework) make the same
// requests; the module turns their outcome into its reports.
#pragma once

#include <cstdint>
#include <functional>

#include "machine/core/code_address.h"

namespace machine {
class Machine;
}

namespace groups::harddisk {

struct HddRequest {
    std::uint8_t function = 0x02; // 02h read, 03h write, 0Ah read long, 0Bh write long, 0Dh reset
    std::uint8_t drive = 0x80;
    std::uint16_t cylinder = 0;   // 10 bits reach the BIOS
    std::uint8_t head = 0;
    std::uint8_t sector = 1;      // the first sector
    std::uint8_t count = 1;
    machine::CodeAddress buffer{};
};

struct HddReply {
    std::uint8_t status = 0;       // AH
    std::uint8_t transferred = 0;  // AL
    std::uint8_t last_status = 0;  // 40:74 afterwards (11h: the read was ECC-corrected)
    std::uint8_t controller_status = 0; // 40:8C
    std::uint8_t controller_error = 0;  // 40:8D
    std::uint16_t elapsed_ticks = 0;    // a timed request's ticks
    // The controller not busy (1F7h bit 7 clear) but still asking for data (3F6h bit 3): a transfer that left
    // words behind.
    bool data_left = false;
};

// One request; `timed` measures it on the BIOS tick count, which it only reads (40:6Ch, so the midnight flag
// stays for MS-DOS): the ticks from before to after, over midnight too.
HddReply hdd_request(machine::Machine& m, const HddRequest& r, bool timed = false);
// INT 13H AH=0Dh for `drive` alone.
void reset_hard_disk(machine::Machine& m, std::uint8_t drive);
// The BIOS tick count as 40:6Ch holds it, and the ticks from `before` to `after` (a day on when it went round).
std::uint32_t tick_count(machine::Machine& m);
std::uint32_t ticks_between(std::uint32_t before, std::uint32_t after);

// INT 13H AH=15h: the disk type in AH (03h a fixed disk, 00h none).
std::uint8_t disk_type(machine::Machine& m, std::uint8_t drive);
// INT 13H AH=08h: the drive count, the last head, the sectors per track and the last cylinder; `status` its AH.
struct DriveParameters {
    std::uint8_t status = 0;
    std::uint8_t drive_count = 0;
    std::uint8_t last_head = 0;
    std::uint8_t sectors = 0;
    std::uint16_t last_cylinder = 0;
};
DriveParameters drive_parameters(machine::Machine& m, std::uint8_t drive);
// INT 13H AH=09h for drive 80h after the control byte (offset 8) of both parameter tables the vectors 41H and
// 46H point at has lost its bits 6 and 7: the drive set up again with the retries of its firmware.
void enable_firmware_retries(machine::Machine& m);

// The drive behind the task file goes to standby (ATA E0h) with interrupts off, `wait` passes (it returns
// false to end early), and the drive is woken again (E1h).
void standby_while(machine::Machine& m, const std::function<bool()>& wait);
// Ten times: the controller ready (1F7h AND D0h = 50h, at most 65536 polls), standby (E0h), 128 ticks, drive
// 80h reset (INT 13H AH=00h, which spins it up), 128 ticks; `wait_ticks` passes the ticks and returns false to
// stop at once.
void standby_cycles(machine::Machine& m, const std::function<bool(std::uint16_t ticks)>& wait_ticks);

} // namespace groups::harddisk
