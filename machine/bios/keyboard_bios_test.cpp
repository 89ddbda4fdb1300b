#include "machine/bios/keyboard_bios.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "machine/assembly/machine.h"
#include "machine/bios/data_area.h"
#include "machine/devices/key_words.h"
#include "machine/devices/pit.h"
#include "testkit/session.h"

namespace machine {
namespace {

using Words = std::vector<std::uint16_t>;

Registers int16(Machine& m, std::uint8_t ah, std::uint16_t cx = 0)
{
    Registers r;
    r.ah = ah;
    r.cx = cx;
    m.interrupt(0x16, r);
    return r;
}

// Every word waiting in the buffer, taken with the extended services.
Words drain(Machine& m)
{
    Words out;
    while (!int16(m, 0x11).zf()) out.push_back(int16(m, 0x10).ax);
    return out;
}

// Bytes put into the controller's output buffer as if the keyboard had sent them (command D2h), each taken by
// INT 09h before the next: the BIOS's own reading of the keys, with no host word riding along.
void inject(Machine& m, std::initializer_list<std::uint8_t> bytes)
{
    for (std::uint8_t b : bytes) {
        m.out8(0x64, 0xD2);
        m.out8(0x60, b);
    }
}

std::uint8_t bda_byte(testkit::Session& s, std::uint16_t off) { return s.peek(bda::kSegment, off); }

// A program that reads keys with `function` for as long as it runs.
testkit::Session reader(Words& got, std::uint8_t function, const Profile& p = Profile{})
{
    return testkit::Session(p, [&got, function](Machine& m) {
        for (;;) got.push_back(int16(m, function).ax);
        return 0;
    });
}

TEST(KeyboardBios, HostKeysReachTheProgramAsTheirWords)
{
    // The menus' keys, the function keys, and the PCB key lists of the keyboard test.
    const Words words = {
        keys::kEnter, keys::kEsc, keys::kUp, keys::kDown, keys::kLeft, keys::kRight, 0x1352, keys::kCtrlC,
        keys::kAltV, keys::function_key(1), keys::function_key(2), keys::function_key(3), keys::function_key(4),
        keys::function_key(5), keys::function_key(6), keys::function_key(7), keys::function_key(8),
        keys::function_key(9), keys::function_key(10), keys::function_key(11), keys::function_key(12), 0x0736,
        0x0635, 0x2064, 0x53E0, 0x342E, 0x326D, 0x2166, 0x51E0, 0x1E61, 0x1F73, 0x2267, 0x256B, 0x0433, 0x1675,
        0x273B, 0x52E0, 0x1372, 0x246A, 0x352F, 0x0F00, 0x5400, 0xE00D,
    };
    Words got;
    testkit::Session s = reader(got, 0x10);
    EXPECT_EQ(s.run_until_idle(), RunStop::Idle);
    for (std::uint16_t w : words) s.press(w);
    EXPECT_EQ(s.run_until_idle(), RunStop::Idle);
    EXPECT_EQ(got, words);
    EXPECT_EQ(bda_byte(s, bda::kKeyboardFlags1), 0x80) << "no shift key left down; Ins pressed once";
}

TEST(KeyboardBios, StandardReadsGiveThe84KeyWords)
{
    Words got;
    testkit::Session s = reader(got, 0x00);
    s.run_until_idle();
    for (std::uint16_t w : Words{0x53E0, 0xE00D, keys::function_key(11), 0xE02F, 0x8DE0, keys::kEnter}) s.press(w);
    s.run_until_idle();
    EXPECT_EQ(got, (Words{0x5300, 0x1C0D, 0x352F, 0x1C0D})) << "F11 and Ctrl+grey Up are dropped";
}

TEST(KeyboardBios, TheBiosReadsTheKeysItself)
{
    struct Case {
        const char* what;
        std::initializer_list<std::uint8_t> bytes;
        Words words;
        std::uint8_t flags; // 40:17h afterwards
    };
    const Case cases[] = {
        {"Shift+r", {0x2A, 0x13, 0x93, 0xAA}, {0x1352}, 0x00},
        {"right Shift held", {0x36, 0x13}, {0x1352}, 0x01},
        {"Caps Lock, then r", {0x3A, 0xBA, 0x13, 0x93}, {0x1352}, 0x40},
        {"Caps Lock, then Shift+r", {0x3A, 0xBA, 0x2A, 0x13, 0x93, 0xAA}, {0x1372}, 0x40},
        {"Caps Lock held repeats without toggling", {0x3A, 0x3A, 0xBA}, {}, 0x40},
        {"Caps Lock twice", {0x3A, 0xBA, 0x3A, 0xBA}, {}, 0x00},
        {"Caps Lock leaves digits", {0x3A, 0xBA, 0x02, 0x82}, {0x0231}, 0x40},
        {"Num Lock, keypad 8", {0x45, 0xC5, 0x48, 0xC8}, {0x4838}, 0x20},
        {"Num Lock leaves the grey Up", {0x45, 0xC5, 0xE0, 0x48, 0xE0, 0xC8}, {0x48E0}, 0x20},
        {"Ctrl+C", {0x1D, 0x2E, 0xAE, 0x9D}, {0x2E03}, 0x00},
        {"right Ctrl+C", {0xE0, 0x1D, 0x2E, 0xAE, 0xE0, 0x9D}, {0x2E03}, 0x00},
        {"Ctrl+1 gives nothing", {0x1D, 0x02, 0x82, 0x9D}, {}, 0x00},
        {"Alt+V", {0x38, 0x2F, 0xAF, 0xB8}, {0x2F00}, 0x00},
        {"Alt+keypad 6 5", {0x38, 0x4D, 0xCD, 0x4C, 0xCC, 0xB8}, {0x0041}, 0x00},
        {"Alt held", {0x38}, {}, 0x08},
        {"the keyboard's own shift round a grey key", {0xE0, 0x2A, 0xE0, 0x53, 0xE0, 0xD3, 0xE0, 0xAA}, {0x53E0}, 0x00},
        {"Insert toggles Ins Lock", {0x52, 0xD2}, {0x5200}, 0x80},
        {"F12 with Shift", {0x2A, 0x58, 0xD8, 0xAA}, {0x8800}, 0x00},
        {"break codes alone", {0x9C, 0xAA, 0xB6}, {}, 0x00},
        {"the overrun code", {0xFF}, {}, 0x00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Words got;
        testkit::Session s([&](Machine& m) {
            inject(m, c.bytes);
            got = drain(m);
            return 0;
        });
        EXPECT_EQ(s.run_until_idle(), RunStop::Ended) << s.fault();
        EXPECT_EQ(got, c.words);
        EXPECT_EQ(bda_byte(s, bda::kKeyboardFlags1), c.flags);
    }
}

TEST(KeyboardBios, TheHostsWordArrivesWhateverTheKeysWouldGive)
{
    Words got;
    testkit::Session s = reader(got, 0x00);
    s.run_until_idle();
    s.press(keys::kCapsLock);
    s.press(0x1372); // 'r', which Shift+R would give with Caps Lock on
    s.press(0x8031); // as the serial line input stores characters
    s.press(0x00E9); // a character with no key
    s.run_until_idle();
    EXPECT_EQ(got, (Words{0x1372, 0x8031, 0x00E9}));
    EXPECT_EQ(bda_byte(s, bda::kKeyboardFlags1), 0x40) << "Caps Lock is on";
}

TEST(KeyboardBios, CtrlBreakEmptiesTheBufferAndCallsInt1B)
{
    int breaks = 0;
    Words got;
    testkit::Session s([&](Machine& m) {
        const CodeAddress handler{0x5000, 0x0000};
        m.code().map(handler, "break handler", [&](Registers&) { ++breaks; });
        m.set_vector(0x1B, handler);
        m.in8(0x61); // a poll point: the keys typed ahead start to arrive
        m.wait(100 * kMillisecond);
        got.push_back(int16(m, 0x00).ax);
        return 0;
    });
    s.type("ab");
    s.press(keys::kCtrlBreak);
    EXPECT_EQ(s.run_until_idle(), RunStop::Ended) << s.fault();
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(got, (Words{0x0000})) << "the keys typed before Break are gone";
    EXPECT_EQ(bda_byte(s, bda::kBreakFlag) & 0x80, 0x80);
    EXPECT_EQ(bda_byte(s, bda::kKeyboardFlags1) & 0x04, 0x00) << "Ctrl is up again";
}

TEST(KeyboardBios, SysReqPressAndReleaseReachInt15)
{
    Words calls;
    Words got;
    testkit::Session s([&](Machine& m) {
        // A hook in the programs' way: note the SysReq calls, then go on to the BIOS with the registers unchanged.
        const CodeAddress previous = m.vector(0x15);
        const CodeAddress hook{0x5000, 0x0000};
        m.code().map(hook, "sysreq hook", [&, previous](Registers& r) {
            if (r.ah == 0x85) calls.push_back(r.ax);
            m.call(previous, r, "previous INT 15H");
        });
        m.set_vector(0x15, hook);
        got.push_back(int16(m, 0x00).ax);
        return 0;
    });
    s.run_until_idle();
    s.press(keys::kSysReq);
    s.press(keys::kEnter);
    EXPECT_EQ(s.run_until_idle(), RunStop::Ended) << s.fault();
    EXPECT_EQ(calls, (Words{0x8500, 0x8501}));
    EXPECT_EQ(got, (Words{keys::kEnter})) << "SysReq puts no word in the buffer";
}

TEST(KeyboardBios, TheKeyboardInterceptCanTakeOrChangeAKey)
{
    Words got;
    testkit::Session s([&](Machine& m) {
        const CodeAddress previous = m.vector(0x15);
        const CodeAddress hook{0x5000, 0x0000};
        m.code().map(hook, "intercept", [&, previous](Registers& r) {
            if (r.ah == 0x4F && r.al == 0x1C) { // Enter's make: taken
                r.set_cf(false);
                return;
            }
            if (r.ah == 0x4F && r.al == 0x10) r.al = 0x1E; // q becomes a
            m.call(previous, r, "previous INT 15H");
        });
        m.set_vector(0x15, hook);
        for (;;) {
            got.push_back(int16(m, 0x00).ax);
            if (got.back() == keys::kEsc) return 0;
        }
    });
    s.run_until_idle();
    s.press(keys::kEnter);
    s.press(*keys::key_word_for_char('q'));
    s.press(keys::kEsc);
    EXPECT_EQ(s.run_until_idle(), RunStop::Ended) << s.fault();
    EXPECT_EQ(got, (Words{0x1E61, keys::kEsc}));
}

TEST(KeyboardBios, APollThatFindsNothingTwiceWithNothingBetweenIsAWait)
{
    struct Case {
        const char* what;
        std::function<void(Machine&)> between;
        bool waits;
    };
    const Case cases[] = {
        {"nothing", [](Machine&) {}, true},
        {"a look at a flag in memory", [](Machine& m) { m.read8(0x40, bda::kBreakFlag); }, true},
        {"the shift flags", [](Machine& m) { int16(m, 0x12); }, true},
        {"a port access", [](Machine& m) { m.in8(0x61); }, false},
        {"another service", [](Machine& m) { Registers r; m.interrupt(0x11, r); }, false},
        {"a counted delay", [](Machine& m) { m.busy_loop(100); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool polled_all = false;
        testkit::Session s([&](Machine& m) {
            for (int i = 0; i < 200; ++i) {
                int16(m, 0x01);
                c.between(m);
            }
            polled_all = true;
            int16(m, 0x00);
            return 0;
        });
        EXPECT_EQ(s.run_until_idle(), RunStop::Idle);
        EXPECT_EQ(polled_all, !c.waits) << "where the host got its first turn";
        s.press(keys::kEnter);
        EXPECT_EQ(s.run_until_idle(), RunStop::Ended);
    }
}

TEST(KeyboardBios, AFullBufferDropsKeysAndStaysWhole)
{
    Words first, second;
    testkit::Session s([&](Machine& m) {
        m.in8(0x61);
        m.wait(kSecond); // the program is busy while the operator types on
        first = drain(m);
        second.push_back(int16(m, 0x00).ax);
        return 0;
    });
    s.type("abcdefghijklmnopqrst");
    EXPECT_EQ(s.run_until_idle(), RunStop::Idle);
    ASSERT_EQ(first.size(), 15u) << "16 words of room, one always free";
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i] & 0xFF, 'a' + i);
    const std::uint16_t head = s.peek16(bda::kSegment, bda::kKeyBufferHead);
    EXPECT_EQ(head, s.peek16(bda::kSegment, bda::kKeyBufferTail));
    EXPECT_GE(head, bda::kKeyBuffer);
    EXPECT_LT(head, bda::kKeyBuffer + 32);
    s.type("z");
    EXPECT_EQ(s.run_until_idle(), RunStop::Ended);
    EXPECT_EQ(second, (Words{0x2C7A}));
}

TEST(KeyboardBios, PauseHoldsTheMachineUntilTheNextKey)
{
    long turns = 0;
    testkit::Session s([&](Machine& m) {
        for (;;) {
            ++turns;
            if (!int16(m, 0x01).zf()) return static_cast<int>(int16(m, 0x00).ax);
        }
    });
    s.run_until_idle();
    s.press(keys::kPause);
    EXPECT_EQ(s.run_until_idle(), RunStop::Idle);
    EXPECT_EQ(bda_byte(s, bda::kKeyboardFlags2) & 0x08, 0x08);
    const long paused_at = turns;
    const Nanos before = s.machine().clock().now();
    EXPECT_EQ(s.advance(kSecond), RunStop::Idle);
    EXPECT_EQ(turns, paused_at) << "the program stands still";
    EXPECT_GE(s.machine().clock().now(), before + kSecond) << "while time goes on";
    s.press(keys::kEnter);
    EXPECT_EQ(s.run_until_idle(), RunStop::Idle);
    EXPECT_EQ(bda_byte(s, bda::kKeyboardFlags2) & 0x08, 0x00);
    EXPECT_GT(turns, paused_at);
    s.press(keys::kEsc);
    EXPECT_EQ(s.run_until_idle(), RunStop::Ended);
    EXPECT_EQ(s.exit_code(), keys::kEsc) << "the key that ended the pause was used up by it";
}

TEST(KeyboardBios, ShiftFlagsOfBothServices)
{
    std::uint16_t extended = 0, standard = 0;
    testkit::Session s([&](Machine& m) {
        inject(m, {0xE0, 0x1D, 0x38, 0x54}); // right Ctrl, left Alt and SysReq held
        extended = int16(m, 0x12).ax;
        standard = int16(m, 0x02).al;
        return 0;
    });
    EXPECT_EQ(s.run_until_idle(), RunStop::Ended) << s.fault();
    EXPECT_EQ(extended, 0x860C);
    EXPECT_EQ(standard, 0x0C);
}

TEST(KeyboardBios, StoringAKeyWordFillsTheBufferToItsEnd)
{
    Words results, got;
    std::uint16_t standard = 0;
    testkit::Session s([&](Machine& m) {
        for (std::uint16_t i = 0; i < 16; ++i) results.push_back(int16(m, 0x05, 0x8030 + i).al);
        got = drain(m);
        int16(m, 0x05, keys::function_key(11));
        int16(m, 0x05, keys::kEnter);
        standard = int16(m, 0x00).ax;
        return 0;
    });
    EXPECT_EQ(s.run_until_idle(), RunStop::Ended) << s.fault();
    Words expected(15, 0x00);
    expected.push_back(0x01);
    EXPECT_EQ(results, expected);
    ASSERT_EQ(got.size(), 15u);
    EXPECT_EQ(got.front(), 0x8030);
    EXPECT_EQ(got.back(), 0x803E);
    EXPECT_EQ(standard, keys::kEnter) << "a standard read drops the F11 stored before it";
}

TEST(KeyboardBios, MakerFunctions)
{
    for (const bool double_byte : {false, true}) {
        SCOPED_TRACE(double_byte);
        Profile p;
        p.keyboard.double_byte = double_byte;
        std::uint16_t bx = 0xFFFF;
        std::uint16_t untouched = 0;
        testkit::Session s(p, [&](Machine& m) {
            Registers r;
            r.ah = 0xF6;
            r.bx = 0;
            m.interrupt(0x16, r);
            bx = r.bx;
            for (std::uint16_t ax : Words{0xF100, 0xF200, 0xE000}) {
                Registers q;
                q.ax = ax;
                m.interrupt(0x16, q);
                untouched += q.ax == ax;
            }
            Registers beep;
            beep.ax = 0xF000;
            beep.bx = 1;
            m.interrupt(0x16, beep);
            return 0;
        });
        EXPECT_EQ(s.run_until_idle(), RunStop::Ended) << s.fault();
        EXPECT_EQ(bx, double_byte ? 1 : 0);
        EXPECT_EQ(untouched, 3);
        const auto& tones = s.machine().pit().tones();
        ASSERT_EQ(tones.size(), 1u);
        EXPECT_NEAR(tones[0].hz, 2000, 10);
        EXPECT_NEAR(static_cast<double>(tones[0].length), static_cast<double>(KeyboardBios::kBeepLength),
                    static_cast<double>(10 * kMicrosecond));
    }
}

} // namespace
} // namespace machine
