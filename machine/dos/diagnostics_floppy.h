// The diagnostics floppy the machine boots from when the user names no image of their own: a 1.44 MB FAT12 disk
// made with `diagnostics_floppy()` (the floppy-log sectors kept out of every file), or the 720 KB one of
// `diagnostics_floppy_2dd()` when the program's registry entry asks for it, labelled DIAGNOSTICS, holding
// the program's file and the files of the programs its registry entry lists (the stand-ins its generation starts
// by name).
//
// The launcher makes it once, in the work folder as NAME-A.img, and boots from it again on later runs with what
// the programs wrote on it; a floppy the user names is used as it is. Tests make one in memory.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace machine {
class ProgramRegistry;
struct ProgramInfo;
class DiskImage;
} // namespace machine

namespace machine::dos {

// The floppy's bytes. A listed program that is not registered is a fault of the registry (std::logic_error).
std::vector<std::uint8_t> make_diagnostics_floppy(const ProgramRegistry& programs, const ProgramInfo& program);

// Where the work folder keeps the floppy of `program`.
std::filesystem::path diagnostics_floppy_path(const std::filesystem::path& work_dir, const ProgramInfo& program);

// The work folder's floppy for `program`, made when it is not there yet (written whole under another name
// first, so a run that breaks off never leaves half a floppy): the error in one line, or empty.
std::string ensure_diagnostics_floppy(const std::filesystem::path& image, const ProgramRegistry& programs,
                                      const ProgramInfo& program);

// Whether `image` can be booted: a floppy image whose DOS volume mounts and holds `file` (a drive-less path;
// empty: not looked for). The error in one line naming the image, or empty. The file is only read.
std::string check_boot_floppy(const std::filesystem::path& image, std::string_view file = {});

// A floppy medium in memory holding `bytes` (a test's floppy, the boot bench's).
std::unique_ptr<DiskImage> floppy_medium(const std::vector<std::uint8_t>& bytes);

} // namespace machine::dos
