#include "machine/standins/diskette.h"

#include "machine/core/core.h"
#include "machine/core/signals.h"
#include "machine/standins/standin_screen.h"

namespace machine::standins {

namespace {

constexpr int kTries = 3;
// Every standard track length, longest first: the first whose last sector reads is the medium's.
constexpr std::uint8_t kTrackLengths[] = {18, 15};

// Statuses that no second try can mend.
bool final_status(std::uint8_t status) { return status == diskette::kNotReady || status == diskette::kWriteProtected; }

} // namespace

std::string FloppyGeometry::label() const
{
    const std::uint32_t kb = sector_count() / 2;
    if (kb == 1440) return "1.44 MB";
    if (kb == 1200) return "1.2 MB";
    return std::to_string(kb) + " KB";
}

std::string status_text(std::uint8_t status) { return "status " + hex(status, 2) + "h"; }

std::optional<std::uint8_t> ask_drive(Screen& screen, int row, std::string_view prompt)
{
    const std::string typed = screen.ask(row, prompt, 2);
    if (typed.size() != 1) return std::nullopt;
    const char c = typed[0];
    if (c == 'A' || c == 'a') return 0;
    if (c == 'B' || c == 'b') return 1;
    return std::nullopt;
}

std::string medium_trouble(char drive, std::uint8_t status)
{
    const std::string d(1, drive);
    if (status == diskette::kNotReady) return "Drive " + d + " is not ready: no diskette in it.";
    if (status == diskette::kWriteProtected) return "The diskette in drive " + d + " is write protected.";
    return "The diskette in drive " + d + " cannot be read (" + status_text(status) + ").";
}

std::uint16_t need_buffer(std::uint16_t segment, std::uint16_t from, std::uint32_t bytes)
{
    const std::optional<std::uint16_t> at = dma_buffer(segment, from, bytes);
    if (!at) throw MachineFault("a stand-in's buffers of " + std::to_string(bytes) + " bytes from offset " +
                                hex(from, 4) + "h leave the room it keeps to");
    return *at;
}

Diskette::Diskette(Core& machine, std::uint8_t drive, std::uint16_t segment)
    : core_(machine), drive_(drive), segment_(segment)
{
}

MediumProbe Diskette::probe(std::uint16_t scratch)
{
    reset();
    std::uint8_t st = read(0, 0, 1, 1, scratch);
    if (st != 0 && st != diskette::kNotReady && try_other_mode()) st = read(0, 0, 1, 1, scratch);
    if (st != 0) return {st, {}};

    FloppyGeometry g{.cylinders = 80, .heads = 2, .sectors = 9};
    for (const std::uint8_t length : kTrackLengths) {
        if (transfer(0x02, 0, 0, length, 1, scratch, 1) == 0) {
            g.sectors = length;
            break;
        }
    }
    if (g.sectors == 9 && transfer(0x02, 79, 0, 1, 1, scratch, 1) != 0) g.cylinders = 40;
    return {0, g};
}

std::uint8_t Diskette::set_media(const FloppyGeometry& g)
{
    const unsigned last = g.cylinders - 1u;
    Registers r;
    r.ah = 0x18;
    r.ch = static_cast<std::uint8_t>(last);
    r.cl = static_cast<std::uint8_t>(g.sectors | (last >> 8) << 6);
    r.dl = drive_;
    core_.interrupt(0x13, r);
    if (r.cf()) return r.ah;
    if (!table_changed_) {
        Registers get;
        get.ah = 0x35;
        get.al = 0x1E;
        core_.interrupt(0x21, get);
        saved_table_ = {get.es, get.bx};
        table_changed_ = true;
    }
    Registers set;
    set.ah = 0x25;
    set.al = 0x1E;
    set.ds = r.es;
    set.dx = r.di;
    core_.interrupt(0x21, set);
    return 0;
}

std::uint8_t Diskette::read(unsigned cylinder, unsigned head, unsigned sector, unsigned count, std::uint16_t offset)
{
    return transfer(0x02, cylinder, head, sector, count, offset, kTries);
}

std::uint8_t Diskette::write(unsigned cylinder, unsigned head, unsigned sector, unsigned count, std::uint16_t offset)
{
    return transfer(0x03, cylinder, head, sector, count, offset, kTries);
}

std::uint8_t Diskette::format_track(unsigned cylinder, unsigned head, unsigned sectors, std::uint16_t fields)
{
    for (unsigned s = 0; s < sectors; ++s) {
        const auto at = static_cast<std::uint16_t>(fields + 4 * s);
        core_.write8(segment_, at, static_cast<std::uint8_t>(cylinder));
        core_.write8(segment_, static_cast<std::uint16_t>(at + 1), static_cast<std::uint8_t>(head));
        core_.write8(segment_, static_cast<std::uint16_t>(at + 2), static_cast<std::uint8_t>(s + 1));
        core_.write8(segment_, static_cast<std::uint16_t>(at + 3), 0x02); // 512 bytes
    }
    return transfer(0x05, cylinder, head, 1, sectors, fields, kTries);
}

void Diskette::restore()
{
    if (mode_changed_) {
        Registers r;
        r.ah = 0x70;
        r.al = 0x01;
        r.dl = drive_;
        core_.interrupt(0x13, r);
        mode_changed_ = false;
    }
    if (table_changed_) {
        Registers set;
        set.ah = 0x25;
        set.al = 0x1E;
        set.ds = saved_table_.segment;
        set.dx = saved_table_.offset;
        core_.interrupt(0x21, set);
        table_changed_ = false;
    }
}

std::uint8_t Diskette::transfer(std::uint8_t function, unsigned cylinder, unsigned head, unsigned sector,
                                unsigned count, std::uint16_t offset, int tries)
{
    std::uint8_t st = 0;
    for (int t = 0; t < tries; ++t) {
        if (t > 0) reset();
        Registers r;
        r.ah = function;
        r.al = static_cast<std::uint8_t>(count);
        r.ch = static_cast<std::uint8_t>(cylinder);
        r.cl = static_cast<std::uint8_t>(sector);
        r.dh = static_cast<std::uint8_t>(head);
        r.dl = drive_;
        r.es = segment_;
        r.bx = offset;
        core_.interrupt(0x13, r);
        st = r.cf() ? r.ah : 0;
        if (st == 0 || final_status(st)) break;
    }
    return st;
}

void Diskette::reset()
{
    Registers r;
    r.ah = 0x00;
    r.dl = drive_;
    core_.interrupt(0x13, r);
}

bool Diskette::try_other_mode()
{
    // Only the three-mode drive's 1.44 MB mode has another one to try.
    Registers ask;
    ask.ah = 0x70;
    ask.al = 0xFF;
    ask.dl = drive_;
    core_.interrupt(0x13, ask);
    if (ask.cf() || ask.al != 0x01) return false;
    Registers set;
    set.ah = 0x70;
    set.al = 0x00;
    set.dl = drive_;
    core_.interrupt(0x13, set);
    if (set.cf()) return false;
    mode_changed_ = true;
    reset();
    return true;
}

} // namespace machine::standins
