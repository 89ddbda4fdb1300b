#include "machine/bios/video_bios.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "machine/assembly/machine.h"
#include "machine/bios/data_area.h"
#include "machine/devices/video.h"

namespace machine {
namespace {

class VideoBiosTest : public ::testing::Test {
protected:
    explicit VideoBiosTest(const Profile& profile = {}) : m(profile) { m.post(); }

    Registers int10(Registers r)
    {
        m.interrupt(0x10, r);
        return r;
    }
    Registers call(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0)
    {
        Registers r;
        r.ax = ax;
        r.bx = bx;
        r.cx = cx;
        r.dx = dx;
        return int10(r);
    }
    void set_mode(std::uint8_t mode) { call(mode); }
    void locate(int row, int column, int page = 0)
    {
        call(0x0200, static_cast<std::uint16_t>(page << 8), 0, static_cast<std::uint16_t>(row << 8 | column));
    }
    void put(char c, std::uint8_t attribute, int count = 1, int page = 0)
    {
        call(static_cast<std::uint16_t>(0x0900 | static_cast<std::uint8_t>(c)),
             static_cast<std::uint16_t>(page << 8 | attribute), static_cast<std::uint16_t>(count));
    }
    void tty(char c) { call(static_cast<std::uint16_t>(0x0E00 | static_cast<std::uint8_t>(c)), 0x0007); }

    std::uint8_t bda(std::uint16_t offset) { return m.memory().peek(bda::kBase + offset); }
    std::uint16_t bda16(std::uint16_t offset)
    {
        return static_cast<std::uint16_t>(bda(offset) | bda(static_cast<std::uint16_t>(offset + 1)) << 8);
    }
    std::uint16_t cell(int row, int column, int columns = 80, std::uint32_t base = 0xB8000)
    {
        const std::uint32_t at = base + static_cast<std::uint32_t>((row * columns + column) * 2);
        return static_cast<std::uint16_t>(m.memory().peek(at) | m.memory().peek(at + 1) << 8);
    }
    std::uint16_t cursor_location()
    {
        return static_cast<std::uint16_t>(m.video().crtc(0x0E) << 8 | m.video().crtc(0x0F));
    }
    std::vector<std::uint8_t> video_data_area()
    {
        std::vector<std::uint8_t> v;
        for (std::uint16_t o = 0x49; o <= 0x66; ++o) v.push_back(bda(o));
        for (std::uint16_t o = 0x84; o <= 0x89; ++o) v.push_back(bda(o));
        return v;
    }
    // Fills the 80 x 25 page with a character per row ('A' + row) in attribute 10h + column % 16.
    void fill_rows()
    {
        for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < 80; ++column) {
                const std::uint32_t at = 0xB8000 + static_cast<std::uint32_t>((row * 80 + column) * 2);
                m.memory().poke(at, static_cast<std::uint8_t>('A' + row));
                m.memory().poke(at + 1, static_cast<std::uint8_t>(0x10 + column % 16));
            }
        }
    }

    Machine m;
};

// --- modes ---------------------------------------------------------------------------------------------------

TEST_F(VideoBiosTest, PowerOnLeavesEightyColumnColourText)
{
    EXPECT_EQ(bda(bda::kVideoMode), 0x03);
    EXPECT_EQ(bda16(bda::kEquipment) & 0x30, 0x20);
    EXPECT_EQ(bda16(bda::kCrtcBase), 0x3D4);
    EXPECT_EQ(cell(0, 0), 0x0720);
    EXPECT_EQ(cell(24, 79), 0x0720);
    EXPECT_FALSE(m.video().graphics_mode());
    EXPECT_FALSE(m.video().window_mapped());
}

TEST_F(VideoBiosTest, ModesSetTheirShapeInTheDataArea)
{
    struct Case {
        std::uint8_t mode;
        std::uint16_t columns, page_size;
        std::uint8_t rows_minus_one;
        std::uint16_t char_height, crtc;
        bool graphics;
    };
    const Case cases[] = {
        {0x01, 40, 0x0800, 24, 16, 0x3D4, false}, {0x03, 80, 0x1000, 24, 16, 0x3D4, false},
        {0x07, 80, 0x1000, 24, 16, 0x3B4, false}, {0x04, 40, 0x4000, 24, 8, 0x3D4, true},
        {0x10, 80, 0x8000, 24, 14, 0x3D4, true},  {0x12, 80, 0xA000, 29, 16, 0x3D4, true},
        {0x13, 40, 0xFA00, 24, 8, 0x3D4, true},   {0x74, 80, 0x8000, 24, 16, 0x3D4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        locate(5, 5);
        set_mode(c.mode);
        EXPECT_EQ(bda(bda::kVideoMode), c.mode);
        EXPECT_EQ(bda16(bda::kVideoColumns), c.columns);
        EXPECT_EQ(bda16(bda::kVideoPageSize), c.page_size);
        EXPECT_EQ(bda(bda::kVideoRowsMinusOne), c.rows_minus_one);
        EXPECT_EQ(bda16(bda::kCharacterHeight), c.char_height);
        EXPECT_EQ(bda16(bda::kCrtcBase), c.crtc);
        EXPECT_EQ(bda16(bda::kCursorPositions), 0) << "the cursor goes home";
        EXPECT_EQ(m.video().graphics_mode(), c.graphics);
        const Registers r = call(0x0F00);
        EXPECT_EQ(r.al, c.mode);
        EXPECT_EQ(r.ah, c.columns);
        EXPECT_EQ(r.bh, 0);
    }
}

TEST_F(VideoBiosTest, FortyColumnModeWrapsItsRowsAtForty)
{
    set_mode(0x01);
    locate(0, 38);
    for (char c : std::string("abc")) tty(c);
    EXPECT_EQ(cell(0, 38, 40) & 0xFF, 'a');
    EXPECT_EQ(cell(0, 39, 40) & 0xFF, 'b');
    EXPECT_EQ(cell(1, 0, 40) & 0xFF, 'c');
    EXPECT_EQ(bda16(bda::kCursorPositions), 0x0101);
    EXPECT_EQ(cursor_location(), 41);
}

TEST_F(VideoBiosTest, ModeSetWithBitSevenKeepsTheScreen)
{
    locate(3, 4);
    put('K', 0x4E);
    set_mode(0x83);
    EXPECT_EQ(cell(3, 4), 0x4E4B);
    EXPECT_EQ(call(0x0F00).al, 0x83) << "the mode number reads back with the keep bit";
    set_mode(0x03);
    EXPECT_EQ(cell(3, 4), 0x0720);
    EXPECT_EQ(call(0x0F00).al, 0x03);
}

TEST_F(VideoBiosTest, ModesTheBiosDoesNotSetChangeNothing)
{
    locate(7, 9);
    put('Z', 0x1F);
    const std::vector<std::uint8_t> before = video_data_area();
    const std::uint8_t misc = m.video().in8(0x3CC);
    for (std::uint8_t mode : {0x08, 0x09, 0x14, 0x2A, 0x7F, 0xFF}) {
        SCOPED_TRACE(mode);
        EXPECT_NO_THROW(set_mode(mode));
        EXPECT_EQ(video_data_area(), before);
        EXPECT_EQ(cell(7, 9), 0x1F5A);
        EXPECT_EQ(m.video().in8(0x3CC), misc);
    }
}

TEST_F(VideoBiosTest, MonochromeDisplayStartsInModeSeven)
{
    Profile p;
    p.video.monochrome = true;
    Machine mono(p);
    mono.post();
    RecordView b(mono.memory(), bda::kBase);
    EXPECT_EQ(b.byte(bda::kVideoMode), 0x07);
    EXPECT_EQ(b.word(bda::kEquipment) & 0x30, 0x30);
    EXPECT_EQ(b.word(bda::kCrtcBase), 0x3B4);
    EXPECT_EQ(mono.memory().peek(0xB0000), 0x20);
    EXPECT_EQ(mono.memory().peek(0xB0001), 0x07);
    EXPECT_EQ(mono.in8(0x3D5), 0xFF) << "the colour CRT controller address floats";
}

// --- cursor and pages ----------------------------------------------------------------------------------------

TEST_F(VideoBiosTest, EachPageKeepsItsCursorAndOnlyTheShownPageMovesTheHardwareCursor)
{
    for (int page = 0; page < 8; ++page) locate(page + 1, page * 3, page);
    for (int page = 0; page < 8; ++page) {
        const Registers r = call(0x0300, static_cast<std::uint16_t>(page << 8));
        EXPECT_EQ(r.dh, page + 1);
        EXPECT_EQ(r.dl, page * 3);
        EXPECT_EQ(r.cx, 0x0607) << "the cursor shape comes back too";
    }
    EXPECT_EQ(cursor_location(), 80) << "page 0's cursor: row 1, column 0";

    call(0x0503);
    EXPECT_EQ(bda(bda::kActivePage), 3);
    EXPECT_EQ(bda16(bda::kVideoPageOffset), 0x3000);
    EXPECT_EQ(m.video().crtc(0x0C) << 8 | m.video().crtc(0x0D), 0x1800) << "start address in words";
    EXPECT_EQ(cursor_location(), 0x1800 + 4 * 80 + 9);
    locate(0, 0, 2); // not the shown page
    EXPECT_EQ(cursor_location(), 0x1800 + 4 * 80 + 9);

    call(0x0508); // no such page
    EXPECT_EQ(bda(bda::kActivePage), 3);
    locate(9, 9, 8);
    EXPECT_EQ(call(0x0300, 0x0000).dx, 0x0100) << "a bad page number writes no cursor";
    EXPECT_EQ(call(0x0F00).bh, 3);
}

TEST_F(VideoBiosTest, CursorShapeIsScaledToTheTallCellUnlessHidden)
{
    call(0x0100, 0, 0x0607);
    EXPECT_EQ(bda16(bda::kCursorShape), 0x0607);
    EXPECT_EQ(m.video().crtc(0x0A), 12);
    EXPECT_EQ(m.video().crtc(0x0B), 15);
    call(0x0100, 0, 0x2000);
    EXPECT_EQ(m.video().crtc(0x0A) & 0x20, 0x20) << "cursor off";
    call(0x0100, 0, 0x0E0F);
    EXPECT_EQ(m.video().crtc(0x0A), 0x0E) << "lines of the tall cell are taken as they are";
    EXPECT_EQ(m.video().crtc(0x0B), 0x0F);
}

// --- characters ----------------------------------------------------------------------------------------------

TEST_F(VideoBiosTest, WriteCharacterRepeatsAcrossRowsAndStopsAtThePageEnd)
{
    locate(0, 78);
    put('x', 0x1E, 3);
    EXPECT_EQ(cell(0, 78), 0x1E78);
    EXPECT_EQ(cell(0, 79), 0x1E78);
    EXPECT_EQ(cell(1, 0), 0x1E78);
    EXPECT_EQ(cell(1, 1), 0x0720);
    EXPECT_EQ(call(0x0300).dx, 0x004E) << "the cursor stays";

    locate(24, 78);
    put('y', 0x70, 500);
    EXPECT_EQ(cell(24, 79), 0x7079);
    EXPECT_EQ(m.memory().peek(0xB8000 + 0x1000), 0x20) << "page 1 is not touched";

    locate(2, 0);
    put('q', 0x2F, 0);
    EXPECT_EQ(cell(2, 0), 0x0720) << "a count of 0 writes nothing";

    locate(0, 78);
    call(0x0A00 | 'z', 0x00FF, 2);
    EXPECT_EQ(cell(0, 78), 0x1E7A) << "AH=0Ah leaves the attribute";
    EXPECT_EQ(cell(0, 79), 0x1E7A);
}

TEST_F(VideoBiosTest, WriteCharacterOnAnotherPage)
{
    locate(1, 1, 2);
    put('p', 0x35, 1, 2);
    EXPECT_EQ(cell(1, 1, 80, 0xB8000 + 2 * 0x1000), 0x3570);
    EXPECT_EQ(cell(1, 1), 0x0720);
    locate(1, 1, 2);
    EXPECT_EQ(int10([] {
                  Registers r;
                  r.ah = 0x08;
                  r.bh = 2;
                  return r;
              }()).ax,
              0x3570);
}

TEST_F(VideoBiosTest, TeletypeActsOnControlCharacters)
{
    locate(3, 10);
    for (char c : std::string("ab\bc")) tty(c);
    EXPECT_EQ(cell(3, 10) & 0xFF, 'a');
    EXPECT_EQ(cell(3, 11) & 0xFF, 'c') << "backspace moves back without erasing";
    EXPECT_EQ(call(0x0300).dx, 0x030C);
    tty('\r');
    EXPECT_EQ(call(0x0300).dx, 0x0300);
    tty('\b');
    EXPECT_EQ(call(0x0300).dx, 0x0300) << "no further left than column 0";
    tty('\n');
    EXPECT_EQ(call(0x0300).dx, 0x0400);

    const Nanos before = m.clock().now();
    tty('\a');
    EXPECT_EQ(cell(4, 0), 0x0720) << "the bell writes nothing";
    EXPECT_EQ(call(0x0300).dx, 0x0400);
    EXPECT_GE(m.clock().now() - before, 200 * kMillisecond) << "the bell sounds for a while";
    EXPECT_EQ(m.in8(0x61) & 0x03, 0) << "the speaker is off again";

    locate(6, 0);
    put(' ', 0x4F, 1);
    tty('w');
    EXPECT_EQ(cell(6, 0), 0x4F77) << "teletype keeps the cell's attribute";
}

TEST_F(VideoBiosTest, TeletypeScrollsAtTheBottomRow)
{
    fill_rows();
    locate(24, 79);
    m.memory().poke(0xB8000 + (24 * 80 + 79) * 2 + 1, 0x5C);
    tty('!');
    EXPECT_EQ(call(0x0300).dx, 0x1800) << "the cursor wrapped to the start of the last row";
    EXPECT_EQ(cell(0, 0) & 0xFF, 'B') << "the screen moved up one row";
    EXPECT_EQ(cell(23, 79), 0x5C21);
    EXPECT_EQ(cell(24, 0), 0x5C20) << "the new row takes the attribute under the cursor";
    EXPECT_EQ(cell(24, 79), 0x5C20);
    tty('\n');
    EXPECT_EQ(cell(22, 79), 0x5C21);
    EXPECT_EQ(call(0x0300).dx, 0x1800);
}

TEST_F(VideoBiosTest, ScrollWindowsMoveOnlyTheirRectangle)
{
    struct Case {
        const char* what;
        std::uint16_t ax, bx, cx, dx;
        // The row whose character ends up at (row, column); '-' for a blank cell in the fill attribute.
        struct Probe {
            int row, column;
            char shows;
        } probes[5];
    };
    const Case cases[] = {
        {"up 2 in 5,10-9,20", 0x0602, 0x3100, 0x050A, 0x0914,
         {{5, 10, 'H'}, {7, 20, 'J'}, {8, 15, '-'}, {9, 20, '-'}, {5, 21, 'F'}}},
        {"down 1 in 5,10-9,20", 0x0701, 0x3100, 0x050A, 0x0914,
         {{5, 10, '-'}, {6, 10, 'F'}, {9, 20, 'I'}, {10, 10, 'K'}, {5, 9, 'F'}}},
        {"AL=0 clears", 0x0600, 0x3100, 0x0000, 0x0101,
         {{0, 0, '-'}, {1, 1, '-'}, {0, 2, 'A'}, {2, 0, 'C'}, {1, 2, 'B'}}},
        {"more lines than the window clears it", 0x0609, 0x3100, 0x0303, 0x0404,
         {{3, 3, '-'}, {4, 4, '-'}, {5, 3, 'F'}, {3, 5, 'D'}, {2, 3, 'C'}}},
        {"a window past the screen is cut to it", 0x0601, 0x3100, 0x1700, 0xFFFF,
         {{23, 79, 'Y'}, {24, 79, '-'}, {22, 79, 'W'}, {23, 0, 'Y'}, {24, 0, '-'}}},
        {"an empty window does nothing", 0x0601, 0x3100, 0x0A0A, 0x0909,
         {{10, 10, 'K'}, {9, 9, 'J'}, {11, 11, 'L'}, {0, 0, 'A'}, {24, 79, 'Y'}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fill_rows();
        call(c.ax, c.bx, c.cx, c.dx);
        for (const auto& p : c.probes) {
            const std::uint16_t w = cell(p.row, p.column);
            if (p.shows == '-') {
                EXPECT_EQ(w, 0x3120) << "at " << p.row << "," << p.column;
            } else {
                EXPECT_EQ(w & 0xFF, p.shows) << "at " << p.row << "," << p.column;
                EXPECT_EQ(w >> 8, 0x10 + p.column % 16) << "the attribute moves with its character";
            }
        }
    }
}

TEST_F(VideoBiosTest, WriteStringWithAndWithoutAttributesAndCursorUpdate)
{
    const std::uint32_t text = 0x5000;
    const std::string plain = "OK\r\nGO";
    for (std::size_t i = 0; i < plain.size(); ++i)
        m.memory().poke(text + static_cast<std::uint32_t>(i), static_cast<std::uint8_t>(plain[i]));
    Registers r;
    r.ax = 0x1301;
    r.bx = 0x0017;
    r.cx = static_cast<std::uint16_t>(plain.size());
    r.dx = 0x0A05;
    r.es = 0x0500;
    r.bp = 0x0000;
    int10(r);
    EXPECT_EQ(cell(10, 5), 0x174F);
    EXPECT_EQ(cell(10, 6), 0x174B);
    EXPECT_EQ(cell(11, 0), 0x1747);
    EXPECT_EQ(call(0x0300).dx, 0x0B02) << "AL bit 0 leaves the cursor behind the text";

    const std::uint8_t pairs[] = {'N', 0x07, 'R', 0x70};
    for (std::size_t i = 0; i < sizeof pairs; ++i) m.memory().poke(text + static_cast<std::uint32_t>(i), pairs[i]);
    locate(1, 1);
    r.ax = 0x1302;
    r.cx = 2;
    r.dx = 0x0300;
    int10(r);
    EXPECT_EQ(cell(3, 0), 0x074E);
    EXPECT_EQ(cell(3, 1), 0x7052);
    EXPECT_EQ(call(0x0300).dx, 0x0101) << "without bit 0 the cursor stays where it was";
}

// --- adapter settings ----------------------------------------------------------------------------------------

TEST_F(VideoBiosTest, FontLoadChangesTheTextRows)
{
    call(0x1112);
    EXPECT_EQ(bda(bda::kVideoRowsMinusOne), 49);
    EXPECT_EQ(bda16(bda::kCharacterHeight), 8);
    EXPECT_EQ(m.video().crtc(0x09) & 0x1F, 7);
    locate(49, 0);
    put('E', 0x07);
    EXPECT_EQ(cell(49, 0), 0x0745);
    call(0x1114);
    EXPECT_EQ(bda(bda::kVideoRowsMinusOne), 24);
    const Registers info = call(0x1130);
    EXPECT_EQ(info.cx, 16);
    EXPECT_EQ(info.dl, 24);
}

TEST_F(VideoBiosTest, ScanLineChoiceTakesEffectAtTheNextTextModeSet)
{
    EXPECT_EQ(call(0x1201, 0x0030).al, 0x12);
    EXPECT_EQ(bda16(bda::kCharacterHeight), 16) << "not before the mode set";
    set_mode(0x03);
    EXPECT_EQ(bda16(bda::kCharacterHeight), 14);
    EXPECT_EQ(m.video().displayed_lines(), 350);
    call(0x1200, 0x0030);
    set_mode(0x03);
    EXPECT_EQ(bda16(bda::kCharacterHeight), 8);
    EXPECT_EQ(bda(bda::kVideoRowsMinusOne), 24);
    EXPECT_EQ(call(0x1205, 0x0030).al, 0x00) << "no such choice";
}

TEST_F(VideoBiosTest, PaletteRegistersAndDacThroughTheBios)
{
    call(0x1000, 0x3F02);
    EXPECT_EQ(m.video().attribute(0x02), 0x3F);
    EXPECT_EQ(call(0x1007, 0x0002).bh, 0x3F);
    call(0x1001, 0x1400);
    EXPECT_EQ(call(0x1008).bh, 0x14);
    call(0x1010, 0x0041, 0x2211, 0x3300);
    const Registers dac = call(0x1015, 0x0041);
    EXPECT_EQ(dac.dh, 0x33);
    EXPECT_EQ(dac.ch, 0x22);
    EXPECT_EQ(dac.cl, 0x11);
    call(0x101B, 0x0041, 0x0001);
    const Video::DacEntry& grey = m.video().dac(0x41);
    EXPECT_EQ(grey.red, grey.green);
    EXPECT_EQ(grey.green, grey.blue);
}

TEST_F(VideoBiosTest, ColourSetsOfTheFourColourMode)
{
    set_mode(0x04);
    EXPECT_EQ(m.video().attribute(1), 0x3B) << "after the mode set: bright cyan, magenta, white";
    EXPECT_EQ(m.video().attribute(3), 0x3F);
    call(0x0B00, 0x0100);
    EXPECT_EQ(m.video().attribute(1), 0x3A) << "colour set 0: bright green, red, yellow";
    EXPECT_EQ(m.video().attribute(2), 0x3C);
    call(0x0B00, 0x0011);
    EXPECT_EQ(m.video().attribute(0), 0x01) << "the background colour";
    EXPECT_EQ(m.video().attribute(1), 0x3A);
    EXPECT_EQ(bda(bda::kCrtPalette), 0x11);
    call(0x0B00, 0x0000);
    EXPECT_EQ(m.video().attribute(0), 0x00);
    EXPECT_EQ(m.video().attribute(1), 0x02) << "without the brightness bit the dim colours";
}

// --- graphics ------------------------------------------------------------------------------------------------

TEST_F(VideoBiosTest, DotsOfMode12hLandInThePlanes)
{
    set_mode(0x12);
    EXPECT_TRUE(m.video().window_mapped());
    call(0x0C0A, 0x0000, 9, 3); // colour 1010b at x 9, y 3
    const std::uint32_t offset = 3 * 80 + 1;
    EXPECT_EQ(m.video().plane_byte(0, offset), 0x00);
    EXPECT_EQ(m.video().plane_byte(1, offset), 0x40);
    EXPECT_EQ(m.video().plane_byte(2, offset), 0x00);
    EXPECT_EQ(m.video().plane_byte(3, offset), 0x40);
    EXPECT_EQ(call(0x0D00, 0, 9, 3).al, 0x0A);
    call(0x0C83, 0x0000, 9, 3); // exclusive or with 0011b
    EXPECT_EQ(call(0x0D00, 0, 9, 3).al, 0x09);
    call(0x0C0F, 0x0000, 640, 0);
    call(0x0C0F, 0x0000, 0, 480);
    EXPECT_EQ(call(0x0D00, 0, 640, 0).al, 0x00) << "dots off the screen are not drawn";

    // The program reads the same dots through the window.
    m.out16(0x3CE, 0x0304); // read map 3
    EXPECT_EQ(m.read8(0xA000, static_cast<std::uint16_t>(offset)), 0x40);
}

TEST_F(VideoBiosTest, CharactersInGraphicsModesAreDrawnAndReadBack)
{
    set_mode(0x12);
    locate(29, 0);
    put('H', 0x0E, 2);
    const std::uint32_t first_line = 29 * 16 * 80;
    std::uint8_t drawn = 0;
    for (std::uint32_t line = 0; line < 16; ++line) drawn |= m.video().plane_byte(1, first_line + line * 80);
    EXPECT_NE(drawn, 0) << "the shape is in the planes of colour 0Eh";
    EXPECT_EQ(m.video().plane_byte(0, first_line), 0) << "and not in plane 0";
    EXPECT_EQ(call(0x0800).al, 'H');
    locate(29, 1);
    EXPECT_EQ(call(0x0800).al, 'H');

    locate(29, 79);
    call(0x0E00 | 'Q', 0x000F);
    EXPECT_EQ(call(0x0300).dx, 0x1D00) << "teletype wrapped and scrolled at row 29";
    locate(28, 0);
    EXPECT_EQ(call(0x0800).al, 'H') << "the row moved up";
    locate(28, 79);
    EXPECT_EQ(call(0x0800).al, 'Q');
}

TEST_F(VideoBiosTest, DotsOfTheInterleavedModesGoToTheirBanks)
{
    set_mode(0x04);
    call(0x0C03, 0, 1, 1); // odd line: second bank
    EXPECT_EQ(m.memory().peek(0xBA000), 0x30);
    set_mode(0x74);
    call(0x0C01, 0, 8, 3); // line 3 of 4 banks
    EXPECT_EQ(m.memory().peek(0xBE001), 0x80);
    EXPECT_EQ(call(0x0D00, 0, 8, 3).al, 0x01);
}

// --- the maker's functions and the adapter information -------------------------------------------------------

class VideoMakerTest : public VideoBiosTest {
protected:
    static Profile maker_profile()
    {
        Profile p;
        p.video.display_type = 2;
        p.video.switch_setting = 6;
        p.video.output = DisplayOutput::Crt;
        return p;
    }
    VideoMakerTest() : VideoBiosTest(maker_profile()) {}
};

TEST_F(VideoMakerTest, AnswersComeFromTheProfile)
{
    EXPECT_EQ(call(0x7000).al, 2);
    EXPECT_EQ(call(0x7200, 0, 0, 0).al, 2);
    const Registers info = call(0x1200, 0x0010);
    EXPECT_EQ(info.bh, 0) << "colour";
    EXPECT_EQ(info.cl, 6);
    EXPECT_EQ(call(0x1A00).bl, 0x08);
    EXPECT_EQ(call(0x1A00).al, 0x1A);
    const Registers out = call(0x5F50);
    EXPECT_EQ(out.al, 0x5F);
    EXPECT_EQ(out.ah, 0x00);
    EXPECT_EQ(out.dl, 0x08) << "the external CRT";
}

TEST_F(VideoMakerTest, OutputSelectionAndDisplayStateRoundTrip)
{
    EXPECT_EQ(call(0x5F51, 0x0001).ax, 0x005F);
    EXPECT_EQ(call(0x5F50).dl, 0x02);
    EXPECT_EQ(call(0x5F51, 0x0000).ax, 0x005F);
    EXPECT_EQ(call(0x5F50).dl, 0x0A);
    EXPECT_EQ(call(0x5F51, 0x0007).ah, 0x01) << "no such setting";
    EXPECT_EQ(call(0x5F50).dl, 0x0A);

    call(0x8203, 0x0002, 0, 0x1234);
    EXPECT_EQ(call(0x8203, 0x00FF).dx, 0x1234);
}

TEST_F(VideoMakerTest, CursorPaletteAndAttributeModeFunctions)
{
    locate(12, 34);
    EXPECT_EQ(call(0x7400).dx, 0x0C22);

    for (std::uint8_t i = 0; i < 16; ++i) m.memory().poke(0x6000 + i, static_cast<std::uint8_t>(0x20 + i));
    Registers w;
    w.ax = 0x7375;
    w.es = 0x0600;
    w.dx = 0x0000;
    int10(w);
    EXPECT_EQ(m.video().attribute(5), 0x25);
    Registers rd = w;
    rd.ax = 0x7275;
    rd.dx = 0x0010;
    int10(rd);
    EXPECT_EQ(m.memory().peek(0x6010 + 15), 0x2F);

    call(0x7104);
    EXPECT_EQ(m.video().crtc(0x12) & 0x0F, 0x04);
    call(0x7184);
    EXPECT_EQ(m.video().crtc(0x12) & 0x0F, 0x04);
}

TEST(VideoProfile, KeysAreCheckedAndNamed)
{
    Profile p;
    apply_profile_text(p, "[video]\nmonochrome = true\ndisplay_type = 0\nswitch_setting = 3\noutput = \"both\"\n",
                       "t.toml");
    EXPECT_TRUE(p.video.monochrome);
    EXPECT_EQ(p.video.display_type, 0);
    EXPECT_EQ(p.video.switch_setting, 3);
    EXPECT_EQ(p.video.output, DisplayOutput::Both);

    struct Bad {
        const char* text;
        const char* names;
    };
    const Bad bad[] = {
        {"[video]\ndisplay_type = 16\n", "video.display_type"},
        {"[video]\nswitch_setting = -1\n", "video.switch_setting"},
        {"[video]\noutput = \"tv\"\n", "video.output"},
        {"[video]\nmonochrome = 1\n", "video.monochrome"},
        {"[video]\nmonochrom = true\n", "video.monochrom"},
    };
    for (const Bad& b : bad) {
        Profile q;
        try {
            apply_profile_text(q, b.text, "t.toml");
            ADD_FAILURE() << "accepted: " << b.text;
        } catch (const ProfileError& e) {
            EXPECT_NE(std::string(e.what()).find(b.names), std::string::npos) << e.what();
            EXPECT_EQ(q, Profile{}) << "a bad file changes nothing";
        }
    }
}

} // namespace
} // namespace machine
