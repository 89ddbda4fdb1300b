/*
 * Checks the error text lookup against a small model, in both of its modes. Each case runs a
 * program body that first calls with the lookup bit set, samples the screen, and calls again to
 * draw, so one run covers the returned text, the cleared bit and the drawn line.
 */
#include "framework/errors/error_messages.h"

#include <gtest/gtest.h>

#include "framework/image/sys_parameter.h"
#include "framework/program/program_testing.h"

namespace framework {
namespace {

// Groups 5 and 6 share code 01h under different texts, so a lookup that ignored the group would
// fail. Group 9 has no errors but is the highest number, so the pointer table gets nine words, of
// which only the fifth and sixth are set.
ModelData model_with_tables()
{
    ModelData m = testing::reference_model();
    m.groups = {
        {.group = 5, .title = "FLOPPY DISK", .errors = {{0x01, "FDD - BAD COMMAND ERROR"}, {0x00, "NEVER SHOWN"}}},
        {.group = 6, .title = "PRINTER TEST", .errors = {{0x01, "PRT - TIME OUT"}}},
        {.group = 9, .title = "REAL TIME TEST"},
    };
    return m;
}

TEST(ErrorMessages, LookupByGroupAndCode)
{
    const struct {
        std::uint8_t group, status;
        const char* text;
    } cases[] = {
        {5, 0x01, "FDD - BAD COMMAND ERROR"},
        {6, 0x01, "PRT - TIME OUT"},          // the same code, another group's text
        {9, 0xFF, "DATA COMPARE ERROR"},      // a group without a table
        {5, 0xFF, "DATA COMPARE ERROR"},
        {5, 0x00, ""},                        // no error: blanks, the table's code 0 is never reached
        {5, 0x7E, ""},                        // a code the table lacks
        {9, 0x01, ""},
        {12, 0x01, ""},                       // a group past the pointer table
    };
    const ModelData model = model_with_tables();
    for (const auto& c : cases) {
        // The body writes to these by reference, so they are declared ahead of the session and
        // outlive it.
        std::string looked_up, on_screen;
        std::uint8_t group_after = 0;
        auto s = testing::start_body(model, testing::reference_machine(), [&](ModelProgram& p) {
            machine::RecordView sys = p.sys();
            sys.set_byte(sys::kTestGroup, c.group | errors::kLookupOnly);
            sys.set_byte(sys::kErrorStatus, c.status);
            const auto at = errors::show_error_message(p);
            looked_up = at ? p.image(*at).text(0, 30) : "none";
            group_after = sys.byte(sys::kTestGroup);
            // Text memory holds two bytes per cell, 80 cells a row: row 7, column 5 is byte 1130.
            // It has to be read between the two calls, as the second one draws there.
            on_screen = p.machine().memory().peek(0xB8000 + 2 * (7 * 80 + 5)) == ' ' ? "blank" : "drawn";
            errors::show_error_message(p); // now with the bit cleared: shown
        });
        s->run_until_idle();
        std::string want = c.text;
        // Texts are stored padded to 30 characters, so the expected one is padded too; an empty
        // one becomes 30 blanks.
        want.resize(30, ' ');
        EXPECT_EQ(looked_up, want) << int(c.group) << " " << int(c.status);
        EXPECT_EQ(group_after, c.group);
        EXPECT_EQ(on_screen, "blank");
        EXPECT_EQ(s->screen().line(7).substr(5, 30), want);
    }
}

} // namespace
} // namespace framework
