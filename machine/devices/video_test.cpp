#include "machine/devices/video.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace machine {
namespace {

// The adapter on its own, wired to memory and a clock, programmed through its ports as a program would.
class VideoTest : public ::testing::Test {
protected:
    VideoTest()
    {
        video.reset();
        video.out8(0x3C2, 0x01); // colour addressing
    }

    void gc(std::uint8_t index, std::uint8_t value)
    {
        video.out8(0x3CE, index);
        video.out8(0x3CF, value);
    }
    void seq(std::uint8_t index, std::uint8_t value)
    {
        video.out8(0x3C4, index);
        video.out8(0x3C5, value);
    }
    void planar_window()
    {
        gc(0x06, 0x05); // A0000h, graphics
        seq(0x02, 0x0F);
        gc(0x08, 0xFF);
    }
    void advance_to(Nanos t)
    {
        while (clock.step_to(t)) {}
    }

    Clock clock;
    Profile profile;
    Memory memory{Memory::Layout{}};
    Video video{clock, memory, profile};
};

TEST_F(VideoTest, CrtControllerAnswersAtTheAddressTheMiscellaneousOutputSelects)
{
    video.out8(0x3D4, 0x0E);
    video.out8(0x3D5, 0x12);
    EXPECT_EQ(video.in8(0x3D5), 0x12);
    EXPECT_EQ(video.in8(0x3B5), 0xFF) << "the monochrome pair floats while colour addressing is on";

    video.out8(0x3C2, 0x00);
    video.out8(0x3B4, 0x0E);
    EXPECT_EQ(video.in8(0x3B5), 0x12) << "one register file, reached through the other pair";
    video.out8(0x3D5, 0x34);
    EXPECT_EQ(video.crtc(0x0E), 0x12) << "writes to the floating pair go nowhere";
    EXPECT_EQ(video.in8(0x3CC), 0x00);
}

TEST_F(VideoTest, TimingRegistersHoldWhileWriteProtected)
{
    video.out8(0x3D4, 0x11);
    video.out8(0x3D5, 0x80);
    video.out8(0x3D4, 0x06);
    video.out8(0x3D5, 0x55);
    EXPECT_EQ(video.crtc(0x06), 0x00);
    video.out8(0x3D4, 0x07);
    video.out8(0x3D5, 0xFF);
    EXPECT_EQ(video.crtc(0x07), 0x10) << "only the line-compare bit of the overflow register stays writable";
    video.out8(0x3D4, 0x12);
    video.out8(0x3D5, 0xDF);
    EXPECT_EQ(video.crtc(0x12), 0xDF) << "registers above 07h are not protected";
}

TEST_F(VideoTest, DacIndexesStepThroughThreeSixBitComponents)
{
    video.out8(0x3C8, 0xFF);
    for (std::uint8_t v : {0x3F, 0x2A, 0xD5, 0x01, 0x02, 0x03}) video.out8(0x3C9, v);
    EXPECT_EQ(video.in8(0x3C8), 0x01) << "the write index wraps from FFh to 00h and moves on";
    EXPECT_EQ(video.dac(0xFF).blue, 0x15) << "only six bits are kept";

    video.out8(0x3C7, 0xFF);
    EXPECT_EQ(video.in8(0x3C7), 0x03) << "the DAC state tells a read index was set last";
    std::uint8_t read[6];
    for (auto& v : read) v = video.in8(0x3C9);
    EXPECT_EQ(read[0], 0x3F);
    EXPECT_EQ(read[1], 0x2A);
    EXPECT_EQ(read[2], 0x15);
    EXPECT_EQ(read[3], 0x01);
    EXPECT_EQ(read[5], 0x03);
    video.out8(0x3C8, 0x10);
    EXPECT_EQ(video.in8(0x3C7), 0x00);
}

TEST_F(VideoTest, AttributeFlipFlopStartsOverAtEveryStatusRead)
{
    video.out8(0x3C0, 0x05); // index, and the next write would be data
    video.in8(0x3DA);
    video.out8(0x3C0, 0x02); // index again after the reset
    video.out8(0x3C0, 0x3C);
    video.out8(0x3C0, 0x20);
    EXPECT_EQ(video.attribute(0x02), 0x3C);
    EXPECT_EQ(video.attribute(0x05), 0x00);
    EXPECT_EQ(video.in8(0x3C0), 0x20) << "the index reads back with the palette source bit";
    video.out8(0x3C0, 0x03); // data for index 00h: the flip-flop still stands at data
    EXPECT_EQ(video.attribute(0x00), 0x03);
    video.in8(0x3DA);
    video.out8(0x3C0, 0x02);
    EXPECT_EQ(video.in8(0x3C1), 0x3C);
}

TEST_F(VideoTest, StatusShowsRetraceOncePerFrameAndBlankingOnEveryLine)
{
    video.out8(0x3D4, 0x12);
    video.out8(0x3D5, 0x8F); // 400 displayed lines with the overflow bit below
    video.out8(0x3D4, 0x07);
    video.out8(0x3D5, 0x02);
    int retraces = 0, blank_in_display = 0;
    bool was_retrace = false;
    const Nanos step = Video::kLineTime / 8;
    for (Nanos t = 0; t < 449 * Video::kLineTime * 3; t += step) {
        advance_to(t);
        const std::uint8_t s = video.in8(0x3DA);
        const bool retrace = s & 0x08;
        if (retrace && !was_retrace) ++retraces;
        was_retrace = retrace;
        if (t / Video::kLineTime % 449 < 400 && (s & 0x01)) ++blank_in_display;
        if (retrace) {
            EXPECT_TRUE(s & 0x01) << "no dots are shown during the retrace";
        }
    }
    EXPECT_EQ(retraces, 3);
    EXPECT_GT(blank_in_display, 0) << "horizontal blanking shows between displayed lines";
}

TEST_F(VideoTest, WindowIsMappedOnlyWhileTheGraphicsControllerSelectsA0000)
{
    memory.write8(0xA0000, 0x77);
    planar_window();
    EXPECT_TRUE(video.window_mapped());
    memory.write8(0xA0000, 0x5A);
    EXPECT_EQ(video.plane_byte(0, 0), 0x5A);
    EXPECT_EQ(video.plane_byte(3, 0), 0x5A);
    gc(0x06, 0x0E); // B8000h text
    EXPECT_FALSE(video.window_mapped());
    EXPECT_EQ(memory.read8(0xA0000), 0x77) << "the board's RAM shows again";
}

TEST_F(VideoTest, MapMaskAndReadMapSelectPlanes)
{
    planar_window();
    for (std::uint8_t p = 0; p < 4; ++p) {
        seq(0x02, static_cast<std::uint8_t>(1 << p));
        memory.write8(0xA0010, static_cast<std::uint8_t>(0x10 + p));
    }
    for (std::uint8_t p = 0; p < 4; ++p) {
        gc(0x04, p);
        EXPECT_EQ(memory.read8(0xA0010), 0x10 + p) << "plane " << int(p);
    }
}

TEST_F(VideoTest, LatchesWrittenBackByWriteModeOne)
{
    planar_window();
    for (std::uint8_t p = 0; p < 4; ++p) {
        seq(0x02, static_cast<std::uint8_t>(1 << p));
        memory.write8(0xA0000, static_cast<std::uint8_t>(0xA0 + p));
    }
    seq(0x02, 0x0F);
    memory.read8(0xA0000); // loads the four latches
    gc(0x05, 0x01);
    memory.write8(0xA0100, 0x5A); // the data byte does not matter
    gc(0x05, 0x00);
    for (std::uint8_t p = 0; p < 4; ++p) {
        gc(0x04, p);
        EXPECT_EQ(memory.read8(0xA0100), 0xA0 + p);
    }
}

TEST_F(VideoTest, WriteModesCombineDataSetResetBitMaskAndLatches)
{
    struct Case {
        const char* what;
        std::uint8_t mode, enable_sr, set_reset, rotate, bit_mask, data;
        std::uint8_t expected[4];
    };
    // Every plane holds 0F0h before the write and the latches are loaded from it.
    const Case cases[] = {
        {"mode 0, plain data", 0x00, 0x00, 0x00, 0x00, 0xFF, 0x3C, {0x3C, 0x3C, 0x3C, 0x3C}},
        {"mode 0, set/reset on planes 0 and 2", 0x00, 0x05, 0x01, 0x00, 0xFF, 0x3C, {0xFF, 0x3C, 0x00, 0x3C}},
        {"mode 0, bit mask keeps latched bits", 0x00, 0x00, 0x00, 0x00, 0x0F, 0x00, {0xF0, 0xF0, 0xF0, 0xF0}},
        {"mode 0, rotated and XORed", 0x00, 0x00, 0x00, 0x18 | 4, 0xFF, 0x0F, {0x00, 0x00, 0x00, 0x00}},
        {"mode 0, AND with latches", 0x00, 0x00, 0x00, 0x08, 0xFF, 0x3C, {0x30, 0x30, 0x30, 0x30}},
        {"mode 2, colour 1001b", 0x02, 0x00, 0x00, 0x00, 0x81, 0x09, {0xF1, 0x70, 0x70, 0xF1}},
        {"mode 3, data masks the set/reset colour", 0x03, 0x00, 0x06, 0x00, 0xFF, 0x0F, {0xF0, 0xFF, 0xFF, 0xF0}},
    };
    planar_window();
    for (const Case& c : cases) {
        gc(0x05, 0x00);
        gc(0x01, 0x00);
        gc(0x03, 0x00);
        gc(0x08, 0xFF);
        memory.write8(0xA0200, 0xF0);
        memory.read8(0xA0200);
        gc(0x05, c.mode);
        gc(0x01, c.enable_sr);
        gc(0x00, c.set_reset);
        gc(0x03, c.rotate);
        gc(0x08, c.bit_mask);
        memory.write8(0xA0200, c.data);
        for (int p = 0; p < 4; ++p) EXPECT_EQ(video.plane_byte(p, 0x200), c.expected[p]) << c.what << ", plane " << p;
    }
}

TEST_F(VideoTest, ColourCompareReadsWhereTheDotsHaveTheColour)
{
    planar_window();
    gc(0x05, 0x02);
    memory.write8(0xA0300, 0x05); // all dots colour 5
    gc(0x08, 0x0F);
    memory.read8(0xA0300);
    memory.write8(0xA0300, 0x0A); // the right four dots colour 10
    gc(0x05, 0x08);               // read mode 1
    gc(0x02, 0x05);
    gc(0x07, 0x0F);
    EXPECT_EQ(memory.read8(0xA0300), 0xF0);
    gc(0x07, 0x00);
    EXPECT_EQ(memory.read8(0xA0300), 0xFF) << "planes nobody cares about always match";
}

TEST_F(VideoTest, ChainFourBytesMoveWithTheWindowOffsetRegisters)
{
    gc(0x06, 0x05);
    seq(0x04, 0x0E);
    seq(0x02, 0x0F);
    memory.write8(0xA0005, 0x42);
    EXPECT_EQ(video.linear_byte(5), 0x42);
    EXPECT_EQ(video.plane_byte(1, 1), 0x42) << "the low address bits choose the plane";

    gc(0x09, 0x10); // locked: ignored
    EXPECT_EQ(video.window_offset(), 0u);
    gc(0x0F, Video::kUnlockValue);
    gc(0x09, 0x10);
    EXPECT_EQ(video.window_offset(), 0x10000u) << "09h counts in 4 KB";
    memory.write8(0xA0005, 0x43);
    EXPECT_EQ(video.linear_byte(0x10005), 0x43);

    video.out8(0x3D6, 0x10);
    video.out8(0x3D7, 0x20);
    EXPECT_EQ(video.window_offset(), 0x20000u);
    video.out8(0x3D6, 0x0E);
    video.out8(0x3D7, 0x03);
    EXPECT_EQ(video.window_offset(), 0x30000u) << "0Eh counts in 64 KB";
    EXPECT_EQ(memory.read8(0xA0005), 0x00);
    memory.write8(0xAFFFF, 0x99);
    EXPECT_EQ(video.linear_byte(0x3FFFF), 0x99);
}

TEST_F(VideoTest, BitBlockEngineCopiesARectangleAndIsNeverBusy)
{
    for (std::uint32_t line = 0; line < 30; ++line)
        for (std::uint32_t x = 0; x < 30; ++x)
            video.set_linear_byte(0x3214 + line * 640 + x, static_cast<std::uint8_t>(line + x));
    video.out16(0x23C0, 0x0001);
    for (std::uint16_t w : {0xA000, 0xB000, 0x2214, 0x3003, 0x454E, 0x5043, 0x601E, 0x701E, 0x8280, 0xE0FF, 0x9300,
                            0x1000, 0x0900})
        video.out16(0x23C2, w);
    video.out16(0x23C0, 0x1001);
    EXPECT_EQ(video.in16(0x23C2) & 0x0800, 0) << "the idle poll ends at once";
    for (std::uint32_t line = 0; line < 30; ++line) {
        for (std::uint32_t x = 0; x < 30; ++x) {
            ASSERT_EQ(video.linear_byte(0x4354E + line * 640 + x), static_cast<std::uint8_t>(line + x))
                << "line " << line << ", dot " << x;
        }
    }
    EXPECT_EQ(video.linear_byte(0x4354E + 30), 0) << "nothing beyond the width";
}

TEST_F(VideoTest, ResetClearsTheAdapterAndClosesTheWindowAndAPowerCycleLosesTheMemory)
{
    planar_window();
    memory.write8(0xA0000, 0x12);
    video.out8(0x3C8, 0);
    video.out8(0x3C9, 0x3F);
    video.reset();
    EXPECT_FALSE(video.window_mapped());
    EXPECT_EQ(video.plane_byte(0, 0), 0x12) << "a reset keeps the memory";
    EXPECT_EQ(video.dac(0).red, 0);
    EXPECT_EQ(video.extended(Video::kExtOutputSelect), 0x02) << "the panel drives the LCD by default";

    planar_window();
    memory.write8(0xA0000, 0x34);
    video.power_cycle();
    EXPECT_FALSE(video.window_mapped());
    EXPECT_EQ(video.plane_byte(0, 0), 0);
    EXPECT_EQ(memory.read8(0xA0000), 0) << "the RAM under the window was lost with the power";
}

} // namespace
} // namespace machine

namespace machine {
namespace {

// The adapter on a profile of its own, its window in the planar or the chain-4 organisation.
struct FaultyVideo {
    explicit FaultyVideo(Profile p) : profile(std::move(p))
    {
        video.reset();
        video.out8(0x3C2, 0x01);
    }
    void gc(std::uint8_t index, std::uint8_t value) { video.out16(0x3CE, static_cast<std::uint16_t>(index | value << 8)); }
    void seq(std::uint8_t index, std::uint8_t value) { video.out16(0x3C4, static_cast<std::uint16_t>(index | value << 8)); }
    void planar(int plane)
    {
        gc(0x06, 0x05);
        gc(0x08, 0xFF);
        seq(0x02, static_cast<std::uint8_t>(1 << plane));
        gc(0x04, static_cast<std::uint8_t>(plane));
    }
    void chain4_bank(std::uint8_t bank)
    {
        gc(0x06, 0x05);
        seq(0x04, 0x0E);
        seq(0x02, 0x0F);
        video.out16(0x3D6, static_cast<std::uint16_t>(0x10 | (bank * 0x10) << 8));
    }
    std::uint8_t ext(std::uint8_t index)
    {
        video.out8(0x3D6, index);
        return video.in8(0x3D7);
    }

    Clock clock;
    Profile profile;
    Memory memory{Memory::Layout{}};
    Video video{clock, memory, profile};
};

Profile with(Fault f)
{
    Profile p;
    p.faults.push_back(f);
    return p;
}

TEST(VideoFaults, AStuckPlaneBitHoldsThroughTheWindowAndTheStoredBytes)
{
    FaultyVideo v(with(VideoPlaneStuckBitFault{.plane = 2, .address = 0x1234, .bit = 3, .value = 1}));
    for (int plane = 0; plane < 4; ++plane) {
        v.planar(plane);
        v.memory.write8(0xA1234, 0x00);
        EXPECT_EQ(v.memory.read8(0xA1234), plane == 2 ? 0x08 : 0x00) << "plane " << plane;
    }
    v.planar(2);
    v.memory.write8(0xA1235, 0x00);
    EXPECT_EQ(v.memory.read8(0xA1235), 0x00) << "only the one byte";
    v.video.clear_planes();
    EXPECT_EQ(v.video.plane_byte(2, 0x1234), 0x08) << "a cleared plane still shows the bit";
    v.video.set_plane_byte(2, 0x1234, 0xF7);
    EXPECT_EQ(v.video.plane_byte(2, 0x1234), 0xFF) << "the BIOS's own drawing sees it too";

    FaultyVideo low(with(VideoPlaneStuckBitFault{.plane = 0, .address = 0, .bit = 7, .value = 0}));
    low.planar(0);
    low.memory.write8(0xA0000, 0xFF);
    EXPECT_EQ(low.memory.read8(0xA0000), 0x7F);
}

TEST(VideoFaults, AStuckBankBitIsTheByteOfThatBankInTheChainFourWindow)
{
    FaultyVideo v(with(VideoBankStuckBitFault{.bank = 5, .address = 0x0102, .bit = 0, .value = 0}));
    v.chain4_bank(5);
    v.memory.write8(0xA0102, 0xFF);
    EXPECT_EQ(v.memory.read8(0xA0102), 0xFE);
    v.memory.write8(0xA0103, 0xFF);
    EXPECT_EQ(v.memory.read8(0xA0103), 0xFF);
    v.chain4_bank(4);
    v.memory.write8(0xA0102, 0xFF);
    EXPECT_EQ(v.memory.read8(0xA0102), 0xFF) << "another bank, the same offset";
    EXPECT_EQ(v.video.linear_byte(5 * 0x10000 + 0x102), 0xFE);
}

TEST(VideoFaults, AStuckDacBitShowsInTheReadBack)
{
    FaultyVideo v(with(VideoDacStuckBitFault{.entry = 7, .component = 1, .bit = 0, .value = 1}));
    v.video.out8(0x3C8, 0);
    for (int i = 0; i < 256 * 3; ++i) v.video.out8(0x3C9, 0x2A);
    v.video.out8(0x3C7, 6);
    const std::uint8_t expected[] = {0x2A, 0x2A, 0x2A, 0x2A, 0x2B, 0x2A, 0x2A, 0x2A, 0x2A};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(v.video.in8(0x3C9), expected[i]) << "component " << i;
    EXPECT_EQ(v.video.dac(7).green, 0x2B) << "the colour shown has it as well";
    v.video.reset();
    EXPECT_EQ(v.video.dac(7).green, 0x01) << "and the black DAC of a reset";
}

// Extended register 04h tells the small memory, and the linear memory wraps at the memory's end.
TEST(VideoFaults, MemorySizeShowsInExtendedRegister04AndBoundsTheLinearMemory)
{
    struct Case {
        std::uint16_t kb;
        std::uint8_t register_04;
    };
    for (const Case c : {Case{512, 0x01}, Case{1024, 0x00}, Case{2048, 0x00}}) {
        Profile p;
        p.video.memory_kb = c.kb;
        FaultyVideo v(p);
        EXPECT_EQ(v.ext(Video::kExtMemoryConfig), c.register_04) << c.kb;
        v.video.out16(0x3D6, 0xFE04);
        EXPECT_EQ(v.ext(Video::kExtMemoryConfig), c.register_04) << "read only, " << c.kb;
        EXPECT_EQ(v.video.plane_size(), c.kb * 256u);
        v.video.set_linear_byte(c.kb * 1024u + 9, 0x5C);
        EXPECT_EQ(v.video.linear_byte(9), 0x5C) << "wraps, " << c.kb;
    }
}

} // namespace
} // namespace machine
