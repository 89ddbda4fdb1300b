#include "machine/devices/scan_codes.h"

#include <gtest/gtest.h>

#include "machine/devices/key_words.h"

namespace machine::scan {
namespace {

// The words the programs compare keys with, and the key each one is.
TEST(ScanCodes, TheProgramsKeyWordsComeFromTheirKeys)
{
    struct Case {
        std::uint16_t word;
        Stroke stroke;
    };
    const Case cases[] = {
        {keys::kEnter, {0x1C, false, Layer::Plain}},  {keys::kEsc, {0x01, false, Layer::Plain}},
        {keys::kUp, {0x48, false, Layer::Plain}},     {keys::kDown, {0x50, false, Layer::Plain}},
        {keys::kLeft, {0x4B, false, Layer::Plain}},   {keys::kRight, {0x4D, false, Layer::Plain}},
        {0x1352, {0x13, false, Layer::Shift}},        {keys::kCtrlC, {0x2E, false, Layer::Ctrl}},
        {keys::kAltV, {0x2F, false, Layer::Alt}},     {keys::function_key(1), {0x3B, false, Layer::Plain}},
        {keys::function_key(10), {0x44, false, Layer::Plain}}, {keys::function_key(11), {0x57, false, Layer::Plain}},
        {keys::function_key(12), {0x58, false, Layer::Plain}}, {0x53E0, {0x53, true, Layer::Plain}},
        {0x51E0, {0x51, true, Layer::Plain}},         {0x52E0, {0x52, true, Layer::Plain}},
        {0x342E, {0x34, false, Layer::Plain}},        {0x0736, {0x07, false, Layer::Plain}},
        {0x0F00, {0x0F, false, Layer::Shift}},        {0x5400, {0x3B, false, Layer::Shift}},
        {0xE00D, {0x1C, true, Layer::Plain}},         {0x4838, {0x48, false, Layer::Shift}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.word);
        const auto s = stroke_for(c.word);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(*s, c.stroke);
        EXPECT_EQ(key_word(s->make, s->extended, s->layer), c.word);
    }
}

TEST(ScanCodes, WordsNoKeyGivesHaveNoStroke)
{
    for (std::uint16_t w : {0x0000, 0x8031, 0x00E9, 0x1E00 + 0x7F, 0x5400 + 0x41}) {
        SCOPED_TRACE(testing::Message() << std::hex << w);
        EXPECT_FALSE(stroke_for(w).has_value());
    }
}

TEST(ScanCodes, KeysWithoutAWordInALayerGiveNone)
{
    EXPECT_FALSE(key_word(0x02, false, Layer::Ctrl)); // Ctrl+1
    EXPECT_FALSE(key_word(kLeftShift, false, Layer::Plain));
    EXPECT_FALSE(key_word(kCapsLock, false, Layer::Shift));
    EXPECT_FALSE(key_word(0x02, true, Layer::Plain)); // no grey key sends E0h 02h
    EXPECT_FALSE(key_word(0x7F, false, Layer::Plain));
}

} // namespace
} // namespace machine::scan
