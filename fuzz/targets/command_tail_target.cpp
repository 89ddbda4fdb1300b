#include <sstream>
#include <string>
#include <vector>

#include "app/launcher.h"
#include "fuzz/fuzz_machine.h"
#include "fuzz/fuzz_targets.h"
#include "machine/dos/dos_boot.h"
#include "machine/dos/program_registry.h"
#include "machine/profile/profile.h"

namespace fuzz {

namespace {

// The input as the shell hands the launcher its words: split at NUL bytes.
std::vector<std::string> words_of(Input data)
{
    std::vector<std::string> words(1);
    for (const std::uint8_t b : data) {
        if (b == 0) words.emplace_back();
        else words.back().push_back(static_cast<char>(b));
    }
    return words;
}

} // namespace

int command_tail(Input data)
{
    // Words past a handful are more of the same for the parser, and each costs a boot nothing.
    std::vector<std::string> args = {"pcdiag", "PROBE"};
    for (std::string& w : words_of(data)) {
        if (args.size() < 16) args.push_back(std::move(w));
    }
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    const app::ParseResult parsed = app::parse_command_line(static_cast<int>(argv.size()), argv.data(), out, err);
    if (!parsed.options) {
        if (parsed.exit_code != 0) expect_one_line(err.str().substr(0, err.str().size() - 1));
        return 0;
    }
    const std::string tail = parsed.options->tail;
    machine::ProgramInfo probe{"PROBE", "", nullptr, nullptr};
    const std::string command = machine::dos::start_command(machine::Profile{}, probe, tail);
    const ProbeRun run = run_command_on_machine(command);
    if (!run.fault.empty()) broken("a command tail made a machine fault: " + run.fault);
    if (!run.probe_ran) return 0; // DOS refused the command line, as it may
    if (run.tail.size() > 126) broken("a command tail longer than the PSP holds");
    if (run.fcb1.size() != 16 || run.fcb2.size() != 16) broken("the FCBs were not read");
    return 0;
}

} // namespace fuzz
