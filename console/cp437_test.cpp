#include "console/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace console {
namespace {

TEST(Cp437, GlyphsOfTheControlRangeTheLettersAndTheBoxes)
{
    const std::vector<std::pair<std::uint8_t, char32_t>> spots = {
        {0x00, U' '},      {0x01, U'\u263A'}, {0x02, U'\u263B'}, {0x03, U'\u2665'}, {0x07, U'\u2022'},
        {0x0D, U'\u266A'}, {0x10, U'\u25BA'}, {0x18, U'\u2191'}, {0x1B, U'\u2190'}, {0x1F, U'\u25BC'},
        {0x20, U' '},      {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'},
        {0x9E, U'\u20A7'}, {0xA8, U'\u00BF'}, {0xB0, U'\u2591'}, {0xB3, U'\u2502'}, {0xC4, U'\u2500'},
        {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xD9, U'\u2518'}, {0xDB, U'\u2588'}, {0xDF, U'\u2580'},
        {0xE0, U'\u03B1'}, {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'}, {0xF8, U'\u00B0'}, {0xFB, U'\u221A'},
        {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
    };
    for (const auto& [byte, glyph] : spots) EXPECT_EQ(cp437_glyph(byte), glyph) << "byte " << int(byte);
}

TEST(Cp437, EveryByteOtherThanNulHasAGlyphOfItsOwn)
{
    std::set<char32_t> seen;
    for (int b = 1; b < 256; ++b) {
        const char32_t g = cp437_glyph(static_cast<std::uint8_t>(b));
        EXPECT_TRUE(g >= 0x20) << "byte " << b << " maps to a control character";
        EXPECT_TRUE(seen.insert(g).second) << "byte " << b << " repeats a glyph";
    }
}

TEST(Cp437, Utf8OfOneTwoAndThreeByteGlyphs)
{
    EXPECT_EQ(cp437_to_utf8("A\x81\xC9\x01"), "A\xC3\xBC\xE2\x95\x94\xE2\x98\xBA");
    EXPECT_EQ(cp437_to_utf8(std::string_view("\0", 1)), " ");
}

TEST(Cp437, Utf8BackToTheBytesThatShowIt)
{
    EXPECT_EQ(utf8_to_cp437("A \xE2\x95\x94\xC3\xBC\xE2\x98\xBA"), "A \xC9\x81\x01");
    EXPECT_EQ(utf8_to_cp437("\xC2\xA0"), "\xFF");
    for (int b = 1; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(utf8_to_cp437(cp437_to_utf8(one)), one) << b;
    }
    EXPECT_FALSE(utf8_to_cp437("\xE2\x82\xAC")) << "the euro sign came after the code page";
    EXPECT_FALSE(utf8_to_cp437("\xC3")) << "a cut sequence";
    EXPECT_FALSE(utf8_to_cp437("\x80"));
}

} // namespace
} // namespace console
