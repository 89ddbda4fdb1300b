#include "machine/dos/dos_drives.h"

#include <cctype>

#include "machine/core/core.h"
#include "machine/dos/dos_layout.h"

namespace machine::dos {

std::optional<DrivePath> split_drive(std::string_view path, std::uint8_t current)
{
    if (path.size() >= 2 && path[1] == ':') {
        const int letter = std::toupper(static_cast<unsigned char>(path[0]));
        if (letter < 'A' || letter > 'Z') return std::nullopt;
        return DrivePath{static_cast<std::uint8_t>(letter - 'A'), path.substr(2)};
    }
    return DrivePath{current, path};
}

DosDrives::DosDrives(Core& machine, std::array<bool, 2> floppies, GuardedDevice::Handler critical,
                     std::function<DosStamp()> clock)
    : core_(machine), floppies_(floppies), critical_(std::move(critical)), clock_(std::move(clock))
{
}

DosDrives::~DosDrives() = default;

void DosDrives::make_guard(Drive& d, std::uint8_t drive)
{
    BiosFloppy* floppy = d.floppy.get();
    GuardedDevice::CodeOf code_of = [floppy](BlockStatus s, bool write) {
        return floppy ? critical_code_for_diskette(floppy->last_status()) : critical_code_for(s, write);
    };
    d.guard = std::make_unique<GuardedDevice>(*d.device, drive, critical_, std::move(code_of));
}

void DosDrives::reset()
{
    for (std::uint8_t i = 0; i < kDriveCount; ++i) {
        Drive& d = drives_[i];
        d = Drive{};
        if (i < 2 && floppies_[i]) {
            d.floppy = std::make_unique<BiosFloppy>(core_, i);
            d.device = d.floppy.get();
            make_guard(d, i);
        }
    }
}

void DosDrives::attach(std::uint8_t drive, BlockDevice& device)
{
    Drive& d = drives_.at(drive);
    d = Drive{};
    d.device = &device;
    make_guard(d, drive);
}

bool DosDrives::exists(std::uint8_t drive) const { return drive < kDriveCount && drives_[drive].device; }

void DosDrives::reset_media()
{
    for (Drive& d : drives_) d.look_again = true;
}

void DosDrives::set_verify(bool on)
{
    for (Drive& d : drives_)
        if (d.floppy) d.floppy->verify = on;
}

void DosDrives::drop_read_ahead()
{
    for (Drive& d : drives_)
        if (d.floppy) d.floppy->drop_read_ahead();
}

void DosDrives::file_closed(std::uint8_t drive)
{
    Drive& d = drives_.at(drive);
    if (d.open_files > 0) --d.open_files;
}

bool DosDrives::medium_changed(Drive& d)
{
    bool changed = d.look_again;
    if (d.floppy) {
        changed = d.floppy->take_changed() || changed;
        changed = d.floppy->change_line_active() || changed;
    }
    return changed;
}

std::uint16_t DosDrives::mount(Drive& d)
{
    if (d.volume) d.directory = d.volume->current_directory();
    d.volume.reset();
    d.guard->set_layout(nullptr);
    if (d.floppy) {
        const BlockStatus s = d.guard->guard(0, false, [&] { return d.floppy->probe(); });
        if (s != BlockStatus::ok) return dos_error_for(s);
    }
    auto mounted = FatVolume::mount(*d.guard);
    if (!mounted.volume) return error::general_failure;
    d.volume = std::move(mounted.volume);
    d.volume->clock = clock_;
    d.guard->set_layout(&d.volume->layout());
    if (d.floppy) d.floppy->take_changed(); // the change that made this mount is taken care of
    d.look_again = false;
    if (d.volume->change_directory(d.directory) != FatError::none) d.directory.assign(1, '\\'); // the root
    return 0;
}

VolumeResult DosDrives::volume(std::uint8_t drive)
{
    if (!exists(drive)) return {.error = error::invalid_drive};
    Drive& d = drives_[drive];
    if (d.volume && !medium_changed(d)) return {d.volume.get()};
    if (d.volume && d.open_files > 0) {
        // The files keep their chains; only the FAT is read again, as the new medium has it.
        d.look_again = false;
        if (d.volume->reload() != FatError::none) return {.error = error::general_failure};
        return {d.volume.get()};
    }
    if (const std::uint16_t e = mount(d)) return {.error = e};
    return {d.volume.get()};
}

BlockDevice* DosDrives::sectors(std::uint8_t drive)
{
    if (!volume(drive).volume) return nullptr;
    return drives_[drive].guard.get();
}

LocatedPath DosDrives::locate(std::string_view path, std::uint8_t current_drive)
{
    const auto split = split_drive(path, current_drive);
    if (!split || !exists(split->drive)) return {.error = error::path_not_found};
    const VolumeResult v = volume(split->drive);
    if (!v.volume) return {.drive = split->drive, .error = v.error};
    return {v.volume, split->drive, std::string(split->path), 0};
}

std::optional<std::string> DosDrives::full_path(std::uint8_t drive, std::string_view path)
{
    const VolumeResult v = volume(drive);
    if (!v.volume) return std::nullopt;
    const auto current = resolve_path(v.volume->current_directory(), {});
    if (!current) return std::nullopt;
    const auto components = resolve_path(path, *current);
    if (!components) return std::nullopt;
    std::string out{static_cast<char>('A' + drive), ':', '\\'};
    for (std::size_t i = 0; i < components->size(); ++i) {
        if (i) out += '\\';
        out += display_name((*components)[i]);
    }
    return out;
}

} // namespace machine::dos
