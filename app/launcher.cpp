#include "app/launcher.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <cerrno>
#include <fstream>
#include <iostream>
#include <sstream>
#include <system_error>

#include <unistd.h>

#include "console/key_script.h"
#include "console/media_change.h"
#include "console/screen_text.h"
#include "console/serial_cable.h"
#include "console/script_runner.h"
#include "console/terminal.h"
#include "machine/assembly/boot.h"
#include "machine/assembly/machine.h"
#include "machine/assembly/runner.h"
#include "machine/core/message_text.h"
#include "machine/disk/disk_image.h"
#include "machine/dos/diagnostics_floppy.h"
#include "machine/dos/dos_boot.h"
#include "machine/dos/hard_disk_drives.h"
#include "machine/profile/profile.h"

namespace app {

namespace {

constexpr const char* kVersion = "pcdiag 0.1.0";

// "A=disk.img" -> drive letter and path.
bool parse_drive(const std::string& drive_spec, char& letter, std::filesystem::path& path)
{
    if (drive_spec.size() < 3 || drive_spec[1] != '=') return false;
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive_spec[0])));
    if (letter < 'A' || letter > 'D') return false;
    path = drive_spec.substr(2);
    return true;
}

void apply_drives(const LaunchOptions& options, machine::Profile& profile)
{
    for (const auto& [letter, path] : options.drives) {
        if (letter <= 'B') {
            profile.floppy[static_cast<std::size_t>(letter - 'A')].image = path.string();
        } else {
            auto& disk = profile.hard_disk[static_cast<std::size_t>(letter - 'C')];
            disk.present = true;
            disk.image = path.string();
        }
    }
}

// Where the script's tokens come from, as its error messages name it.
std::string script_source(const LaunchOptions& options)
{
    return options.script ? options.script->string() : "--keys";
}

// The steps of --keys or --script, or nothing after printing why not.
std::optional<std::vector<console::ScriptStep>> read_script(const LaunchOptions& options, std::ostream& err)
{
    std::string text = options.keys.value_or("");
    const std::string source = script_source(options);
    if (options.script) {
        // Asked before opening: a FIFO or a device would block the open, or never end.
        std::error_code ec;
        const bool regular = std::filesystem::is_regular_file(*options.script, ec);
        std::ifstream in;
        if (regular) in.open(*options.script, std::ios::binary);
        if (!regular || !in) {
            err << "pcdiag: cannot read script " << machine::quoted_path(*options.script)
                << (regular || !std::filesystem::exists(*options.script, ec) ? "" : ": not a regular file") << '\n';
            return std::nullopt;
        }
        std::ostringstream content;
        content << in.rdbuf();
        text = content.str();
    }
    console::ParsedScript parsed = console::parse_key_script(text);
    if (parsed.error) {
        err << "pcdiag: " << console::describe(*parsed.error, source, options.script.has_value()) << '\n';
        return std::nullopt;
    }
    return std::move(parsed.steps);
}

// The file the start command runs from drive A, as a path of its root ("\\HURVEL.EXE"); empty when the command
// names another drive or no extension (then DOS looks for it itself).
std::string file_on_a(const std::string& command)
{
    std::string program = command.substr(0, command.find_first_of(" \t"));
    if (program.size() >= 2 && program[1] == ':') {
        if (std::toupper(static_cast<unsigned char>(program[0])) != 'A') return {};
        program.erase(0, 2);
    }
    const auto name = program.find_last_of('\\');
    if (program.find('.', name == std::string::npos ? 0 : name) == std::string::npos) return {};
    return program.front() == '\\' ? program : "\\" + program;
}

// Drive A as the machine boots from it: the user's image as it is, or the program's diagnostics floppy in the work
// folder, made on the first run. The error in one line, or empty.
std::string prepare_boot_floppy(machine::Profile& profile, const machine::ProgramRegistry& programs,
                                const machine::ProgramInfo& info, const std::filesystem::path& work_dir,
                                const std::string& command)
{
    auto& a = profile.floppy[0];
    if (a.type == machine::FloppyType::None) return {};
    if (!a.image.empty()) return machine::dos::check_boot_floppy(a.image, file_on_a(command));
    const std::filesystem::path image = machine::dos::diagnostics_floppy_path(work_dir, info);
    if (std::string e = machine::dos::ensure_diagnostics_floppy(image, programs, info); !e.empty()) return e;
    a.image = image.string();
    const std::string e = machine::dos::check_boot_floppy(a.image, file_on_a(command));
    // The diagnostics floppy is made afresh only when it is missing, and a test may have written over it.
    if (!e.empty()) return e + " (delete " + image.string() + " for a fresh diagnostics floppy)";
    return {};
}

// The serial cable to the other pcdiag, when the options ask for one; the error in one line, or empty.
std::string open_serial_cable(const LaunchOptions& options, machine::Machine& m,
                              std::unique_ptr<console::SerialCable>& cable)
{
    if (!options.serial_listen && !options.serial_connect) return {};
    using Side = console::SerialCable::Side;
    std::string error;
    cable = options.serial_listen ? console::SerialCable::open(m, Side::Listen, *options.serial_listen, error)
                                  : console::SerialCable::open(m, Side::Connect, *options.serial_connect, error);
    return cable ? std::string() : "serial cable: " + error;
}

// Why `file` cannot take what the program prints, or empty: it must be a regular file that may be written, or a
// new name in a folder that may be written. Asked before the run, so that a run refused changes nothing; a FIFO
// would block the machine's open for ever.
std::string printer_file_problem(const std::filesystem::path& file)
{
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    const auto cannot = [&](const std::string& why) {
        return "cannot write the printer file " + machine::quoted_path(file) + ": " + why;
    };
    if (std::filesystem::exists(status)) {
        if (!std::filesystem::is_regular_file(status)) return cannot("not a regular file");
        if (::access(file.c_str(), W_OK) != 0) return cannot(std::generic_category().message(errno));
        return {};
    }
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    if (!std::filesystem::is_directory(folder, ec)) return cannot("no folder " + machine::quoted_path(folder));
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return cannot(std::generic_category().message(errno));
    return {};
}

} // namespace

ParseResult parse_command_line(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    CLI::App cli{"Runs a diagnostics program of the suite on its simulated PC.", "pcdiag"};
    LaunchOptions o;
    std::vector<std::string> tail;
    std::vector<std::string> drives;
    std::string machine_file, script, printer, work, run_limit;

    cli.add_option("program", o.program, "Program to run (\"list\" names them all)");
    cli.add_option("tail", tail, "The program's DOS command tail");
    CLI::Option* machine_option =
        cli.add_option("--machine", machine_file, "Machine profile (TOML) that overrides the program's default");
    CLI::Option* work_option =
        cli.add_option("--work", work, "Work folder for disk images, CMOS and printer output (default pcdiag-work)");
    cli.add_option("--drive", drives, "Disk image for a drive, as X=FILE (A-D); once for each drive");
    cli.add_option("--keys", o.keys, "Run headless, typing these key tokens");
    CLI::Option* script_option = cli.add_option("--script", script, "Run headless, typing the key tokens of this file");
    cli.add_flag("--dump-screen", o.dump_screen, "Print the text screen when the headless run stops");
    cli.add_flag("--pictures", o.pictures,
                 "At each `screen` of a headless run in a graphics mode, also save the graphics screen as the next "
                 "picture-NNN.png in the work folder");
    cli.add_option("--run-limit", run_limit,
                   "Virtual time a headless run goes on after the last token, or at `screen`, before it is stopped "
                   "while the program is still busy (as wait: takes it; default " +
                       console::duration_text(console::kDefaultRunLimit) + ")");
    CLI::Option* printer_option = cli.add_option("--printer", printer, "File that receives what the program prints");
    cli.add_option("--serial-listen", o.serial_listen,
                   "Cable COM1 to another pcdiag, waiting for it to connect on 127.0.0.1 at this port")
        ->check(CLI::Range(1, 65535));
    cli.add_option("--serial-connect", o.serial_connect,
                   "Cable COM1 to another pcdiag that listens on 127.0.0.1 at this port")
        ->check(CLI::Range(1, 65535));
    cli.set_version_flag("--version", kVersion);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << cli.help();
        return {std::nullopt, 0};
    } catch (const CLI::CallForVersion&) {
        out << kVersion << '\n';
        return {std::nullopt, 0};
    } catch (const CLI::ParseError& e) {
        err << "pcdiag: " << machine::printable(e.what(), 200) << '\n';
        return {std::nullopt, kExitUsage};
    }
    // An empty name would silently mean the default: the caller's script lost a variable.
    for (CLI::Option* named : {machine_option, work_option, script_option, printer_option}) {
        if (named->count() && named->as<std::string>().empty()) {
            err << "pcdiag: " << named->get_name() << " needs a " << (named == work_option ? "folder" : "file")
                << " name, not an empty one\n";
            return {std::nullopt, kExitUsage};
        }
    }

    if (o.program.empty()) {
        err << "pcdiag: name a program to run, or \"list\" (see --help)\n";
        return {std::nullopt, kExitUsage};
    }
    o.list = o.program == "list";
    for (std::size_t i = 0; i < tail.size(); ++i) o.tail += (i ? " " : "") + tail[i];
    if (!machine_file.empty()) o.machine_file = machine_file;
    if (!work.empty()) o.work_dir = work;
    if (!script.empty()) o.script = script;
    if (!printer.empty()) o.printer = printer;
    for (const auto& drive_spec : drives) {
        char letter = 0;
        std::filesystem::path path;
        if (!parse_drive(drive_spec, letter, path)) {
            err << "pcdiag: --drive " << machine::printable(drive_spec)
                << ": expected X=FILE with X one of A, B, C, D\n";
            return {std::nullopt, kExitUsage};
        }
        if (!o.drives.emplace(letter, path).second) {
            err << "pcdiag: --drive " << letter << "= is given twice; name one image a drive\n";
            return {std::nullopt, kExitUsage};
        }
    }
    if (!run_limit.empty()) {
        const std::optional<machine::Nanos> limit = console::parse_duration(run_limit);
        if (!limit || *limit == 0) {
            err << "pcdiag: --run-limit " << machine::printable(run_limit)
                << ": expected a virtual time above 0, as 30s, 10m or 2h\n";
            return {std::nullopt, kExitUsage};
        }
        o.run_limit = *limit;
    }
    if (o.keys && o.script) {
        err << "pcdiag: give --keys or --script, not both\n";
        return {std::nullopt, kExitUsage};
    }
    if (o.serial_listen && o.serial_connect) {
        err << "pcdiag: give --serial-listen or --serial-connect, not both\n";
        return {std::nullopt, kExitUsage};
    }
    return {o, 0};
}

int launch(const LaunchOptions& options, const machine::ProgramRegistry& programs, std::ostream& out,
           std::ostream& err)
{
    if (options.list) {
        for (const auto& p : programs.all()) out << p.name << "  " << p.summary << '\n';
        return 0;
    }
    const machine::ProgramInfo* info = programs.find(options.program);
    if (!info) {
        err << "pcdiag: unknown program '" << machine::printable(options.program) << "' (pcdiag list names them)\n";
        return kExitUsage;
    }

    const bool headless = options.keys || options.script || options.dump_screen || &out != &std::cout ||
                          !console::terminal_available();
    if (!headless) {
        if (const std::string problem = console::terminal_size_problem(); !problem.empty()) {
            err << "pcdiag: " << problem << '\n';
            return kExitUsage;
        }
    }
    std::vector<console::ScriptStep> steps;
    if (headless) {
        auto read = read_script(options, err);
        if (!read) return kExitUsage;
        steps = std::move(*read);
    }

    machine::Profile profile;
    if (info->default_profile) profile = info->default_profile();
    try {
        if (options.machine_file) machine::apply_profile_file(profile, *options.machine_file);
    } catch (const machine::ProfileError& e) {
        err << "pcdiag: " << e.what() << '\n';
        return kExitUsage;
    }
    apply_drives(options, profile);
    if (const auto bad = console::check_media_steps(steps, profile)) {
        err << "pcdiag: " << console::describe(*bad, script_source(options), options.script.has_value()) << '\n';
        return kExitUsage;
    }

    if (options.printer) {
        if (const std::string problem = printer_file_problem(*options.printer); !problem.empty()) {
            err << "pcdiag: " << problem << '\n';
            return kExitUsage;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(options.work_dir, ec);
    if (ec) {
        err << "pcdiag: cannot make work folder " << machine::quoted_path(options.work_dir) << ": " << ec.message()
            << '\n';
        return kExitUsage;
    }
    if (::access(options.work_dir.c_str(), W_OK | X_OK) != 0) {
        err << "pcdiag: cannot write in work folder " << machine::quoted_path(options.work_dir) << ": "
            << std::generic_category().message(errno) << '\n';
        return kExitUsage;
    }
    const std::filesystem::path printer_file = options.printer.value_or(options.work_dir / "printer.txt");
    if (const std::string problem = printer_file_problem(printer_file); !problem.empty()) {
        err << "pcdiag: " << problem << '\n';
        return kExitUsage;
    }

    const std::string command = machine::dos::start_command(profile, *info, options.tail);
    if (const std::string e = prepare_boot_floppy(profile, programs, *info, options.work_dir, command); !e.empty()) {
        err << "pcdiag: " << e << '\n';
        return kExitUsage;
    }
    machine::MachineFiles files{options.work_dir, printer_file};
    std::unique_ptr<machine::Machine> built;
    try {
        built = std::make_unique<machine::Machine>(profile, files);
    } catch (const std::runtime_error& e) {
        // A file of the machine's that the host refused after all (an image, the printer file): its one line.
        err << "pcdiag: " << e.what() << '\n';
        return kExitUsage;
    }
    machine::Machine& m = *built;
    std::unique_ptr<console::SerialCable> cable;
    if (const std::string e = open_serial_cable(options, m, cable); !e.empty()) {
        err << "pcdiag: " << e << '\n';
        return kExitUsage;
    }
    std::string dos_said; // what DOS said when it could not start the program
    machine::dos::DosBootSetup setup = machine::dos::hard_disk_drives(m.ata());
    setup.start_failed = [&dos_said](const std::string& what) { dos_said = what; };
    machine::Runner runner(m, machine::firmware_boot(programs, command, std::move(setup)));
    runner.set_reset_handler(machine::firmware_reset());
    console::ScriptResult played;
    if (headless) {
        console::ScriptRunner script_runner(m, runner, out, options.run_limit);
        if (options.pictures) script_runner.save_pictures(options.work_dir, err);
        played = script_runner.play(steps);
        if (options.dump_screen) out << console::dump_screen(console::shown_screen(m));
        // The screens are what an operator's script reads: one that did not reach its file is an error.
        if (!out.flush()) {
            err << "pcdiag: cannot write the screen to standard output\n";
            return kExitUsage;
        }
    } else {
        console::run_in_terminal(m, runner, {.picture_folder = options.work_dir, .clock_held = cable != nullptr});
    }
    if (cable) {
        cable->hang_up();
        if (const std::string problem = cable->problem(); !problem.empty())
            err << "pcdiag: serial cable: " << problem << '\n';
    }
    if (!runner.fault().empty()) {
        err << "pcdiag: machine fault: " << runner.fault() << '\n';
        return kExitMachineFault;
    }
    if (played.step_failed) {
        err << "pcdiag: " << console::describe(*played.step_failed, script_source(options), options.script.has_value())
            << '\n';
        return kExitUsage;
    }
    if (played.until_failed) {
        err << "pcdiag: " << played.message << '\n';
        return kExitUntilFailed;
    }
    if (played.run_limit_reached) {
        err << "pcdiag: " << played.message << '\n';
        return kExitRunLimit;
    }
    if (runner.ended() && !dos_said.empty()) {
        err << "pcdiag: MS-DOS could not start '" << machine::printable(command) << "': " << dos_said << '\n';
        return kExitUsage;
    }
    if (headless && !runner.ended() && !options.keys && !options.script && !options.dump_screen) {
        err << "pcdiag: no terminal here, and the program waits for a key: give --keys or --script to run it "
               "headless\n";
        return kExitUsage;
    }
    return runner.ended() ? runner.exit_code() : 0;
}

int pcdiag_main(int argc, const char* const* argv, const machine::ProgramRegistry& programs, std::ostream& out,
                std::ostream& err)
{
    const ParseResult parsed = parse_command_line(argc, argv, out, err);
    if (!parsed.options) return parsed.exit_code;
    return launch(*parsed.options, programs, out, err);
}

} // namespace app
