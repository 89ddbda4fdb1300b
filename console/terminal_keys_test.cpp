/*
 * Feeds curses key codes and plain character codes to `decode_terminal_key` and compares the PC
 * key word and the host action it gives back. The function-key flag tells curses codes from
 * characters. A separate test covers `alt_key_after_esc`, which judges the character that follows
 * an Esc.
 */
#include "console/terminal_keys.h"

// curses.h reads this macro while it is being included, so the definition must stand above the
// include.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <gtest/gtest.h>

#include "machine/devices/key_words.h"

namespace console {
namespace {

namespace k = machine::keys;

TEST(TerminalKeys, TerminalInputBecomesThePcKeyWord)
{
    struct Case {
        std::uint32_t input;
        bool function_key;
        std::uint16_t word;
    };
    // A word holds the scan code in its high byte and the character in its low byte: 'R' and 'r'
    // share scan 13h and differ as 52h and 72h. Curses numbers shifted function keys in blocks of
    // twelve, so F13 is Shift-F1 (5400h), F25 Ctrl-F1 (5E00h) and F49 Alt-F1 (6800h). A character
    // with bit 7 set is Alt with the rest: F6h is 76h, 'v'.
    const std::vector<Case> cases = {
        {KEY_UP, true, k::kUp},          {KEY_DOWN, true, k::kDown},      {KEY_LEFT, true, k::kLeft},
        {KEY_RIGHT, true, k::kRight},    {KEY_F(1), true, 0x3B00},        {KEY_F(10), true, 0x4400},
        {KEY_F(11), true, 0x8500},       {KEY_F(12), true, 0x8600},       {KEY_F(13), true, 0x5400},
        {KEY_F(24), true, 0x8800},       {KEY_F(25), true, 0x5E00},       {KEY_F(49), true, 0x6800},
        {KEY_HOME, true, 0x4700},        {KEY_NPAGE, true, 0x5100},       {KEY_DC, true, 0x5300},
        {KEY_BTAB, true, 0x0F00},        {KEY_BACKSPACE, true, k::kBackspace},
        {KEY_ENTER, true, k::kEnter},    {'\r', false, k::kEnter},        {'\n', false, k::kEnter},
        {'\t', false, k::kTab},          {0x7F, false, k::kBackspace},    {0x08, false, 0x2308},
        {0x1B, false, k::kEsc},          {0x03, false, k::kCtrlC},        {0x12, false, 0x1312},
        {0x13, false, 0x1F13},           {'R', false, 0x1352},            {'r', false, 0x1372},
        {' ', false, k::kSpace},         {'#', false, 0x0423},            {0x1C, false, k::kCtrlBreak},
        {0x1E, false, k::kSysReq},       {0xF6, false, k::kAltV},         {0xB1, false, 0x7800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const TerminalKey key = decode_terminal_key(c.input, c.function_key);
        // ASSERT ends the test here, because the next line dereferences the word.
        ASSERT_TRUE(key.word);
        EXPECT_EQ(*key.word, c.word);
        EXPECT_EQ(key.action, HostAction::None);
    }
}

TEST(TerminalKeys, HostKeysAndInputsThatAreNoPcKey)
{
    EXPECT_EQ(decode_terminal_key(0x1D, false).action, HostAction::Quit);
    EXPECT_EQ(decode_terminal_key(0x1F, false).action, HostAction::SavePicture);
    EXPECT_EQ(decode_terminal_key(0x00, false).action, HostAction::ChangeMedia);
    EXPECT_FALSE(decode_terminal_key(0x1D, false).word);
    // Codes above FFh must not be cut to a byte: 1E9h would become E9h, which reads as Alt-I.
    for (std::uint32_t none : {0x00u, 0x20ACu, 0x1E9u, 0xA0u})
        EXPECT_FALSE(decode_terminal_key(none, false).word) << none;
    EXPECT_FALSE(decode_terminal_key(KEY_MOUSE, true).word);
    // F40 falls in the block F37 to F48, between the Ctrl and the Alt keys.
    EXPECT_FALSE(decode_terminal_key(KEY_F(40), true).word);
}

TEST(TerminalKeys, EscThenALetterOrDigitIsAltWithIt)
{
    EXPECT_EQ(alt_key_after_esc('v'), k::kAltV);
    EXPECT_EQ(alt_key_after_esc('V'), k::kAltV);
    EXPECT_EQ(alt_key_after_esc('0'), 0x8100);
    // '[' after Esc opens a terminal's own key sequences, so it must not count as an Alt key.
    EXPECT_FALSE(alt_key_after_esc('['));
    EXPECT_FALSE(alt_key_after_esc(0x1B));
    EXPECT_FALSE(alt_key_after_esc(0x263A));
}

} // namespace
} // namespace console
