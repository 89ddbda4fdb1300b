#include "machine/bios/time_bios.h"

#include <algorithm>

#include "machine/bios/bios.h"
#include "machine/bios/data_area.h"
#include "machine/core/core.h"
#include "machine/devices/cmos_rtc.h"

namespace machine {
namespace {

constexpr std::uint16_t kIndexPort = 0x70;
constexpr std::uint16_t kDataPort = 0x71;
constexpr std::uint16_t kFloppyDor = 0x3F2;
constexpr std::uint8_t kMotorsOff = 0x0C; // controller enabled, interrupts and DMA on, no motor
constexpr std::uint8_t kEoi = 0x20;

// Long enough to outlast the update warning many times over; a clock stuck in its update answers CF set.
constexpr int kUpdatePolls = 1000;

// The firmware reaches the clock through its ports, as program code would, and keeps the NMI mask the caller
// left in the index port.
class ClockPorts {
public:
    ClockPorts(Core& m, const CmosRtc& cmos) : m_(m), nmi_(cmos.nmi_masked() ? 0x80 : 0x00) {}

    std::uint8_t read(int index)
    {
        m_.out8(kIndexPort, static_cast<std::uint8_t>(index | nmi_));
        return m_.in8(kDataPort);
    }
    void write(int index, std::uint8_t value)
    {
        m_.out8(kIndexPort, static_cast<std::uint8_t>(index | nmi_));
        m_.out8(kDataPort, value);
    }
    bool wait_for_update_end()
    {
        for (int i = 0; i < kUpdatePolls; ++i)
            if (!(read(CmosRtc::kStatusA) & CmosRtc::kUip)) return true;
        return false;
    }
    // Before a set: a clock that is stuck or whose divider is held is started afresh.
    void make_running()
    {
        if (!wait_for_update_end() || (read(CmosRtc::kStatusA) & 0x70) != 0x20) write(CmosRtc::kStatusA, 0x26);
    }

private:
    Core& m_;
    std::uint8_t nmi_;
};

int from_bcd(std::uint8_t v)
{
    return (v >> 4) < 10 && (v & 0x0F) < 10 ? (v >> 4) * 10 + (v & 0x0F) : -1;
}

} // namespace

TimeBios::TimeBios(Bios& bios) : bios_(bios) {}

Core& TimeBios::core() { return bios_.core(); }

void TimeBios::install()
{
    start_cmos();
    set_ticks_from_clock();
    tick_handler_ = bios_.install_interrupt(0x08, "timer tick", [this](Registers& r) { timer_tick(r); });
    bios_.install_interrupt(0x1A, "time services", [this](Registers& r) { time_services(r); });
    bios_.install_interrupt(0x70, "real-time clock interrupt", [this](Registers& r) { clock_interrupt(r); });
}

void TimeBios::start_cmos()
{
    CmosRtc& cmos = bios_.devices().cmos;
    if (!cmos.checksum_good()) {
        cmos.load_defaults();
        cmos.set_byte(CmosRtc::kDiagnosticStatus,
                      static_cast<std::uint8_t>(cmos.byte(CmosRtc::kDiagnosticStatus) | CmosRtc::kChecksumBad));
    }
    // A shutdown code is for the reset that follows it, never for a later start.
    cmos.set_byte(CmosRtc::kShutdownCode, 0);
    // Nothing of the last run waits on the clock's interrupt any more; a restart, unlike a power-on, left them.
    cmos.set_byte(CmosRtc::kStatusB, static_cast<std::uint8_t>(cmos.byte(CmosRtc::kStatusB) &
                                                               ~(CmosRtc::kPie | CmosRtc::kAie | CmosRtc::kUie)));
    ClockPorts(core(), bios_.devices().cmos).read(CmosRtc::kStatusC);
}

// The firmware keeps the clock in BCD and 24-hour form (its sets write register B so); a time it cannot read
// starts the day at 0.
void TimeBios::set_ticks_from_clock()
{
    CmosRtc& cmos = bios_.devices().cmos;
    const int h = from_bcd(cmos.byte(CmosRtc::kHours));
    const int m = from_bcd(cmos.byte(CmosRtc::kMinutes));
    const int s = from_bcd(cmos.byte(CmosRtc::kSeconds));
    std::uint32_t ticks = 0;
    if (h >= 0 && h < 24 && m >= 0 && m < 60 && s >= 0 && s < 60)
        ticks = static_cast<std::uint32_t>(static_cast<std::uint64_t>(h * 3600 + m * 60 + s) * bda::kTicksADay /
                                           86'400);
    RecordView bda(core().memory(), bda::kBase);
    bda.set_dword(bda::kTickCount, ticks);
    bda.set_byte(bda::kMidnightFlag, 0);
}

void TimeBios::timer_tick(Registers& r)
{
    Core& m = core();
    RecordView bda(m.memory(), bda::kBase);
    std::uint32_t ticks = bda.dword(bda::kTickCount) + 1;
    if (ticks >= bda::kTicksADay) {
        ticks = 0;
        bda.set_byte(bda::kMidnightFlag, 1);
    }
    bda.set_dword(bda::kTickCount, ticks);

    if (const std::uint8_t left = bda.byte(bda::kFloppyMotorTimeout)) {
        bda.set_byte(bda::kFloppyMotorTimeout, static_cast<std::uint8_t>(left - 1));
        if (left == 1) {
            bda.set_byte(bda::kFloppyMotor, static_cast<std::uint8_t>(bda.byte(bda::kFloppyMotor) & 0xF0));
            m.out8(kFloppyDor, kMotorsOff);
        }
    }

    Registers hook = r; // the user's hook may change registers; the interrupted code keeps its own
    m.interrupt(0x1C, hook);
    m.out8(0x20, kEoi);
}

std::uint64_t TimeBios::pass_ticks(std::uint64_t ticks)
{
    Core& m = core();
    if (m.vector(0x08) != tick_handler_ || m.vector(0x1C) != bios_.default_handler()) return 0;
    RecordView bda(m.memory(), bda::kBase);
    if (const std::uint8_t motor_left = bda.byte(bda::kFloppyMotorTimeout)) {
        ticks = std::min<std::uint64_t>(ticks, motor_left - 1u);
        bda.set_byte(bda::kFloppyMotorTimeout, static_cast<std::uint8_t>(motor_left - ticks));
    }
    const std::uint64_t count = bda.dword(bda::kTickCount) + ticks;
    if (count >= bda::kTicksADay) bda.set_byte(bda::kMidnightFlag, 1);
    bda.set_dword(bda::kTickCount, static_cast<std::uint32_t>(count % bda::kTicksADay));
    return ticks;
}

void TimeBios::read_ticks(Registers& r)
{
    Core& m = core();
    const Nanos now = m.clock().now();
    if (m.activity() == last_read_activity_ + 1 && now >= last_read_time_ && now - last_read_time_ <= kQuietPollGap)
        m.timed_wait(0);
    RecordView bda(m.memory(), bda::kBase);
    r.cx = static_cast<std::uint16_t>(bda.dword(bda::kTickCount) >> 16);
    r.dx = static_cast<std::uint16_t>(bda.dword(bda::kTickCount));
    r.al = bda.byte(bda::kMidnightFlag);
    bda.set_byte(bda::kMidnightFlag, 0);
    r.set_cf(false);
    last_read_activity_ = m.activity();
    last_read_time_ = m.clock().now();
}

void TimeBios::time_services(Registers& r)
{
    RecordView bda(core().memory(), bda::kBase);
    switch (r.ah) {
    case 0x00: return read_ticks(r);
    case 0x01:
        bda.set_dword(bda::kTickCount, static_cast<std::uint32_t>(r.cx) << 16 | r.dx);
        bda.set_byte(bda::kMidnightFlag, 0);
        r.set_cf(false);
        return;
    case 0x02: return read_time(r);
    case 0x03: return set_time(r);
    case 0x04: return read_date(r);
    case 0x05: return set_date(r);
    default:
        if (const auto it = services_.find(r.ah); it != services_.end()) return it->second(r);
        r.set_cf(true);
    }
}

void TimeBios::read_time(Registers& r)
{
    ClockPorts c(core(), bios_.devices().cmos);
    if (!c.wait_for_update_end()) return r.set_cf(true);
    r.dh = c.read(CmosRtc::kSeconds);
    r.cl = c.read(CmosRtc::kMinutes);
    r.ch = c.read(CmosRtc::kHours);
    r.dl = c.read(CmosRtc::kStatusB) & 0x01;
    r.set_cf(false);
}

void TimeBios::set_time(Registers& r)
{
    ClockPorts c(core(), bios_.devices().cmos);
    c.make_running();
    const std::uint8_t b = c.read(CmosRtc::kStatusB);
    c.write(CmosRtc::kStatusB, b | CmosRtc::kSet);
    c.write(CmosRtc::kSeconds, r.dh);
    c.write(CmosRtc::kMinutes, r.cl);
    c.write(CmosRtc::kHours, r.ch);
    // BCD, 24-hour, the caller's daylight-saving bit; the periodic and alarm enables stay as they were.
    c.write(CmosRtc::kStatusB,
            static_cast<std::uint8_t>((b & (CmosRtc::kPie | CmosRtc::kAie)) | CmosRtc::kHours24 | (r.dl & 0x01)));
    r.set_cf(false);
}

void TimeBios::read_date(Registers& r)
{
    ClockPorts c(core(), bios_.devices().cmos);
    if (!c.wait_for_update_end()) return r.set_cf(true);
    r.dl = c.read(CmosRtc::kDayOfMonth);
    r.dh = c.read(CmosRtc::kMonth);
    r.cl = c.read(CmosRtc::kYear);
    r.ch = c.read(CmosRtc::kCentury);
    r.set_cf(false);
}

void TimeBios::set_date(Registers& r)
{
    ClockPorts c(core(), bios_.devices().cmos);
    c.make_running();
    const std::uint8_t b = c.read(CmosRtc::kStatusB);
    c.write(CmosRtc::kStatusB, b | CmosRtc::kSet);
    c.write(CmosRtc::kDayOfMonth, r.dl);
    c.write(CmosRtc::kMonth, r.dh);
    c.write(CmosRtc::kYear, r.cl);
    c.write(CmosRtc::kCentury, r.ch);
    c.write(CmosRtc::kStatusB, static_cast<std::uint8_t>(b & ~CmosRtc::kSet));
    r.set_cf(false);
}

void TimeBios::clock_interrupt(Registers& r)
{
    Core& m = core();
    ClockPorts c(m, bios_.devices().cmos);
    const std::uint8_t flags = c.read(CmosRtc::kStatusC); // the read drops the request
    const std::uint8_t enabled = c.read(CmosRtc::kStatusB);
    if (flags & enabled & CmosRtc::kAf) {
        Registers hook = r;
        m.interrupt(0x4A, hook);
    }
    m.out8(0xA0, kEoi);
    m.out8(0x20, kEoi);
}

} // namespace machine
