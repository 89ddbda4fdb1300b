#include "machine/dos/dos_directory.h"

#include "machine/core/core.h"
#include "machine/dos/dos_files.h"
#include "machine/dos/dos_kernel.h"
#include "machine/dos/dos_layout.h"

namespace machine::dos {

namespace {

constexpr std::uint16_t kDirectoryBuffer = 64;

} // namespace

template <class Op>
void DirectoryCalls::on_path(Registers& r, Op op)
{
    const std::string path = read_path(kernel_.core(), r.ds, r.dx);
    const LocatedPath at = kernel_.drives().locate(path, kernel_.current_drive());
    if (!at.volume) return kernel_.fail(r, at.error);
    const FatError e = op(*at.volume, at.path);
    if (e != FatError::none) return kernel_.fail(r, dos_error_code(e));
    kernel_.succeed(r);
}

void DirectoryCalls::make_directory(Registers& r)
{
    on_path(r, [](FatVolume& v, const std::string& p) { return v.make_directory(p); });
}

void DirectoryCalls::remove_directory(Registers& r)
{
    on_path(r, [](FatVolume& v, const std::string& p) { return v.remove_directory(p); });
}

void DirectoryCalls::change_directory(Registers& r)
{
    on_path(r, [](FatVolume& v, const std::string& p) { return v.change_directory(p); });
}

void DirectoryCalls::remove(Registers& r)
{
    const std::string path = read_path(kernel_.core(), r.ds, r.dx);
    if (device_named(path)) return kernel_.fail(r, error::access_denied);
    on_path(r, [](FatVolume& v, const std::string& p) { return v.remove(p); });
}

void DirectoryCalls::attributes(Registers& r)
{
    if (r.al > 1) return kernel_.fail(r, error::invalid_function);
    const std::uint8_t set = r.al;
    std::uint8_t got = 0;
    on_path(r, [&](FatVolume& v, const std::string& p) {
        if (set) return v.set_attributes(p, static_cast<std::uint8_t>(r.cx));
        const auto a = v.attributes(p);
        if (!a) return a.error;
        got = *a;
        return FatError::none;
    });
    if (!set && !r.cf()) r.cx = got;
}

void DirectoryCalls::rename(Registers& r)
{
    Core& m = kernel_.core();
    const std::string from = read_path(m, r.ds, r.dx);
    const std::string to = read_path(m, r.es, r.di);
    DosDrives& drives = kernel_.drives();
    const auto to_drive = split_drive(to, kernel_.current_drive());
    const LocatedPath at = drives.locate(from, kernel_.current_drive());
    if (!at.volume) return kernel_.fail(r, at.error);
    if (!to_drive || to_drive->drive != at.drive) return kernel_.fail(r, error::not_same_device);
    const FatError e = at.volume->rename(at.path, to_drive->path);
    if (e != FatError::none) return kernel_.fail(r, dos_error_code(e));
    kernel_.succeed(r);
}

void DirectoryCalls::current_directory(Registers& r)
{
    const std::uint8_t drive = r.dl ? static_cast<std::uint8_t>(r.dl - 1) : kernel_.current_drive();
    const VolumeResult v = kernel_.drives().volume(drive);
    if (!v.volume) return kernel_.fail(r, v.error == error::invalid_drive ? error::invalid_drive : v.error);
    const std::string dir = v.volume->current_directory().substr(1); // without the leading backslash
    RecordView out = kernel_.core().view(r.ds, r.si);
    for (std::uint16_t i = 0; i < kDirectoryBuffer; ++i)
        out.set_byte(i, i < dir.size() ? static_cast<std::uint8_t>(dir[i]) : 0);
    r.ax = 0x0100;
    kernel_.succeed(r);
}

void DirectoryCalls::free_space(Registers& r)
{
    const std::uint8_t drive = r.dl ? static_cast<std::uint8_t>(r.dl - 1) : kernel_.current_drive();
    const VolumeResult v = kernel_.drives().volume(drive);
    if (!v.volume) {
        r.ax = 0xFFFF;
        return;
    }
    const FreeSpace f = v.volume->free_space();
    r.ax = static_cast<std::uint16_t>(f.sectors_per_cluster);
    r.bx = static_cast<std::uint16_t>(f.free_clusters);
    r.cx = static_cast<std::uint16_t>(f.bytes_per_sector);
    r.dx = static_cast<std::uint16_t>(f.total_clusters);
}

void DirectoryCalls::store_found(const FindState& state, std::uint8_t drive, const FoundEntry& found)
{
    const CodeAddress dta = kernel_.dta();
    RecordView d = kernel_.core().view(dta.segment, dta.offset);
    d.set_byte(find_area::kDrive, static_cast<std::uint8_t>('A' + drive));
    for (std::uint16_t i = 0; i < 11; ++i)
        d.set_byte(find_area::kPattern + i, static_cast<std::uint8_t>(state.pattern[i]));
    d.set_byte(find_area::kAttributes, state.attributes);
    d.set_word(find_area::kNextIndex, state.next_index);
    d.set_word(find_area::kCluster, state.directory_cluster);
    d.set_byte(find_area::kFinished, state.finished ? 1 : 0);
    d.set_byte(find_area::kFoundAttributes, found.attributes);
    d.set_word(find_area::kTime, found.stamp.time);
    d.set_word(find_area::kDate, found.stamp.date);
    d.set_dword(find_area::kSize, found.size);
    for (std::uint16_t i = 0; i < 13; ++i)
        d.set_byte(find_area::kName + i, i < found.name.size() ? static_cast<std::uint8_t>(found.name[i]) : 0);
}

void DirectoryCalls::find_first(Registers& r)
{
    const std::string path = read_path(kernel_.core(), r.ds, r.dx);
    const LocatedPath at = kernel_.drives().locate(path, kernel_.current_drive());
    if (!at.volume) return kernel_.fail(r, at.error);
    FindState state;
    const auto found = at.volume->find_first(at.path, static_cast<std::uint8_t>(r.cx), state);
    if (!found) return kernel_.fail(r, dos_error_code(found.error));
    store_found(state, at.drive, *found);
    kernel_.succeed(r);
}

void DirectoryCalls::find_next(Registers& r)
{
    const CodeAddress dta = kernel_.dta();
    const RecordView d = kernel_.core().view(dta.segment, dta.offset);
    const std::uint8_t letter = d.byte(find_area::kDrive);
    if (letter < 'A' || letter >= 'A' + kDriveCount) return kernel_.fail(r, error::no_more_files);
    const auto drive = static_cast<std::uint8_t>(letter - 'A');
    const VolumeResult v = kernel_.drives().volume(drive);
    if (!v.volume) return kernel_.fail(r, v.error);
    FindState state;
    for (std::uint16_t i = 0; i < 11; ++i) state.pattern[i] = static_cast<char>(d.byte(find_area::kPattern + i));
    state.attributes = d.byte(find_area::kAttributes);
    state.next_index = d.word(find_area::kNextIndex);
    state.directory_cluster = d.word(find_area::kCluster);
    state.finished = d.byte(find_area::kFinished) != 0;
    const auto found = v.volume->find_next(state);
    if (!found) return kernel_.fail(r, dos_error_code(found.error));
    store_found(state, drive, *found);
    kernel_.succeed(r);
}

} // namespace machine::dos
