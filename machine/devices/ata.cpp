#include "machine/devices/ata.h"

#include <algorithm>
#include <type_traits>
#include <variant>

namespace machine {

using namespace ata;

namespace {

// The ECC bytes are a CRC-32 (reflected polynomial EDB88320h) of the data, kept low byte first.
struct Crc32 {
    std::array<std::uint32_t, 256> table{};
    std::array<std::uint8_t, 256> by_top{}; // the entry whose top byte is i: every entry's top byte differs

    Crc32()
    {
        for (unsigned i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
            table[i] = c;
            by_top[c >> 24] = static_cast<std::uint8_t>(i);
        }
    }

    std::uint32_t of(std::span<const std::uint8_t> data) const
    {
        std::uint32_t r = 0xFFFFFFFFu;
        for (const std::uint8_t b : data) r = (r >> 8) ^ table[(r ^ b) & 0xFF];
        return ~r;
    }

    // Runs the register back over one zero byte.
    std::uint32_t unstep(std::uint32_t r) const
    {
        const std::uint8_t x = by_top[r >> 24];
        return ((r ^ table[x]) << 8) | x;
    }
};

const Crc32& crc32()
{
    static const Crc32 c;
    return c;
}

std::array<std::uint8_t, kEccBytes> ecc_of(std::span<const std::uint8_t> data)
{
    const std::uint32_t c = crc32().of(data);
    return {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c >> 16),
            static_cast<std::uint8_t>(c >> 24)};
}

std::uint32_t ecc_value(const std::array<std::uint8_t, kEccBytes>& e)
{
    return std::uint32_t{e[0]} | std::uint32_t{e[1]} << 8 | std::uint32_t{e[2]} << 16 | std::uint32_t{e[3]} << 24;
}

struct ByteError {
    std::size_t at;
    std::uint8_t pattern;
};

// Where a one-byte error lies, when the syndrome (the data's CRC xor the stored one) shows one. Over data of one
// length the CRC is affine, so the syndrome is the register the error pattern alone leaves: a pattern v at byte
// i of n gives table[v] run through the n - 1 - i zero bytes after it. Running back one zero byte at a time
// finds the table entry, if any.
std::optional<ByteError> one_byte_error(std::uint32_t syndrome, std::size_t n)
{
    const Crc32& c = crc32();
    std::uint32_t r = syndrome;
    for (std::size_t k = 0; k < n; ++k) {
        const std::uint8_t v = c.by_top[r >> 24];
        if (c.table[v] == r) return ByteError{n - 1 - k, v};
        r = c.unstep(r);
    }
    return std::nullopt;
}

template <class T>
constexpr bool kHardDiskFault = std::is_same_v<T, HardDiskBadSectorFault> ||
                                std::is_same_v<T, HardDiskSeekErrorFault> ||
                                std::is_same_v<T, HardDiskNotReadyFault> || std::is_same_v<T, HardDiskWriteFault> ||
                                std::is_same_v<T, HardDiskTimeOutFault> || std::is_same_v<T, HardDiskBadTrackFault> ||
                                std::is_same_v<T, HardDiskAliasFault> || std::is_same_v<T, HardDiskSlowAccessFault>;

int drive_of(const Fault& f)
{
    return std::visit([](const auto& k) -> int {
        if constexpr (kHardDiskFault<std::decay_t<decltype(k)>>) return k.drive;
        else return -1;
    }, f);
}

std::uint16_t times_of(const Fault& f)
{
    return std::visit([](const auto& k) -> std::uint16_t {
        if constexpr (requires { k.times; }) return k.times;
        else return 0;
    }, f);
}

// What a bad sector's BIOS status code is in the error register.
AtaOutcome sector_failure(std::uint8_t status)
{
    switch (status) {
    case 0x02: return {.error = kAmnf};
    case 0x04: return {.error = kIdnf};
    case 0x0A: return {.error = kBbk};
    case 0x0B: return {.error = kBbk | kIdnf}; // the whole track is marked bad
    case 0x10: return {.error = kUnc};
    case 0x11: return {.corrected = true};
    default: return {.error = kAbrt};
    }
}

// ATA text: two characters a word, the first in the high byte, blank-padded.
void put_text(std::array<std::uint16_t, 256>& w, std::size_t first, std::size_t words, const std::string& text)
{
    const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(i < text.size() ? text[i] : ' '); };
    for (std::size_t i = 0; i < words; ++i)
        w[first + i] = static_cast<std::uint16_t>(at(2 * i) << 8 | at(2 * i + 1));
}

std::unique_ptr<DiskImage> open_image(const Profile::HardDisk& d)
{
    if (!d.present) return nullptr;
    const DiskGeometry g{d.cylinders, d.heads, d.sectors};
    // A drive nobody gave an image leaves the factory empty.
    if (d.image.empty()) return DiskImage::blank(g, 0x00);
    return DiskImage::open_hard_disk(d.image, g);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// The drive

AtaDrive::AtaDrive(int unit, const Profile& profile)
    : image_(open_image(profile.hard_disk.at(static_cast<std::size_t>(unit))))
{
    const Profile::HardDisk& d = profile.hard_disk[static_cast<std::size_t>(unit)];
    model_ = d.model;
    serial_ = d.serial;
    firmware_ = d.firmware;
    revolution_ = 60 * kSecond / std::max<unsigned>(1, d.rpm);
    seek_track_ = d.seek_track_ms * kMillisecond;
    seek_full_ = std::max(d.seek_full_ms, d.seek_track_ms) * kMillisecond;
    for (const Fault& f : profile.faults)
        if (drive_of(f) == unit) rules_.push_back({f, times_of(f)});
    default_translation();
}

void AtaDrive::power_on()
{
    cylinder_ = 0;
    media_end_ = 0;
    standby_ = false;
    default_translation();
}

void AtaDrive::default_translation()
{
    heads_ = geometry().heads;
    sectors_ = geometry().sectors;
}

bool AtaDrive::set_translation(unsigned heads, unsigned sectors)
{
    if (!present() || heads == 0 || heads > 16 || sectors == 0 || sectors > 255) return false;
    heads_ = heads;
    sectors_ = sectors;
    return true;
}

DiskGeometry AtaDrive::translation() const
{
    const std::uint64_t per_cylinder = std::uint64_t{heads_} * sectors_;
    const std::uint64_t cylinders = per_cylinder ? sector_count() / per_cylinder : 0;
    return {static_cast<std::uint16_t>(std::min<std::uint64_t>(cylinders, 0xFFFF)), static_cast<std::uint8_t>(heads_),
            static_cast<std::uint8_t>(sectors_)};
}

std::optional<std::uint64_t> AtaDrive::lba_of(unsigned cylinder, unsigned head, unsigned sector) const
{
    if (!present() || sector == 0 || sector > sectors_ || head >= heads_) return std::nullopt;
    const std::uint64_t lba = (std::uint64_t{cylinder} * heads_ + head) * sectors_ + sector - 1;
    if (lba >= sector_count()) return std::nullopt;
    return lba;
}

unsigned AtaDrive::cylinder_of(std::uint64_t lba) const
{
    const DiskGeometry g = geometry();
    return static_cast<unsigned>(lba / (std::uint64_t{g.heads} * g.sectors));
}

std::array<std::uint16_t, 256> AtaDrive::identify() const
{
    const DiskGeometry g = geometry();
    const DiskGeometry t = translation();
    const auto total = static_cast<std::uint32_t>(sector_count());
    const auto current = static_cast<std::uint32_t>(std::uint64_t{t.cylinders} * t.heads * t.sectors);
    std::array<std::uint16_t, 256> w{};
    w[0] = 0x0040; // a fixed drive
    w[1] = g.cylinders;
    w[3] = g.heads;
    w[4] = static_cast<std::uint16_t>(DiskImage::kSectorSize * g.sectors); // bytes per track
    w[5] = DiskImage::kSectorSize;
    w[6] = g.sectors;
    put_text(w, 10, 10, serial_);
    w[20] = 3;  // a dual-ported buffer with read cache
    w[21] = 64; // of 32 KB
    w[22] = kEccBytes;
    put_text(w, 23, 4, firmware_);
    put_text(w, 27, 20, model_);
    w[49] = 0x0200; // LBA addressing
    w[51] = 0x0200; // PIO mode 2
    w[53] = 0x0001; // words 54-58 hold the current translation
    w[54] = t.cylinders;
    w[55] = t.heads;
    w[56] = t.sectors;
    w[57] = static_cast<std::uint16_t>(current);
    w[58] = static_cast<std::uint16_t>(current >> 16);
    w[60] = static_cast<std::uint16_t>(total);
    w[61] = static_cast<std::uint16_t>(total >> 16);
    return w;
}

// ---------------------------------------------------------------------------------------------------------------
// Mechanics

Nanos AtaDrive::seek_time(unsigned distance) const
{
    if (distance == 0) return 0;
    const unsigned cylinders = geometry().cylinders;
    if (cylinders <= 2) return seek_track_;
    return seek_track_ + (seek_full_ - seek_track_) * (distance - 1) / (cylinders - 2u);
}

bool AtaDrive::spin_up(Nanos& t)
{
    if (!standby_) return false;
    t += kSpinUp;
    standby_ = false;
    return true;
}

AtaOutcome AtaDrive::seek(unsigned cylinder, Nanos& t)
{
    spin_up(t);
    if (cylinder == cylinder_) return {};
    t += seek_time(cylinder > cylinder_ ? cylinder - cylinder_ : cylinder_ - cylinder);
    // The heads did not settle: where they are the next seek starts from is the old place.
    if (seek_rule(cylinder)) return {.error = kIdnf, .seek_failed = true};
    cylinder_ = cylinder;
    return {};
}

AtaOutcome AtaDrive::recalibrate(Nanos& t)
{
    spin_up(t);
    t += kCommandOverhead + seek_time(cylinder_);
    if (seek_rule(0)) return {.error = kTk0nf, .seek_failed = true};
    cylinder_ = 0;
    return {};
}

AtaOutcome AtaDrive::reach(std::uint64_t lba, Nanos& t, bool continuing)
{
    const DiskGeometry g = geometry();
    const unsigned cylinder = cylinder_of(lba);
    const Nanos pass = revolution_ / g.sectors;
    if (spin_up(t)) continuing = false;
    if (continuing && cylinder == cylinder_) {
        // The next sector follows on the track or on the next head; the buffer took it if the host was slow.
        media_end_ += pass + slow_rule();
        t = std::max(t, media_end_);
        return {};
    }
    if (!continuing) t += kCommandOverhead;
    const AtaOutcome o = seek(cylinder, t);
    if (o.seek_failed) return o;
    const Nanos start = (lba % g.sectors) * pass;
    t += (start + revolution_ - t % revolution_) % revolution_;
    t += pass + slow_rule();
    media_end_ = t;
    return {};
}

bool AtaDrive::index_pulse(Nanos now) const
{
    return present() && !standby_ && now % revolution_ < revolution_ / 64;
}

// ---------------------------------------------------------------------------------------------------------------
// The medium

AtaOutcome AtaDrive::read(std::uint64_t addressed, std::span<std::uint8_t> data, Access how, bool retries)
{
    const std::uint64_t lba = physical(addressed);
    AtaOutcome o = sector_rule(lba, how, retries);
    if (!o.ok()) return o;
    const std::span<std::uint8_t> sector = data.first(DiskImage::kSectorSize);
    image_->read(lba, sector);
    if (how == Access::ReadLong) {
        const auto stale = stale_ecc_.find(lba);
        const auto ecc = stale != stale_ecc_.end() ? stale->second : ecc_of(sector);
        std::copy(ecc.begin(), ecc.end(), data.begin() + DiskImage::kSectorSize);
        return o;
    }
    AtaOutcome e = check_ecc(lba, sector);
    e.retry_time = o.retry_time;
    if (!e.ok()) return e;
    o.corrected = o.corrected || e.corrected;
    return o;
}

AtaOutcome AtaDrive::verify(std::uint64_t lba, bool retries)
{
    std::array<std::uint8_t, DiskImage::kSectorSize> scratch{};
    return read(lba, scratch, Access::Verify, retries);
}

AtaOutcome AtaDrive::write(std::uint64_t addressed, std::span<const std::uint8_t> data, Access how, bool retries)
{
    const std::uint64_t lba = physical(addressed);
    AtaOutcome o = sector_rule(lba, how, retries);
    if (!o.ok()) return o;
    if (write_fault_rule() || image_->read_only()) return {.error = kAbrt, .write_fault = true, .retry_time = o.retry_time};
    const std::span<const std::uint8_t> sector = data.first(DiskImage::kSectorSize);
    image_->write(lba, sector);
    std::array<std::uint8_t, kEccBytes> given{};
    if (how == Access::WriteLong) std::copy_n(data.begin() + DiskImage::kSectorSize, kEccBytes, given.begin());
    if (how == Access::WriteLong && given != ecc_of(sector)) stale_ecc_[lba] = given;
    else stale_ecc_.erase(lba);
    return o;
}

AtaOutcome AtaDrive::format(std::uint64_t first, unsigned count)
{
    if (write_fault_rule() || image_->read_only()) return {.error = kAbrt, .write_fault = true};
    const std::array<std::uint8_t, DiskImage::kSectorSize> cleared{};
    for (std::uint64_t lba = first; lba < first + count && lba < sector_count(); ++lba) {
        image_->write(physical(lba), cleared);
        stale_ecc_.erase(physical(lba));
    }
    return {};
}

AtaOutcome AtaDrive::check_ecc(std::uint64_t lba, std::span<std::uint8_t> data)
{
    const auto stale = stale_ecc_.find(lba);
    if (stale == stale_ecc_.end()) return {};
    const std::uint32_t syndrome = crc32().of(data) ^ ecc_value(stale->second);
    if (syndrome == 0) return {};
    const std::optional<ByteError> e = one_byte_error(syndrome, data.size());
    if (!e) return {.error = kUnc};
    data[e->at] ^= e->pattern;
    return {.corrected = true};
}

// ---------------------------------------------------------------------------------------------------------------
// Fault rules

bool AtaDrive::fires(Rule& rule)
{
    if (times_of(rule.fault) == 0) return true;
    if (rule.left == 0) return false;
    --rule.left;
    return true;
}

std::uint64_t AtaDrive::physical(std::uint64_t lba) const
{
    const DiskGeometry g = geometry();
    const std::uint64_t per_cylinder = std::uint64_t{g.heads} * g.sectors;
    for (const Rule& r : rules_) {
        const auto* f = std::get_if<HardDiskAliasFault>(&r.fault);
        if (!f || f->alias_of >= g.cylinders || lba / per_cylinder != f->cylinder) continue;
        return lba + (std::uint64_t{f->alias_of} - f->cylinder) * per_cylinder;
    }
    return lba;
}

AtaOutcome AtaDrive::sector_rule(std::uint64_t lba, Access how, bool retries)
{
    AtaOutcome o = sector_rule_once(lba, how);
    // A mark on the medium reads the same at every try.
    for (unsigned tries = 0; retries && !o.ok() && !(o.error & kBbk) && tries < kRetries; ++tries) {
        const Nanos spent = o.retry_time + revolution_;
        o = sector_rule_once(lba, how);
        o.retry_time = spent;
    }
    return o;
}

AtaOutcome AtaDrive::sector_rule_once(std::uint64_t lba, Access how)
{
    const DiskGeometry g = geometry();
    const std::uint64_t track = lba / g.sectors;
    for (Rule& r : rules_) {
        if (const auto* t = std::get_if<HardDiskBadTrackFault>(&r.fault)) {
            if (t->cylinder < g.cylinders && t->head < g.heads && std::uint64_t{t->cylinder} * g.heads + t->head == track &&
                fires(r))
                return sector_failure(0x0B);
            continue;
        }
        const auto* f = std::get_if<HardDiskBadSectorFault>(&r.fault);
        if (!f || f->cylinder >= g.cylinders || f->head >= g.heads || f->sector == 0 || f->sector > g.sectors) continue;
        if ((std::uint64_t{f->cylinder} * g.heads + f->head) * g.sectors + f->sector - 1 != lba) continue;
        // The data field's own errors show only where the ECC is checked.
        const bool data_error = f->status == 0x10 || f->status == 0x11;
        if (data_error && how != Access::Read && how != Access::Verify) continue;
        if (fires(r)) return sector_failure(f->status);
    }
    return {};
}

Nanos AtaDrive::slow_rule()
{
    for (Rule& r : rules_) {
        const auto* f = std::get_if<HardDiskSlowAccessFault>(&r.fault);
        if (f && fires(r)) return Nanos{f->delay_ms} * kMillisecond;
    }
    return 0;
}

bool AtaDrive::seek_rule(unsigned cylinder)
{
    for (Rule& r : rules_) {
        const auto* f = std::get_if<HardDiskSeekErrorFault>(&r.fault);
        if (f && f->cylinder == cylinder && fires(r)) return true;
    }
    return false;
}

bool AtaDrive::write_fault_rule()
{
    for (Rule& r : rules_)
        if (std::holds_alternative<HardDiskWriteFault>(r.fault) && fires(r)) return true;
    return false;
}

bool AtaDrive::hangs()
{
    for (Rule& r : rules_)
        if (std::holds_alternative<HardDiskTimeOutFault>(r.fault) && fires(r)) return true;
    return false;
}

bool AtaDrive::refuses()
{
    for (Rule& r : rules_)
        if (std::holds_alternative<HardDiskNotReadyFault>(r.fault) && fires(r)) return true;
    return false;
}

bool AtaDrive::not_ready_pending() const
{
    for (const Rule& r : rules_)
        if (std::holds_alternative<HardDiskNotReadyFault>(r.fault) && (times_of(r.fault) == 0 || r.left > 0))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// The controller: ports

AtaController::AtaController(Clock& clock, const Profile& profile)
    : clock_(clock), drives_{{AtaDrive(0, profile), AtaDrive(1, profile)}}
{
    timer_ = clock_.add_timer([this](Nanos) {
        status_ = static_cast<std::uint8_t>(status_ & ~kBsy);
        const std::function<void()> then = std::move(after_busy_);
        after_busy_ = nullptr;
        if (then) then();
    });
}

void AtaController::reset()
{
    clock_.disarm(timer_);
    after_busy_ = nullptr;
    for (AtaDrive& d : drives_) d.power_on();
    control_ = 0;
    features_ = 0;
    command_ = {};
    buffer_.clear();
    buffer_at_ = 0;
    signature();
    set_intrq(false);
}

void AtaController::signature()
{
    error_ = 0x01; // the diagnostic passed
    sector_count_ = 1;
    sector_number_ = 1;
    cylinder_low_ = 0;
    cylinder_high_ = 0;
    drive_head_ = 0;
    status_ = static_cast<std::uint8_t>((selected().not_ready_pending() ? 0 : kDrdy) | kDsc);
}

std::uint8_t AtaController::in8(std::uint16_t port)
{
    if (!fitted()) return 0xFF; // nothing on the cable drives the bus
    switch (port) {
    case kData: return data_in();
    case kError: return error_;
    case kSectorCount: return sector_count_;
    case kSectorNumber: return sector_number_;
    case kCylinderLow: return cylinder_low_;
    case kCylinderHigh: return cylinder_high_;
    case kDriveHead: return drive_head_;
    case kStatus: {
        const std::uint8_t s = read_status();
        set_intrq(false);
        return s;
    }
    case kControl: return read_status();
    default: return 0xFF;
    }
}

void AtaController::out8(std::uint16_t port, std::uint8_t value)
{
    if (port == kControl) return write_control(value);
    if (!fitted()) return;
    if (port == kStatus) return write_command(value);
    if (port == kData) return data_out(value);
    if (status_ & kBsy) return; // the task file is the drive's while it works
    switch (port) {
    case kError: features_ = value; break;
    case kSectorCount: sector_count_ = value; break;
    case kSectorNumber: sector_number_ = value; break;
    case kCylinderLow: cylinder_low_ = value; break;
    case kCylinderHigh: cylinder_high_ = value; break;
    case kDriveHead: drive_head_ = value; break;
    default: break;
    }
}

std::uint16_t AtaController::in16(std::uint16_t port)
{
    if (port != kData || !fitted()) return PortDevice::in16(port);
    const std::uint8_t lo = data_in();
    return static_cast<std::uint16_t>(lo | data_in() << 8);
}

void AtaController::out16(std::uint16_t port, std::uint16_t value)
{
    if (port != kData || !fitted()) return PortDevice::out16(port, value);
    data_out(static_cast<std::uint8_t>(value));
    data_out(static_cast<std::uint8_t>(value >> 8));
}

// A string takes the sector buffer in one piece; past its end it reads as single words would (FFh while no data
// is offered, the next sector once it is).
void AtaController::in16_string(std::uint16_t port, std::span<std::uint8_t> out)
{
    if (port != kData || !fitted()) return PortDevice::in16_string(port, out);
    std::size_t at = 0;
    while (at < out.size()) {
        const bool taking = command_.op == Op::Read || command_.op == Op::ReadLong || command_.op == Op::Identify;
        if (!(status_ & kDrq) || !taking || buffer_at_ >= buffer_.size()) {
            std::fill(out.begin() + static_cast<std::ptrdiff_t>(at), out.end(), 0xFF);
            return;
        }
        const std::size_t n = std::min(out.size() - at, buffer_.size() - buffer_at_);
        std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(buffer_at_), n, out.begin() + static_cast<std::ptrdiff_t>(at));
        buffer_at_ += n;
        at += n;
        if (buffer_at_ == buffer_.size()) buffer_emptied();
    }
}

void AtaController::out16_string(std::uint16_t port, std::span<const std::uint8_t> data)
{
    if (port != kData || !fitted()) return PortDevice::out16_string(port, data);
    std::size_t at = 0;
    while (at < data.size()) {
        const bool giving = command_.op == Op::Write || command_.op == Op::WriteLong || command_.op == Op::Format;
        if (!(status_ & kDrq) || !giving || buffer_at_ >= buffer_.size()) return;
        const std::size_t n = std::min(data.size() - at, buffer_.size() - buffer_at_);
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(at), n, buffer_.begin() + static_cast<std::ptrdiff_t>(buffer_at_));
        buffer_at_ += n;
        at += n;
        if (buffer_at_ == buffer_.size()) buffer_filled();
    }
}

std::uint8_t AtaController::read_status()
{
    AtaDrive& d = selected();
    if (!d.present()) return 0x00; // the master answers for a slave that is not there
    std::uint8_t s = status_;
    if (!(s & kBsy) && d.index_pulse(clock_.now())) s |= kIdx;
    return s;
}

void AtaController::write_control(std::uint8_t value)
{
    const bool was_reset = control_ & kSrst;
    const bool reset = value & kSrst;
    control_ = value;
    if (reset && !was_reset) {
        // Whatever ran is dropped; the drives stay busy until the bit falls.
        clock_.disarm(timer_);
        after_busy_ = nullptr;
        command_ = {};
        status_ = kBsy;
        intrq_ = false;
    } else if (!reset && was_reset) {
        for (AtaDrive& d : drives_) d.default_translation();
        busy_for(kResetTime, [this] { signature(); });
    }
    update_line();
}

std::uint8_t AtaController::data_in()
{
    const bool taking = command_.op == Op::Read || command_.op == Op::ReadLong || command_.op == Op::Identify;
    if (!(status_ & kDrq) || !taking || buffer_at_ >= buffer_.size()) return 0xFF;
    const std::uint8_t b = buffer_[buffer_at_++];
    if (buffer_at_ == buffer_.size()) buffer_emptied();
    return b;
}

void AtaController::data_out(std::uint8_t byte)
{
    const bool giving = command_.op == Op::Write || command_.op == Op::WriteLong || command_.op == Op::Format;
    if (!(status_ & kDrq) || !giving || buffer_at_ >= buffer_.size()) return;
    buffer_[buffer_at_++] = byte;
    if (buffer_at_ == buffer_.size()) buffer_filled();
}

// ---------------------------------------------------------------------------------------------------------------
// Commands

void AtaController::write_command(std::uint8_t code)
{
    if (status_ & kBsy) return;
    if (code == 0x90) return execute_diagnostic();
    AtaDrive& d = selected();
    if (!d.present()) return;
    set_intrq(false);
    error_ = 0;
    status_ = kDrdy | kDsc;
    command_ = {};
    if (d.hangs()) {
        status_ = kBsy; // and no timer: only a reset ends it
        return;
    }
    if (d.refuses()) {
        return busy_for(AtaDrive::kCommandOverhead, [this] { end({.error = kAbrt, .not_ready = true}); });
    }
    if ((code & 0xF0) == 0x10) return recalibrate();
    if ((code & 0xF0) == 0x70) return seek();
    switch (code) {
    case 0x20: case 0x21: return start_transfer(Op::Read, !(code & 1));
    case 0x22: case 0x23: return start_transfer(Op::ReadLong, !(code & 1));
    case 0x30: case 0x31: return start_transfer(Op::Write, !(code & 1));
    case 0x32: case 0x33: return start_transfer(Op::WriteLong, !(code & 1));
    case 0x40: case 0x41: return verify(!(code & 1));
    case 0x50:
        command_.op = Op::Format;
        return offer_data(DiskImage::kSectorSize); // the interleave table
    case 0x91: return initialize_parameters();
    case 0xE0: return standby_immediate();
    case 0xE1: return idle_immediate();
    case 0xEC: return identify();
    default: return busy_for(AtaDrive::kCommandOverhead, [this] { end({.error = kAbrt}); });
    }
}

void AtaController::start_transfer(Op op, bool retries)
{
    AtaDrive& d = selected();
    const std::optional<std::uint64_t> lba = addressed(d);
    if (!lba) {
        // The drive looks for the ID a revolution long before it gives up.
        return busy_for(AtaDrive::kCommandOverhead + d.revolution(), [this] { end({.error = kIdnf}); });
    }
    command_ = {.op = op, .left = sector_count_ ? sector_count_ : 256u, .lba = *lba, .retries = retries};
    if (op == Op::Read || op == Op::ReadLong) return read_next(false);
    offer_data(sector_bytes());
}

void AtaController::read_next(bool continuing)
{
    AtaDrive& d = selected();
    if (command_.lba >= d.sector_count()) return busy_for(d.revolution(), [this] { end({.error = kIdnf}); });
    Nanos t = clock_.now();
    const AtaOutcome o = d.reach(command_.lba, t, continuing);
    busy_until(t, [this, o] {
        if (!o.ok()) return end(o);
        take_sector();
    });
}

void AtaController::take_sector()
{
    AtaDrive& d = selected();
    show_address(d, command_.lba);
    buffer_.resize(sector_bytes()); // the read fills it all
    const auto how = command_.op == Op::ReadLong ? AtaDrive::Access::ReadLong : AtaDrive::Access::Read;
    const AtaOutcome o = d.read(command_.lba, buffer_, how, command_.retries);
    const auto offer = [this, o] {
        if (!o.ok()) return end(o);
        if (o.corrected) status_ |= kCorr;
        offer_data(buffer_.size());
        set_intrq(true);
    };
    if (o.retry_time) return busy_for(o.retry_time, offer);
    offer();
}

void AtaController::buffer_emptied()
{
    status_ = static_cast<std::uint8_t>(status_ & ~kDrq);
    if (command_.op == Op::Identify) {
        command_ = {};
        return;
    }
    --sector_count_;
    if (--command_.left == 0) {
        command_ = {}; // the last sector read ends the command without an interrupt
        return;
    }
    ++command_.lba;
    read_next(true);
}

void AtaController::buffer_filled()
{
    if (command_.op == Op::Format) return format_track();
    AtaDrive& d = selected();
    if (command_.lba >= d.sector_count()) return busy_for(d.revolution(), [this] { end({.error = kIdnf}); });
    Nanos t = clock_.now();
    const AtaOutcome o = d.reach(command_.lba, t, command_.started);
    command_.started = true;
    busy_until(t, [this, o] {
        if (!o.ok()) return end(o);
        write_in_hand();
    });
}

void AtaController::write_in_hand()
{
    AtaDrive& d = selected();
    show_address(d, command_.lba);
    const auto how = command_.op == Op::WriteLong ? AtaDrive::Access::WriteLong : AtaDrive::Access::Write;
    const AtaOutcome o = d.write(command_.lba, buffer_, how, command_.retries);
    const auto next = [this, o] {
        if (!o.ok()) return end(o);
        --sector_count_;
        if (--command_.left == 0) return end({});
        ++command_.lba;
        offer_data(sector_bytes());
        set_intrq(true);
    };
    if (o.retry_time) return busy_for(o.retry_time, next);
    next();
}

void AtaController::verify(bool retries)
{
    AtaDrive& d = selected();
    std::optional<std::uint64_t> lba = addressed(d);
    const unsigned count = sector_count_ ? sector_count_ : 256u;
    Nanos t = clock_.now();
    AtaOutcome result;
    bool corrected = false;
    if (!lba) {
        t += AtaDrive::kCommandOverhead + d.revolution();
        result = {.error = kIdnf};
    }
    for (unsigned i = 0; lba && i < count; ++i, ++*lba) {
        if (*lba >= d.sector_count()) {
            result = {.error = kIdnf};
            break;
        }
        result = d.reach(*lba, t, i > 0);
        if (!result.ok()) break;
        show_address(d, *lba);
        result = d.verify(*lba, retries);
        t += result.retry_time;
        corrected = corrected || result.corrected;
        if (!result.ok()) break;
        --sector_count_;
    }
    result.corrected = corrected;
    busy_until(t, [this, result] { end(result); });
}

void AtaController::format_track()
{
    AtaDrive& d = selected();
    const unsigned cylinder = cylinder_low_ | cylinder_high_ << 8;
    const std::optional<std::uint64_t> first = d.lba_of(cylinder, drive_head_ & 0x0Fu, 1);
    Nanos t = clock_.now();
    AtaOutcome o{.error = kIdnf};
    if (first) {
        o = d.reach(*first, t, false);
        t += d.revolution(); // the whole track passes under the head
        if (o.ok()) o = d.format(*first, d.translation().sectors);
    }
    busy_until(t, [this, o] { end(o); });
}

void AtaController::seek()
{
    AtaDrive& d = selected();
    Nanos t = clock_.now() + AtaDrive::kCommandOverhead;
    std::optional<std::uint64_t> lba = addressed(d);
    // A seek looks at the cylinder and head only.
    if (!(drive_head_ & kLba)) lba = d.lba_of(cylinder_low_ | cylinder_high_ << 8, drive_head_ & 0x0Fu, 1);
    AtaOutcome o{.error = kIdnf};
    if (lba) o = d.seek(d.cylinder_of(*lba), t);
    busy_until(t, [this, o] { end(o); });
}

void AtaController::recalibrate()
{
    Nanos t = clock_.now();
    const AtaOutcome o = selected().recalibrate(t);
    busy_until(t, [this, o] { end(o); });
}

void AtaController::initialize_parameters()
{
    const bool taken = selected().set_translation((drive_head_ & 0x0Fu) + 1, sector_count_);
    busy_for(AtaDrive::kCommandOverhead, [this, taken] { end(taken ? AtaOutcome{} : AtaOutcome{.error = kAbrt}); });
}

void AtaController::execute_diagnostic()
{
    set_intrq(false);
    command_ = {};
    busy_for(kDiagnosticTime, [this] {
        signature();
        set_intrq(true);
    });
}

void AtaController::identify()
{
    busy_for(AtaDrive::kCommandOverhead, [this] {
        const std::array<std::uint16_t, 256> words = selected().identify();
        buffer_.resize(2 * words.size());
        for (std::size_t i = 0; i < words.size(); ++i) {
            buffer_[2 * i] = static_cast<std::uint8_t>(words[i]);
            buffer_[2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
        }
        command_.op = Op::Identify;
        offer_data(buffer_.size());
        set_intrq(true);
    });
}

void AtaController::standby_immediate()
{
    selected().set_standby(true);
    busy_for(AtaDrive::kCommandOverhead, [this] { end({}); });
}

void AtaController::idle_immediate()
{
    Nanos t = clock_.now() + AtaDrive::kCommandOverhead;
    selected().spin_up(t);
    busy_until(t, [this] { end({}); });
}

// ---------------------------------------------------------------------------------------------------------------
// Phases

void AtaController::busy_for(Nanos duration, std::function<void()> then)
{
    busy_until(clock_.now() + duration, std::move(then));
}

void AtaController::busy_until(Nanos t, std::function<void()> then)
{
    status_ = static_cast<std::uint8_t>((status_ | kBsy) & ~kDrq);
    after_busy_ = std::move(then);
    clock_.arm(timer_, t);
}

void AtaController::offer_data(std::size_t bytes)
{
    if (buffer_.size() != bytes) buffer_.assign(bytes, 0);
    buffer_at_ = 0;
    status_ = static_cast<std::uint8_t>((status_ & ~kBsy) | kDrq);
}

void AtaController::end(const AtaOutcome& o)
{
    status_ = static_cast<std::uint8_t>((o.not_ready ? 0 : kDrdy) | (o.seek_failed ? 0 : kDsc) |
                                        (o.write_fault ? kDf : 0) | (o.corrected ? kCorr : 0) | (o.ok() ? 0 : kErr));
    error_ = o.error;
    command_ = {};
    set_intrq(true);
}

void AtaController::set_intrq(bool on)
{
    intrq_ = on;
    update_line();
}

void AtaController::update_line()
{
    const bool level = intrq_ && !(control_ & kNien);
    if (level == line_) return;
    line_ = level;
    if (irq14) irq14(level);
}

// ---------------------------------------------------------------------------------------------------------------
// Addresses

std::optional<std::uint64_t> AtaController::addressed(const AtaDrive& d) const
{
    if (drive_head_ & kLba) {
        const std::uint64_t lba = std::uint64_t{drive_head_ & 0x0Fu} << 24 | std::uint64_t{cylinder_high_} << 16 |
                                  std::uint64_t{cylinder_low_} << 8 | sector_number_;
        if (lba >= d.sector_count()) return std::nullopt;
        return lba;
    }
    return d.lba_of(cylinder_low_ | cylinder_high_ << 8, drive_head_ & 0x0Fu, sector_number_);
}

// The task file follows the transfer: it names the sector in hand, and after an error the failing one.
void AtaController::show_address(const AtaDrive& d, std::uint64_t lba)
{
    const std::uint8_t kept = drive_head_ & 0xF0;
    if (drive_head_ & kLba) {
        sector_number_ = static_cast<std::uint8_t>(lba);
        cylinder_low_ = static_cast<std::uint8_t>(lba >> 8);
        cylinder_high_ = static_cast<std::uint8_t>(lba >> 16);
        drive_head_ = static_cast<std::uint8_t>(kept | ((lba >> 24) & 0x0F));
        return;
    }
    const DiskGeometry t = d.translation();
    const std::uint64_t track = lba / t.sectors;
    const auto cylinder = static_cast<unsigned>(track / t.heads);
    sector_number_ = static_cast<std::uint8_t>(lba % t.sectors + 1);
    cylinder_low_ = static_cast<std::uint8_t>(cylinder);
    cylinder_high_ = static_cast<std::uint8_t>(cylinder >> 8);
    drive_head_ = static_cast<std::uint8_t>(kept | (track % t.heads));
}

std::size_t AtaController::sector_bytes() const
{
    return command_.op == Op::ReadLong || command_.op == Op::WriteLong ? kLongSector : DiskImage::kSectorSize;
}

} // namespace machine
