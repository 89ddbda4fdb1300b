#include "machine/devices/video_picture.h"

#include <gtest/gtest.h>

#include <png.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "machine/assembly/machine.h"

namespace machine {
namespace {

// A PNG read back with the library, as 8-bit RGB.
struct Decoded {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    std::array<std::uint8_t, 3> at(int x, int y) const
    {
        const auto i = static_cast<std::size_t>((y * width + x) * 3);
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

std::optional<Decoded> read_png(const std::filesystem::path& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    Decoded d;
    d.width = static_cast<int>(image.width);
    d.height = static_cast<int>(image.height);
    d.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, d.rgb.data(), 0, nullptr)) return std::nullopt;
    return d;
}

class VideoPictureTest : public ::testing::Test {
protected:
    VideoPictureTest() { m.post(); }
    ~VideoPictureTest() override { std::filesystem::remove_all(dir); }

    void int10(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0)
    {
        Registers r;
        r.ax = ax;
        r.bx = bx;
        r.cx = cx;
        r.dx = dx;
        m.interrupt(0x10, r);
    }
    std::optional<Decoded> save_and_read()
    {
        std::filesystem::create_directories(dir);
        const auto file = dir / "screen.png";
        if (!save_picture(m.video(), m.memory(), file)) return std::nullopt;
        return read_png(file);
    }

    using Rgb = std::array<std::uint8_t, 3>;
    Machine m{Profile{}};
    static std::string test_name() { return testing::UnitTest::GetInstance()->current_test_info()->name(); }
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("video_picture_" + test_name());
};

TEST_F(VideoPictureTest, Mode12hPictureHasItsSizeAndThePaletteColours)
{
    int10(0x0012);
    int10(0x0C0A, 0, 100, 50);  // light green
    int10(0x0C04, 0, 639, 479); // red
    int10(0x0C0E, 0, 0, 479);   // yellow
    const auto png = save_and_read();
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 640);
    EXPECT_EQ(png->height, 480);
    EXPECT_EQ(png->at(100, 50), (Rgb{0x55, 0xFF, 0x55}));
    EXPECT_EQ(png->at(639, 479), (Rgb{0xAA, 0x00, 0x00}));
    EXPECT_EQ(png->at(0, 479), (Rgb{0xFF, 0xFF, 0x55}));
    EXPECT_EQ(png->at(101, 50), (Rgb{0, 0, 0}));

    // The picture follows the palette the program changed: DAC register 3Ah (what colour 10 points at).
    int10(0x1010, 0x003A, 0x0000, 0x3F00);
    const auto changed = save_and_read();
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->at(100, 50), (Rgb{0xFF, 0x00, 0x00}));
}

TEST_F(VideoPictureTest, ProgramWritesThroughTheWindowShowInThePicture)
{
    int10(0x0012);
    m.out16(0x3C4, 0x0402); // map mask: plane 2 (red)
    m.write8(0xA000, 80 * 10, 0x80); // line 10, the leftmost dot
    const auto p = take_picture(m.video(), m.memory());
    ASSERT_TRUE(p);
    EXPECT_EQ(p->rgb(0, 10), (Rgb{0xAA, 0x00, 0x00}));
    EXPECT_EQ(p->rgb(1, 10), (Rgb{0, 0, 0}));
}

TEST_F(VideoPictureTest, OtherGraphicsModesScanTheirOwnLayout)
{
    struct Case {
        std::uint8_t mode;
        int width, height;
        std::uint8_t colour;
        int x, y;
        Rgb shows;
    };
    const Case cases[] = {
        {0x04, 320, 200, 2, 7, 3, {0xFF, 0x55, 0xFF}},  // bright magenta of colour set 1, odd line
        {0x06, 640, 200, 1, 9, 199, {0xFF, 0xFF, 0xFF}},
        {0x74, 640, 400, 1, 5, 398, {0xFF, 0xFF, 0xFF}}, // the third of the four banks
        {0x0D, 320, 200, 9, 319, 0, {0x55, 0x55, 0xFF}},
        {0x10, 640, 350, 14, 3, 349, {0xFF, 0xFF, 0x55}},
        {0x13, 320, 200, 4, 20, 20, {0xAA, 0x00, 0x00}},
        {0x5F, 640, 480, 15, 639, 479, {0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        int10(c.mode);
        int10(static_cast<std::uint16_t>(0x0C00 | c.colour), 0, static_cast<std::uint16_t>(c.x),
              static_cast<std::uint16_t>(c.y));
        const auto p = take_picture(m.video(), m.memory());
        ASSERT_TRUE(p);
        EXPECT_EQ(p->width, c.width);
        EXPECT_EQ(p->height, c.height);
        EXPECT_EQ(p->rgb(c.x, c.y), c.shows);
        EXPECT_EQ(p->rgb(c.x == 0 ? 1 : c.x - 1, c.y), (Rgb{0, 0, 0})) << "the dot beside stays dark";
    }
}

TEST_F(VideoPictureTest, TextModesHaveNoPicture)
{
    EXPECT_FALSE(m.video().graphics_mode());
    EXPECT_FALSE(save_picture(m.video(), m.memory(), dir / "text.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "text.png"));
}

TEST_F(VideoPictureTest, AnUnwritableFileIsAFailureNotACrash)
{
    int10(0x0012);
    EXPECT_FALSE(save_picture(m.video(), m.memory(), dir / "no" / "such" / "folder.png"));
}

} // namespace
} // namespace machine
