#include "machine/dos/dos_console.h"

#include <gtest/gtest.h>

#include "machine/devices/key_words.h"
#include "machine/dos/dos_testing.h"
#include "testkit/session.h"

namespace machine::dos {
namespace {

using namespace machine::dos::testing;

std::uint8_t call(Machine& m, std::uint8_t ah, std::uint8_t dl = 0)
{
    return dos(m, [&](Registers& r) {
               r.ah = ah;
               r.dl = dl;
           }).al;
}

// A line read with AH=0Ah into a buffer of `max` in the program's scratch memory.
std::string read_line(Machine& m, std::uint16_t psp, std::uint8_t max)
{
    const auto seg = static_cast<std::uint16_t>(psp + kScratch);
    m.write8(seg, 0, max);
    dos(m, [&](Registers& r) {
        r.ah = 0x0A;
        r.ds = seg;
        r.dx = 0;
    });
    std::string line;
    for (std::uint8_t i = 0; i < m.read8(seg, 1); ++i) line.push_back(static_cast<char>(m.read8(seg, 2 + i)));
    EXPECT_EQ(m.read8(seg, static_cast<std::uint16_t>(2 + line.size())), 0x0D);
    return line;
}

TEST(DosConsole, KeysInCharactersOut)
{
    std::vector<std::uint8_t> read;
    std::string line;
    const ProgramRegistry programs = registry({program("KEYS", [&](Machine& m, Registers& entry) {
        const auto seg = static_cast<std::uint16_t>(entry.ds + kScratch);
        put_text(m, seg, 0x200, "A\tB$not this");
        dos(m, [&](Registers& r) {
            r.ah = 0x09;
            r.ds = seg;
            r.dx = 0x200;
        });
        call(m, 0x02, '!');
        read.push_back(call(m, 0x01)); // 'x', echoed
        read.push_back(call(m, 0x08)); // F1: 00h, then its scan code
        read.push_back(call(m, 0x08));
        read.push_back(call(m, 0x07)); // Ctrl+C is a plain key here
        read.push_back(call(m, 0x06, 0xFF)); // nothing waits: 00h
        read.push_back(call(m, 0x0B));
        line = read_line(m, entry.ds, 4); // "abcd" and a backspace: only three fit
    })});
    testkit::Session s(Profile{}, programs, "KEYS");
    s.run_until_idle();
    s.press('x' | 0x2D00);
    s.press(keys::function_key(1));
    s.press(keys::kCtrlC);
    s.run_until_idle();
    s.type("abc");
    s.press(keys::kBackspace);
    s.type("de");
    s.press(keys::kEnter);
    s.run_until_idle();
    ASSERT_TRUE(s.ended()) << s.fault();
    EXPECT_EQ(read, (std::vector<std::uint8_t>{'x', 0x00, 0x3B, 0x03, 0x00, 0x00}));
    EXPECT_EQ(line, "abd");
    EXPECT_EQ(s.screen().line(0).substr(0, 12), "A       B!xa") << "the tab goes to column 8, the echo follows";
}

TEST(DosConsole, CtrlCRaisesInt23AndTheCallStartsAgain)
{
    struct Case {
        const char* name;
        std::uint8_t function;
        const char* before; // typed before Ctrl+C
        const char* expected;
    };
    for (const Case c : {Case{"AH=01h", 0x01, "", "c"}, Case{"AH=0Ah", 0x0A, "ab", "cd"}}) {
        SCOPED_TRACE(c.name);
        int handler_calls = 0;
        std::string got;
        const ProgramRegistry programs = registry({program("KEYS", [&](Machine& m, Registers& entry) {
            set_vector(m, 0x23, own_code(m, entry, 0x0300, [&](Registers& r) {
                ++handler_calls;
                r.set_cf(false); // go on
            }));
            if (c.function == 0x01) got = std::string(1, static_cast<char>(call(m, 0x01)));
            else got = read_line(m, entry.ds, 20);
        })});
        testkit::Session s(Profile{}, programs, "KEYS");
        s.run_until_idle();
        s.type(c.before);
        s.press(keys::kCtrlC);
        s.type("cd");
        s.press(keys::kEnter);
        s.run_until_idle();
        ASSERT_TRUE(s.ended()) << s.fault();
        EXPECT_EQ(handler_calls, 1);
        EXPECT_TRUE(s.screen().contains("^C"));
        EXPECT_EQ(got, c.expected) << "the call starts again after the handler";
    }
}

TEST(DosConsole, AHandlerThatSetsTheCarryEndsTheProgram)
{
    std::uint16_t exit_word = 0;
    bool came_back = false;
    const ProgramRegistry programs = registry({
        program("PARENT",
                [&](Machine& m, Registers& entry) {
                    shrink(m, entry.ds);
                    exec(m, entry.ds, "CHILD.EXE");
                    exit_word = dos(m, [](Registers& r) { r.ah = 0x4D; }).ax;
                },
                "PARENT.EXE", {"CHILD"}),
        program("CHILD",
                [&](Machine& m, Registers& entry) {
                    set_vector(m, 0x23, own_code(m, entry, 0x0300, [](Registers& r) { r.set_cf(true); }));
                    call(m, 0x08);
                    came_back = true;
                },
                "CHILD.EXE"),
    });
    testkit::Session s(Profile{}, programs, "PARENT");
    s.run_until_idle();
    s.press(keys::kCtrlC);
    s.run_until_idle();
    ASSERT_TRUE(s.ended()) << s.fault();
    EXPECT_FALSE(came_back);
    EXPECT_EQ(exit_word, 0x0100) << "ended by Ctrl+C";
}

TEST(DosConsole, CtrlBreakIsSeenAtTheNextCheck)
{
    int handler_calls = 0;
    const ProgramRegistry programs = registry({program("KEYS", [&](Machine& m, Registers& entry) {
        set_vector(m, 0x23, own_code(m, entry, 0x0300, [&](Registers& r) {
            ++handler_calls;
            r.set_cf(false);
        }));
        call(m, 0x07); // waits for the break, which is not a key
        call(m, 0x02, '.');
    })});
    testkit::Session s(Profile{}, programs, "KEYS");
    s.run_until_idle();
    s.press(keys::kCtrlBreak);
    s.press('z' | 0x2C00);
    s.run_until_idle();
    ASSERT_TRUE(s.ended()) << s.fault();
    EXPECT_EQ(handler_calls, 1);
}

} // namespace
} // namespace machine::dos
