#include "framework/media/media_detection.h"

#include <optional>

#include "framework/floppy/raw_io.h"
#include "framework/media/media_record.h"
#include "framework/media/media_texts.h"
#include "framework/media/parameter_sets.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"

namespace framework::media {

namespace {

constexpr std::uint8_t kOk = 0x00;
constexpr std::uint8_t kNoChangeLine = 0x01; // AH=15h: a diskette drive that cannot tell the door was opened
// AH=17h: the medium to format, which sets the data rate the next transfers use.
constexpr std::uint8_t kFormat2d = 1, kFormat2dIn2hd = 2, kFormat2hd = 3;
constexpr std::uint16_t kProbeBuffer = 0x0000; // in the log segment, below the log's copy
constexpr std::uint8_t kCylinderPast2d = 41;   // beyond the last cylinder of a 40-track medium
constexpr std::uint8_t kSectors144mb = 18, kSectors12mb = 15;
constexpr std::uint8_t kResultRow = 13;
constexpr std::uint16_t kResultTicks = 16;
constexpr std::uint16_t kTwoDrives = 0x0040; // equipment word: drives - 1 in bits 7-6
constexpr int kChangeTries = 3;

struct Finding {
    std::uint8_t type = kType2dIn2hd;
    std::optional<std::uint8_t> sectors{};
};

std::uint8_t drive_type(ModelProgram& p, std::uint8_t drive)
{
    machine::Registers r;
    r.ah = 0x15;
    r.dl = drive;
    p.interrupt(0x13, r);
    return r.ah;
}

std::uint8_t set_format_type(ModelProgram& p, std::uint8_t drive, std::uint8_t type)
{
    machine::Registers r;
    r.ah = 0x17;
    r.al = type;
    r.dl = drive;
    p.interrupt(0x13, r);
    return r.ah;
}

std::uint8_t read_sector(ModelProgram& p, std::uint8_t drive, std::uint8_t cylinder, std::uint8_t sector)
{
    floppy::set_request(p, {.drive = drive, .function = floppy::kRead, .cylinder = cylinder, .head = 0,
                            .sector = sector, .buffer = kProbeBuffer, .count = 1});
    return floppy::floppy_raw_io(p);
}

// A disk change answers 06h once and the call after it goes through; a drive that keeps answering it (a change
// line stuck active, a sector that reads as changed) would hold the detection for good, so it is asked a few
// times and then counts as failing the trial.
template <class Call>
std::uint8_t repeat_while_changed(Call call)
{
    std::uint8_t status = call();
    for (int tries = 1; tries < kChangeTries && status == floppy::kDiskChanged; ++tries) status = call();
    return status;
}

bool without_change_line(ModelProgram& p, std::uint8_t drive)
{
    if (!p.variants().media_change_line_step) return false;
    if (repeat_while_changed([&] { return drive_type(p, drive); }) != kNoChangeLine) return false;
    set_format_type(p, drive, kFormat2d);
    return true;
}

// After the 2HD trials: an 80-track medium reads beyond cylinder 40 at the low data rate.
Finding double_density_trial(ModelProgram& p, std::uint8_t drive)
{
    set_format_type(p, drive, kFormat2d);
    if (p.variants().media_types == MediaTypes::DdOrHd) return {kType2dd};
    if (read_sector(p, drive, kCylinderPast2d, 1) == kOk) return {kType2dd};
    reset_floppy_drive(p);
    set_format_type(p, drive, kFormat2dIn2hd);
    return {kType2dIn2hd};
}

Finding try_parameter_sets(ModelProgram& p, std::uint8_t drive, ParameterSet& in_force)
{
    if (without_change_line(p, drive)) return {kType2d};
    if (repeat_while_changed([&] { return set_format_type(p, drive, kFormat2hd); }) != floppy::kDiskChanged &&
        repeat_while_changed([&] { return read_sector(p, drive, 0, 1); }) == kOk &&
        read_sector(p, drive, 0, kSectors144mb) == kOk) {
        return {kType2hd, kSectors144mb};
    }
    reset_floppy_drive(p);
    select_media_12mb(p);
    in_force = ParameterSet::M12;
    set_format_type(p, drive, kFormat2hd);
    if (read_sector(p, drive, 0, kSectors12mb) == kOk) return {kType2hd, kSectors12mb};
    reset_floppy_drive(p);
    select_media_720kb(p);
    in_force = ParameterSet::K720;
    return double_density_trial(p, drive);
}

// The table and the drive mode stay as they are; whichever 2HD medium reads, the BIOS says its sectors.
Finding try_bios_geometry(ModelProgram& p, std::uint8_t drive)
{
    if (without_change_line(p, drive)) return {kType2d};
    set_format_type(p, drive, kFormat2hd);
    if (read_sector(p, drive, 0, 1) == kOk &&
        (read_sector(p, drive, 0, kSectors12mb) == kOk || read_sector(p, drive, 0, kSectors144mb) == kOk)) {
        return {kType2hd, bios_sectors_per_track(p, drive)};
    }
    reset_floppy_drive(p);
    return double_density_trial(p, drive);
}

void show_result(ModelProgram& p, std::uint8_t drive, std::uint8_t type)
{
    const MediaTexts t = media_texts(p);
    machine::RecordView record = p.image(t.result);
    record.set_byte(0, static_cast<std::uint8_t>(kResultRow + 2 * drive));
    record.set_byte(3 + kResultDigit, static_cast<std::uint8_t>('1' + drive));
    record.set_text(3 + kResultName,
                    p.image(static_cast<std::uint16_t>(t.names + (type & 3) * kNameLength)).text(0, kNameLength));
    const char mode = p.run_mode();
    if (mode == '2' || mode == '3') return;
    screen::show(p, t.result);
    screen::wait_ticks(p, kResultTicks);
}

bool two_drives(ModelProgram& p)
{
    machine::Registers r;
    p.interrupt(0x11, r);
    return r.ax & kTwoDrives;
}

} // namespace

void detect_floppy_media(ModelProgram& p)
{
    const bool sets = p.variants().media_trials == MediaTrials::ParameterSets;
    ParameterSet in_force = ParameterSet::M144;
    if (sets) select_media_144mb(p);
    for (std::uint8_t drive = 0; drive < 2; ++drive) {
        const Finding f = sets ? try_parameter_sets(p, drive, in_force) : try_bios_geometry(p, drive);
        // Each transfer puts the start's bytes 4 and 7 back into the table: the set that read is written again.
        if (sets) write_parameter_set(p, in_force);
        set_media_type(p, drive, f.type);
        if (f.sectors) set_sectors_per_track(p, drive, *f.sectors);
        show_result(p, drive, f.type);
        if (drive == 0 && !two_drives(p)) return;
    }
}

} // namespace framework::media
