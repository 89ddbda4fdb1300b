/*
 * Feeds script texts to parse_key_script and compares the steps or the error it returns with
 * tables of expected values, then checks parse_duration, duration_text and describe directly. Good
 * tokens are parsed one to a script, so each field of the single step can be compared; one longer
 * script checks line counting, comments and blanks. The error reasons are compared word for word,
 * so a reworded message in the parser has to be changed here too. No machine runs in these tests.
 */
#include "console/key_script.h"

#include <gtest/gtest.h>

#include "machine/devices/key_words.h"

namespace console {
namespace {

using machine::kHour;
using machine::kMillisecond;
using machine::kMinute;
using machine::kSecond;
namespace k = machine::keys;

// One row of the good table. The members after `keys` have defaults, so a row stops at the last
// one its kind uses, but values go by position: an `until:` row writes {} and 0 before its text.
// What a row leaves out is still compared, so a `wait:` row also proves that the step has no keys,
// no text and drive 0.
struct Good {
    std::string script;
    StepKind kind;
    std::vector<std::uint16_t> keys;
    machine::Nanos duration = 0;
    std::string text = {};
    int drive = 0;
};

// A key word has the scan code in its high byte and the character in its low one: Shift+R is
// 0x1352, scan code 0x13 with 'R' (0x52), Ctrl+R keeps 0x13 with the control character 0x12, and
// Alt+1 is 0x7800 with no character at all.
TEST(KeyScript, EachTokenKindReadsAsItsStep)
{
    // Zero is a value here, not an absence: `key:0` gives one key word 0x0000 and `wait:0s` a step
    // of duration 0. Quoted text gives one word for each character, so "aB 1" becomes four, the
    // blank among them as 0x3920. In the `until:` row with the box character, the three UTF-8
    // bytes E2 95 90 become the single byte CD.
    const std::vector<Good> cases = {
        {"Enter", StepKind::Type, {k::kEnter}},
        {"esc", StepKind::Type, {k::kEsc}}, // names know no case
        {"Up", StepKind::Type, {k::kUp}},
        {"Backspace", StepKind::Type, {k::kBackspace}},
        {"Space", StepKind::Type, {k::kSpace}},
        {"F1", StepKind::Type, {0x3B00}},
        {"F10", StepKind::Type, {0x4400}},
        {"F11", StepKind::Type, {0x8500}},
        {"F12", StepKind::Type, {0x8600}},
        {"PgDn", StepKind::Type, {0x5100}},
        {"Shift+R", StepKind::Type, {0x1352}},
        {"shift+r", StepKind::Type, {0x1352}},
        {"Ctrl+C", StepKind::Type, {k::kCtrlC}},
        {"Ctrl+R", StepKind::Type, {0x1312}},
        {"Ctrl+h", StepKind::Type, {0x2308}},
        {"Alt+V", StepKind::Type, {k::kAltV}},
        {"Alt+1", StepKind::Type, {0x7800}},
        {"Ctrl+Break", StepKind::Type, {k::kCtrlBreak}},
        {"SysReq", StepKind::Type, {k::kSysReq}},
        {"1", StepKind::Type, {0x0231}},
        {"Y", StepKind::Type, {0x1559}},
        {"y", StepKind::Type, {0x1579}},
        {"/", StepKind::Type, {0x352F}},
        {"key:53E0", StepKind::Type, {0x53E0}},
        {"key:0", StepKind::Type, {0x0000}},
        {"\"aB 1\"", StepKind::Type, {0x1E61, 0x3042, 0x3920, 0x0231}},
        {R"("say \"hi\\")", StepKind::Type, {0x1F73, 0x1E61, 0x1579, 0x3920, 0x2822, 0x2368, 0x1769, 0x2B5C}},
        {"now:Ctrl+Break", StepKind::PressNow, {k::kCtrlBreak}},
        {"now:key:011B", StepKind::PressNow, {0x011B}},
        {"now:\"ok\"", StepKind::PressNow, {0x186F, 0x256B}},
        {"wait:250ms", StepKind::Wait, {}, 250 * kMillisecond},
        {"wait:3s", StepKind::Wait, {}, 3 * kSecond},
        {"wait:5m", StepKind::Wait, {}, 5 * kMinute},
        {"wait:23h", StepKind::Wait, {}, 23 * kHour},
        {"wait:0s", StepKind::Wait, {}, 0},
        {"until:\"PASS  (2)\"", StepKind::Until, {}, 0, "PASS  (2)"},
        {"until:\"\xE2\x95\x90 OK\"", StepKind::Until, {}, 0, "\xCD OK"}, // the text as the screen's bytes
        {"screen", StepKind::Screen, {}},
        {"power-cycle", StepKind::PowerCycle, {}},
        {"insert:A=work.img", StepKind::Insert, {}, 0, "work.img"},
        {"Insert:b=/tmp/x=y.img", StepKind::Insert, {}, 0, "/tmp/x=y.img", 1}, // the first '=' ends the drive
        {"insert:A=\"my disk.img\"", StepKind::Insert, {}, 0, "my disk.img"},
        {"eject:B", StepKind::Eject, {}, 0, "", 1},
        {"EJECT:a", StepKind::Eject, {}},
    };
    for (const Good& c : cases) {
        SCOPED_TRACE(c.script);
        const ParsedScript p = parse_key_script(c.script);
        // These two are ASSERTs because they end the test at once: with an error there are no
        // steps, and steps[0] below would read past the end of the vector. The reason is streamed
        // only when the check fails, so an empty error is not dereferenced.
        ASSERT_FALSE(p.error) << p.error->reason;
        ASSERT_EQ(p.steps.size(), 1u);
        const ScriptStep& s = p.steps[0];
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.keys, c.keys);
        EXPECT_EQ(s.duration, c.duration);
        EXPECT_EQ(s.text, c.text);
        EXPECT_EQ(s.drive, c.drive);
        // The token is kept exactly as written, with prefix, quotes, escapes and case: "EJECT:a"
        // stays so although its step is a plain Eject of drive 0.
        EXPECT_EQ(s.token, c.script);
    }
}

TEST(KeyScript, ScriptFileHasLinesCommentsAndQuotedBlanks)
{
    const ParsedScript p = parse_key_script("# menu first\n"
                                            "until:\"MAIN  MENU\"   F1\n"
                                            "\n"
                                            "  \"2\" Enter # the second test\n"
                                            "wait:1s\tscreen\n");
    ASSERT_FALSE(p.error);
    ASSERT_EQ(p.steps.size(), 6u);
    const std::vector<std::pair<std::string, int>> want = {
        {"until:\"MAIN  MENU\"", 2}, {"F1", 2}, {"\"2\"", 4}, {"Enter", 4}, {"wait:1s", 5}, {"screen", 5}};
    // The size check above has to match the number of rows in `want`, since this loop indexes the
    // steps by it.
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(p.steps[i].token, want[i].first);
        EXPECT_EQ(p.steps[i].line, want[i].second);
    }
    EXPECT_EQ(p.steps[0].text, "MAIN  MENU");
    EXPECT_TRUE(parse_key_script("  \n # nothing\n").steps.empty());
}

TEST(KeyScript, BadTokenNamedWithItsReason)
{
    struct Bad {
        std::string script;
        std::string token;
        int line;
        std::string reason;
    };
    // Several rows sit just past a limit: 5 hex digits where 4 fit, F0 and F13 around F1 to F12,
    // 10001 hours against 10000. The long run of nines has more digits than 64 bits can hold and
    // must still be reported as too long, not wrap round to a small wait. A quote that is never
    // closed takes the blanks and words after it into the token, hence "until:\"MENU screen" as a
    // whole. The umlaut row names the whole two-byte character, not its first byte.
    const std::vector<Bad> cases = {
        {"Enter Entr", "Entr", 1, "neither a key name nor a command"},
        {"Shift+1", "Shift+1", 1, "neither a key name nor a command"},
        {"Ctrl+Breakk", "Ctrl+Breakk", 1, "neither a key name nor a command"},
        {"F13", "F13", 1, "neither a key name nor a command"},
        {"F0", "F0", 1, "neither a key name nor a command"},
        {"\x01", "\x01", 1, "unknown key '\\x01'"}, // control bytes shown escaped
        {"key:12G4", "key:12G4", 1, "expected key: and 1 to 4 hex digits"},
        {"key:12345", "key:12345", 1, "expected key: and 1 to 4 hex digits"},
        {"key:", "key:", 1, "expected key: and 1 to 4 hex digits"},
        {"now:", "now:", 1, "a key is missing"},
        {"now:Fooo", "now:Fooo", 1, "unknown key 'Fooo'"},
        {"wait:5", "wait:5", 1, "expected a whole number and a unit: ms, s, m or h"},
        {"wait:1.5s", "wait:1.5s", 1, "expected a whole number and a unit: ms, s, m or h"},
        {"wait:s", "wait:s", 1, "expected a whole number and a unit: ms, s, m or h"},
        {"wait:10001h", "wait:10001h", 1, "longer than 10000 hours"},
        {"wait:99999999999999999999999ms", "wait:99999999999999999999999ms", 1, "longer than 10000 hours"},
        {"until:MENU", "until:MENU", 1, "expected until:\"text\""},
        {"until:", "until:", 1, "expected until:\"text\""},
        {"until:\"\"", "until:\"\"", 1, "the text is empty"},
        {"\"\"", "\"\"", 1, "the text is empty"},
        {"until:\"5 \xE2\x82\xAC\"", "until:\"5 \xE2\x82\xAC\"", 1, "the PC's characters cannot show this text"},
        {"until:\"\xFF\"", "until:\"\xFF\"", 1, "the PC's characters cannot show this text"},
        {"Enter\n\"abc", "\"abc", 2, "the closing quote is missing"},
        {"until:\"MENU screen", "until:\"MENU screen", 1, "the closing quote is missing"},
        {"\"ab\"cd", "\"ab\"cd", 1, "unexpected text after the closing quote"},
        {"\"gr\xC3\xBC\xC3\x9F\"", "\"gr\xC3\xBC\xC3\x9F\"", 1, "no key types '\xC3\xBC'"},
        {"now:\"\x01\"", "now:\"\x01\"", 1, "no key types '\\x01'"},
        {"\"\\q\"", "\"\\q\"", 1, "unknown escape '\\q': only \\\" and \\\\ are escapes"},
        {"insert:A=\"C:\\dir\"", "insert:A=\"C:\\dir\"", 1, "unknown escape '\\d': only \\\" and \\\\ are escapes"},
        {"screen\nscreen\npowercycle", "powercycle", 3, "neither a key name nor a command"},
        {"insert:C=hd.img", "insert:C=hd.img", 1, "expected the floppy drive A or B"},
        {"insert:A", "insert:A", 1, "expected insert:A=FILE or insert:B=FILE"},
        {"insert:A=", "insert:A=", 1, "the image file is missing"},
        {"insert:AB=x.img", "insert:AB=x.img", 1, "expected the floppy drive A or B"},
        {"eject:", "eject:", 1, "expected the floppy drive A or B"},
        {"eject:A=x.img", "eject:A=x.img", 1, "expected the floppy drive A or B"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.script);
        const ParsedScript p = parse_key_script(c.script);
        // Has to stop the test on failure, because the lines below dereference the error.
        ASSERT_TRUE(p.error);
        EXPECT_EQ(p.error->token, c.token);
        EXPECT_EQ(p.error->line, c.line);
        EXPECT_EQ(p.error->reason, c.reason);
        // Matters most for rows with good tokens before the bad one: the Enter of "Enter Entr"
        // must not be left behind as a step.
        EXPECT_TRUE(p.steps.empty()) << "a bad script plays nothing";
    }
}

TEST(KeyScript, DurationsAsWaitAndTheRunLimitTakeThem)
{
    // An optional equals a plain value only when it holds one, so a refused duration fails these
    // comparisons too.
    EXPECT_EQ(parse_duration("10m"), 10 * kMinute);
    EXPECT_EQ(parse_duration("250MS"), 250 * kMillisecond);
    // Neither a bare number nor a sign is accepted; no unit is assumed for "10".
    EXPECT_EQ(parse_duration("10"), std::nullopt);
    EXPECT_EQ(parse_duration("-1s"), std::nullopt);
    EXPECT_EQ(parse_duration("10001h"), std::nullopt);
    // The unit is the largest that divides evenly: 90 s is one and a half minutes, so it stays in
    // seconds, and 1500 ms is no whole number of seconds, so it stays in milliseconds.
    EXPECT_EQ(duration_text(10 * kMinute), "10m");
    EXPECT_EQ(duration_text(90 * kSecond), "90s");
    EXPECT_EQ(duration_text(2 * kHour), "2h");
    EXPECT_EQ(duration_text(1500 * kMillisecond), "1500ms");
}

TEST(KeyScript, MessageNamesSourceLineAndToken)
{
    const ScriptError e{"Entr", 4, "neither a key name nor a command"};
    EXPECT_EQ(describe(e, "run.keys", true), "run.keys:4: 'Entr': neither a key name nor a command");
    EXPECT_EQ(describe(e, "--keys", false), "--keys: 'Entr': neither a key name nor a command");
}

// What the script holds reaches the terminal only escaped and cut, whatever bytes and length it has.
TEST(KeyScript, MessageShowsControlBytesEscapedAndALongTokenCut)
{
    // A hex escape in a C++ literal runs on as long as hex digits follow. Here `[`, the backslash
    // and the dot in "run\x1B.keys" end them; a letter from A to F in those places would become
    // part of the byte.
    const ParsedScript bell = parse_key_script("\"\x1B[2J\x07\"");
    ASSERT_TRUE(bell.error);
    // The source name is escaped as well as the token. The reason already holds its \x1B as four
    // plain characters, as the rows of the bad table show, and must come out with one backslash,
    // not two.
    EXPECT_EQ(describe(*bell.error, "run\x1B.keys", true),
              "run\\x1B.keys:1: '\"\\x1B[2J\\x07\"': no key types '\\x1B'");
    const ParsedScript long_token = parse_key_script(std::string(100000, 'x'));
    ASSERT_TRUE(long_token.error);
    // Of 100000 characters the first 80 are kept and three dots mark the cut, inside the quotes.
    // With the source and the reason that makes 127 characters, well under the bound checked
    // first.
    const std::string line = describe(*long_token.error, "--keys", false);
    EXPECT_LT(line.size(), 200u);
    EXPECT_EQ(line, "--keys: '" + std::string(80, 'x') + "...': neither a key name nor a command");
}

} // namespace
} // namespace console
