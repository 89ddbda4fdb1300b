// LOG UTILITIES key 5: the lines the printer receives, and what a printer that cannot print makes of it.
#include <gtest/gtest.h>

#include "framework/errorlog/log_testing.h"

namespace framework::errorlog {
namespace {

using Attached = machine::Profile::Printer::Attached;
using testing::LogRun;

const std::string kColumnHeader = "CNT TS-NAME PASS STS  ADDR    WD RD HSTS [ ERROR STATUS NAME ]";

// The viewer over a log of `errors` hard errors, with `junk` in the slot after the last record (-1: none).
LogRun viewer(int errors, int junk = -1, ModelData model = testing::log_test_model(),
              machine::Profile profile = testing::log_test_machine())
{
    return LogRun(std::move(model), std::move(profile), [errors, junk](ModelProgram& p) {
        clear_log(p);
        testing::log_errors(p, errors);
        if (junk >= 0) {
            log_view(p, static_cast<std::uint16_t>(first_slot(p) + kRecordLength * junk)).set_text(0, "XXXXXXXXXX");
        }
        run_log_utilities(p);
    });
}

// No form feed, one line per record and no more than the records counted, however the slots after them look.
TEST(PrintLog, LinesOfTheLog)
{
    const struct {
        int errors;
        int junk;
        int lines;
    } cases[] = {{0, -1, 0}, {1, -1, 1}, {2, 2, 2}, {60, 57, 57}};
    for (const auto& c : cases) {
        LogRun r = viewer(c.errors, c.junk);
        r.press({'5'});
        std::string expected = "\r\n" + r.header_bytes(0, 12) + "\r\n" + kColumnHeader + "\r\n";
        for (int i = 0; i < c.lines; ++i) expected += r.slot(static_cast<std::uint16_t>(i)) + "\r\n";
        EXPECT_EQ(r.session().printed(), expected) << c.errors;
        EXPECT_EQ(r.request_status(), 0) << c.errors;
        // The viewer is back on its first page.
        EXPECT_EQ(r.at(0, 4, 12), r.header_bytes(0, 12)) << c.errors;
    }
    EXPECT_EQ(viewer(1).header_bytes(0, 12), "00001 ERRORS");
}

// A printer that is not ready stops the printing with its status shown; with the older check a printer that is
// not there ends it silently at the first CR, but one that is off line is noticed as in the newer check.
TEST(PrintLog, PrinterNotReady)
{
    const struct {
        PrintCheck check;
        Attached attached;
        const char* notice; // empty: none
        std::uint8_t status;
    } cases[] = {
        {PrintCheck::EveryCharacter, Attached::OffLine, "*** PRINTER ERROR !!! *** ( 19 )", 0x19},
        {PrintCheck::EveryCharacter, Attached::PaperOut, "*** PRINTER ERROR !!! *** ( 39 )", 0x39},
        {PrintCheck::EveryCharacter, Attached::Nothing, "*** PRINTER ERROR !!! *** ( 31 )", 0x31},
        {PrintCheck::FirstCrLf, Attached::Nothing, "", 0x31},
        {PrintCheck::FirstCrLf, Attached::OffLine, "*** PRINTER ERROR !!! *** ( 19 )", 0x19},
    };
    for (const auto& c : cases) {
        ModelData model = testing::log_test_model();
        model.variants.print_check = c.check;
        machine::Profile profile = testing::log_test_machine();
        profile.printer.attached = c.attached;
        LogRun r = viewer(1, -1, model, profile);
        r.session().press('5');
        EXPECT_EQ(r.notice(), c.notice) << int(c.attached);
        if (*c.notice) {
            EXPECT_EQ(r.session().screen().attribute(12, 10), 0x70);
        }
        r.session().run_until_idle();
        EXPECT_EQ(r.session().printed(), "");
        EXPECT_EQ(r.request_status(), c.status) << int(c.attached);
        // The log is as it was and the viewer draws its first page again.
        EXPECT_EQ(r.at(0, 4, 12), "00001 ERRORS");
        EXPECT_EQ(r.line(12).substr(10, 10), r.slot(9).substr(10, 10));
        EXPECT_FALSE(r.done());
    }
}

// With the older check a ready printer gets the same lines.
TEST(PrintLog, OlderCheckPrintsTheSameLines)
{
    ModelData model = testing::log_test_model();
    model.variants.print_check = PrintCheck::FirstCrLf;
    LogRun r = viewer(1, -1, model);
    r.press({'5'});
    EXPECT_EQ(r.session().printed(), "\r\n00001 ERRORS\r\n" + kColumnHeader + "\r\n" + r.slot(0) + "\r\n");
}

} // namespace
} // namespace framework::errorlog
