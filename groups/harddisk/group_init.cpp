/*
 * Resets the group's working variables on entry and, at the start of a sub-test, picks the first
 * drive and stores the geometry the BIOS reports. Both entry points share the module variables:
 * the init lays down position, retry count and random source, and the set-up replaces the record's
 * geometry and sizes the request from it. One geometry is held at a time, so the drive measured
 * last is the one in force.
 */
#include "groups/harddisk/group_init.h"

#include <string>

#include "framework/image/sys_parameter.h"
#include "groups/harddisk/harddisk_texts.h"
#include "groups/harddisk/hdd_request.h"
#include "groups/harddisk/patterns.h"

namespace groups::harddisk {

namespace {

namespace sys = framework::sys;

constexpr std::uint8_t kTypeFixedDisk = 0x03, kTypeHardRam = 0x70;
constexpr std::uint16_t kLastCylinderKept = 0x3FF;
constexpr std::uint16_t kPanelBytes = 8;

std::uint8_t hard_disk_count(Module& m)
{
    return m.sys().byte(sys::tail_for(m.program().model().floppy_request_size).hard_disk_count);
}

// What the record and the request take from the drive's geometry.
void take_geometry(State& s, std::uint16_t cylinders, std::uint8_t last_head, std::uint8_t sectors)
{
    // The limit for typed and random cylinders and the end of the sequential range get the same
    // value, replacing what the record copy held.
    s.put_word(var::kCeCylinder, cylinders);
    s.put_word(var::kLastCylinder, cylinders);
    s.put(var::kLastHead, last_head);
    s.put(var::kSectors, sectors);
    s.put(var::kSectorsCopy, sectors);
}

// One drive of the box: its type text and, for a drive with parameters, its cylinders, last head and sectors.
void measure_drive(Module& m, State& s, std::uint8_t drive)
{
    machine::Machine& mc = m.machine();
    const std::uint8_t type = disk_type(mc, drive);
    const std::string_view text = type == kTypeFixedDisk ? text::kFixedDisk
                                  : type == kTypeHardRam ? text::kHardRam
                                                         : text::kNoDisk;
    const unsigned unit = drive & 1u;
    s.v.set_text(static_cast<std::uint16_t>(var::kTypeTexts + 5 * unit), text);
    // Types 00h and 01h stop here, so the geometry and this drive's panel digits keep their
    // earlier values.
    if (type == 0x00 || type == 0x01) return;
    const DriveParameters p = drive_parameters(mc, drive);
    s.put(var::kDriveCount, p.drive_count);
    // A drive of another type stops one cylinder before the last one (none before cylinder 0).
    const unsigned cylinders = type == kTypeFixedDisk ? p.last_cylinder + 1u
                               : p.last_cylinder > 0  ? p.last_cylinder - 1u
                                                      : 0u;
    // With a last cylinder of 614, type 03h gives 615 here and another type gives 613.
    take_geometry(s, static_cast<std::uint16_t>(cylinders), p.last_head, p.sectors);
    const auto panel = static_cast<std::uint16_t>(var::kPanelDigits + kPanelBytes * unit);
    // The conversion gives five digits; the cylinder keeps the last four, head and sector the last
    // two, filling bytes 0-3, 4-5 and 6-7 of the drive's panel.
    s.v.set_text(panel, decimal_digits(m, static_cast<std::uint16_t>(cylinders)).substr(1));
    s.v.set_text(panel + 4u, decimal_digits(m, p.last_head).substr(3));
    s.v.set_text(panel + 6u, decimal_digits(m, p.sectors).substr(3));
}

void measure_tested_drive(Module& m, State& s, bool keep_3ff)
{
    const DriveParameters p = drive_parameters(m.machine(), s.drive());
    s.put(var::kDriveCount, p.drive_count);
    // With the flag set, 3FFh stays 1023, while 3FEh still becomes 1023.
    const unsigned cylinders = keep_3ff && p.last_cylinder == kLastCylinderKept ? p.last_cylinder : p.last_cylinder + 1u;
    take_geometry(s, static_cast<std::uint16_t>(cylinders), p.last_head, p.sectors);
}

} // namespace

void init_hard_disk_group(Module& m, const HardDiskVariant& v)
{
    State s(m);
    s.put_word(var::kCylinder, s.word(var::kStartCylinder));
    s.put(var::kHead, 0);
    s.put(var::kSector, 1);
    s.put_word(var::kRandomAt, m.code_start());
    m.sys().set_byte(sys::kRetryCount, v.record_retry_count ? s.get(var::kRetryCount) : 0);
    s.put_word(var::kPassAtInit, m.pass());
    s.put(var::kFailingSector, 0);
    lay_program_tables(m);
    const bool list_run = m.run_mode() == '2' || m.sys().byte(sys::kMenuItemChar) == '6';
    // Only these two kinds of run end on a zero count, after the variables are set.
    if (hard_disk_count(m) == 0 && list_run) m.normal_end();
}

void set_up_drive(Module& m, const HardDiskVariant& v)
{
    State s(m);
    s.put(var::kDrive, s.first_drive());
    s.put(var::kDriveDone, 0);
    if (v.geometry == Geometry::TypeAndPanel) {
        const std::uint8_t tested = s.drive();
        // The tested drive is measured a second time, last, because both drives write the same
        // geometry variables. With 80h selected, the order 80h, 81h, 80h brings its values back
        // over those of 81h.
        for (const std::uint8_t drive : {kFirstDrive, kSecondDrive, tested}) measure_drive(m, s, drive);
        show_drive_box(m);
    } else {
        measure_tested_drive(m, s, v.geometry == Geometry::ParametersKeep3ff);
    }
    s.put(var::kCount, s.get(var::kSectors));
    s.put_word(var::kBlockLength, kSectorBytes);
    // A track of 17 sectors makes 8704 bytes; the word can hold up to 127 sectors, 65024 bytes.
    s.put_word(var::kTransferLength, kSectorBytes * s.get(var::kSectors));
}

} // namespace groups::harddisk
