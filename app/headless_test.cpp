// Headless runs through the launcher: the host's check program driven by key scripts, with the screen dumped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/check_program.h"
#include "app/launcher.h"

namespace app {
namespace {

struct RunResult {
    int code;
    std::string out;
    std::string err;
};

std::filesystem::path work_dir()
{
    // One folder a test, as ctest runs the tests side by side and each machine keeps its CMOS there.
    return std::filesystem::temp_directory_path() / "pcdiag-headless-test" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

RunResult run(std::vector<std::string> args)
{
    args.insert(args.begin(), {"pcdiag", "CHECK"});
    args.push_back("--work");
    args.push_back(work_dir().string());
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    std::ostringstream out, err;
    const int code = pcdiag_main(static_cast<int>(argv.size()), argv.data(), check_programs(), out, err);
    return {code, out.str(), err.str()};
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST(Headless, ScriptDrivesTheProgramAndTheDumpShowsItsScreen)
{
    const RunResult r = run({"--keys", "until:\"HOST CHECK\" 1 until:\"DONE\" Enter Enter F1", "--dump-screen"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> dump = lines(r.out);
    ASSERT_EQ(dump.size(), 25u) << r.out;
    EXPECT_EQ(dump[0], "\xE2\x95\x94\xE2\x95\x90 HOST CHECK \xE2\x95\x90\xE2\x95\x97") << "CP437 box lines in UTF-8";
    EXPECT_EQ(dump[4], "COUNT 2");
    EXPECT_EQ(dump[5], "KEY 3B00") << "the run went on to the wait after the last key";
    EXPECT_EQ(dump[24], "");
}

TEST(Headless, TimedWaitOfTicksPassesInVirtualTime)
{
    const RunResult r = run({"--keys", "1 screen"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(lines(r.out).at(4), "DONE 91 TICKS");
}

TEST(Headless, DumpFollowsTheFortyColumnMode)
{
    const RunResult r = run({"--keys", "4", "--dump-screen"});
    const std::vector<std::string> dump = lines(r.out);
    ASSERT_EQ(dump.size(), 25u);
    EXPECT_EQ(dump[0], "WIDE");
    const RunResult back = run({"--keys", "4 Space", "--dump-screen"});
    EXPECT_EQ(lines(back.out).at(4), "BACK");
}

TEST(Headless, ExitCodesOfScriptsThatEndPassFailOrAreWrong)
{
    const auto script = std::filesystem::temp_directory_path() / "pcdiag-headless-bad.keys";
    std::ofstream(script) << "# a script with a typo\nuntil:\"HOST\"\n  Enterr\n";
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err; // the whole of stderr
    };
    const std::vector<Case> cases = {
        {{"--keys", "Esc"}, kCheckExitCode, ""},
        {{"--keys", "until:\"HOST CHECK\""}, 0, ""},
        {{"--keys", "Esc until:\"NEVER\""}, kExitUntilFailed, "pcdiag: 'until:\"NEVER\"': the program ended first\n"},
        {{"--keys", "Enter Entr"}, kExitUsage, "pcdiag: --keys: 'Entr': neither a key name nor a command\n"},
        {{"--keys", "wait:5"}, kExitUsage,
         "pcdiag: --keys: 'wait:5': expected a whole number and a unit: ms, s, m or h\n"},
        {{"--script", script.string()}, kExitUsage,
         "pcdiag: " + script.string() + ":3: 'Enterr': neither a key name nor a command\n"},
        {{"--script", "/nonexistent/run.keys"}, kExitUsage, "pcdiag: cannot read script '/nonexistent/run.keys'\n"},
        {{}, kExitUsage,
         "pcdiag: no terminal here, and the program waits for a key: give --keys or --script to run it headless\n"},
        {{"--keys", "1", "--run-limit", "2s"}, kExitRunLimit,
         "pcdiag: stopped after the last token: the program ran 2s of virtual time without waiting for a key "
         "(--run-limit)\n"},
        {{"--keys", "1", "--run-limit", "6s"}, 0, ""}, // the five-second wait ends before the limit
        {{"--keys", "Enter insert:A=/nonexistent/work.img"}, kExitUsage,
         "pcdiag: --keys: 'insert:A=/nonexistent/work.img': cannot open disk image '/nonexistent/work.img': No such "
         "file or directory\n"},
        {{"--keys", "Enter\ninsert:B=" + script.string()}, kExitUsage,
         "pcdiag: --keys: 'insert:B=" + script.string() + "': disk image '" + script.string() + "' is " +
             std::to_string(std::filesystem::file_size(script)) +
             " bytes; a floppy image is 368640 (360 KB), 737280 (720 KB), 1228800 (1.2 MB) or 1474560 (1.44 MB) "
             "bytes\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(no script)" : c.args.back());
        const RunResult r = run(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(Headless, FailedUntilStillDumpsTheScreen)
{
    const RunResult r = run({"--keys", "Esc until:\"NEVER\"", "--dump-screen"});
    EXPECT_EQ(r.code, kExitUntilFailed);
    EXPECT_EQ(lines(r.out).size(), 25u);
}

TEST(Headless, ScriptFileWithCommentsAndLines)
{
    const auto script = std::filesystem::temp_directory_path() / "pcdiag-headless-good.keys";
    std::ofstream(script) << "# count twice, then look\nuntil:\"HOST\"\nEnter\nEnter   # second\nscreen\nEsc\n";
    const RunResult r = run({"--script", script.string()});
    EXPECT_EQ(r.code, kCheckExitCode) << r.err;
    EXPECT_EQ(lines(r.out).at(4), "COUNT 2");
}

} // namespace
} // namespace app
