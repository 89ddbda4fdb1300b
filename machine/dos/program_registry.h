// The native programs a machine can run, by name: the suite's programs and the stand-ins it starts by file name.
// The launcher looks programs up here, and so does the DOS layer when it starts a program file: the file's header
// names the registered program whose code runs.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/core/registers.h"
#include "machine/profile/profile.h"

namespace machine {

class Core;

// The diagnostics floppy a program's machine boots from: the standard 1.44 MB one, or a 720 KB (2DD) one whose
// cylinders 70 to 79 lie outside every file, for a program whose factory items write those tracks of drive A.
enum class FloppyForm { standard, work_tracks_2dd };

struct ProgramInfo {
    std::string name;    // upper case, as on the launcher's command line and in `pcdiag list`
    std::string summary; // one line for `pcdiag list`
    // The healthy default machine this program is made for.
    std::function<Profile()> default_profile;
    // The program as DOS starts it (EXEC of its file, or a loader calling the image it read): DS = ES = its PSP
    // segment, CS its load segment (the PSP itself for an image), SS:SP its stack, AL and AH FFh for an FCB of the
    // PSP that names no drive. Its command tail is at PSP:80h. It ends through DOS (INT 21H AH=4Ch with its exit
    // code, INT 20H, a jump to PSP:0000) or by returning, which ends it with exit code 0. It is handed the machine
    // as a program sees it: the core's doors.
    std::function<void(Core&, Registers&)> main;
    // Its file on the diagnostics floppy ("HURVEL.EXE", "LUSVAR.COM"); empty: the name with ".EXE". The extension
    // chooses the file's form: .EXE an executable, anything else a memory image.
    std::string file_name{};
    // The memory its image takes, in paragraphs (F5A0h bytes: F5Ah); the file is as long.
    std::uint16_t image_paragraphs = 0x1000;
    // The other programs, by name, whose files the diagnostics floppy made for this one also holds (the
    // stand-ins its generation starts by file name). "NAME:FILE" puts the program there under another file
    // name than its own (the same stand-in may stand under several names; the file's form follows its name).
    std::vector<std::string> floppy_programs{};
    FloppyForm floppy_form = FloppyForm::standard;

    std::string file() const { return file_name.empty() ? name + ".EXE" : file_name; }
};

class ProgramRegistry {
public:
    void add(ProgramInfo info);
    // Case-insensitive, as DOS names are.
    const ProgramInfo* find(std::string_view name) const;
    const std::vector<ProgramInfo>& all() const { return programs_; }

private:
    std::vector<ProgramInfo> programs_;
};

} // namespace machine
