// Faults a profile injects into an otherwise healthy machine.
//
// Each kind is a small struct named after what breaks, and the device it concerns picks its own kind out of the
// profile's list when it is built. In a profile file a fault is one [[fault]] table whose `kind` names the struct.
// A new kind is a struct here, an alternative of Fault, and a row of the kind table in fault.cpp.
#pragma once

#include <cstdint>
#include <variant>

namespace machine {

class ProfileReader;

// kind = "memory.stuck_bit": one bit of physical memory reads back `value` whatever is written to it.
struct StuckBitFault {
    std::uint32_t address = 0; // physical byte address
    std::uint8_t bit = 0;      // 0..7
    std::uint8_t value = 0;    // the level the bit is stuck at, 0 or 1
    friend bool operator==(const StuckBitFault&, const StuckBitFault&) = default;
};

// kind = "floppy.bad_sector": one sector of the medium in floppy drive `drive` ("A" or "B") fails every read,
// write and verify that reaches it with the diskette status `status` (10h CRC error, 04h sector not found, 02h
// address mark not found, ...), the first `times` times and then never again; times = 0: for good.
struct FloppyBadSectorFault {
    std::uint8_t drive = 0; // 0 = A, 1 = B
    std::uint8_t cylinder = 0;
    std::uint8_t head = 0;
    std::uint8_t sector = 1;
    std::uint8_t status = 0x10;
    std::uint16_t times = 0;
    friend bool operator==(const FloppyBadSectorFault&, const FloppyBadSectorFault&) = default;
};

// kind = "floppy.seek_error": the drive's head does not settle on `cylinder`: a seek there ends with status 40h,
// `times` times (0: for good).
struct FloppySeekErrorFault {
    std::uint8_t drive = 0;
    std::uint8_t cylinder = 0;
    std::uint16_t times = 0;
    friend bool operator==(const FloppySeekErrorFault&, const FloppySeekErrorFault&) = default;
};

// kind = "floppy.write_fault": the drive's write current fails: a write ends as if done but the medium keeps
// what it held, `times` writes long (0: for good). Only reading back shows it.
struct FloppyWriteFault {
    std::uint8_t drive = 0;
    std::uint16_t times = 0;
    friend bool operator==(const FloppyWriteFault&, const FloppyWriteFault&) = default;
};

// kind = "hard_disk.bad_sector": one sector of hard disk `drive` ("C" or "D"), numbered as the drive's own
// geometry (the profile's) numbers it, fails every command that reaches it, the first `times` times and then
// never again (0: for good). `status` names the failure as the fixed-disk BIOS reports it: "address_mark" (02h),
// "not_found" (04h, record not found), "bad_sector" (0Ah), "bad_track" (0Bh), "ecc" (10h, uncorrectable) or
// "corrected" (11h: the read succeeds with the data the ECC restored). The drive shows it in its ATA error
// register; "ecc" and "corrected" concern reads and verifies, not writes or long reads.
struct HardDiskBadSectorFault {
    std::uint8_t drive = 0; // 0 = C (80h), 1 = D (81h)
    std::uint16_t cylinder = 0;
    std::uint8_t head = 0;
    std::uint8_t sector = 1;
    std::uint8_t status = 0x10; // the BIOS status code the name stands for
    std::uint16_t times = 0;
    friend bool operator==(const HardDiskBadSectorFault&, const HardDiskBadSectorFault&) = default;
};

// kind = "hard_disk.seek_error": the heads of hard disk `drive` do not settle on `cylinder` (the drive's own
// numbering): a seek there, or a transfer that needs one, ends without seek complete (BIOS status 40h), `times`
// times (0: for good). Cylinder 0 makes RECALIBRATE fail too.
struct HardDiskSeekErrorFault {
    std::uint8_t drive = 0;
    std::uint16_t cylinder = 0;
    std::uint16_t times = 0;
    friend bool operator==(const HardDiskSeekErrorFault&, const HardDiskSeekErrorFault&) = default;
};

// kind = "hard_disk.not_ready": hard disk `drive` does not come ready: it refuses its first `times` commands
// with DRDY clear (BIOS status AAh); 0: for good.
struct HardDiskNotReadyFault {
    std::uint8_t drive = 0;
    std::uint16_t times = 0;
    friend bool operator==(const HardDiskNotReadyFault&, const HardDiskNotReadyFault&) = default;
};

// kind = "hard_disk.write_fault": the write electronics of hard disk `drive` fail: a write ends with DF set and
// the sector unchanged (BIOS status CCh), `times` writes long (0: for good).
struct HardDiskWriteFault {
    std::uint8_t drive = 0;
    std::uint16_t times = 0;
    friend bool operator==(const HardDiskWriteFault&, const HardDiskWriteFault&) = default;
};

// kind = "hard_disk.time_out": hard disk `drive` hangs: a command leaves it busy until the next reset (BIOS
// status 80h), `times` commands long (0: for good).
struct HardDiskTimeOutFault {
    std::uint8_t drive = 0;
    std::uint16_t times = 0;
    friend bool operator==(const HardDiskTimeOutFault&, const HardDiskTimeOutFault&) = default;
};

// kind = "hard_disk.bad_track": the track at `cylinder`, `head` of hard disk `drive` (the drive's own numbering)
// carries the bad-track mark: every command that reaches a sector of it fails so (BIOS status 0Bh), `times`
// times (0: for good).
struct HardDiskBadTrackFault {
    std::uint8_t drive = 0;
    std::uint16_t cylinder = 0;
    std::uint8_t head = 0;
    std::uint16_t times = 0;
    friend bool operator==(const HardDiskBadTrackFault&, const HardDiskBadTrackFault&) = default;
};

// kind = "hard_disk.alias": a broken cylinder address line of hard disk `drive`: cylinder `cylinder` (the drive's
// own numbering) is no place of its own but reaches the sectors of cylinder `alias_of` (what is written at one
// reads back at the other).
struct HardDiskAliasFault {
    std::uint8_t drive = 0;
    std::uint16_t cylinder = 0;
    std::uint16_t alias_of = 0;
    friend bool operator==(const HardDiskAliasFault&, const HardDiskAliasFault&) = default;
};

// kind = "hard_disk.slow_access": hard disk `drive` struggles with every sector it reaches: each takes `delay_ms`
// longer to pass under the head (the drive reads it again until it settles), the first `times` sectors (0: for
// good). The data is right; only the time shows it.
struct HardDiskSlowAccessFault {
    std::uint8_t drive = 0;
    std::uint16_t delay_ms = 0;
    std::uint16_t times = 0;
    friend bool operator==(const HardDiskSlowAccessFault&, const HardDiskSlowAccessFault&) = default;
};

// kind = "memory.alias": a broken address line: the `length` bytes from `address` are not cells of their own
// but answer for the same number of bytes from `alias_of` (what is written at one shows at the other). Both
// ranges are whole 4 KB pages of installed RAM.
struct MemoryAliasFault {
    std::uint32_t address = 0;
    std::uint32_t length = 0;
    std::uint32_t alias_of = 0;
    friend bool operator==(const MemoryAliasFault&, const MemoryAliasFault&) = default;
};

// kind = "memory.parity_error": the parity bit of one byte of physical memory is bad: every read of the byte by
// a program sets the parity-check latch (port 61h bit 7) while the latch is enabled. The data read are right.
struct ParityErrorFault {
    std::uint32_t address = 0;
    friend bool operator==(const ParityErrorFault&, const ParityErrorFault&) = default;
};

// kind = "bios.protected_mode_refused": INT 15H AH=89h refuses the switch (carry set, AH=86h) as a firmware
// without the service does.
struct ProtectedModeRefusedFault {
    friend bool operator==(const ProtectedModeRefusedFault&, const ProtectedModeRefusedFault&) = default;
};

// kind = "cache.no_speed_up": the board's cache memory does not answer: switching the cache on (CR0 and the
// chipset's cache control) is taken as usual, but memory accesses cost what they cost uncached.
struct CacheNoSpeedUpFault {
    friend bool operator==(const CacheNoSpeedUpFault&, const CacheNoSpeedUpFault&) = default;
};

// kind = "cache.disconnected": the board's cache memory is not connected: the system controller shows it with
// bit 4 of system register E0h set (whatever is written there), and memory accesses cost what they cost
// uncached whatever the cache switches say.
struct CacheDisconnectedFault {
    friend bool operator==(const CacheDisconnectedFault&, const CacheDisconnectedFault&) = default;
};

// kind = "serial.no_cts": a broken line: the CTS input of serial port `port` ("COM1" to "COM3") is open and reads
// off, whatever drives it.
struct SerialNoCtsFault {
    std::uint8_t port = 0; // 0 = COM1
    friend bool operator==(const SerialNoCtsFault&, const SerialNoCtsFault&) = default;
};

// kind = "serial.wrong_irq": serial port `port` is wired to interrupt line `irq` (0-15) instead of its own.
struct SerialWrongIrqFault {
    std::uint8_t port = 0;
    std::uint8_t irq = 3;
    friend bool operator==(const SerialWrongIrqFault&, const SerialWrongIrqFault&) = default;
};

// kind = "serial.peer_stops": what is on the far end of serial port `port` stops sending after `after` characters
// have reached the port: nothing more arrives, and its modem lines stay as they were.
struct SerialPeerStopsFault {
    std::uint8_t port = 0;
    std::uint32_t after = 0;
    friend bool operator==(const SerialPeerStopsFault&, const SerialPeerStopsFault&) = default;
};

// kind = "video.plane_stuck_bit": one bit of a byte of the display adapter's memory plane `plane` (0-3), at
// byte `address` of the plane, reads back `value` whatever is written, through the planar window, the BIOS's
// drawing and the picture alike.
struct VideoPlaneStuckBitFault {
    std::uint8_t plane = 0;
    std::uint32_t address = 0; // within the plane (a quarter of the adapter's memory; higher addresses wrap)
    std::uint8_t bit = 0;      // 0..7
    std::uint8_t value = 0;
    friend bool operator==(const VideoPlaneStuckBitFault&, const VideoPlaneStuckBitFault&) = default;
};

// kind = "video.bank_stuck_bit": the same failure named as the 256-colour modes see the memory: byte `address`
// of the 64 KB bank `bank` of the adapter's linear memory.
struct VideoBankStuckBitFault {
    std::uint8_t bank = 0;
    std::uint16_t address = 0;
    std::uint8_t bit = 0;
    std::uint8_t value = 0;
    friend bool operator==(const VideoBankStuckBitFault&, const VideoBankStuckBitFault&) = default;
};

// kind = "video.dac_stuck_bit": one bit (0-5) of one colour component ("red", "green" or "blue") of the video
// DAC's register `entry` holds `value` whatever is written: the read-back and the colours shown both have it.
struct VideoDacStuckBitFault {
    std::uint8_t entry = 0;
    std::uint8_t component = 0; // 0 red, 1 green, 2 blue
    std::uint8_t bit = 0;
    std::uint8_t value = 0;
    friend bool operator==(const VideoDacStuckBitFault&, const VideoDacStuckBitFault&) = default;
};

// kind = "pc_card.no_power": the card in socket `socket` ("A" or "B") of PC Card controller `controller` (0 or 1)
// does not power up: its socket shows a card seated and nothing more, and the card answers no cycle (a hard
// disk card's transfers fail as not ready).
struct PcCardNoPowerFault {
    std::uint8_t controller = 0;
    std::uint8_t socket = 0; // 0 = A, 1 = B
    friend bool operator==(const PcCardNoPowerFault&, const PcCardNoPowerFault&) = default;
};

// kind = "pc_card.stuck_line": one line of the wrap card in that socket reads `value` (0 or 1) whatever drives
// it. `line` names it as the card's connector does: an address line "A0" to "A25", a data line "D0" to "D15",
// "CE1", "CE2" and "REG" (the card-enable and attribute-memory lines, low active), "WAIT" (the card's wait
// request, low active), "BSY" (ready/busy, the card's ready line) or "BVD1" (battery voltage detect 1).
struct PcCardStuckLineFault {
    enum class Kind : std::uint8_t { Address, Data, Ce1, Ce2, Reg, Wait, Busy, Bvd1 };
    std::uint8_t controller = 0;
    std::uint8_t socket = 0;
    Kind kind = Kind::Address;
    std::uint8_t number = 0; // the address or data line's number
    std::uint8_t value = 0;
    friend bool operator==(const PcCardStuckLineFault&, const PcCardStuckLineFault&) = default;
};

using Fault = std::variant<StuckBitFault, FloppyBadSectorFault, FloppySeekErrorFault, FloppyWriteFault,
                           HardDiskBadSectorFault, HardDiskSeekErrorFault, HardDiskNotReadyFault, HardDiskWriteFault,
                           HardDiskTimeOutFault, HardDiskBadTrackFault, HardDiskAliasFault, HardDiskSlowAccessFault,
                           MemoryAliasFault, ParityErrorFault, ProtectedModeRefusedFault,
                           CacheNoSpeedUpFault, CacheDisconnectedFault, SerialNoCtsFault, SerialWrongIrqFault,
                           SerialPeerStopsFault, VideoPlaneStuckBitFault, VideoBankStuckBitFault,
                           VideoDacStuckBitFault, PcCardNoPowerFault, PcCardStuckLineFault>;

// Reads one [[fault]] table. Every key of a kind is required, as a fault half described would test nothing, but
// `times`: left out it is 0, the fault for good.
Fault read_fault(ProfileReader& table);

} // namespace machine
