#include "machine/devices/video.h"

#include <algorithm>

namespace machine {

namespace {

// Graphics controller registers.
constexpr std::uint8_t kSetReset = 0x00;
constexpr std::uint8_t kEnableSetReset = 0x01;
constexpr std::uint8_t kColourCompare = 0x02;
constexpr std::uint8_t kDataRotate = 0x03;
constexpr std::uint8_t kReadMap = 0x04;
constexpr std::uint8_t kGraphicsMode = 0x05;
constexpr std::uint8_t kMiscellaneous = 0x06;
constexpr std::uint8_t kColourDontCare = 0x07;
constexpr std::uint8_t kBitMask = 0x08;
constexpr std::uint8_t kWindowOffset = 0x09;
constexpr std::uint8_t kPanelTiming = 0x0E; // the maker's: 80h in the panel's normal operation
constexpr std::uint8_t kLock = 0x0F;

// Sequencer registers.
constexpr std::uint8_t kMapMask = 0x02;
constexpr std::uint8_t kMemoryMode = 0x04;

// The maker's extended registers that move the window.
constexpr std::uint8_t kExtBank64k = 0x0E;
constexpr std::uint8_t kExtBank4k = 0x10;

std::uint8_t rotate_right(std::uint8_t v, int n)
{
    n &= 7;
    return n ? static_cast<std::uint8_t>(v >> n | v << (8 - n)) : v;
}

std::uint8_t expand_bit(std::uint8_t bits, int plane) { return (bits >> plane & 1) ? 0xFF : 0x00; }

} // namespace

Video::Video(const Clock& clock, Memory& memory, const Profile& profile)
    : clock_(clock), memory_(memory), profile_(profile), plane_size_(profile.video.memory_kb * 1024u / 4),
      planes_(4 * static_cast<std::size_t>(plane_size_), 0)
{
    add_faults();
    hold_stuck_bits();
}

void Video::add_faults()
{
    const auto add_stuck = [this](std::uint32_t index, std::uint8_t bit, std::uint8_t value) {
        const auto mask = static_cast<std::uint8_t>(1u << bit);
        StuckByte b{.index = index};
        for (const StuckByte& s : stuck_)
            if (s.index == index) b = s;
        std::erase_if(stuck_, [index](const StuckByte& s) { return s.index == index; });
        if (value) b.or_mask |= mask;
        else b.and_mask &= static_cast<std::uint8_t>(~mask);
        stuck_.push_back(b);
    };
    for (const Fault& f : profile_.faults) {
        if (const auto* p = std::get_if<VideoPlaneStuckBitFault>(&f)) {
            add_stuck(plane_index(p->plane, p->address), p->bit, p->value);
        } else if (const auto* b = std::get_if<VideoBankStuckBitFault>(&f)) {
            const std::uint32_t linear = std::uint32_t{b->bank} * 0x10000 + b->address;
            add_stuck(plane_index(static_cast<int>(linear & 3), linear >> 2), b->bit, b->value);
        } else if (const auto* d = std::get_if<VideoDacStuckBitFault>(&f)) {
            const auto mask = static_cast<std::uint8_t>(1u << d->bit);
            StuckComponent c{.entry = d->entry, .component = d->component};
            if (d->value) c.or_mask = mask;
            else c.and_mask = static_cast<std::uint8_t>(0x3F & ~mask);
            stuck_dac_.push_back(c);
        }
    }
}

std::uint8_t Video::held(std::uint32_t index, std::uint8_t value) const
{
    for (const StuckByte& s : stuck_)
        if (s.index == index) return static_cast<std::uint8_t>((value & s.and_mask) | s.or_mask);
    return value;
}

void Video::hold_stuck_bits()
{
    for (const StuckByte& s : stuck_) planes_[s.index] = static_cast<std::uint8_t>((planes_[s.index] & s.and_mask) | s.or_mask);
    for (int i = 0; i < 256; ++i) {
        const DacEntry e = dac_[static_cast<std::size_t>(i)];
        set_dac_component(static_cast<std::uint8_t>(i), 0, e.red);
        set_dac_component(static_cast<std::uint8_t>(i), 1, e.green);
        set_dac_component(static_cast<std::uint8_t>(i), 2, e.blue);
    }
}

void Video::set_dac_component(std::uint8_t entry, int component, std::uint8_t value)
{
    auto v = static_cast<std::uint8_t>(value & 0x3F);
    for (const StuckComponent& c : stuck_dac_)
        if (c.entry == entry && c.component == component) v = static_cast<std::uint8_t>((v & c.and_mask) | c.or_mask);
    DacEntry& e = dac_[entry];
    (component == 0 ? e.red : component == 1 ? e.green : e.blue) = v;
}

void Video::power_cycle()
{
    if (window_mapped_) {
        // The RAM under the window kept whatever it held before the window opened; a power cut loses it too.
        memory_.unmap_device(kWindowBase, kWindowSize);
        window_mapped_ = false;
        for (std::uint32_t a = kWindowBase; a < kWindowBase + kWindowSize; ++a) memory_.poke(a, 0);
    }
    clear_planes();
    reset();
}

void Video::reset()
{
    if (window_mapped_) memory_.unmap_device(kWindowBase, kWindowSize);
    window_mapped_ = false;
    misc_output_ = feature_control_ = mode_control_ = colour_select_ = 0;
    crtc_.fill(0);
    seq_.fill(0);
    gc_.fill(0);
    attr_.fill(0);
    ext_.fill(0);
    crtc_index_ = seq_index_ = gc_index_ = attr_index_ = ext_index_ = 0;
    attr_data_next_ = false;
    dac_.fill(DacEntry{});
    pel_mask_ = 0xFF;
    dac_write_index_ = dac_read_index_ = 0;
    dac_component_ = 0;
    dac_reading_ = false;
    latch_.fill(0);
    window_offset_ = 0;
    blt_select_ = 0;
    blt_low_ = 0;
    blt_.fill(0);
    hold_stuck_bits();
    gc_[kPanelTiming] = 0x80;
    ext_[kExtMemoryConfig] =
        static_cast<std::uint8_t>(profile_.video.vram_config | (plane_size_ * 4 == 512 * 1024 ? 0x01 : 0x00));
    // The output the panel controller comes up with; the maker's BIOS function 5F51h moves it.
    switch (profile_.video.output) {
    case DisplayOutput::Lcd: ext_[kExtOutputSelect] = 0x02; break;
    case DisplayOutput::Crt: ext_[kExtOutputSelect] = 0x08; break;
    case DisplayOutput::Both: ext_[kExtOutputSelect] = 0x0A; break;
    }
}

void Video::clear_planes()
{
    std::fill(planes_.begin(), planes_.end(), 0);
    hold_stuck_bits();
}

int Video::displayed_lines() const
{
    const int overflow = crtc_[0x07];
    return (crtc_[0x12] | (overflow & 0x02) << 7 | (overflow & 0x40) << 3) + 1;
}

bool Video::crtc_port(std::uint16_t port) const
{
    return (port & 0xFFF0) == (colour_addressing() ? 0x3D0 : 0x3B0);
}

// --- ports ---------------------------------------------------------------------------------------------------

std::uint8_t Video::in8(std::uint16_t port)
{
    if ((port & 0xFFFC) == 0x23C0) return blt_in(port);
    if ((port & 0xFFF0) != 0x3C0) {
        if (!crtc_port(port)) return 0xFF;
        switch (port & 0x0F) {
        case 0x04: return crtc_index_;
        case 0x05: return crtc_[crtc_index_];
        case 0x06: return ext_index_;
        case 0x07: return ext_[ext_index_];
        case 0x08: return mode_control_;
        case 0x09: return colour_select_;
        case 0x0A: return status1();
        default: return 0xFF;
        }
    }
    switch (port) {
    case 0x3C0: return attr_index_;
    case 0x3C1: return attribute(attr_index_ & 0x1F);
    case 0x3C2: return 0x10; // input status 0: the monitor sense line reads a colour display attached
    case 0x3C4: return seq_index_;
    case 0x3C5: return seq_[seq_index_ & 7];
    case 0x3C6: return pel_mask_;
    case 0x3C7: return dac_reading_ ? 0x03 : 0x00;
    case 0x3C8: return dac_write_index_;
    case 0x3C9: return read_dac();
    case 0x3CA: return feature_control_;
    case 0x3CC: return misc_output_;
    case 0x3CE: return gc_index_;
    case 0x3CF: return gc_[gc_index_ & 0x0F];
    default: return 0xFF;
    }
}

void Video::out8(std::uint16_t port, std::uint8_t value)
{
    if ((port & 0xFFFC) == 0x23C0) {
        blt_out(port, value);
        return;
    }
    if ((port & 0xFFF0) != 0x3C0) {
        if (!crtc_port(port)) return;
        switch (port & 0x0F) {
        case 0x04: crtc_index_ = value; break;
        case 0x05:
            // Write protection (11h bit 7) guards the horizontal and vertical timing registers 00h-07h,
            // except the line-compare bit of 07h, which the hardware leaves writable.
            if (crtc_index_ <= 0x07 && (crtc_[0x11] & 0x80)) {
                if (crtc_index_ == 0x07)
                    crtc_[0x07] = static_cast<std::uint8_t>((crtc_[0x07] & ~0x10) | (value & 0x10));
                break;
            }
            crtc_[crtc_index_] = value;
            break;
        case 0x06: ext_index_ = value; break;
        case 0x07: write_extended(value); break;
        case 0x08: mode_control_ = value; break;
        case 0x09: colour_select_ = value; break;
        case 0x0A: feature_control_ = value; break;
        default: break;
        }
        return;
    }
    switch (port) {
    case 0x3C0: write_attribute(value); break;
    case 0x3C2: misc_output_ = value; break;
    case 0x3C4: seq_index_ = value; break;
    case 0x3C5:
        seq_[seq_index_ & 7] = value;
        if ((seq_index_ & 7) == kMemoryMode) update_window();
        break;
    case 0x3C6: pel_mask_ = value; break;
    case 0x3C7:
        dac_read_index_ = value;
        dac_component_ = 0;
        dac_reading_ = true;
        break;
    case 0x3C8:
        dac_write_index_ = value;
        dac_component_ = 0;
        dac_reading_ = false;
        break;
    case 0x3C9: write_dac(value); break;
    case 0x3CE: gc_index_ = value; break;
    case 0x3CF: write_graphics(value); break;
    default: break;
    }
}

// Display enable and vertical retrace as a frame of scan lines runs through: the displayed lines, a few blank
// ones, two lines of retrace, and the rest of the blanking. The same time always gives the same answer.
std::uint8_t Video::status1()
{
    attr_data_next_ = false;
    const int shown = displayed_lines();
    const int total = shown >= 480 ? shown + 45 : std::max(449, shown + 20);
    const Nanos t = clock_.now() % (static_cast<Nanos>(total) * kLineTime);
    const auto line = static_cast<int>(t / kLineTime);
    const Nanos in_line = t % kLineTime;
    const bool retrace = line >= shown + 10 && line < shown + 12;
    const bool blank = line >= shown || in_line >= kLineTime * 4 / 5;
    return static_cast<std::uint8_t>((blank ? 0x01 : 0) | (retrace ? 0x08 : 0));
}

void Video::write_attribute(std::uint8_t value)
{
    if (!attr_data_next_) {
        attr_index_ = value & 0x3F;
    } else if ((attr_index_ & 0x1F) < attr_.size()) {
        attr_[attr_index_ & 0x1F] = value;
    }
    attr_data_next_ = !attr_data_next_;
}

void Video::write_graphics(std::uint8_t value)
{
    const std::uint8_t index = gc_index_ & 0x0F;
    if (index >= kWindowOffset && index < kLock && gc_[kLock] != kUnlockValue) return;
    gc_[index] = value;
    if (index == kMiscellaneous) update_window();
    if (index == kWindowOffset) window_offset_ = static_cast<std::uint32_t>(value) << 12;
}

void Video::write_extended(std::uint8_t value)
{
    if (ext_index_ == kExtMemoryConfig) return; // strapped by the board
    ext_[ext_index_] = value;
    if (ext_index_ == kExtBank4k) window_offset_ = static_cast<std::uint32_t>(value) << 12;
    if (ext_index_ == kExtBank64k) window_offset_ = static_cast<std::uint32_t>(value) << 16;
}

std::uint8_t Video::read_dac()
{
    const DacEntry& e = dac_[dac_read_index_];
    const std::uint8_t v = dac_component_ == 0 ? e.red : dac_component_ == 1 ? e.green : e.blue;
    if (++dac_component_ == 3) {
        dac_component_ = 0;
        ++dac_read_index_;
    }
    return v;
}

void Video::write_dac(std::uint8_t value)
{
    set_dac_component(dac_write_index_, dac_component_, value);
    if (++dac_component_ == 3) {
        dac_component_ = 0;
        ++dac_write_index_;
    }
}

void Video::update_window()
{
    const bool want = ((gc_[kMiscellaneous] >> 2) & 3) <= 1;
    if (want == window_mapped_) return;
    if (want) memory_.map_device(kWindowBase, kWindowSize, this);
    else memory_.unmap_device(kWindowBase, kWindowSize);
    window_mapped_ = want;
}

// --- the bit-block engine ------------------------------------------------------------------------------------

std::uint8_t Video::blt_in(std::uint16_t port) const
{
    switch (port & 3) {
    case 0: return static_cast<std::uint8_t>(blt_select_);
    case 1: return static_cast<std::uint8_t>(blt_select_ >> 8);
    case 2: return static_cast<std::uint8_t>(blt_[0]);
    default: return static_cast<std::uint8_t>((blt_[0] & ~0x0800) >> 8); // never busy: copies finish at once
    }
}

void Video::blt_out(std::uint16_t port, std::uint8_t value)
{
    switch (port & 3) {
    case 0: blt_select_ = static_cast<std::uint16_t>((blt_select_ & 0xFF00) | value); break;
    case 1: blt_select_ = static_cast<std::uint16_t>((blt_select_ & 0x00FF) | value << 8); break;
    case 2: blt_low_ = value; break;
    default:
        if ((blt_select_ & 0x00FF) == 0x01) blt_register(static_cast<std::uint16_t>(blt_low_ | value << 8));
        break;
    }
}

void Video::blt_register(std::uint16_t word)
{
    const int reg = word >> 12;
    blt_[static_cast<std::size_t>(reg)] = word & 0x0FFF;
    if (reg == 0 && (word & 0x0800)) blt_copy();
}

void Video::blt_copy()
{
    const std::uint32_t source = blt_[2] | static_cast<std::uint32_t>(blt_[3]) << 12;
    const std::uint32_t destination = blt_[4] | static_cast<std::uint32_t>(blt_[5]) << 12;
    const std::uint32_t width = blt_[6], height = blt_[7], pitch = blt_[8];
    for (std::uint32_t line = 0; line < height; ++line)
        for (std::uint32_t x = 0; x < width; ++x)
            set_linear_byte(destination + line * pitch + x, linear_byte(source + line * pitch + x));
    blt_[0] &= static_cast<std::uint16_t>(~0x0800);
}

// --- the memory window ---------------------------------------------------------------------------------------

std::uint8_t Video::mem_read(std::uint32_t address) { return read_window(address - kWindowBase); }

void Video::mem_write(std::uint32_t address, std::uint8_t value) { write_window(address - kWindowBase, value); }

std::uint8_t Video::read_window(std::uint32_t offset)
{
    if (seq_[kMemoryMode] & 0x08) return linear_byte(window_offset_ + offset);
    return planar_read(offset);
}

void Video::write_window(std::uint32_t offset, std::uint8_t value)
{
    if (seq_[kMemoryMode] & 0x08) {
        const std::uint32_t a = window_offset_ + offset;
        if (seq_[kMapMask] >> (a & 3) & 1) set_linear_byte(a, value);
        return;
    }
    planar_write(offset, value);
}

std::uint8_t Video::planar_read(std::uint32_t offset)
{
    for (int p = 0; p < 4; ++p) latch_[static_cast<std::size_t>(p)] = plane_byte(p, offset);
    if (!(gc_[kGraphicsMode] & 0x08)) return latch_[gc_[kReadMap] & 3];
    // Colour compare: a bit is set where every plane that counts matches the compare colour.
    std::uint8_t match = 0xFF;
    for (int p = 0; p < 4; ++p) {
        if (!(gc_[kColourDontCare] >> p & 1)) continue;
        match &= static_cast<std::uint8_t>(~(latch_[static_cast<std::size_t>(p)] ^ expand_bit(gc_[kColourCompare], p)));
    }
    return match;
}

void Video::planar_write(std::uint32_t offset, std::uint8_t value)
{
    const int write_mode = gc_[kGraphicsMode] & 3;
    const int function = gc_[kDataRotate] >> 3 & 3;
    const std::uint8_t rotated = rotate_right(value, gc_[kDataRotate] & 7);
    std::uint8_t mask = gc_[kBitMask];
    if (write_mode == 3) mask &= rotated;
    for (int p = 0; p < 4; ++p) {
        if (!(seq_[kMapMask] >> p & 1)) continue;
        const std::uint8_t latch = latch_[static_cast<std::size_t>(p)];
        std::uint8_t data = 0;
        switch (write_mode) {
        case 0: data = (gc_[kEnableSetReset] >> p & 1) ? expand_bit(gc_[kSetReset], p) : rotated; break;
        case 1: set_plane_byte(p, offset, latch); continue;
        case 2: data = expand_bit(value, p); break;
        default: data = expand_bit(gc_[kSetReset], p); break;
        }
        switch (function) {
        case 1: data &= latch; break;
        case 2: data |= latch; break;
        case 3: data ^= latch; break;
        default: break;
        }
        set_plane_byte(p, offset, static_cast<std::uint8_t>((data & mask) | (latch & ~mask)));
    }
}

} // namespace machine
