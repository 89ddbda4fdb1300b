/*
 * Parses small scripts and hands their steps to check_media_steps, with real files in a temporary
 * folder and a profile that lacks drive B. No machine is built, since the check needs only the
 * profile and the files.
 */
#include "console/media_change.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "machine/profile/profile.h"

namespace console {
namespace {

TEST(MediaChange, ScriptSwapsAreCheckedBeforeTheRun)
{
    // Of this process alone: other builds run the same tests at the same time.
    const auto folder = std::filesystem::temp_directory_path() / ("pcdiag-media-change-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto good = folder / "good.img", odd = folder / "odd.img";
    // 737280 bytes is one of the four floppy sizes and 1000 is none; the passing row shows that a
    // file of zeros is enough for the check.
    std::ofstream(good, std::ios::binary) << std::string(737'280, '\0');
    std::ofstream(odd, std::ios::binary) << std::string(1000, '\0');
    // Only drive B is changed: the rows for drive A rely on a default profile having that drive.
    machine::Profile one_drive;
    one_drive.floppy[1].type = machine::FloppyType::None;

    struct Case {
        std::string script;
        std::string reason; // empty: the script passes
    };
    // The passing row ejects twice, as the check does not follow whether a drive still holds a
    // medium.
    const std::vector<Case> cases = {
        {"insert:A=" + good.string() + " eject:A eject:A", ""},
        {"Enter\ninsert:A=" + (folder / "none.img").string(),
         "cannot open disk image '" + (folder / "none.img").string() + "': No such file or directory"},
        {"insert:A=" + odd.string(),
         "disk image '" + odd.string() +
             "' is 1000 bytes; a floppy image is 368640 (360 KB), 737280 (720 KB), 1228800 (1.2 MB) or "
                                 "1474560 (1.44 MB) bytes"},
        {"insert:A=" + folder.string(), "cannot open disk image '" + folder.string() + "': not a regular file"},
        {"insert:B=" + good.string(), "the machine has no drive B"},
        {"eject:B", "the machine has no drive B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const ParsedScript parsed = parse_key_script(c.script);
        ASSERT_FALSE(parsed.error);
        const std::optional<ScriptError> e = check_media_steps(parsed.steps, one_drive);
        if (c.reason.empty()) {
            EXPECT_FALSE(e) << e->reason;
            continue;
        }
        ASSERT_TRUE(e);
        EXPECT_EQ(e->token, parsed.steps.back().token);
        EXPECT_EQ(e->line, parsed.steps.back().line);
        EXPECT_EQ(e->reason, c.reason);
    }
    EXPECT_EQ(std::filesystem::file_size(odd), 1000u) << "looking at a file never changes it";
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace console
