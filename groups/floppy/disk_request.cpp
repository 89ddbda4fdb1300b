#include "groups/floppy/disk_request.h"

#include "framework/image/sys_parameter.h"
#include "groups/floppy/floppy_texts.h"
#include "groups/floppy/work_buffers.h"

namespace groups::floppy {

namespace sys = framework::sys;

namespace {

constexpr std::uint16_t kTableSectors = 4, kTableFormatGap = 7;

machine::CodeAddress saved_table(State& s)
{
    return {s.word(var::kSavedTable + 2), s.word(var::kSavedTable)};
}

void write_table(Module& m, State& s, std::uint8_t sectors, std::uint8_t gap)
{
    const machine::CodeAddress t = saved_table(s);
    m.machine().write8(t.segment, static_cast<std::uint16_t>(t.offset + kTableSectors), sectors);
    m.machine().write8(t.segment, static_cast<std::uint16_t>(t.offset + kTableFormatGap), gap);
}

machine::Registers bios(Module& m, machine::Registers r)
{
    m.program().interrupt(0x13, r);
    return r;
}

} // namespace

void set_request(Module& m, std::uint8_t function, std::uint8_t sector, std::uint8_t count, std::uint16_t buffer)
{
    State s(m);
    s.put(var::kFunction, function);
    s.put(var::kSector, sector);
    s.put(var::kCount, count);
    s.put_word(var::kBuffer, buffer);
}

std::uint8_t execute(Module& m, const FloppyVariant& v, std::uint8_t function)
{
    State s(m);
    machine::Registers r = m.program().regs();
    r.ah = function;
    r.al = s.get(var::kCount);
    r.ch = s.get(var::kTrack);
    r.cl = s.get(var::kSector);
    r.dh = s.get(var::kHead);
    r.dl = s.drive();
    r.es = work_segment(m);
    r.bx = s.word(var::kBuffer);
    s.put(var::kStatus, 0);
    const bool patch = v.patch_every_request || s.drive() == kDriveB;
    if (patch) write_table(m, s, s.get(var::kDriveSpt), s.get(var::kFormatGap));
    r = bios(m, r);
    if (patch) write_table(m, s, s.get(var::kSavedSectors), s.get(var::kSavedGap));
    s.put(var::kFailingSector, s.get(var::kSector));
    if (function == kReset) return 0;
    s.put(var::kStatus, r.ah);
    machine::RecordView sp = m.sys();
    sp.set_byte(sys::kErrorStatus, r.ah);
    sp.set_byte(sys::kWriteData, 0);
    sp.set_byte(sys::kReadData, 0);
    if (v.fdc_status_line && r.ah != 0) show_fdc_status(m);
    return r.ah;
}

void reset_direct(Module& m)
{
    machine::Registers r = m.program().regs();
    r.ah = kReset;
    r.dl = State(m).drive();
    bios(m, r);
}

std::uint8_t set_media_type(Module& m, std::uint8_t drive)
{
    State s(m);
    const std::uint8_t type = s.of(var::kMediaType, drive) & 3;
    machine::Registers r = m.program().regs();
    r.ah = 0x17;
    r.al = type == 0 ? 1 : type;
    r.dl = drive;
    return bios(m, r).ah;
}

std::uint8_t set_media_type_settled(Module& m, std::uint8_t drive)
{
    std::uint8_t status = set_media_type(m, drive);
    for (std::uint8_t waits = 1; status == kDiskChanged && waits < kChangeWaitLimit; ++waits)
        status = set_media_type(m, drive);
    return status;
}

void request_with_retry(Module& m, const FloppyVariant& v, std::uint8_t function, Point after, Point next)
{
    State s(m);
    const std::uint8_t retry_count = m.sys().byte(sys::kRetryCount);
    s.put(var::kRetriesLeft, retry_count);
    for (;;) {
        const std::uint8_t status = execute(m, v, function);
        const std::uint8_t left = s.get(var::kRetriesLeft);
        if (status == 0) {
            if (left == retry_count) return;
            s.put(var::kRetriesLeft, retry_count);
            m.set_continue(after);
            m.retry_record(s.get(var::kFirstFailure), s.fields());
        }
        if (left == retry_count) s.put(var::kFirstFailure, status);
        if (left == 0) {
            reset_direct(m);
            set_media_type(m, s.drive());
            m.set_continue(next);
            m.error(status, s.fields());
        }
        execute(m, v, kReset);
        set_media_type(m, s.drive());
        s.put(var::kRetriesLeft, left - 1);
    }
}

} // namespace groups::floppy
