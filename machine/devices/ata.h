// The AT fixed-disk interface: an ATA task-file controller with up to two drives on its cable, master and
// slave, which the BIOS numbers 80h and 81h (the profile's [drive.C] and [drive.D]).
//
// Ports: 1F0h data (16-bit PIO; the four ECC bytes of a long transfer go 8 bits at a time), 1F1h error (read)
// and features (write: the write precompensation the BIOS still gives, ignored), 1F2h sector count, 1F3h sector
// number, 1F4h/1F5h cylinder low/high, 1F6h drive/head (bit 4 the drive, bit 6 LBA addressing), 1F7h status
// (read, which ends the pending interrupt) and command (write); 3F6h alternate status (read, no side effect)
// and device control (write: bit 1 nIEN, bit 2 SRST). With no drive fitted nothing answers and every port
// reads FFh; a selected slave that is not there reads status 00h and ignores commands.
// Line: INTRQ to IRQ 14, high while an interrupt is pending and nIEN is clear.
//
// Commands: RECALIBRATE 1xh, READ 20h/21h, READ LONG 22h/23h, WRITE 30h/31h, WRITE LONG 32h/33h, VERIFY
// 40h/41h, FORMAT TRACK 50h, SEEK 7xh, EXECUTE DIAGNOSTIC 90h, INITIALIZE DRIVE PARAMETERS 91h, STANDBY
// IMMEDIATE E0h, IDLE IMMEDIATE E1h and IDENTIFY DRIVE ECh; any other is aborted. The forms with retries (the
// even codes of READ, READ LONG, WRITE, WRITE LONG and VERIFY) let the drive try a sector that fails again, up
// to kRetries times, a revolution each: a fault rule that has stopped firing by then is overcome (the command
// succeeds, later), one for good or a bad-block mark is not; the no-retry forms (odd codes) fail at the first
// try. A read interrupts as each sector is ready to be taken, a write as each sector is written (the first
// sector's data is asked for at once, without one). The data port also streams whole strings of words.
//
// Time: a command keeps BSY as long as the mechanics take: the command overhead, the seek (the track-to-track
// time plus a share of the full stroke by distance), the rotation (the platters' angle follows the clock, so a
// sector comes under the head when its place on the track does) and the sector's passing. The sectors of one
// cylinder follow each other without a gap, the drive's buffer keeping up with the host. A drive in standby
// spins up before it touches the medium.
//
// Addressing: CHS through the translation that INITIALIZE DRIVE PARAMETERS set (at power-on and after a soft
// reset the drive's own geometry, so CHS lands where the image has it), or LBA; either way a sector of the image.
//
// ECC: every sector has four ECC bytes, a CRC-32 of its data, which only the long transfers show. A write long
// whose ECC bytes do not describe its data leaves the sector so: a read then restores a one-byte error (CORR)
// and finds any larger one uncorrectable (UNC), without changing the image. An ordinary write makes them agree.
//
// Life cycle: built from the profile (images opened or made then; a bad image throws DiskImageError); `reset()`
// at power-on puts the diagnostic signature in the registers and the drives, spinning and ready, on cylinder 0
// with their own geometry. The images, the ECC bytes a write long left and the fault rules' counts survive a
// power cycle.
//
// Fault rules: the profile's hard-disk faults (bad sector, bad track, seek error, not ready, write fault, time
// out, a cylinder alias, slow access) belong to their drive and show as the ATA status and error bits the BIOS
// turns into its status codes, as a cylinder that holds another's data, or as time.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "machine/core/clock.h"
#include "machine/core/device.h"
#include "machine/core/port_bus.h"
#include "machine/disk/disk_image.h"
#include "machine/profile/fault.h"
#include "machine/profile/profile.h"

namespace machine {

namespace ata {
// Status register.
inline constexpr std::uint8_t kBsy = 0x80;
inline constexpr std::uint8_t kDrdy = 0x40;
inline constexpr std::uint8_t kDf = 0x20;  // device fault
inline constexpr std::uint8_t kDsc = 0x10; // seek complete
inline constexpr std::uint8_t kDrq = 0x08;
inline constexpr std::uint8_t kCorr = 0x04; // the data was corrected
inline constexpr std::uint8_t kIdx = 0x02;  // the index mark passes
inline constexpr std::uint8_t kErr = 0x01;
// Error register.
inline constexpr std::uint8_t kBbk = 0x80;  // bad block mark
inline constexpr std::uint8_t kUnc = 0x40;  // uncorrectable data
inline constexpr std::uint8_t kMc = 0x20;
inline constexpr std::uint8_t kIdnf = 0x10; // ID not found
inline constexpr std::uint8_t kMcr = 0x08;
inline constexpr std::uint8_t kAbrt = 0x04; // command aborted
inline constexpr std::uint8_t kTk0nf = 0x02; // track 0 not found
inline constexpr std::uint8_t kAmnf = 0x01; // address mark not found
// Device control register.
inline constexpr std::uint8_t kNien = 0x02;
inline constexpr std::uint8_t kSrst = 0x04;
// Drive/head register.
inline constexpr std::uint8_t kLba = 0x40;
inline constexpr std::uint8_t kDev = 0x10;

inline constexpr std::size_t kEccBytes = 4;
inline constexpr std::size_t kLongSector = DiskImage::kSectorSize + kEccBytes;
} // namespace ata

// How a step of a command ended, as the status and error registers will show it.
struct AtaOutcome {
    std::uint8_t error = 0;   // error register bits; any ends the command with ERR
    bool corrected = false;   // CORR: the ECC restored the data
    bool write_fault = false; // DF
    bool seek_failed = false; // DSC stays clear
    bool not_ready = false;   // DRDY stays clear
    Nanos retry_time = 0;     // the revolutions the drive's own retries took
    bool ok() const { return !error && !write_fault && !not_ready; }
};

// One drive: its medium, its mechanics and its fault rules.
class AtaDrive {
public:
    enum class Access { Read, ReadLong, Write, WriteLong, Verify };

    static constexpr Nanos kCommandOverhead = 200 * kMicrosecond;
    static constexpr Nanos kSpinUp = 2 * kSecond;
    static constexpr unsigned kRetries = 3; // of the commands with retries, per sector

    // Drive `unit` (0 master, 1 slave) as the profile's hard_disk[unit] describes it.
    AtaDrive(int unit, const Profile& profile);

    bool present() const { return image_ != nullptr; }
    DiskImage* image() { return image_.get(); }
    const DiskImage* image() const { return image_.get(); }
    // The drive's own geometry (IDENTIFY words 1, 3 and 6), empty when not present.
    DiskGeometry geometry() const { return image_ ? image_->geometry() : DiskGeometry{}; }
    // Heads and sectors per track that CHS addresses go through, with the cylinders they give.
    DiskGeometry translation() const;
    unsigned cylinder() const { return cylinder_; } // where the heads stand, in the drive's own numbering
    bool standby() const { return standby_; }
    Nanos revolution() const { return revolution_; }

    void power_on();
    void default_translation();
    // INITIALIZE DRIVE PARAMETERS; false for a geometry the drive cannot take.
    bool set_translation(unsigned heads, unsigned sectors);
    // The sector a CHS address names through the translation, if the drive has it.
    std::optional<std::uint64_t> lba_of(unsigned cylinder, unsigned head, unsigned sector) const;
    std::uint64_t sector_count() const { return geometry().sector_count(); }

    std::array<std::uint16_t, 256> identify() const;

    // --- mechanics: each moves `t` on to when the step is done ---
    Nanos seek_time(unsigned distance) const;
    // Brings sector `lba` under the head and lets it pass; `continuing` for the next sector of the same command.
    AtaOutcome reach(std::uint64_t lba, Nanos& t, bool continuing);
    AtaOutcome seek(unsigned cylinder, Nanos& t);
    AtaOutcome recalibrate(Nanos& t);
    void set_standby(bool on) { standby_ = on; }
    // Spins up from standby; true when it had to.
    bool spin_up(Nanos& t);
    bool index_pulse(Nanos now) const;

    // --- the medium ---
    // `data` holds 512 bytes, or 516 for the long forms (the ECC bytes last). `retries`: the command's form
    // with retries.
    AtaOutcome read(std::uint64_t lba, std::span<std::uint8_t> data, Access how, bool retries = false);
    AtaOutcome write(std::uint64_t lba, std::span<const std::uint8_t> data, Access how, bool retries = false);
    AtaOutcome verify(std::uint64_t lba, bool retries = false);
    // FORMAT TRACK: `count` sectors from `first` get their data fields cleared.
    AtaOutcome format(std::uint64_t first, unsigned count);
    unsigned cylinder_of(std::uint64_t lba) const; // in the drive's own numbering

    // --- command-level fault rules ---
    bool hangs();                   // a time-out rule takes this command
    bool refuses();                 // a not-ready rule takes this command
    bool not_ready_pending() const; // a not-ready rule is still to fire

private:
    struct Rule {
        Fault fault;
        std::uint16_t left; // fails still to come; unused when the rule's `times` is 0
    };
    static bool fires(Rule& rule);
    // Where a sector's data lies: a cylinder alias sends it to the other cylinder.
    std::uint64_t physical(std::uint64_t lba) const;
    AtaOutcome sector_rule(std::uint64_t lba, Access how, bool retries);
    AtaOutcome sector_rule_once(std::uint64_t lba, Access how);
    Nanos slow_rule();
    bool write_fault_rule();
    bool seek_rule(unsigned cylinder);
    AtaOutcome check_ecc(std::uint64_t lba, std::span<std::uint8_t> data);

    std::unique_ptr<DiskImage> image_;
    std::string model_, serial_, firmware_;
    Nanos revolution_;
    Nanos seek_track_;
    Nanos seek_full_;
    unsigned heads_ = 0;   // the translation
    unsigned sectors_ = 0;
    unsigned cylinder_ = 0;
    Nanos media_end_ = 0; // when the last sector a command touched had passed the head
    bool standby_ = false;
    std::vector<Rule> rules_;
    // Sectors whose ECC bytes a write long left disagreeing with their data.
    std::map<std::uint64_t, std::array<std::uint8_t, ata::kEccBytes>> stale_ecc_;
};

class AtaController : public PortDevice, public Device {
public:
    static constexpr std::uint16_t kData = 0x1F0;
    static constexpr std::uint16_t kError = 0x1F1; // features when written
    static constexpr std::uint16_t kSectorCount = 0x1F2;
    static constexpr std::uint16_t kSectorNumber = 0x1F3;
    static constexpr std::uint16_t kCylinderLow = 0x1F4;
    static constexpr std::uint16_t kCylinderHigh = 0x1F5;
    static constexpr std::uint16_t kDriveHead = 0x1F6;
    static constexpr std::uint16_t kStatus = 0x1F7; // command when written
    static constexpr std::uint16_t kControl = 0x3F6; // alternate status when read

    static constexpr Nanos kResetTime = 2 * kMillisecond;
    static constexpr Nanos kDiagnosticTime = 5 * kMillisecond;

    AtaController(Clock& clock, const Profile& profile);

    std::vector<PortRange> ports() const override { return {{0x1F0, 0x1F7}, {0x3F6, 0x3F6}}; }
    void reset() override;

    std::uint8_t in8(std::uint16_t port) override;
    void out8(std::uint16_t port, std::uint8_t value) override;
    std::uint16_t in16(std::uint16_t port) override;
    void out16(std::uint16_t port, std::uint16_t value) override;
    void in16_string(std::uint16_t port, std::span<std::uint8_t> out) override;
    void out16_string(std::uint16_t port, std::span<const std::uint8_t> data) override;

    AtaDrive& drive(int unit) { return drives_.at(static_cast<std::size_t>(unit)); }
    const AtaDrive& drive(int unit) const { return drives_.at(static_cast<std::size_t>(unit)); }

    std::function<void(bool level)> irq14;

private:
    enum class Op : std::uint8_t { None, Read, ReadLong, Write, WriteLong, Format, Identify };
    struct Command {
        Op op = Op::None;
        unsigned left = 0;      // sectors still to go, the one in hand included
        std::uint64_t lba = 0;  // the sector in hand
        bool started = false;   // a sector of it has passed the head
        bool retries = false;   // the form with retries
    };

    bool fitted() const { return drives_[0].present() || drives_[1].present(); }
    AtaDrive& selected() { return drives_[(drive_head_ & ata::kDev) ? 1 : 0]; }
    std::uint8_t read_status();
    void write_control(std::uint8_t value);
    void write_command(std::uint8_t code);
    std::uint8_t data_in();
    void data_out(std::uint8_t byte);

    // Steps of the commands.
    void start_transfer(Op op, bool retries);
    void read_next(bool continuing);
    void take_sector();
    void write_in_hand();
    void verify(bool retries);
    void format_track();
    void seek();
    void recalibrate();
    void initialize_parameters();
    void execute_diagnostic();
    void identify();
    void standby_immediate();
    void idle_immediate();
    void buffer_emptied();
    void buffer_filled();

    // The phases every command goes through.
    void busy_for(Nanos duration, std::function<void()> then);
    void busy_until(Nanos t, std::function<void()> then);
    void offer_data(std::size_t bytes); // DRQ with the buffer to fill or to take
    void end(const AtaOutcome& outcome);
    void set_intrq(bool on);
    void update_line();

    std::optional<std::uint64_t> addressed(const AtaDrive& d) const;
    void show_address(const AtaDrive& d, std::uint64_t lba);
    void signature();
    std::size_t sector_bytes() const;

    Clock& clock_;
    std::array<AtaDrive, 2> drives_;
    Clock::TimerId timer_;
    std::function<void()> after_busy_;

    // The task file.
    std::uint8_t error_ = 0;
    std::uint8_t features_ = 0;
    std::uint8_t sector_count_ = 0;
    std::uint8_t sector_number_ = 0;
    std::uint8_t cylinder_low_ = 0;
    std::uint8_t cylinder_high_ = 0;
    std::uint8_t drive_head_ = 0;
    std::uint8_t status_ = 0;
    std::uint8_t control_ = 0; // device control as last written

    bool intrq_ = false;
    bool line_ = false; // the level driven on IRQ 14
    Command command_;
    std::vector<std::uint8_t> buffer_;
    std::size_t buffer_at_ = 0;
};

} // namespace machine
