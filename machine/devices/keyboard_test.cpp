#include "machine/devices/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/devices/key_words.h"

namespace machine {
namespace {

std::vector<std::uint8_t> drain(Keyboard& k)
{
    std::vector<std::uint8_t> out;
    while (k.has_output()) out.push_back(k.take().value);
    return out;
}

using Bytes = std::vector<std::uint8_t>;

TEST(Keyboard, HostWordsBecomeTheirKeysScanCodes)
{
    struct Case {
        const char* what;
        std::uint16_t word;
        Bytes bytes;
    };
    const Case cases[] = {
        {"Enter", keys::kEnter, {0x1C, 0x9C}},
        {"Esc", keys::kEsc, {0x01, 0x81}},
        {"Up (keypad, Num Lock off)", keys::kUp, {0x48, 0xC8}},
        {"Shift+R", 0x1352, {0x2A, 0x13, 0x93, 0xAA}},
        {"Ctrl+C", keys::kCtrlC, {0x1D, 0x2E, 0xAE, 0x9D}},
        {"Alt+V", keys::kAltV, {0x38, 0x2F, 0xAF, 0xB8}},
        {"F1", keys::function_key(1), {0x3B, 0xBB}},
        {"F10", keys::function_key(10), {0x44, 0xC4}},
        {"F11", keys::function_key(11), {0x57, 0xD7}},
        {"grey Del", 0x53E0, {0xE0, 0x53, 0xE0, 0xD3}},
        {"keypad Enter", 0xE00D, {0xE0, 0x1C, 0xE0, 0x9C}},
        {"Ctrl+Break", keys::kCtrlBreak, {0x1D, 0xE0, 0x46, 0xE0, 0xC6, 0x9D}},
        {"SysReq", keys::kSysReq, {0x54, 0xD4}},
        {"Pause", keys::kPause, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}},
        {"Caps Lock", keys::kCapsLock, {0x3A, 0xBA}},
        {"a word no key gives", 0x8031, {0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Keyboard k{Profile::Keyboard{}};
        ASSERT_TRUE(k.ready_for_key());
        k.press(c.word);
        EXPECT_FALSE(k.ready_for_key());
        EXPECT_EQ(drain(k), c.bytes);
        EXPECT_TRUE(k.ready_for_key());
    }
}

TEST(Keyboard, OnlyTheMakeCodeCarriesTheHostsWord)
{
    Keyboard k{Profile::Keyboard{}};
    k.press(0x1352);
    std::vector<std::optional<std::uint16_t>> words;
    while (k.has_output()) words.push_back(k.take().host_word);
    EXPECT_EQ(words, (std::vector<std::optional<std::uint16_t>>{std::nullopt, 0x1352, std::nullopt, std::nullopt}));
    k.press(keys::kSysReq);
    EXPECT_FALSE(k.take().host_word) << "a host-only key means no word";
}

TEST(Keyboard, CommandsAndTheirAnswers)
{
    struct Case {
        const char* what;
        Bytes sent;
        Bytes answer;
        bool translating = true;
    };
    Profile::Keyboard profile;
    profile.scc_version = "V2.17";
    const Case cases[] = {
        {"echo", {0xEE}, {0xEE}},
        {"LEDs with their data", {0xED, 0x07}, {0xFA, 0xFA}},
        {"identify through the translation", {0xF2}, {0xFA, 0xAB, 0x41}},
        {"identify untranslated", {0xF2}, {0xFA, 0xAB, 0x83}, false},
        {"typematic", {0xF3, 0x20}, {0xFA, 0xFA}},
        {"scan-code set asked", {0xF0, 0x00}, {0xFA, 0xFA, 0x02}},
        {"reset", {0xFF}, {0xFA, 0xAA}},
        {"enable", {0xF4}, {0xFA}},
        {"scan controller version", {0xE7}, {0xFA, 'V', '2', '1', '7', 0x00}},
        {"the maker's indicator modes", {0xEB, 0xEC}, {0xFA, 0xFA}},
        {"set-3 key types", {0xFA}, {0xFA}},
        {"resend", {0xEE, 0xFE}, {0xEE, 0xEE}},
        {"unknown command", {0xE8}, {0xFE}},
        {"a command where data was due", {0xED, 0xEE}, {0xFA, 0xEE}},
        {"data with no command", {0x12}, {0xFE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Keyboard k{profile};
        Bytes got;
        for (std::uint8_t b : c.sent) {
            k.receive(b, c.translating);
            // A program reads each answer before it sends the next byte.
            const Bytes part = drain(k);
            got.insert(got.end(), part.begin(), part.end());
        }
        EXPECT_EQ(got, c.answer);
    }
}

TEST(Keyboard, LedsFollowTheirCommandAndResetClearsThem)
{
    Keyboard k{Profile::Keyboard{}};
    k.receive(0xED, true);
    k.receive(0x05, true);
    EXPECT_EQ(k.leds(), 0x05);
    k.receive(0xFF, true);
    EXPECT_EQ(k.leds(), 0x00);
}

TEST(Keyboard, AnswersGoAheadOfKeysAndEnableDropsThem)
{
    Keyboard k{Profile::Keyboard{}};
    k.press(keys::kEnter);
    k.receive(0xEE, true);
    k.receive(0xEE, true);
    EXPECT_EQ(drain(k), (Bytes{0xEE, 0xEE, 0x1C, 0x9C}));

    k.press(keys::kEnter);
    k.receive(0xF5, true);
    EXPECT_EQ(drain(k), (Bytes{0xFA})) << "disable empties the keyboard's buffer";
    EXPECT_FALSE(k.ready_for_key()) << "and stops it scanning";
    k.receive(0xF4, true);
    EXPECT_EQ(drain(k), (Bytes{0xFA}));
    EXPECT_TRUE(k.ready_for_key());
}

} // namespace
} // namespace machine
