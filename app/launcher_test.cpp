#include "app/launcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "machine/core/machine.h"
#include "machine/core/signals.h"

namespace app {
namespace {

// A registry of small programs that end in the ways the launcher must report.
machine::ProgramRegistry fixture_programs()
{
    machine::ProgramRegistry r;
    r.add({"EXITS7", "ends with exit code 7", nullptr, [](machine::Machine&, const std::string&) { return 7; }});
    r.add({"FAULTS", "calls through an empty vector", nullptr, [](machine::Machine& m, const std::string&) {
               machine::Registers regs;
               m.set_vector(0x60, machine::CodeAddress{0x1234, 0x5678});
               m.interrupt(0x60, regs);
               return 0;
           }});
    r.add({"ECHO", "writes its command tail to the screen", nullptr,
           [](machine::Machine& m, const std::string& tail) {
               for (std::size_t i = 0; i < tail.size(); ++i)
                   m.memory().write8(0xB8000 + static_cast<std::uint32_t>(2 * i), static_cast<std::uint8_t>(tail[i]));
               return 0;
           }});
    return r;
}

struct RunResult {
    int code;
    std::string out;
    std::string err;
};

RunResult run(std::vector<std::string> args)
{
    args.insert(args.begin(), "pcdiag");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    const std::filesystem::path work = std::filesystem::temp_directory_path() / "pcdiag-launcher-test";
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

} // namespace
} // namespace app
