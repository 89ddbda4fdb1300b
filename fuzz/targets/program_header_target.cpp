#include "fuzz/fuzz_machine.h"
#include "fuzz/fuzz_targets.h"
#include "machine/dos/program_file.h"

namespace fuzz {

int program_header(Input data)
{
    const auto header = machine::dos::read_program_header(data);
    if (header) {
        if (header->name.empty() || header->name.size() > machine::dos::kMaxProgramName)
            broken("a program name of no allowed length");
        if (header->image_paragraphs == 0) broken("a program of no size");
        if (header->form == machine::dos::ProgramForm::image &&
            header->image_paragraphs > machine::dos::kMaxImageParagraphs)
            broken("an image larger than its segment");
    }
    // The file as DOS starts it: EXEC reads the header from the disk, finds the program it names (only PROBE is
    // registered) and loads the image. The first byte chooses the form, as the file name's extension does.
    const bool exe = !data.empty() && data[0] == 'M';
    const std::string name = exe ? "FUZZ.EXE" : "FUZZ.COM";
    const ProbeRun run = run_command_on_machine("A:\\" + name, name, data);
    if (!run.fault.empty()) broken("a program file made a machine fault: " + run.fault);
    return 0;
}

} // namespace fuzz
