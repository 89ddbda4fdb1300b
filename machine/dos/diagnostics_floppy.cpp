/*
 * Makes a DOS floppy in memory from registry entries, keeps one as an image file, and checks
 * whether an image mounts and holds a given program. The format, serial and clock are fixed, so
 * the same entries give the same bytes and two runs that make the file at once can use either
 * copy. Making the file builds all the bytes before it opens anything for writing. Faults in the
 * registry are thrown, while trouble with an image file comes back as one line of text, empty for
 * success.
 */
#include "machine/dos/diagnostics_floppy.h"

#include <fstream>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

#include "machine/core/message_text.h"
#include "machine/dos/program_registry.h"
#include "machine/disk/disk_image.h"
#include "machine/dos/fat.h"
#include "machine/dos/fat_format.h"
#include "machine/dos/program_file.h"

namespace machine::dos {

namespace {

constexpr std::uint32_t kSerial = 0x19950102;

std::string quoted(const std::filesystem::path& p) { return quoted_path(p); }

// An empty `file` means the registry's own file name. The form is chosen from the name used on the
// floppy, not from the program, so an entry that renames a program can also change its form.
void put_program(FatVolume& volume, const ProgramInfo& info, std::string file = {})
{
    if (file.empty()) file = info.file();
    const std::vector<std::uint8_t> bytes =
        make_program_file(form_for_file_name(file), info.name, info.image_paragraphs);
    auto f = volume.create(file);
    if (!f) throw std::logic_error("cannot put " + file + " on the diagnostics floppy: " + describe(f.error));
    const auto written = f->write(bytes);
    // A short write is no error of its own, so the count is compared too: a cut-off program must
    // not pass for a whole one.
    if (!written || *written != bytes.size())
        throw std::logic_error("the diagnostics floppy has no room for " + file);
    (void)f->close();
}

} // namespace

std::vector<std::uint8_t> make_diagnostics_floppy(const ProgramRegistry& programs, const ProgramInfo& program)
{
    FormatSpec format_spec =
        program.floppy_form == FloppyForm::work_tracks_2dd ? diagnostics_floppy_2dd() : diagnostics_floppy();
    format_spec.label = "DIAGNOSTICS";
    format_spec.serial = kSerial;
    MemoryBlockDevice device(format_spec.total_sectors);
    if (const std::string e = format(device, format_spec); !e.empty()) throw std::logic_error("diagnostics floppy: " + e);
    auto mounted = FatVolume::mount(device);
    if (!mounted.volume) throw std::logic_error("diagnostics floppy: " + mounted.error);
    const DateTime t = Profile{}.clock.start;
    // Set before the first file is created, so the files are stamped with the default profile's
    // start time and not the host's.
    mounted.volume->clock = [t] { return DosStamp::of(t.year, t.month, t.day, t.hour, t.minute, t.second); };
    put_program(*mounted.volume, program);
    for (const std::string& entry : program.floppy_programs) {
        // An entry is NAME or NAME:FILE. "LUSVAR:OTHER.COM" puts the program LUSVAR on the floppy
        // as OTHER.COM; without a colon, or with nothing after it, the registry's file name is
        // used.
        const std::size_t colon = entry.find(':');
        const std::string name = entry.substr(0, colon);
        const ProgramInfo* other = programs.find(name);
        if (!other) throw std::logic_error(program.name + " lists " + name + " for its floppy: no such program");
        put_program(*mounted.volume, *other, colon == std::string::npos ? std::string() : entry.substr(colon + 1));
    }
    // The volume works on `device`, so it is ended before the bytes are taken.
    mounted.volume.reset();
    return device.bytes();
}

std::filesystem::path diagnostics_floppy_path(const std::filesystem::path& work_dir, const ProgramInfo& program)
{
    return work_dir / (program.name + "-A.img");
}

std::string ensure_diagnostics_floppy(const std::filesystem::path& image, const ProgramRegistry& programs,
                                      const ProgramInfo& program)
{
    std::error_code ec;
    if (std::filesystem::exists(image, ec)) return {};
    const std::vector<std::uint8_t> bytes = make_diagnostics_floppy(programs, program);
    // The process id keeps two runs from writing the same partial file, and the same folder lets
    // the rename replace the name in one step.
    std::filesystem::path part = image;
    part += ".part" + std::to_string(::getpid());
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::filesystem::remove(part, ec);
            return "cannot write the diagnostics floppy " + quoted(image);
        }
    }
    // Another run may have made it meanwhile: either copy is the same floppy.
    std::filesystem::rename(part, image, ec);
    // A failed rename is still a success when the image is there by now.
    if (ec) {
        std::filesystem::remove(part, ec);
        if (!std::filesystem::exists(image, ec)) return "cannot write the diagnostics floppy " + quoted(image);
    }
    return {};
}

std::string check_boot_floppy(const std::filesystem::path& image, std::string_view file)
{
    std::unique_ptr<DiskImage> disk;
    try {
        disk = DiskImage::open_floppy(image);
    } catch (const DiskImageError& e) {
        return e.what();
    }
    // The volume is mounted on a copy in memory, so nothing done through it can reach the image
    // file.
    MemoryBlockDevice device(static_cast<std::uint32_t>(disk->geometry().sector_count()));
    disk->read(0, device.bytes());
    auto mounted = FatVolume::mount(device);
    if (!mounted.volume) return "floppy image " + quoted(image) + " holds no DOS file system: " + mounted.error;
    if (file.empty()) return {};
    const auto opened = mounted.volume->open(file, FileAccess::read);
    if (opened) return {};
    if (opened.error == FatError::file_not_found || opened.error == FatError::path_not_found)
        return "floppy image " + quoted(image) + " has no " + printable(file) + " to start";
    // A file that is there but cannot be read is damage, not absence: say which.
    const std::string why = opened.error == FatError::damaged ? mounted.volume->damage() : describe(opened.error);
    return "floppy image " + quoted(image) + ": " + printable(file) + " cannot be read: " + why;
}

std::unique_ptr<DiskImage> floppy_medium(const std::vector<std::uint8_t>& bytes)
{
    // The size alone picks the type: 1,474,560 bytes is the 1.44 MB floppy, and a size that
    // matches no type throws.
    const auto type = DiskImage::floppy_type_of_size(bytes.size());
    if (!type) throw std::invalid_argument("no floppy is " + std::to_string(bytes.size()) + " bytes");
    auto disk = DiskImage::blank(*DiskImage::floppy_geometry(*type));
    disk->write(0, bytes);
    return disk;
}

} // namespace machine::dos
