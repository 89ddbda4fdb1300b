#include "machine/disk/floppy_drive.h"

#include <algorithm>
#include <variant>

namespace machine {
namespace {

std::unique_ptr<DiskImage> open_medium(const Profile::FloppyDrive& d)
{
    if (d.type == FloppyType::None) return nullptr;
    // The default diagnostics floppy is not built yet: a freshly formatted medium of the drive's own size.
    if (d.image.empty()) return DiskImage::blank(*DiskImage::floppy_geometry(d.type));
    return DiskImage::open_floppy(d.image);
}

int drive_of(const Fault& f)
{
    if (const auto* s = std::get_if<FloppyBadSectorFault>(&f)) return s->drive;
    if (const auto* s = std::get_if<FloppySeekErrorFault>(&f)) return s->drive;
    if (const auto* s = std::get_if<FloppyWriteFault>(&f)) return s->drive;
    return -1;
}

std::uint16_t times_of(const Fault& f)
{
    return std::visit([](const auto& k) -> std::uint16_t {
        if constexpr (requires { k.times; }) return k.times;
        else return 0;
    }, f);
}

} // namespace

FloppyDrive::FloppyDrive(int unit, const Profile& profile)
    : unit_(unit), type_(profile.floppy.at(static_cast<std::size_t>(unit)).type),
      change_line_fitted_(profile.floppy[static_cast<std::size_t>(unit)].change_line),
      medium_(open_medium(profile.floppy[static_cast<std::size_t>(unit)])),
      write_protect_tab_(profile.floppy[static_cast<std::size_t>(unit)].write_protected)
{
    for (const Fault& f : profile.faults)
        if (drive_of(f) == unit) rules_.push_back({f, times_of(f)});
}

void FloppyDrive::reset()
{
    motor_on_ = false;
    motor_on_since_ = 0;
    change_line_ = true; // drives raise the line at power-on until the first step pulse
    mode_144_ = true;
}

void FloppyDrive::insert(std::unique_ptr<DiskImage> medium, bool write_protected)
{
    medium_ = std::move(medium);
    write_protect_tab_ = write_protected;
    change_line_ = true;
}

std::unique_ptr<DiskImage> FloppyDrive::eject()
{
    change_line_ = true;
    return std::move(medium_);
}

bool FloppyDrive::high_density_medium() const
{
    return medium_ && (medium_->floppy_type() == FloppyType::M1_2 || medium_->floppy_type() == FloppyType::M1_44);
}

void FloppyDrive::set_motor(bool on, Nanos now)
{
    if (on && !motor_on_) motor_on_since_ = now;
    motor_on_ = on;
}

void FloppyDrive::step_pulse()
{
    if (medium_) change_line_ = false;
}

FloppyDrive::Seek FloppyDrive::seek(unsigned cylinder, bool double_step)
{
    const unsigned target = cylinder * (double_step ? 2 : 1);
    // The mechanism stops at its last track: asked for more it steps there and no further.
    const unsigned reached = std::min(target, tracks() - 1);
    Seek s;
    s.steps = reached > head_track_ ? reached - head_track_ : head_track_ - reached;
    if (s.steps) step_pulse();
    head_track_ = reached;
    s.settled = reached == target;
    for (Rule& r : rules_) {
        const auto* f = std::get_if<FloppySeekErrorFault>(&r.fault);
        if (f && f->cylinder == cylinder && fires(r)) s.settled = false;
    }
    return s;
}

unsigned FloppyDrive::recalibrate()
{
    const unsigned steps = head_track_;
    if (steps) step_pulse();
    head_track_ = 0;
    return steps;
}

unsigned FloppyDrive::rpm(DataRate rate) const
{
    if (type_ == FloppyType::M1_2) return 360;
    if (three_mode() && rate == DataRate::K500 && !mode_144_) return 360;
    return 300;
}

bool FloppyDrive::decodes(DataRate rate) const
{
    if (!medium_) return false;
    if (rate == DataRate::K500 && !high_density()) return false; // a double-density head cannot write or read it
    const unsigned speed = rpm(rate);
    switch (medium_->floppy_type()) {
    case FloppyType::M1_44: return rate == DataRate::K500 && speed == 300;
    case FloppyType::M1_2: return rate == DataRate::K500 && speed == 360;
    case FloppyType::K720:
    case FloppyType::K360:
        // Double density is 250 kbit/s at 300 rpm, the same bits per turn as 300 kbit/s at 360 rpm.
        return (rate == DataRate::K250 && speed == 300) || (rate == DataRate::K300 && speed == 360);
    case FloppyType::None: break;
    }
    return false;
}

bool FloppyDrive::fires(Rule& rule)
{
    if (times_of(rule.fault) == 0) return true;
    if (rule.left == 0) return false;
    --rule.left;
    return true;
}

std::uint8_t FloppyDrive::find_sector(unsigned cylinder, unsigned head, unsigned sector)
{
    if (!medium_) return diskette_status::kTimeOut;
    if (!medium_->contains(cylinder, head, sector)) return diskette_status::kSectorNotFound;
    for (Rule& r : rules_) {
        const auto* f = std::get_if<FloppyBadSectorFault>(&r.fault);
        if (f && f->cylinder == cylinder && f->head == head && f->sector == sector && fires(r)) return f->status;
    }
    return diskette_status::kOk;
}

std::uint8_t FloppyDrive::read_sector(unsigned cylinder, unsigned head, unsigned sector, std::span<std::uint8_t> out)
{
    const std::uint8_t st = find_sector(cylinder, head, sector);
    if (st == diskette_status::kOk) medium_->read(medium_->lba(cylinder, head, sector), out);
    return st;
}

std::uint8_t FloppyDrive::verify_sector(unsigned cylinder, unsigned head, unsigned sector)
{
    return find_sector(cylinder, head, sector);
}

std::uint8_t FloppyDrive::write_sector(unsigned cylinder, unsigned head, unsigned sector,
                                       std::span<const std::uint8_t> data)
{
    if (write_protected()) return diskette_status::kWriteProtected;
    const std::uint8_t st = find_sector(cylinder, head, sector);
    if (st != diskette_status::kOk) return st;
    for (Rule& r : rules_)
        if (std::holds_alternative<FloppyWriteFault>(r.fault) && fires(r)) return diskette_status::kOk;
    medium_->write(medium_->lba(cylinder, head, sector), data);
    return diskette_status::kOk;
}

} // namespace machine
