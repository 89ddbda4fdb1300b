/*
 * Turns a model's data into the registry entry from which the machine starts the program. Names
 * and sizes are read at once, while the program object is made anew at each start and lives until
 * its run ends.
 */
#include "framework/program/program_info.h"

#include "framework/program/model_program.h"

namespace framework {

machine::ProgramInfo model_program_info(std::string summary, const ModelData& (*model)(),
                                        std::function<machine::Profile()> default_machine)
{
    // Called here and again at each start; ModelProgram keeps a reference to the result, so it
    // must stay valid throughout the run.
    const ModelData& data = model();
    machine::ProgramInfo info{
        .name = data.name,
        .summary = std::move(summary),
        .default_profile = std::move(default_machine),
        .main =
            [model](machine::Core& core, machine::Registers& entry) {
                ModelProgram program(machine::Machine::of(core), model(), entry);
                program.run();
            },
        .file_name = data.file_name,
        .image_paragraphs = static_cast<std::uint16_t>(data.image_size / 16),
    };
    // The diagnostics floppy holds the programs the AuxiliaryProgramTable names, by their registry names.
    for (const std::string& file : data.auxiliary_programs) {
        // Cuts at the first dot: "ABC.COM" gives "ABC". Without a dot, substr takes the whole
        // name.
        const std::size_t dot = file.find('.');
        info.floppy_programs.push_back(file.substr(0, dot));
    }
    return info;
}

} // namespace framework
