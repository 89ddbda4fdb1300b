// LOG UTILITIES from the menus and its keys: the page, its records and its paging.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "framework/errorlog/log_page.h"
#include "framework/errorlog/log_testing.h"
#include "machine/devices/video.h"

namespace framework::errorlog {
namespace {

namespace keys = machine::keys;
using testing::LogRun;

constexpr const char* kColumnHeader = "CNT TS-NAME PASS STS  ADDR    WD RD HSTS [ ERROR STATUS NAME ]";
constexpr const char* kKeyLine = "[[ 1:Next,2:Prev,3:Exit,4:Clear,5:Print,6:FD Log Read,7:FD Log Write ]]";
// SYSTEM sub-test 01's failure as the box showed it: error 1, ROM, sub-test 01, pass 0, unit 0, status 01,
// address 12h 03h 5678h, data A5h and 5Ah, 29 characters of the message.
constexpr const char* kSystemRecord = "001 ROM01  0000  001 12035678 A5 5A      ROM - CHECKSUM ERROR         ";

// The program from its main loop (which empties the log) at TASK SELECT.
LogRun from_the_menus() { return LogRun(testing::log_test_model(), testing::log_test_machine(), [](ModelProgram& p) { p.jump(Routine::MainLoop); }); }

// DIAGNOSTIC TEST, SYSTEM TEST, sub-test `n` with TEST LOOP off and ERROR STOP on.
void run_system_subtest(LogRun& r, int n)
{
    r.press({keys::kEnter, keys::kEnter});
    for (int i = 1; i < n; ++i) r.press({keys::kDown});
    r.press({keys::kEnter, keys::kRight, keys::kEnter});
}

// From SUB-TEST SEL back to TASK SELECT, then item 5.
void open_log_utilities(LogRun& r)
{
    r.press({keys::kEsc, keys::kEsc, keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kEnter});
}

int beeps(LogRun& r)
{
    const auto& t = r.session().port_trace();
    return static_cast<int>(std::count_if(t.begin(), t.end(), [](const machine::PortAccess& a) {
        return a.write && a.port == 0x61 && (a.value & 0x03) == 0x03;
    }));
}

TEST(LogUtilities, ErrorShownOnThePage)
{
    LogRun r = from_the_menus();
    run_system_subtest(r, 1);
    ASSERT_EQ(r.at(8, 55, 20), "[[ HALT OPERATION ]]");
    r.press({'1'});
    open_log_utilities(r);
    EXPECT_EQ(r.at(0, 0, 40), "    00001 ERRORS                        ");
    EXPECT_EQ(r.at(0, 40, 28), "[ Retry HDC=ON , T&D=00003 ]");
    EXPECT_EQ(r.line(1), std::string(kColumnHeader) + std::string(80 - std::strlen(kColumnHeader), ' '));
    EXPECT_EQ(r.line(3), std::string(kSystemRecord) + std::string(10, ' '));
    EXPECT_EQ(r.line(4), std::string(80, ' '));
    EXPECT_EQ(r.line(24).substr(0, std::strlen(kKeyLine)), kKeyLine);
}

TEST(LogUtilities, RetryRecordAfterTheError)
{
    LogRun r = from_the_menus();
    run_system_subtest(r, 2);
    r.press({'2'}); // Continue: the step is tried again and overcome
    open_log_utilities(r);
    EXPECT_EQ(r.at(0, 4, 12), "00001 ERRORS");
    std::string error = kSystemRecord;
    error[8] = '2';
    EXPECT_EQ(r.line(3).substr(0, 70), error);
    std::string retry = error;
    retry[16] = 'R';
    EXPECT_EQ(r.line(4).substr(0, 70), retry);
}

// Row 0 by the program's page and the run mode: the counters in the line test and the PCB test, the retry line
// of the hard-disk options always where the page has it, the blue background in the line test alone.
TEST(LogPage, RowZeroByPageAndMode)
{
    constexpr const char* kPass = "PASS COUNT = 00012";
    constexpr const char* kFdTotal = "FD total count = 00007";
    const struct {
        LogPage page;
        char mode;
        std::uint8_t hdc_control; // of the first HDD PAR_TABLE copy
        const char* pass;
        const char* retry;
        const char* fd_total;
        std::uint8_t palette0;
    } cases[] = {
        {LogPage::PassAndRetryLine, '0', 0x00, "", "[ Retry HDC=ON , T&D=00003 ]", "", 0},
        {LogPage::PassAndRetryLine, '3', 0x80, kPass, "[ Retry HDC=OFF, T&D=00003 ]", "", 0},
        {LogPage::PassAndRetryLine, '2', 0x40, kPass, "[ Retry HDC=OFF, T&D=00003 ]", "", 0},
        {LogPage::BluePassAndFdTotal, '2', 0x00, kPass, "", kFdTotal, 1},
        {LogPage::BluePassAndFdTotal, '0', 0x00, "", "", "", 0},
        {LogPage::BluePass, '3', 0x00, kPass, "", "", 0},
        {LogPage::BluePass, '2', 0x00, kPass, "", "", 1},
        {LogPage::Pass, '2', 0x00, kPass, "", "", 0},
        {LogPage::PassAndFdTotal, '3', 0x00, kPass, "", kFdTotal, 0},
    };
    for (const auto& c : cases) {
        ModelData model = testing::log_test_model();
        model.variants.log_page = c.page;
        LogRun r(model, testing::log_test_machine(), [&c](ModelProgram& p) {
            clear_log(p);
            working_header(p).set_word(kPassCount, 12);
            working_header(p).set_word(kFdTotalCount, 7);
            p.image(static_cast<std::uint16_t>(p.layout().hdd_par_table + 8)).set_byte(0, c.hdc_control);
            p.header(HeaderSlot::Type).set_byte(0, static_cast<std::uint8_t>(c.mode));
            show_log_page(p, first_slot(p));
        });
        std::string row(80, ' ');
        for (const auto& [column, text] : {std::pair{4, "00000 ERRORS"}, std::pair{20, c.pass}, std::pair{40, c.retry},
                                           std::pair{57, c.fd_total}}) {
            row.replace(static_cast<std::size_t>(column), std::strlen(text), text);
        }
        EXPECT_EQ(r.line(0), row) << static_cast<int>(c.page) << " " << c.mode;
        EXPECT_EQ(r.session().machine().video().attribute(0), c.palette0) << static_cast<int>(c.page) << " " << c.mode;
        EXPECT_EQ(r.line(1).substr(0, std::strlen(kColumnHeader)), kColumnHeader);
    }
}

// Three pages of 19 records; Next on the last and Prev on the first stay where they are, Prev without a beep.
TEST(LogUtilities, Paging)
{
    LogRun r(testing::log_test_model(), testing::log_test_machine(), [](ModelProgram& p) {
        clear_log(p);
        testing::log_errors(p, 57);
        run_log_utilities(p);
    });
    r.session().trace_ports(true);
    const auto first_and_last = [&r] { return r.at(3, 0, 3) + "-" + r.at(21, 0, 3); };
    EXPECT_EQ(first_and_last(), "001-019");
    const struct {
        std::uint8_t key;
        const char* shown;
        int beeps;
    } steps[] = {
        {'1', "020-038", 1}, {'1', "039-057", 1}, {'1', "039-057", 1}, {'2', "020-038", 1},
        {'2', "001-019", 1}, {'2', "001-019", 0}, {'c', "001-019", 0}, {'9', "001-019", 0},
    };
    for (const auto& s : steps) {
        const int before = beeps(r);
        r.press({s.key});
        EXPECT_EQ(first_and_last(), s.shown) << s.key;
        EXPECT_EQ(beeps(r) - before, s.beeps) << s.key;
    }
    r.press({'1', '4'});
    EXPECT_EQ(r.at(0, 4, 12), "00000 ERRORS");
    EXPECT_EQ(r.line(3), std::string(80, ' '));
    EXPECT_FALSE(r.done());
    r.press({'3'});
    EXPECT_TRUE(r.done());
}

// In the line test the page shows the pass count; 'C' leaves line-test mode and the floppy as it is, Exit
// clears the line-test function on the floppy.
TEST(LogUtilities, LeavingTheLineTest)
{
    const struct {
        std::uint8_t key;
        char mode_after;
        std::uint8_t function_on_floppy;
    } cases[] = {{'C', '0', 3}, {'3', '2', 0}};
    for (const auto& c : cases) {
        LogRun r(testing::log_test_model(), testing::log_test_machine(), [](ModelProgram& p) {
            clear_log(p);
            testing::log_errors(p, 2);
            working_header(p).set_byte(kLineTestFunction, 3);
            working_header(p).set_word(kPassCount, 12);
            p.header(HeaderSlot::Type).set_byte(0, '2');
            write_floppy_log(p);
            run_log_utilities(p);
        });
        EXPECT_EQ(r.at(0, 4, 12), "00002 ERRORS");
        EXPECT_EQ(r.at(0, 20, 18), "PASS COUNT = 00012");
        EXPECT_EQ(r.at(4, 0, 3), "002");
        r.press({c.key});
        ASSERT_TRUE(r.done()) << c.key;
        const std::uint16_t type = r.program().layout().slot(HeaderSlot::Type);
        EXPECT_EQ(r.session().peek(r.places().image, type), c.mode_after) << c.key;
        EXPECT_EQ(r.session().floppy_sector(0, 39, 1, 1).at(kLineTestFunction), c.function_on_floppy) << c.key;
    }
}

} // namespace
} // namespace framework::errorlog
