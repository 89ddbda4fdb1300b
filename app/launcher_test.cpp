#include "app/launcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <variant>

#include <sys/stat.h>
#include <unistd.h>

#include "machine/assembly/machine.h"
#include "machine/core/signals.h"
#include "machine/dos/dos_program.h"

namespace app {
namespace {

// A registry of small programs that end in the ways the launcher must report.
machine::ProgramRegistry fixture_programs()
{
    machine::ProgramRegistry r;
    r.add({"EXITS7", "ends with exit code 7", nullptr,
           [](machine::Core& m, machine::Registers&) { machine::dos::end_program(m, 7); }});
    r.add({"FAULTS", "calls through an empty vector", nullptr, [](machine::Core& m, machine::Registers&) {
               machine::Registers regs;
               m.set_vector(0x60, machine::CodeAddress{0x1234, 0x5678});
               m.interrupt(0x60, regs);
           }});
    r.add({"ECHO", "writes its command tail to the screen", nullptr,
           [](machine::Core& m, machine::Registers& entry) {
               std::string tail = machine::dos::command_tail(m, entry.ds);
               if (!tail.empty()) tail.erase(0, 1); // the blank after the program's name
               for (std::size_t i = 0; i < tail.size(); ++i)
                   m.memory().write8(0xB8000 + static_cast<std::uint32_t>(2 * i), static_cast<std::uint8_t>(tail[i]));
           }});
    return r;
}

struct RunResult {
    int code;
    std::string out;
    std::string err;
};

RunResult run(std::vector<std::string> args,
              const std::filesystem::path& work = std::filesystem::temp_directory_path() / "pcdiag-launcher-test")
{
    args.insert(args.begin(), "pcdiag");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    argv.push_back("--work");
    argv.push_back(work.c_str());
    const int code = pcdiag_main(static_cast<int>(argv.size()), argv.data(), fixture_programs(), out, err);
    return {code, out.str(), err.str()};
}

TEST(Launcher, ExitCodesAndOneLineMessages)
{
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err_part;
    };
    const std::vector<Case> cases = {
        {{"EXITS7"}, 7, ""},
        {{"exits7"}, 7, ""}, // DOS names know no case
        {{"NOSUCH"}, kExitUsage, "unknown program 'NOSUCH'"},
        {{"FAULTS"}, kExitMachineFault, "machine fault: no code at 1234:5678 (called from INT 60h)"},
        {{"EXITS7", "--bogus"}, kExitUsage, "--bogus"},
        {{"EXITS7", "--drive", "Q=x.img"}, kExitUsage, "--drive Q=x.img: expected X=FILE"},
        {{"EXITS7", "--machine", "/nonexistent/board.toml"}, kExitUsage, "cannot read profile"},
        {{"EXITS7", "--keys", "Enter", "--script", "s.txt"}, kExitUsage, "not both"},
        {{"EXITS7", "--run-limit", "0s"}, kExitUsage, "--run-limit 0s: expected a virtual time above 0"},
        {{"EXITS7", "--run-limit", "10"}, kExitUsage, "--run-limit 10: expected a virtual time above 0"},
        {{}, kExitUsage, "name a program"},
    };
    for (const auto& c : cases) {
        const RunResult r = run(c.args);
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        EXPECT_EQ(r.code, c.code);
        if (c.err_part.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_NE(r.err.find(c.err_part), std::string::npos) << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        }
    }
}

TEST(Launcher, ListNamesEveryProgramInOrder)
{
    const RunResult r = run({"list"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "ECHO  writes its command tail to the screen\n"
                     "EXITS7  ends with exit code 7\n"
                     "FAULTS  calls through an empty vector\n");
}

TEST(Launcher, CommandTailReachesTheProgramAndTheScreenIsDumped)
{
    const RunResult r = run({"ECHO", "2", "/X", "--dump-screen"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "2 /X");
}

TEST(Launcher, ProfileErrorNamesFileLineAndKey)
{
    const auto path = std::filesystem::temp_directory_path() / "pcdiag-launcher-bad.toml";
    std::ofstream(path) << "[memory]\nbase_kb = 700\n";
    const RunResult r = run({"EXITS7", "--machine", path.string()});
    EXPECT_EQ(r.code, kExitUsage);
    EXPECT_NE(r.err.find("pcdiag-launcher-bad.toml:2: memory.base_kb"), std::string::npos) << r.err;
}

TEST(Launcher, TheProgramBootsFromItsFloppyInTheWorkFolder)
{
    const RunResult r = run({"EXITS7"});
    EXPECT_EQ(r.code, 7);
    const auto image = std::filesystem::temp_directory_path() / "pcdiag-launcher-test" / "EXITS7-A.img";
    EXPECT_EQ(std::filesystem::file_size(image), 1'474'560u);
}

TEST(Launcher, AFloppyThatCannotBootIsOneLineAndExit2AndStaysAsItWas)
{
    const auto dir = std::filesystem::temp_directory_path() / "pcdiag-launcher-floppies";
    std::filesystem::create_directories(dir);
    const auto blank = dir / "blank.img";
    std::ofstream(blank, std::ios::binary) << std::string(1'474'560, '\xF6');
    const auto time_before = std::filesystem::last_write_time(blank);
    struct Case {
        std::string drive;
        std::string err_part;
    };
    const Case cases[] = {
        {"A=" + (dir / "missing.img").string(), "cannot open disk image"},
        {"A=" + blank.string(), "holds no DOS file system"},
        {"B=" + (dir / "missing.img").string(), "cannot open disk image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drive);
        const RunResult r = run({"EXITS7", "--drive", c.drive});
        EXPECT_EQ(r.code, kExitUsage);
        EXPECT_NE(r.err.find(c.err_part), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
    EXPECT_EQ(std::filesystem::file_size(blank), 1'474'560u);
    EXPECT_EQ(std::filesystem::last_write_time(blank), time_before);
}

// Files the run could not use are refused before it starts, with one line, and nothing is made or changed: a
// FIFO would block the open for ever, a folder or a missing one cannot take the printer's output.
TEST(Launcher, FilesTheRunCannotUseAreRefusedBeforeItStartsAndNothingChanges)
{
    const auto dir = std::filesystem::temp_directory_path() / ("pcdiag-launcher-files-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "printer-folder");
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto work = dir / "work";
    struct Case {
        std::vector<std::string> args;
        std::string err_part;
    };
    const std::vector<Case> cases = {
        {{"EXITS7", "--printer", (dir / "printer-folder").string()}, "printer-folder': not a regular file"},
        {{"EXITS7", "--printer", (dir / "missing" / "p.txt").string()}, "p.txt': no folder '"},
        {{"EXITS7", "--printer", fifo}, "cannot write the printer file '" + fifo + "': not a regular file"},
        {{"EXITS7", "--script", fifo}, "cannot read script '" + fifo + "': not a regular file"},
        {{"EXITS7", "--machine", fifo, "--keys", "Enter"}, "cannot read profile '" + fifo + "': not a regular file"},
        {{"EXITS7", "--script", ""}, "--script needs a file name, not an empty one"},
        {{"EXITS7", "--printer", ""}, "--printer needs a file name, not an empty one"},
        {{"EXITS7", "--drive", "A=a.img", "--drive", "a=b.img"}, "--drive A= is given twice"},
        {{"NO\x1B[2JSUCH"}, "unknown program 'NO\\x1B[2JSUCH'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err_part);
        const RunResult r = run(c.args, work);
        EXPECT_EQ(r.code, kExitUsage);
        EXPECT_NE(r.err.find(c.err_part), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
        EXPECT_FALSE(std::filesystem::exists(work)) << "the run made its work folder";
    }
    std::vector<const char*> argv = {"pcdiag", "EXITS7", "--work", ""};
    std::ostringstream out, err;
    EXPECT_EQ(pcdiag_main(4, argv.data(), fixture_programs(), out, err), kExitUsage);
    EXPECT_EQ(err.str(), "pcdiag: --work needs a folder name, not an empty one\n");
    std::filesystem::remove_all(dir);
}

TEST(Launcher, AStartCommandDosCannotStartIsOneLineSayingWhatDosSaid)
{
    const auto path =
        std::filesystem::temp_directory_path() / ("pcdiag-launcher-start-" + std::to_string(getpid()) + ".toml");
    struct Case {
        std::string toml;
        std::string err;
    };
    const Case cases[] = {
        {"[start]\ncommand = 'Q:\\GONE.EXE 2'\n",
         "pcdiag: MS-DOS could not start 'Q:\\GONE.EXE 2': Bad command or file name\n"},
        {"[memory]\nbase_kb = 64\n",
         "pcdiag: MS-DOS could not start 'A:\\EXITS7.EXE': Program too big to fit in memory\n"},
        {"[drive.A]\ntype = \"720K\"\n",
         "pcdiag: MS-DOS could not start 'A:\\EXITS7.EXE': General failure reading drive A\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toml);
        std::ofstream(path) << c.toml;
        const RunResult r = run({"EXITS7", "--machine", path.string()});
        EXPECT_EQ(r.code, kExitUsage);
        EXPECT_EQ(r.err, c.err);
    }
    std::filesystem::remove(path);
}

TEST(Launcher, ADiagnosticsFloppyWrittenOverSaysHowToGetAFreshOne)
{
    // Of this process alone: other builds run the same tests at the same time.
    const auto work =
        std::filesystem::temp_directory_path() / ("pcdiag-launcher-overwritten-" + std::to_string(getpid()));
    std::filesystem::remove_all(work);
    ASSERT_EQ(run({"EXITS7"}, work).code, 7);
    const auto image = work / "EXITS7-A.img";
    std::ofstream(image, std::ios::binary) << std::string(1'474'560, '\x5A'); // what a write test leaves
    RunResult r = run({"EXITS7"}, work);
    EXPECT_EQ(r.code, kExitUsage);
    EXPECT_EQ(r.err, "pcdiag: floppy image '" + image.string() +
                         "' holds no DOS file system: boot sector: no jump instruction at its start, not a DOS volume "
                         "(delete " + image.string() + " for a fresh diagnostics floppy)\n");
    std::filesystem::remove(image);
    r = run({"EXITS7"}, work);
    EXPECT_EQ(r.code, 7) << r.err;
    std::filesystem::remove_all(work);
}

} // namespace
} // namespace app

namespace app {
namespace {

// Operators copy the README's profile examples (the machine's keys, one of each fault kind): each must stay a
// profile the launcher takes.
TEST(Launcher, ReadmeProfileExamplesAreGoodProfiles)
{
    std::ifstream readme("README.md");
    ASSERT_TRUE(readme) << "tests run from the source folder";
    std::vector<std::string> examples;
    std::string line;
    bool inside = false;
    while (std::getline(readme, line)) {
        if (line == "```toml") {
            inside = true;
            examples.emplace_back();
        } else if (inside && line == "```") {
            inside = false;
        } else if (inside) {
            examples.back() += line + "\n";
        }
    }
    ASSERT_EQ(examples.size(), 2u) << "the profile and the faults";
    for (const std::string& toml : examples) {
        machine::Profile p;
        EXPECT_NO_THROW(machine::apply_profile_text(p, toml, "README.md")) << toml;
    }
    machine::Profile faults;
    machine::apply_profile_text(faults, examples[1], "README.md");
    std::set<std::size_t> kinds;
    for (const machine::Fault& f : faults.faults) kinds.insert(f.index());
    EXPECT_EQ(kinds.size(), std::variant_size_v<machine::Fault>) << "an example of every fault kind";
}

} // namespace
} // namespace app
