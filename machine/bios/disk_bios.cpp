#include "machine/bios/disk_bios.h"

#include <algorithm>
#include <vector>

#include "machine/bios/bios.h"
#include "machine/bios/data_area.h"
#include "machine/bios/hard_disk_bios.h"
#include "machine/bios/rom.h"
#include "machine/core/core.h"

namespace machine {

using namespace diskette_status;

namespace {

// 40:3F, motor status.
constexpr std::uint8_t kWriteOperation = 0x80;
// 40:8F, per drive (drive B four bits up): change line, several data rates, type determined.
constexpr std::uint8_t kHasChangeLine = 0x01;
constexpr std::uint8_t kMultiRate = 0x02;
constexpr std::uint8_t kDetermined = 0x04;
constexpr std::uint16_t kControllerInfo = 0x8F;
constexpr std::uint16_t kOperationStartState = 0x92; // 2 bytes
// 40:90, media state: data rate in bits 7-6, then these.
constexpr std::uint8_t kDoubleStep = 0x20;
constexpr std::uint8_t kEstablished = 0x10;
constexpr std::uint8_t kStateBits = 0x07;
// While an operation runs the motor must not time out.
constexpr std::uint8_t kMotorKeptOn = 0xFF;

constexpr Nanos kTick = 65536ull * kSecond / 1193182;
// A controller that never answers (no medium to turn, so no index pulses): how long the BIOS waits for it.
constexpr Nanos kTimeOutWait = 2 * kSecond;

// The parameter table of each medium in a drive, as the ROM keeps them: the PC's eleven bytes and the maker's
// last track and data rate.
struct MediaTable {
    FloppyType medium;
    bool in_1_2_drive; // a 360 KB medium turns at 360 rpm in a 1.2 MB drive: 300 kbit/s, double-stepped
    std::uint8_t sectors, gap, format_gap, last_track, rate;
};
constexpr MediaTable kMediaTables[] = {
    {FloppyType::K360, false, 9, 0x2A, 0x50, 39, 0x80},
    {FloppyType::K360, true, 9, 0x2A, 0x50, 39, 0x40},
    {FloppyType::M1_2, true, 15, 0x1B, 0x54, 79, 0x00},
    {FloppyType::K720, false, 9, 0x2A, 0x50, 79, 0x80},
    {FloppyType::M1_44, false, 18, 0x1B, 0x6C, 79, 0x00},
};

std::vector<std::uint8_t> table_bytes(const MediaTable& t)
{
    return {0xDF, 0x02, 0x25, 0x02, t.sectors, t.gap, 0xFF, t.format_gap, 0xF6, 0x0F, 0x08, t.last_track, t.rate};
}

std::size_t table_index(FloppyType medium, FloppyType drive)
{
    const bool in_1_2 = drive == FloppyType::M1_2;
    for (std::size_t i = 0; i < std::size(kMediaTables); ++i) {
        const MediaTable& t = kMediaTables[i];
        if (t.medium == medium && (t.medium != FloppyType::K360 || t.in_1_2_drive == in_1_2)) return i;
    }
    return std::size(kMediaTables) - 1;
}

// The drive type code of AH=08h's BL (and of CMOS register 10h).
std::uint8_t type_code(FloppyType t)
{
    switch (t) {
    case FloppyType::K360: return 1;
    case FloppyType::M1_2: return 2;
    case FloppyType::K720: return 3;
    case FloppyType::M1_44: return 4;
    case FloppyType::None: break;
    }
    return 0;
}

unsigned kbits(DataRate r)
{
    switch (r) {
    case DataRate::K500: return 500;
    case DataRate::K300: return 300;
    case DataRate::K250: return 250;
    case DataRate::M1: return 1000;
    }
    return 500;
}

// The DMA controller counts 16 bits of address within a 64 KB page: a buffer that crosses a page is refused.
bool crosses_dma_page(std::uint32_t address, std::uint32_t bytes) { return (address & 0xFFFF) + bytes > 0x10000; }

DataRate native_rate(const FloppyDrive& d) { return d.high_density() ? DataRate::K500 : DataRate::K250; }

// The media a drive is set up for when nothing else is known: its own, or in the three-mode drive's 1.2 MB mode
// the 1.2 MB medium.
FloppyType media_for_mode(const FloppyDrive& d)
{
    if (d.three_mode() && !d.mode_144()) return FloppyType::M1_2;
    return d.type();
}

// The controller's result bytes (ST0, ST1, ST2) that go with a status.
struct Results {
    std::uint8_t st0, st1, st2;
};
Results results_for(std::uint8_t status)
{
    constexpr std::uint8_t kAbnormal = 0x40;
    switch (status) {
    case kOk: return {0x00, 0x00, 0x00};
    case kAddressMarkNotFound: return {kAbnormal, 0x01, 0x00};
    case kWriteProtected: return {kAbnormal, 0x02, 0x00};
    case kSectorNotFound: return {kAbnormal, 0x04, 0x00};
    case 0x08: return {kAbnormal, 0x10, 0x00};
    case kCrcError: return {kAbnormal, 0x20, 0x20};
    case kSeekFailure: return {kAbnormal | 0x20, 0x00, 0x00};
    default: return {kAbnormal, 0x00, 0x00};
    }
}

} // namespace

struct DiskBios::Transfer {
    int unit;
    Op op;
    unsigned cylinder, head, sector, count;
    std::uint32_t address; // physical, as the DMA controller is programmed with it
    unsigned done = 0;
    unsigned stopped_at = 0; // the sector the controller stopped at (its R result byte)
};

DiskBios::DiskBios(Bios& bios) : bios_(bios)
{
    for (int u = 0; u < 2; ++u) motor_timer_[u] = core().clock().add_timer([this, u](Nanos) { motor_off(u); });
}

Core& DiskBios::core() { return bios_.core(); }

FloppyDrive& DiskBios::drive(int unit) { return *bios_.devices().floppy.at(static_cast<std::size_t>(unit)); }

RecordView DiskBios::bda() { return RecordView(core().memory(), bda::kBase); }

RecordView DiskBios::parameters()
{
    const CodeAddress p = core().vector(0x1E);
    return RecordView(core().memory(), p.linear());
}

// ---------------------------------------------------------------------------------------------------------------
// The start

void DiskBios::install()
{
    Core& m = core();
    write_rom_tables();
    write_default_table();
    m.set_vector(0x1E, {kParameterTableSegment, kParameterTableOffset});
    bios_.install_interrupt(0x13, "disk services", [this](Registers& r) { int13(r); });
    m.code().map({Bios::kRomSegment, rom::kDiskEntry}, "disk services (ROM entry)", [this](Registers& r) { int13(r); });

    RecordView b = bda();
    std::uint8_t info = 0, recalibrated = 0;
    for (int u = 0; u < 2; ++u) {
        FloppyDrive& d = drive(u);
        b.set_byte(static_cast<std::uint16_t>(bda::kFloppyTrack + u), 0);
        if (!d.installed()) continue;
        const std::uint8_t caps = static_cast<std::uint8_t>(kDetermined | (d.high_density() ? kMultiRate : 0) |
                                                            (d.has_change_line() ? kHasChangeLine : 0));
        info = static_cast<std::uint8_t>(info | caps << (4 * u));
        d.set_mode_144(true);
        d.set_motor(false, m.clock().now());
        set_media_state(u, native_rate(d), false, false);
        // The start's own seek test: the heads end on track 0 and the change line is cleared, at no cost.
        d.recalibrate();
        if (d.change_line() && d.has_medium()) {
            d.seek(1, false);
            d.seek(0, false);
        }
        recalibrated = static_cast<std::uint8_t>(recalibrated | 1u << u);
    }
    b.set_byte(kControllerInfo, info);
    b.set_byte(bda::kFloppyRecalibrate, recalibrated);
    select_rate(DataRate::K500);
}

void DiskBios::write_rom_tables()
{
    // Written as the ROM is laid out: the host's pen ignores the write protection.
    Memory& mem = core().memory();
    const std::uint32_t base = CodeAddress{Bios::kRomSegment, kRomTables}.linear();
    for (std::size_t i = 0; i < std::size(kMediaTables); ++i) {
        const std::vector<std::uint8_t> bytes = table_bytes(kMediaTables[i]);
        for (std::size_t j = 0; j < bytes.size(); ++j)
            mem.poke(static_cast<std::uint32_t>(base + i * dpt::kSize + j), bytes[j]);
    }
}

void DiskBios::write_default_table()
{
    FloppyType type = drive(0).type();
    if (type == FloppyType::None) type = drive(1).type();
    if (type == FloppyType::None) type = FloppyType::M1_44;
    const std::vector<std::uint8_t> bytes = table_bytes(kMediaTables[table_index(type, type)]);
    RecordView t(core().memory(), CodeAddress{kParameterTableSegment, kParameterTableOffset}.linear());
    for (std::size_t j = 0; j < bytes.size(); ++j) t.set_byte(static_cast<std::uint32_t>(j), bytes[j]);
}

void DiskBios::set_tables_pointer(Registers& r, FloppyType medium, FloppyType drive_type)
{
    r.es = Bios::kRomSegment;
    r.di = static_cast<std::uint16_t>(kRomTables + table_index(medium, drive_type) * dpt::kSize);
}

// ---------------------------------------------------------------------------------------------------------------
// Dispatch

void DiskBios::int13(Registers& r)
{
    // Interrupts on, as in the real service: the timer keeps the time of day through the motor and seek waits.
    core().cpu().sti();
    if (r.dl & 0x80) fixed_disk(r);
    else diskette(r);
}

void DiskBios::fixed_disk(Registers& r) { bios_.hard_disk().int13(r); }

void DiskBios::diskette(Registers& r)
{
    const auto finish = [&](std::uint8_t status) {
        bda().set_byte(bda::kFloppyStatus, status);
        r.ah = status;
        r.set_cf(status != kOk);
    };
    if (r.ah == 0x01) {
        const std::uint8_t last = bda().byte(bda::kFloppyStatus);
        r.al = last;
        r.ah = last;
        r.set_cf(last != kOk);
        return;
    }
    if (r.dl > 1) {
        // Only two diskette drives hang on the controller.
        if (r.ah == 0x15) {
            r.ah = 0x00;
            r.set_cf(false);
            return;
        }
        return finish(kBadCommand);
    }
    switch (r.ah) {
    case 0x00: return reset(r);
    case 0x02: return transfer(r, Op::Read);
    case 0x03: return transfer(r, Op::Write);
    case 0x04: return transfer(r, Op::Verify);
    case 0x05: return format_track(r);
    case 0x08: return drive_parameters(r);
    case 0x15: return drive_type(r);
    case 0x16: return change_status(r);
    case 0x17: return set_media_for_format(r);
    case 0x18: return set_media_by_geometry(r);
    case 0x70: return floppy_mode(r);
    default: return finish(kBadCommand);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Functions

void DiskBios::reset(Registers& r)
{
    RecordView b = bda();
    b.set_byte(bda::kFloppyRecalibrate, 0);
    for (int u = 0; u < 2; ++u) {
        if (!drive(u).installed()) continue;
        recalibrate(u);
        if (drive(u).change_line()) clear_change_line(u);
    }
    b.set_byte(bda::kFloppyStatus, kOk);
    r.ah = kOk;
    r.set_cf(false);
}

void DiskBios::transfer(Registers& r, Op op)
{
    const int u = r.dl;
    Transfer t{.unit = u,
               .op = op,
               .cylinder = r.ch,
               .head = r.dh,
               .sector = r.cl,
               .count = r.al,
               .address = (static_cast<std::uint32_t>(r.es) << 4) + r.bx};
    t.stopped_at = t.sector;
    std::uint8_t st = t.count == 0 ? kBadCommand : start_operation(u, op == Op::Write);
    if (st == kOk && crosses_dma_page(t.address, t.count * DiskImage::kSectorSize)) st = kDmaBoundary;
    if (st == kOk) {
        st = seek(u, t.cylinder);
        if (st == kOk) st = run_transfer(t);
        if (st != kTimeOut) write_results(u, t.head, t.cylinder, t.stopped_at, st);
    }
    r.al = static_cast<std::uint8_t>(t.done);
    end_operation(u, r, st);
}

void DiskBios::format_track(Registers& r)
{
    const int u = r.dl;
    FloppyDrive& d = drive(u);
    const unsigned cylinder = r.ch, head = r.dh;
    const std::uint32_t fields = (static_cast<std::uint32_t>(r.es) << 4) + r.bx;
    RecordView p = parameters();
    const unsigned count = p.byte(dpt::kSectorsPerTrack);
    const std::uint8_t fill = p.byte(dpt::kFillByte);

    std::uint8_t st = start_operation(u, true);
    if (st == kOk && crosses_dma_page(fields, count * 4)) st = kDmaBoundary;
    if (st != kOk) return end_operation(u, r, st);
    st = seek(u, cylinder);
    if (st == kOk && !d.has_medium()) {
        core().wait(kTimeOutWait);
        st = kTimeOut;
    }
    if (st == kOk && d.write_protected()) st = kWriteProtected;
    // A raw image keeps its layout: a format can only write the tracks the medium already has, at its density.
    if (st == kOk && !find_rate(u)) st = kMediaTypeUnsupported;
    if (st == kOk) {
        const std::vector<std::uint8_t> data(DiskImage::kSectorSize, fill);
        RecordView f(core().memory(), fields);
        for (unsigned i = 0; i < count && st == kOk; ++i) {
            const unsigned c = f.byte(4 * i), h = f.byte(4 * i + 1), s = f.byte(4 * i + 2), n = f.byte(4 * i + 3);
            if (c != cylinder || h != head || n != 2 || !d.medium()->contains(c, h, s)) continue;
            st = d.write_sector(c, h, s, data);
        }
        wait_sectors(u, rate_of(u), d.medium()->geometry().sectors, false);
    }
    if (st != kTimeOut) write_results(u, head, cylinder, 1, st);
    end_operation(u, r, st);
}

void DiskBios::drive_parameters(Registers& r)
{
    const FloppyDrive& d = drive(r.dl);
    std::uint8_t count = 0;
    for (int u = 0; u < 2; ++u)
        if (drive(u).installed()) ++count;
    r.ax = 0;
    r.bx = 0;
    r.set_cf(false);
    if (!d.installed()) {
        r.cx = 0;
        r.dh = 0;
        r.dl = count;
        r.es = 0;
        r.di = 0;
        return;
    }
    const FloppyType media = media_for_mode(d);
    const DiskGeometry g = *DiskImage::floppy_geometry(media);
    const unsigned last = g.cylinders - 1u;
    r.bl = type_code(d.type());
    r.ch = static_cast<std::uint8_t>(last);
    r.cl = static_cast<std::uint8_t>(g.sectors | (last >> 8) << 6);
    r.dh = static_cast<std::uint8_t>(g.heads - 1);
    r.dl = count;
    set_tables_pointer(r, media, d.type());
    bda().set_byte(bda::kFloppyStatus, kOk);
}

void DiskBios::drive_type(Registers& r)
{
    const FloppyDrive& d = drive(r.dl);
    r.ah = !d.installed() ? 0x00 : d.has_change_line() ? 0x02 : 0x01;
    r.set_cf(false);
}

void DiskBios::change_status(Registers& r)
{
    const FloppyDrive& d = drive(r.dl);
    // Only a step pulse clears the line, and this function gives none: it answers 06h until the next seek.
    const std::uint8_t st = !d.installed() ? kTimeOut : d.change_line() ? kMediaChanged : kOk;
    bda().set_byte(bda::kFloppyStatus, st);
    r.ah = st;
    r.set_cf(st != kOk);
}

void DiskBios::set_media_for_format(Registers& r)
{
    const int u = r.dl;
    FloppyDrive& d = drive(u);
    DataRate rate = DataRate::K250;
    bool double_step = false;
    std::uint8_t st = kOk;
    switch (r.al) {
    case 0x01: rate = DataRate::K250; break; // 320/360 KB medium in a 360 KB drive
    case 0x02: rate = DataRate::K300; double_step = true; break; // 360 KB medium in a 1.2 MB drive
    case 0x03: rate = DataRate::K500; break; // 1.2 MB (and, in the maker's drive, 1.44 MB) medium
    case 0x04: rate = DataRate::K250; break; // 720 KB medium in a 720 KB or 1.44 MB drive
    default: st = kBadCommand; break;
    }
    if (st == kOk && !d.installed()) st = kTimeOut;
    if (st == kOk && !d.high_density() && (r.al == 0x02 || r.al == 0x03)) st = kMediaTypeUnsupported;
    if (st == kOk && r.al == 0x04 && (d.type() == FloppyType::K360 || d.type() == FloppyType::M1_2))
        st = kMediaTypeUnsupported;
    if (st == kOk) st = check_change_line(u);
    if (st == kOk || st == kMediaChanged) set_media_state(u, rate, double_step, true);
    bda().set_byte(bda::kFloppyStatus, st);
    r.ah = st;
    r.set_cf(st != kOk);
}

void DiskBios::set_media_by_geometry(Registers& r)
{
    const int u = r.dl;
    FloppyDrive& d = drive(u);
    const unsigned last = r.ch | (r.cl & 0xC0u) << 2;
    const unsigned sectors = r.cl & 0x3Fu;
    struct Choice {
        FloppyType drive, medium;
        unsigned last, sectors;
        DataRate rate;
        bool double_step;
    };
    static constexpr Choice kChoices[] = {
        {FloppyType::K360, FloppyType::K360, 39, 9, DataRate::K250, false},
        {FloppyType::M1_2, FloppyType::K360, 39, 9, DataRate::K300, true},
        {FloppyType::M1_2, FloppyType::M1_2, 79, 15, DataRate::K500, false},
        {FloppyType::K720, FloppyType::K720, 79, 9, DataRate::K250, false},
        {FloppyType::M1_44, FloppyType::K720, 79, 9, DataRate::K250, false},
        {FloppyType::M1_44, FloppyType::M1_44, 79, 18, DataRate::K500, false},
        {FloppyType::M1_44, FloppyType::M1_2, 79, 15, DataRate::K500, false}, // the three-mode drive's 1.2 MB
    };
    const Choice* found = nullptr;
    for (const Choice& c : kChoices)
        if (c.drive == d.type() && c.last == last && c.sectors == sectors) found = &c;

    std::uint8_t st = !d.installed() ? kTimeOut : !found ? kMediaTypeUnsupported : check_change_line(u);
    if (found && (st == kOk || st == kMediaChanged)) {
        set_media_state(u, found->rate, found->double_step, true);
        set_tables_pointer(r, found->medium, d.type());
    }
    bda().set_byte(bda::kFloppyStatus, st);
    r.ah = st;
    r.set_cf(st != kOk);
}

void DiskBios::floppy_mode(Registers& r)
{
    FloppyDrive& d = drive(r.dl);
    std::uint8_t st = d.installed() ? kOk : kBadCommand;
    if (st == kOk) {
        // The mode is the controller's data-rate mode: one setting for both drives, whichever DL names.
        switch (r.al) {
        case 0x00:
        case 0x01:
            for (int unit = 0; unit < 2; ++unit) {
                if (drive(unit).installed()) drive(unit).set_mode_144(r.al == 0x01);
            }
            break;
        case 0xFF: r.al = d.mode_144() ? 0x01 : 0x00; break;
        default: st = kBadCommand; break;
        }
    }
    bda().set_byte(bda::kFloppyStatus, st);
    r.ah = st;
    r.set_cf(st != kOk);
}

// ---------------------------------------------------------------------------------------------------------------
// Steps of an operation

std::uint8_t DiskBios::start_operation(int unit, bool writing)
{
    FloppyDrive& d = drive(unit);
    if (!d.installed()) return kTimeOut;
    Core& m = core();
    RecordView b = bda();
    // One motor at a time: selecting a drive stops the other's.
    const int other = 1 - unit;
    m.clock().disarm(motor_timer_[other]);
    drive(other).set_motor(false, m.clock().now());
    m.clock().disarm(motor_timer_[unit]);
    d.set_motor(true, m.clock().now());
    b.set_byte(bda::kFloppyMotor, static_cast<std::uint8_t>(1u << unit | unit << 4 | (writing ? kWriteOperation : 0)));
    b.set_byte(bda::kFloppyMotorTimeout, kMotorKeptOn);
    b.set_byte(static_cast<std::uint16_t>(kOperationStartState + unit), media_state(unit));
    wait_for_motor(unit, writing);
    return check_change_line(unit);
}

std::uint8_t DiskBios::check_change_line(int unit)
{
    FloppyDrive& d = drive(unit);
    if (!d.change_line()) return kOk;
    if (!d.has_medium()) return kTimeOut; // the door is open: nothing can clear the line
    clear_change_line(unit);
    return kMediaChanged;
}

void DiskBios::clear_change_line(int unit)
{
    FloppyDrive& d = drive(unit);
    // The medium may be another one now: its type must be found again.
    RecordView b = bda();
    const auto at = static_cast<std::uint16_t>(bda::kFloppyMediaState + unit);
    b.set_byte(at, static_cast<std::uint8_t>(b.byte(at) & ~kEstablished));
    if (!d.has_medium()) return;
    // One step out and back: the pulse is what resets the drive's line.
    const unsigned track = d.head_track();
    const unsigned away = track == 0 ? 1 : track - 1;
    d.seek(away, false);
    d.seek(track, false);
    wait_steps(2, rate_of(unit));
}

void DiskBios::recalibrate(int unit)
{
    FloppyDrive& d = drive(unit);
    const unsigned steps = d.recalibrate();
    wait_steps(steps, rate_of(unit));
    RecordView b = bda();
    b.set_byte(bda::kFloppyRecalibrate, static_cast<std::uint8_t>(b.byte(bda::kFloppyRecalibrate) | 1u << unit));
    b.set_byte(static_cast<std::uint16_t>(bda::kFloppyTrack + unit), 0);
}

std::uint8_t DiskBios::seek(int unit, unsigned cylinder)
{
    FloppyDrive& d = drive(unit);
    RecordView b = bda();
    if (!(b.byte(bda::kFloppyRecalibrate) & 1u << unit)) recalibrate(unit);
    const bool ds = double_stepping(unit);
    const FloppyDrive::Seek s = d.seek(cylinder, ds);
    wait_steps(s.steps, rate_of(unit));
    if (!s.settled) {
        // Where the head is now nobody knows: the next operation recalibrates first.
        b.set_byte(bda::kFloppyRecalibrate, static_cast<std::uint8_t>(b.byte(bda::kFloppyRecalibrate) & ~(1u << unit)));
        return kSeekFailure;
    }
    b.set_byte(static_cast<std::uint16_t>(bda::kFloppyTrack + unit), static_cast<std::uint8_t>(d.head_track()));
    return kOk;
}

bool DiskBios::find_rate(int unit)
{
    FloppyDrive& d = drive(unit);
    const DataRate current = rate_of(unit);
    const bool established = media_state(unit) & kEstablished;
    const auto revolution = [&](DataRate r) { return 60 * kSecond / d.rpm(r); };
    select_rate(current);
    const auto establish = [&](DataRate r) {
        const bool ds = d.tracks() == 80 && d.medium()->geometry().cylinders == 40;
        set_media_state(unit, r, ds, true);
        select_rate(r);
        return true;
    };
    if (d.decodes(current)) return established ? true : establish(current);
    // The controller gives up after two index pulses without an address mark.
    core().wait(2 * revolution(current));
    if (established) return false;
    // A medium of unknown type is tried at the drive's other rates (media determination).
    for (DataRate r : {DataRate::K500, DataRate::K250, DataRate::K300}) {
        if (r == current || (r != DataRate::K250 && !d.high_density())) continue;
        select_rate(r);
        if (d.decodes(r)) return establish(r);
        core().wait(2 * revolution(r));
    }
    select_rate(current);
    return false;
}

std::uint8_t DiskBios::run_transfer(Transfer& t)
{
    FloppyDrive& d = drive(t.unit);
    Memory& mem = core().memory();
    if (!d.has_medium()) {
        core().wait(kTimeOutWait);
        return kTimeOut;
    }
    if (!find_rate(t.unit)) return kAddressMarkNotFound;
    if (t.op == Op::Write && d.write_protected()) return kWriteProtected;
    RecordView p = parameters();
    const unsigned last_sector = p.byte(dpt::kSectorsPerTrack);
    const DataRate rate = rate_of(t.unit);
    if (p.byte(dpt::kSectorSize) != 2) { // the controller looks for IDs of another size than the medium's
        wait_sectors(t.unit, rate, 2 * d.medium()->geometry().sectors, false);
        return kSectorNotFound;
    }
    std::vector<std::uint8_t> buffer(DiskImage::kSectorSize);
    unsigned head = t.head, sector = t.sector;
    std::uint8_t st = kOk;
    while (st == kOk && t.done < t.count) {
        const std::uint32_t at = t.address + t.done * static_cast<std::uint32_t>(DiskImage::kSectorSize);
        switch (t.op) {
        case Op::Read:
            st = d.read_sector(t.cylinder, head, sector, buffer);
            if (st == kOk) mem.write_block(at, buffer);
            break;
        case Op::Write:
            mem.read_block(at, buffer);
            st = d.write_sector(t.cylinder, head, sector, buffer);
            break;
        case Op::Verify: st = d.verify_sector(t.cylinder, head, sector); break;
        }
        t.stopped_at = sector;
        if (st != kOk) break;
        ++t.done;
        if (t.done == t.count) break;
        // Multi-track: the last sector of side 0 goes on with sector 1 of side 1; the end of side 1 is the end
        // of the cylinder, and a count that runs past it is an error.
        if (sector == last_sector) {
            if (head != 0) st = kSectorNotFound;
            head = 1;
            sector = 1;
        } else {
            sector = (sector + 1) & 0xFF;
        }
    }
    t.head = head;
    wait_sectors(t.unit, rate, t.done + (st == kOk ? 0 : 1), true);
    return st;
}

void DiskBios::end_operation(int unit, Registers& r, std::uint8_t status)
{
    RecordView b = bda();
    b.set_byte(bda::kFloppyStatus, status);
    if (drive(unit).motor_on()) {
        b.set_byte(bda::kFloppyMotorTimeout, parameters().byte(dpt::kMotorOffTicks));
        arm_motor_off(unit);
    }
    r.ah = status;
    r.set_cf(status != kOk);
}

void DiskBios::write_results(int unit, unsigned head, unsigned cylinder, unsigned sector, std::uint8_t status)
{
    const Results res = results_for(status);
    RecordView b = bda();
    const std::uint8_t bytes[7] = {static_cast<std::uint8_t>(res.st0 | (head & 1) << 2 | unit),
                                   res.st1,
                                   res.st2,
                                   static_cast<std::uint8_t>(cylinder),
                                   static_cast<std::uint8_t>(head),
                                   static_cast<std::uint8_t>(sector),
                                   0x02};
    for (std::uint16_t i = 0; i < 7; ++i) b.set_byte(bda::kFloppyControllerStatus + i, bytes[i]);
}

// ---------------------------------------------------------------------------------------------------------------
// Media state

std::uint8_t DiskBios::media_state(int unit)
{
    return bda().byte(static_cast<std::uint16_t>(bda::kFloppyMediaState + unit));
}

void DiskBios::set_media_state(int unit, DataRate rate, bool double_step, bool established)
{
    const FloppyDrive& d = drive(unit);
    std::uint8_t state = 7; // every other medium and drive
    if (d.type() == FloppyType::K360) state = established ? 3 : 0;
    if (d.type() == FloppyType::M1_2) state = established ? (double_step ? 4 : 5) : 2;
    const auto value = static_cast<std::uint8_t>(static_cast<unsigned>(rate) << 6 | (double_step ? kDoubleStep : 0) |
                                                 (established ? kEstablished : 0) | (state & kStateBits));
    bda().set_byte(static_cast<std::uint16_t>(bda::kFloppyMediaState + unit), value);
}

DataRate DiskBios::rate_of(int unit) { return static_cast<DataRate>(media_state(unit) >> 6); }

bool DiskBios::double_stepping(int unit) { return media_state(unit) & kDoubleStep; }

void DiskBios::select_rate(DataRate rate)
{
    RecordView b = bda();
    b.set_byte(bda::kFloppyDataRate,
               static_cast<std::uint8_t>((b.byte(bda::kFloppyDataRate) & 0x3F) | static_cast<unsigned>(rate) << 6));
}

// ---------------------------------------------------------------------------------------------------------------
// Time

void DiskBios::wait_for_motor(int unit, bool writing)
{
    const FloppyDrive& d = drive(unit);
    // A write waits for the full speed (at least a second); a read starts as early as the table allows.
    unsigned eighths = parameters().byte(dpt::kMotorStart);
    if (writing) eighths = std::max(eighths, 8u);
    const Nanos ready = d.motor_on_since() + eighths * (kSecond / 8);
    const Nanos now = core().clock().now();
    if (ready > now) core().wait(ready - now);
}

void DiskBios::wait_steps(unsigned steps, DataRate rate)
{
    if (steps == 0) return;
    RecordView p = parameters();
    // The step rate nibble counts milliseconds down from 16 at 500 kbit/s; slower rates stretch it.
    const Nanos step = (16u - (p.byte(dpt::kSpecify1) >> 4)) * kMillisecond * 500 / kbits(rate);
    core().wait(steps * step + p.byte(dpt::kHeadSettleMs) * kMillisecond);
}

void DiskBios::wait_sectors(int unit, DataRate rate, unsigned sectors, bool latency)
{
    const FloppyDrive& d = drive(unit);
    const Nanos revolution = 60 * kSecond / d.rpm(rate);
    const unsigned per_track = d.has_medium() ? d.medium()->geometry().sectors : 18;
    core().wait((latency ? revolution / 2 : 0) + sectors * revolution / per_track);
}

void DiskBios::arm_motor_off(int unit)
{
    const unsigned ticks = parameters().byte(dpt::kMotorOffTicks);
    Clock& c = core().clock();
    c.arm(motor_timer_[unit], c.now() + ticks * kTick);
}

void DiskBios::motor_off(int unit)
{
    Core& m = core();
    drive(unit).set_motor(false, m.clock().now());
    // The timer's work is the tick handler's in the real machine: no program access, so no cost.
    Memory& mem = m.memory();
    const std::uint32_t motor = bda::kBase + bda::kFloppyMotor;
    mem.poke(motor, static_cast<std::uint8_t>(mem.peek(motor) & ~(1u << unit)));
    mem.poke(bda::kBase + bda::kFloppyMotorTimeout, 0);
}

} // namespace machine
