/*
 * Swaps the medium in a machine's floppy drive and checks a script's swaps beforehand.
 * insert_floppy and eject_floppy act on the drive itself, while check_media_steps needs only the
 * profile and the image files and touches no machine. A missing drive is worded by no_drive in all
 * three.
 */
#include "console/media_change.h"

#include "machine/assembly/machine.h"
#include "machine/core/message_text.h"
#include "machine/disk/disk_image.h"
#include "machine/disk/floppy_drive.h"
#include "machine/profile/profile.h"

namespace console {

namespace {

std::string letter(int drive)
{
    return std::string(1, static_cast<char>('A' + drive));
}

std::string no_drive(int drive)
{
    return "the machine has no drive " + letter(drive);
}

bool installed(const machine::Profile& profile, int drive)
{
    // at() throws for a drive number outside the profile's array.
    return profile.floppy.at(static_cast<std::size_t>(drive)).type != machine::FloppyType::None;
}

} // namespace

MediaChange insert_floppy(machine::Machine& m, int drive, const std::filesystem::path& file)
{
    machine::FloppyDrive& d = m.floppy(drive);
    if (!d.installed()) return {false, no_drive(drive)};
    std::unique_ptr<machine::DiskImage> medium;
    try {
        // The file is opened before the drive is touched, so a refused file leaves the old medium
        // in place.
        medium = machine::DiskImage::open_floppy(file);
    } catch (const machine::DiskImageError& e) {
        return {false, e.what()};
    }
    // Read now, because the next line gives the medium away.
    const bool read_only = medium->read_only();
    d.insert(std::move(medium));
    return {true, "Drive " + letter(drive) + " holds " + machine::printable(file.string(), machine::kLongestPath) + (read_only ? ", write protected." : ".")};
}

MediaChange eject_floppy(machine::Machine& m, int drive)
{
    machine::FloppyDrive& d = m.floppy(drive);
    if (!d.installed()) return {false, no_drive(drive)};
    // An empty drive counts as done, not as a refusal.
    if (!d.has_medium()) return {true, "Drive " + letter(drive) + " is empty."};
    const std::unique_ptr<machine::DiskImage> out = d.eject();
    const std::string what = out->path().empty() ? "its medium" : machine::printable(out->path().string(), machine::kLongestPath);
    return {true, "Drive " + letter(drive) + " is empty: " + what + " came out."};
}

std::optional<ScriptError> check_media_steps(const std::vector<ScriptStep>& steps, const machine::Profile& profile)
{
    for (const ScriptStep& s : steps) {
        if (s.kind != StepKind::Insert && s.kind != StepKind::Eject) continue;
        if (!installed(profile, s.drive)) return ScriptError{s.token, s.line, no_drive(s.drive)};
        if (s.kind == StepKind::Eject) continue;
        try {
            // Only the exception matters here; the opened image is dropped at once.
            machine::DiskImage::open_floppy(s.text);
        } catch (const machine::DiskImageError& e) {
            return ScriptError{s.token, s.line, e.what()};
        }
    }
    return std::nullopt;
}

} // namespace console
