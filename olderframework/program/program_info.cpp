#include "olderframework/program/program_info.h"

#include "olderframework/program/old_program.h"

namespace olderframework {

machine::ProgramInfo old_program_info(std::string summary, const OldModelData& (*model)(),
                                      std::function<machine::Profile()> default_machine)
{
    const OldModelData& data = model();
    machine::ProgramInfo info{
        .name = data.name,
        .summary = std::move(summary),
        .default_profile = std::move(default_machine),
        .main =
            [model](machine::Core& core, machine::Registers& entry) {
                OldProgram program(machine::Machine::of(core), model(), entry);
                program.run();
            },
        .file_name = data.name + ".EXE",
        .image_paragraphs = OldProgram::kImageParagraphs,
        // The test overlays, the disk utilities and the child programs, each under the file name the program
        // opens it by.
        .floppy_programs = {"KBD", "EXP", "CACHE", "SCSI", "CRT17", "LUSVAR:LUSVAR.OVL", "MEKROL:MEKROL.OVL",
                            "ZEMBROL", "ULVMOR", "OPT"},
        .floppy_form = machine::FloppyForm::work_tracks_2dd,
    };
    return info;
}

} // namespace olderframework
