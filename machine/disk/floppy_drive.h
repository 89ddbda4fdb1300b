// A floppy disk drive with the medium inside it: the spindle motor, the head stepper with its track-0 stop,
// the door with its change line, the write-protect sensor, and the read/write electronics that find (or fail to
// find) a sector at a data rate.
//
// Drive types (the profile's [drive.A] / [drive.B] `type`): 360 KB (5.25-inch, 40 tracks, 300 rpm), 1.2 MB
// (5.25-inch, 80 tracks, 360 rpm), 720 KB (3.5-inch, 80 tracks, 300 rpm) and 1.44 MB, the maker's three-mode
// 3.5-inch drive: at high density it spins at 300 rpm in its 1.44 MB mode and at 360 rpm in its 1.2 MB mode (the
// mode select line), at low density always at 300 rpm.
//
// Lines: motor (in), mode select (in, three-mode drive), change line DSKCHG (out: active from the moment the door
// opens until a step pulse arrives with a medium inside; a drive without the line never raises it), write protect
// (out), and the medium's density notch (out). The drive has no ports of its own: the controller side (for now
// the diskette BIOS) drives it.
//
// Life cycle: built from the profile (the image opens then, or the build fails with DiskImageError); `reset()`
// at power-on stops the motor, raises the change line and selects the 1.44 MB mode. The medium, the head's place
// and the fault rules' counts survive a power cycle.
//
// Fault rules: the profile's floppy faults for this drive (bad sector, seek error, write fault) belong to the drive
// position, so they stay when the host swaps the medium.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "machine/core/clock.h"
#include "machine/core/device.h"
#include "machine/disk/disk_image.h"
#include "machine/profile/fault.h"
#include "machine/profile/profile.h"

namespace machine {

// The controller's data rates, coded as in its configuration register and in the BIOS media state (bits 7-6).
enum class DataRate : std::uint8_t { K500 = 0, K300 = 1, K250 = 2, M1 = 3 };

// The diskette status codes, as the BIOS reports them in AH and at 40:41.
namespace diskette_status {
inline constexpr std::uint8_t kOk = 0x00;
inline constexpr std::uint8_t kBadCommand = 0x01;
inline constexpr std::uint8_t kAddressMarkNotFound = 0x02;
inline constexpr std::uint8_t kWriteProtected = 0x03;
inline constexpr std::uint8_t kSectorNotFound = 0x04;
inline constexpr std::uint8_t kMediaChanged = 0x06;
inline constexpr std::uint8_t kDmaBoundary = 0x09;
inline constexpr std::uint8_t kMediaTypeUnsupported = 0x0C;
inline constexpr std::uint8_t kCrcError = 0x10;
inline constexpr std::uint8_t kControllerFailure = 0x20;
inline constexpr std::uint8_t kSeekFailure = 0x40;
inline constexpr std::uint8_t kTimeOut = 0x80;
} // namespace diskette_status

class FloppyDrive : public Device {
public:
    // Drive `unit` (0 = A, 1 = B) as the profile describes it, with its medium opened and its fault rules.
    FloppyDrive(int unit, const Profile& profile);

    int unit() const { return unit_; }
    FloppyType type() const { return type_; }
    bool installed() const { return type_ != FloppyType::None; }
    bool has_change_line() const { return installed() && change_line_fitted_; }
    bool high_density() const { return type_ == FloppyType::M1_2 || type_ == FloppyType::M1_44; }
    bool three_mode() const { return type_ == FloppyType::M1_44; }
    unsigned tracks() const { return type_ == FloppyType::K360 ? 40 : 80; }

    // Power-on.
    void reset() override;

    // --- the medium, as the host handles it ---
    // Opens and closes the door: the change line goes active either way.
    void insert(std::unique_ptr<DiskImage> medium, bool write_protected = false);
    std::unique_ptr<DiskImage> eject();
    DiskImage* medium() { return medium_.get(); }
    const DiskImage* medium() const { return medium_.get(); }
    bool has_medium() const { return medium_ != nullptr; }
    // The medium's tab is set, or the host will not let us write its file.
    bool write_protected() const { return medium_ && (write_protect_tab_ || medium_->read_only()); }
    // The density notch of a 3.5-inch medium: true for a high-density (1.2 MB, 1.44 MB) one.
    bool high_density_medium() const;

    // --- lines ---
    bool change_line() const { return has_change_line() && change_line_; }
    void set_motor(bool on, Nanos now);
    bool motor_on() const { return motor_on_; }
    Nanos motor_on_since() const { return motor_on_since_; }
    // The three-mode drive's select: true for its 1.44 MB mode, false for its 1.2 MB mode. Other drives ignore it.
    void set_mode_144(bool on) { mode_144_ = on; }
    bool mode_144() const { return mode_144_; }

    // --- the head ---
    unsigned head_track() const { return head_track_; }
    struct Seek {
        unsigned steps = 0; // step pulses given
        bool settled = true; // false: the head did not reach the track
    };
    // Steps to `cylinder` (twice the tracks when double-stepping a 40-track medium in an 80-track drive). A step
    // pulse with a medium inside clears the change line.
    Seek seek(unsigned cylinder, bool double_step);
    // Steps back to the track-0 stop; the step pulses given.
    unsigned recalibrate();

    // --- the read/write electronics ---
    // Revolutions per minute at `rate` (the three-mode drive changes speed with the density).
    unsigned rpm(DataRate rate) const;
    // A medium is inside and the drive can read its recording at `rate`: the density and the spindle speed match
    // how the medium was written.
    bool decodes(DataRate rate) const;
    // One 512-byte sector at the cylinder the controller looks for: a diskette status code (0 when done).
    std::uint8_t read_sector(unsigned cylinder, unsigned head, unsigned sector, std::span<std::uint8_t> out);
    std::uint8_t verify_sector(unsigned cylinder, unsigned head, unsigned sector);
    std::uint8_t write_sector(unsigned cylinder, unsigned head, unsigned sector, std::span<const std::uint8_t> data);

private:
    struct Rule {
        Fault fault;
        std::uint16_t left; // fails still to come; unused when the rule's `times` is 0
    };
    std::uint8_t find_sector(unsigned cylinder, unsigned head, unsigned sector);
    bool fires(Rule& rule);
    void step_pulse();

    int unit_;
    FloppyType type_;
    bool change_line_fitted_;
    std::unique_ptr<DiskImage> medium_;
    bool write_protect_tab_ = false;
    bool change_line_ = true;
    bool motor_on_ = false;
    Nanos motor_on_since_ = 0;
    bool mode_144_ = true;
    unsigned head_track_ = 0;
    std::vector<Rule> rules_;
};

} // namespace machine
