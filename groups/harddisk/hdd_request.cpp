/*
 * Makes INT 13H calls by loading a register set, raising the interrupt and copying out what comes
 * back; the standby helpers also write commands straight to port 1F7h. What a request leaves in
 * memory and ports is read directly after it, before another call can replace it. Nothing is kept
 * here between calls, and the caller's callbacks decide how long a standby lasts.
 */
#include "groups/harddisk/hdd_request.h"

#include "machine/assembly/machine.h"
#include "machine/bios/data_area.h"

namespace groups::harddisk {

namespace {

namespace bda = machine::bda;

constexpr std::uint16_t kStatusPort = 0x1F7, kAltStatusPort = 0x3F6;
constexpr std::uint8_t kBusy = 0x80, kDataRequest = 0x08;
constexpr std::uint16_t kControllerStatus = 0x8C, kControllerError = 0x8D;
constexpr std::uint16_t kTableControl = 8;
constexpr std::uint8_t kNoRetryBits = 0xC0;
constexpr std::uint8_t kStandby = 0xE0, kIdle = 0xE1;
constexpr unsigned kStandbyCycles = 10, kReadyPolls = 65536;
constexpr std::uint16_t kCycleTicks = 128;

machine::Registers call(machine::Machine& m, std::uint8_t ah, std::uint8_t drive)
{
    machine::Registers r;
    r.ah = ah;
    r.dl = drive;
    m.interrupt(0x13, r);
    return r;
}

} // namespace

std::uint32_t tick_count(machine::Machine& m)
{
    const std::uint16_t low = m.read16(bda::kSegment, bda::kTickCount);
    return low | std::uint32_t{m.read16(bda::kSegment, bda::kTickCount + 2)} << 16;
}

std::uint32_t ticks_between(std::uint32_t before, std::uint32_t after)
{
    // Accounts for one midnight only: a span of a day or more comes out short by whole days.
    return after >= before ? after - before : after + bda::kTicksADay - before;
}

HddReply hdd_request(machine::Machine& m, const HddRequest& q, bool timed)
{
    machine::Registers r;
    r.ah = q.function;
    r.al = q.count;
    r.ch = static_cast<std::uint8_t>(q.cylinder);
    // CL carries cylinder bits 8-9 in its top two bits above the sector: cylinder 700 (2BCh),
    // sector 1 gives CH = BCh, CL = 81h.
    r.cl = static_cast<std::uint8_t>(((q.cylinder >> 8) & 3) << 6 | (q.sector & 0x3F));
    r.dh = q.head;
    r.dl = q.drive;
    r.es = q.buffer.segment;
    r.bx = q.buffer.offset;
    const std::uint32_t before = timed ? tick_count(m) : 0;
    m.interrupt(0x13, r);
    HddReply reply;
    if (timed) {
        const std::uint32_t ticks = ticks_between(before, tick_count(m));
        // A day's ticks do not fit 16 bits, so a long request stays at FFFFh instead of wrapping
        // to a small time.
        reply.elapsed_ticks = static_cast<std::uint16_t>(ticks > 0xFFFF ? 0xFFFF : ticks);
    }
    reply.status = r.ah;
    reply.transferred = r.al;
    reply.last_status = m.read8(bda::kSegment, bda::kHardDiskStatus);
    reply.controller_status = m.read8(bda::kSegment, kControllerStatus);
    reply.controller_error = m.read8(bda::kSegment, kControllerError);
    if (reply.status == 0) {
        // Looked at only after success; a failed request leaves data_left false. The data request
        // bit means nothing while the controller is busy, so busy is tested first.
        const bool busy = m.in8(kStatusPort) & kBusy;
        reply.data_left = !busy && (m.in8(kAltStatusPort) & kDataRequest);
    }
    return reply;
}

void reset_hard_disk(machine::Machine& m, std::uint8_t drive) { call(m, 0x0D, drive); }

std::uint8_t disk_type(machine::Machine& m, std::uint8_t drive) { return call(m, 0x15, drive).ah; }

DriveParameters drive_parameters(machine::Machine& m, std::uint8_t drive)
{
    const machine::Registers r = call(m, 0x08, drive);
    // The fields are filled whatever AH says, so callers check status first. CH = 65h with CL =
    // 91h unpacks to 17 sectors and last cylinder 265h = 613.
    return {.status = r.ah,
            .drive_count = r.dl,
            .last_head = r.dh,
            .sectors = static_cast<std::uint8_t>(r.cl & 0x3F),
            .last_cylinder = static_cast<std::uint16_t>(r.ch | (r.cl >> 6) << 8)};
}

void enable_firmware_retries(machine::Machine& m)
{
    for (const std::uint8_t vector : {std::uint8_t{0x41}, std::uint8_t{0x46}}) {
        // These vectors hold the address of a data table, not of a routine.
        const machine::CodeAddress t = m.vector(vector);
        const auto at = static_cast<std::uint16_t>(t.offset + kTableControl);
        m.write8(t.segment, at, static_cast<std::uint8_t>(m.read8(t.segment, at) & ~kNoRetryBits));
    }
    // Must follow the table writes, since this call sets the drive up from its table.
    call(m, 0x09, 0x80);
}

void standby_while(machine::Machine& m, const std::function<bool()>& wait)
{
    machine::Cpu& cpu = m.cpu();
    const bool enabled = cpu.interrupts_enabled();
    cpu.cli();
    m.out8(kStatusPort, kStandby);
    // Puts the caller's interrupt flag back before waiting; only the command write runs with
    // interrupts off.
    cpu.set_interrupts(enabled);
    while (wait()) {}
    m.out8(kStatusPort, kIdle);
}

void standby_cycles(machine::Machine& m, const std::function<bool(std::uint16_t)>& wait_ticks)
{
    constexpr std::uint8_t kReadyMask = 0xD0, kReady = 0x50; // ready, seek complete, not busy
    for (unsigned cycle = 0; cycle < kStandbyCycles; ++cycle) {
        // A drive that never gets ready uses up the polls and is sent the command anyway.
        for (unsigned poll = 0; poll < kReadyPolls && (m.in8(kStatusPort) & kReadyMask) != kReady; ++poll) {}
        m.out8(kStatusPort, kStandby);
        // Stopping here leaves the drive in standby; stopping at the second wait leaves it after
        // the reset.
        if (!wait_ticks(kCycleTicks)) return;
        call(m, 0x00, 0x80);
        if (!wait_ticks(kCycleTicks)) return;
    }
}

} // namespace groups::harddisk
