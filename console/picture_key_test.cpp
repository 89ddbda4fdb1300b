#include "console/picture_key.h"

#include <gtest/gtest.h>

#include <fstream>

#include "machine/assembly/machine.h"
#include "testkit/session.h"

namespace console {
namespace {

std::filesystem::path fresh_folder()
{
    // A folder of the test's own: ctest runs the tests side by side.
    const auto dir = std::filesystem::temp_directory_path() / "pcdiag-picture-key-test" /
                     ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Sets a video mode through INT 10H and waits for a key.
testkit::Session::Program in_mode(std::uint8_t mode)
{
    return [mode](machine::Machine& m) {
        machine::Registers r;
        r.ah = 0x00;
        r.al = mode;
        m.interrupt(0x10, r);
        r.ah = 0x00;
        m.interrupt(0x16, r);
        return 0;
    };
}

TEST(PictureKey, GraphicsScreenGoesToTheNextFreeNumber)
{
    const auto dir = fresh_folder();
    std::ofstream(dir / "picture-001.png") << "an earlier picture";
    testkit::Session s(in_mode(0x12));
    s.run_until_idle();
    EXPECT_EQ(save_picture_key(s.machine(), dir), "Saved " + (dir / "picture-002.png").string() + ".");
    EXPECT_GT(std::filesystem::file_size(dir / "picture-002.png"), 0u);
    EXPECT_EQ(next_picture_path(dir), dir / "picture-003.png");
}

TEST(PictureKey, TextScreenOrUnwritableFolderSavesNothing)
{
    testkit::Session text(in_mode(0x03));
    text.run_until_idle();
    EXPECT_EQ(save_picture_key(text.machine(), fresh_folder()), "A text screen has no picture to save.");
    EXPECT_TRUE(std::filesystem::is_empty(fresh_folder()));

    testkit::Session graphics(in_mode(0x12));
    graphics.run_until_idle();
    const std::string message = save_picture_key(graphics.machine(), "/nonexistent/folder");
    EXPECT_EQ(message, "Cannot write /nonexistent/folder/picture-001.png.");
    // The folder is the --work of the command line: its control bytes never reach the terminal as they are.
    EXPECT_EQ(save_picture_key(graphics.machine(), "/nonexistent/\x1B[2J"),
              "Cannot write /nonexistent/\\x1B[2J/picture-001.png.");
}

} // namespace
} // namespace console
