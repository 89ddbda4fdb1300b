/*
 * Checks the drawing helpers and the display blanking by running them in a model program and
 * reading back what they left in the text cells, the BIOS data area and the video planes. The
 * screen or the planes are first given a known content, so that both a missing write and a write
 * too far can be seen. The drawing cases share one table of lambdas and expected runs; the
 * blanking cases differ only in the variant and the machine's registers.
 */
#include "framework/screen/screen_helpers.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/program/program_testing.h"
#include "framework/screen/display_off.h"
#include "framework/screen/screen_testing.h"
#include "machine/devices/video.h"

namespace framework::screen {
namespace {

using testing::kFillAttribute;

// One expected run: its start cell, its characters and the one attribute that all its cells must
// have.
struct Cells {
    int row;
    int column;
    std::string text;
    std::uint8_t attribute;
};

// The near routines, each with the cells it must leave: a run is followed by a cell still holding the fill.
TEST(ScreenHelpers, DrawingRoutines)
{
    const ModelData model = framework::testing::reference_model();
    // Kept apart as a string of its own because the glyph's top and bottom lines, 3Ch, both show
    // these four blocks.
    const std::string o = "\xDB\xDB\xDB\xDB";
    // Each lambda gets a free image offset to place its data at. A run with `kFillAttribute`
    // states that the routine left the attributes alone.
    const struct {
        const char* what;
        std::function<void(ModelProgram&, std::uint16_t scratch)> draw;
        std::vector<Cells> runs;
    } cases[] = {
        {"a big glyph: full blocks for set bits, blanks for clear ones",
         [](ModelProgram& p, std::uint16_t at) {
             // Row 8, column 10, then eight bitmap lines. 3Ch sets the middle four cells, 42h the
             // second and seventh, 81h the two outer ones. The eighth line lands on row 15, so row
             // 16 must still show the fill.
             p.image().set_text(at, std::string("\x08\x0A\x3C\x42\x81\x81\x81\x81\x42\x3C", 10));
             draw_big_glyph(p, at);
         },
         {{8, 10, "  " + o + "  ", 0x07}, {9, 10, " \xDB    \xDB ", 0x07}, {10, 10, "\xDB      \xDB", 0x07},
          {15, 10, "  " + o + "  ", 0x07}, {16, 10, "........", kFillAttribute}}},
        {"a character with an attribute, count times",
         [](ModelProgram& p, std::uint16_t) { put_char_attr_at(p, 2, 5, 'X', 0x4F, 3); },
         {{2, 5, "XXX", 0x4F}}},
        {"a text into the cells, their attributes kept",
         [](ModelProgram& p, std::uint16_t at) {
             // Six characters are placed but four asked for, so the fill behind "d" shows that the
             // count ends the run and not the text.
             p.image().set_text(at, "abcdef");
             put_text_at(p, at, 4, 3, 7, 0);
         },
         {{3, 7, "abcd", kFillAttribute}}},
        {"bytes to hex text",
         [](ModelProgram& p, std::uint16_t at) {
             // The four digits go 10h behind the source and are then put on the screen, which lets
             // this case use the same cell check as the others. 0Fh shows that a leading zero is
             // kept.
             p.image().set_text(at, "\x5A\x0F");
             bytes_to_hex(p, at, 2, static_cast<std::uint16_t>(at + 0x10));
             put_text_at(p, static_cast<std::uint16_t>(at + 0x10), 4, 4, 0, 0);
         },
         {{4, 0, "5A0F", kFillAttribute}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::run_to_end(model, [&](ModelProgram& p) {
            testing::fill_screen(p);
            c.draw(p, testing::scratch(p));
            const machine::TextScreen screen = testing::screen(p);
            for (const Cells& run : c.runs) {
                // Reads one cell more than the run, so a single comparison covers the text and the
                // untouched cell behind it.
                EXPECT_EQ(testing::screen_text(p, run.row, run.column, run.text.size() + 1), run.text + ".")
                    << "row " << run.row;
                for (std::size_t i = 0; i < run.text.size(); ++i)
                    EXPECT_EQ(screen.attribute(run.row, run.column + static_cast<int>(i)), run.attribute);
            }
        });
    }
}

TEST(ScreenHelpers, VideoModeWithTheCursorHidden)
{
    const ModelData model = framework::testing::reference_model();
    testing::run_to_end(model, [](ModelProgram& p) {
        set_video_mode_hide_cursor(p, 0x01);
        // Mode and cursor shape are read where the video BIOS records them; the shape word holds
        // the start line in its high byte, so 2000h is the hidden cursor.
        const machine::RecordView bda = p.machine().view(machine::bda::kSegment, 0);
        EXPECT_EQ(bda.byte(machine::bda::kVideoMode), 0x01);
        EXPECT_EQ(bda.word(machine::bda::kCursorShape), 0x2000);
    });
}

// Mode 12h with its whole page filled: white, or black where the program's form reads the board so.
TEST(ScreenHelpers, DisplayBlanking)
{
    // The two E1h cases give DAh the value that goes with the opposite fill in the
    // `ByModelVariant` rows, so reading the wrong register would fail. FEh has every bit but bit 0
    // set, which shows that the other bits do not count.
    const struct {
        const char* what;
        DisplayBlanking form;
        std::uint8_t register_da;
        std::uint8_t register_e1;
        std::uint8_t fill;
    } cases[] = {
        {"model variant 1: white", DisplayBlanking::ByModelVariant, 0x01, 0x00, 0xFF},
        {"model variant 0: black", DisplayBlanking::ByModelVariant, 0x00, 0x01, 0x00},
        {"white always", DisplayBlanking::White, 0x00, 0x01, 0xFF},
        {"register E1h bit 0 set: black", DisplayBlanking::BlackByRegisterE1, 0x01, 0x01, 0x00},
        {"register E1h bit 0 clear: white", DisplayBlanking::BlackByRegisterE1, 0x00, 0xFE, 0xFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModelData model = framework::testing::reference_model();
        model.variants.display_blanking = c.form;
        machine::Profile machine = framework::testing::reference_machine();
        // The register values belong to the machine's profile, so they are set before the program
        // starts on it.
        machine.system_registers.values[0xDA] = c.register_da;
        machine.system_registers.values[0xE1] = c.register_e1;
        testing::run_to_end(model, [&](ModelProgram& p) {
            // Something on every plane first, so a fill of 0 shows too.
            machine::Registers mode;
            // AX=0012h sets mode 12h. It has to come before the planes are marked, since a mode
            // set clears them.
            mode.ax = 0x0012;
            p.interrupt(0x10, mode);
            machine::Video& v = p.machine().video();
            for (int plane = 0; plane < 4; ++plane) v.set_plane_byte(plane, 0x9FFF, 0x5A);
            blank_display_by_variant(p);
            EXPECT_EQ(p.machine().view(machine::bda::kSegment, machine::bda::kVideoMode).byte(0), 0x12);
            for (int plane = 0; plane < 4; ++plane) {
                // The first and the last byte of the A000h long page are looked at in every plane.
                // The last one lies beyond the 80 x 480 = 38400 bytes that are visible, so filling
                // only the picture would not be enough.
                EXPECT_EQ(v.plane_byte(plane, 0), c.fill) << "plane " << plane;
                EXPECT_EQ(v.plane_byte(plane, 0x9FFF), c.fill) << "plane " << plane << ", the last byte";
            }
        }, machine);
    }
}

// The maker's modes take the whole 64 KB window white.
TEST(ScreenHelpers, DisplayBlankingInTheMakersModes)
{
    // These forms are tested apart from the others because their fill reaches FFFFh, the end of
    // the window, and not just 9FFFh.
    for (const auto form : {DisplayBlanking::WhiteInMode70, DisplayBlanking::WhiteInMode6A}) {
        ModelData model = framework::testing::reference_model();
        model.variants.display_blanking = form;
        testing::run_to_end(model, [&](ModelProgram& p) {
            machine::Registers mode;
            mode.ax = 0x0012;
            p.interrupt(0x10, mode);
            machine::Video& v = p.machine().video();
            // 5Ah is neither the white fill nor a cleared byte, so leaving this byte alone cannot
            // pass for the expected result.
            for (int plane = 0; plane < 4; ++plane) v.set_plane_byte(plane, 0xFFFF, 0x5A);
            blank_display_by_variant(p);
            for (int plane = 0; plane < 4; ++plane) {
                // Offset 0 and offset FFFFh together show that the fill starts at the window's
                // beginning and runs to its very end, in each of the four planes.
                EXPECT_EQ(v.plane_byte(plane, 0), 0xFF) << "plane " << plane;
                EXPECT_EQ(v.plane_byte(plane, 0xFFFF), 0xFF) << "plane " << plane << ", the window's last byte";
            }
        });
    }
}

} // namespace
} // namespace framework::screen
