#include "groups/floppy/group_init.h"

#include <algorithm>

#include "framework/image/sys_parameter.h"
#include "groups/floppy/disk_request.h"
#include "groups/floppy/floppy_texts.h"
#include "groups/floppy/work_buffers.h"

namespace groups::floppy {

namespace {

namespace sys = framework::sys;

constexpr std::uint16_t kTableSectors = 4, kTableFormatGap = 7;
constexpr std::uint8_t kMedia2dd = 0, kMedia2hd = 3;
constexpr std::uint8_t kFortyTracks = 40;
constexpr std::uint16_t kTwoDrives = 0x0040; // equipment word: a second diskette drive

void save_parameter_table(Module& m, State& s)
{
    machine::Machine& mc = m.machine();
    const machine::CodeAddress t = mc.vector(0x1E);
    s.put_word(var::kSavedTable, t.offset);
    s.put_word(var::kSavedTable + 2, t.segment);
    s.put(var::kSavedSectors, mc.read8(t.segment, static_cast<std::uint16_t>(t.offset + kTableSectors)));
    s.put(var::kSavedGap, mc.read8(t.segment, static_cast<std::uint16_t>(t.offset + kTableFormatGap)));
}

std::uint8_t verify_drive_a(Module& m)
{
    machine::Registers r = m.program().regs();
    r.ax = 0x0401;
    r.cx = 0x0001;
    r.dx = 0x0000;
    r.es = work_segment(m);
    r.bx = read_buffer(m);
    m.program().interrupt(0x13, r);
    return r.ah;
}

std::uint8_t last_drive(Module& m)
{
    machine::Registers r = m.program().regs();
    m.program().interrupt(0x11, r);
    return (r.ax & kTwoDrives) ? kDriveB : kDriveA;
}

// A change line that never settles: the medium is reported removed, and Retry runs the group from its init.
[[noreturn]] void report_media_removed(Module& m, std::uint8_t drive)
{
    State s(m);
    s.put(var::kDrive, drive);
    s.put(var::kTrack, 0);
    s.put(var::kHead, 0);
    s.put(var::kFailingSector, 1);
    m.set_resume_to_normal_end();
    m.set_retry(kRestartGroup);
    m.error(kDiskChanged, s.fields());
}

void wait_out_disk_change(Module& m, const FloppyVariant& v, std::uint8_t first)
{
    if (v.change_wait == ChangeWait::VerifyDriveA && first == kDriveA) {
        std::uint8_t waits = 0;
        while (verify_drive_a(m) == kDiskChanged) {
            if (++waits == kChangeWaitLimit) report_media_removed(m, kDriveA);
        }
    }
    const std::uint8_t last = last_drive(m);
    for (std::uint8_t drive = first; drive <= last; ++drive) {
        if (set_media_type_settled(m, drive) == kDiskChanged) report_media_removed(m, drive);
    }
}

// Start and end tracks from the media types: 80-track media keep the record's range, 2HD media take their
// own sectors per track, 40-track media end 40 tracks earlier.
void set_ranges(Module& m, const FloppyVariant& v, State& s)
{
    const bool forty_rule = v.range_rule == RangeRule::FortyTrackAndPcb;
    const bool pcb = m.run_mode() >= '3';
    // The PCB test ends one track early (at track 0 still track 0).
    const std::uint8_t record_last = s.get(var::kLastTrack);
    const auto last = static_cast<std::uint8_t>(forty_rule && pcb && record_last > 0 ? record_last - 1 : record_last);
    for (const std::uint8_t drive : {kDriveA, kDriveB}) {
        s.put_of(var::kDriveSectors, drive, s.get(var::kSectors));
        s.put_of(var::kEndTrack, drive, last);
    }
    for (const std::uint8_t drive : {kDriveA, kDriveB}) {
        if (!s.tests(drive)) continue;
        const std::uint8_t type = s.of(var::kMediaType, drive) & 3;
        if (type == kMedia2dd) continue;
        if (type == kMedia2hd) {
            s.put_of(var::kDriveSectors, drive, s.of(var::kSectors2hd, drive));
            continue;
        }
        if (!forty_rule) continue;
        // Floored at track 0: a wrapped byte would send the test over 200 tracks that are not there.
        const auto lower = [](std::uint8_t track) { return track < kFortyTracks ? 0 : track - kFortyTracks; };
        s.put_of(var::kEndTrack, drive, lower(s.of(var::kEndTrack, drive)));
        if (pcb) {
            // Each drive from its own start track; the range used to come from one drive for both.
            const auto start = lower(s.of(var::kStartTrack, drive));
            s.put_of(var::kStartTrack, drive, start);
            s.put_of(var::kEndTrack, drive, start);
        }
    }
}

} // namespace

void init_floppy_group(Module& m, const FloppyVariant& v)
{
    State s(m);
    s.put_word(var::kRandomAt, m.code_start());
    save_parameter_table(m, s);
    const std::uint8_t selection = s.get(var::kSelection) & 0x0F;
    wait_out_disk_change(m, v, selection == 0 ? kDriveA : static_cast<std::uint8_t>(selection - 1));
    set_ranges(m, v, s);
    m.sys().set_byte(sys::kRetryCount, s.get(var::kRetryCount));
    show_geometry(m);
}

} // namespace groups::floppy
