// Records as the status box showed them, column by column in each program's layout, and the header's counters.
#include <gtest/gtest.h>

#include "framework/errorlog/log_testing.h"

namespace framework::errorlog {
namespace {

using testing::LogRun;

struct LayoutCase {
    LogLayout layout;
    const char* record; // 70 characters
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << "layout " << static_cast<int>(c.layout); }

class RecordLayouts : public ::testing::TestWithParam<LayoutCase> {};

// Error count 123, hard disk, sub-test 12, writing, pass 1234, unit 2, status 40h, address 0300/03/17, data A5h
// and 5Ah, controller status 1234h and a message of 30 characters.
TEST_P(RecordLayouts, FieldsInTheirColumns)
{
    const LayoutCase& c = GetParam();
    ModelData model = testing::log_test_model();
    model.variants.log_layout = c.layout;
    LogRun run(model, testing::log_test_machine(), [](ModelProgram& p) {
        clear_log(p);
        testing::show_hard_disk_failure(p);
        write_log_record(p);
    });
    EXPECT_EQ(run.slot(0), c.record);
    EXPECT_EQ(run.slot(1), std::string(kRecordLength, ' '));
}

INSTANTIATE_TEST_SUITE_P(
    Programs, RecordLayouts,
    ::testing::Values(
        LayoutCase{LogLayout::A, "123 HDD12W 1234  240 03000317 A5 5A 1234 ABCDEFGHIJKLMNOPQRSTUVWXYZ012"},
        LayoutCase{LogLayout::B, "123 HDD12W 1234  240 03000317  A5 5A 1234 ABCDEFGHIJKLMNOPQRSTUVWXYZ01"},
        LayoutCase{LogLayout::C, "123 HDD12W1234  240 03000317  A5 5A 1234 ABCDEFGHIJKLMNOPQRSTUVWXYZ012"},
        LayoutCase{LogLayout::D, "123 HDD 12 1234  240 03000317 A5 5A 1234 ABCDEFGHIJKLMNOPQRSTUVWXYZ012"},
        LayoutCase{LogLayout::E, "123 HDD12 1234  240 03000317  A5 5A 1234 ABCDEFGHIJKLMNOPQRSTUVWXYZ012"},
        LayoutCase{LogLayout::F, "123 HDD 12 1234  240 0300031 A5 5A 1234 ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"},
        LayoutCase{LogLayout::G, "123 HDD 12 1234 240 03000317 A5 5A 1234 ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"},
        LayoutCase{LogLayout::H, "123 HDD 12  1234  240 030003 A5 5A 1234 ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"}));

// The read/write mark and the controller status belong to the hard-disk group alone; a group past the name
// table has a blank name.
TEST(LogRecord, HardDiskColumnsAndGroupNames)
{
    const struct {
        std::uint8_t group;
        std::uint8_t direction;
        const char* name;
        char mark;
        const char* hdd_status;
    } cases[] = {
        {8, 2, "HDD", 'R', "1234"}, {8, 3, "HDD", 'W', "1234"}, {8, 0, "HDD", ' ', "1234"},
        {5, 3, "FDD", ' ', "    "}, {13, 3, "   ", ' ', "    "},
    };
    for (const auto& c : cases) {
        LogRun run(testing::log_test_model(), testing::log_test_machine(), [&c](ModelProgram& p) {
            clear_log(p);
            testing::show_hard_disk_failure(p, c.group, c.direction);
            write_log_record(p);
        });
        const std::string record = run.slot(0);
        EXPECT_EQ(record.substr(4, 3), c.name) << int(c.group);
        EXPECT_EQ(record[9], c.mark) << int(c.group) << " " << int(c.direction);
        EXPECT_EQ(record.substr(36, 4), c.hdd_status) << int(c.group);
    }
}

// A retry record is marked and counted apart: the error count and its digits stay, so its CNT is the last hard
// error's.
TEST(LogRecord, RetryRecordKeepsTheErrorCount)
{
    LogRun run(testing::log_test_model(), testing::log_test_machine(), [](ModelProgram& p) {
        clear_log(p);
        testing::log_errors(p, 1);
        p.sys().set_byte(sys::kRetryFlag, 1);
        write_log_record(p);
    });
    EXPECT_EQ(run.slot(0)[16], ' ');
    EXPECT_EQ(run.slot(1)[16], 'R');
    EXPECT_EQ(run.slot(1).substr(0, 3), "001");
    EXPECT_EQ(run.header_bytes(0, 12), "00001 ERRORS");
    EXPECT_EQ(run.header_word(kRecordCount), 2);
    EXPECT_EQ(run.header_word(kErrorCount), 1);
    EXPECT_EQ(run.header_word(kRetryCount), 1);
}

// A full log counts every further error but writes no record and no retry.
TEST(LogRecord, FullLogOnlyCounts)
{
    LogRun run(testing::log_test_model(), testing::log_test_machine(), [](ModelProgram& p) {
        clear_log(p);
        testing::log_errors(p, 60);
        p.sys().set_byte(sys::kRetryFlag, 1);
        write_log_record(p);
    });
    EXPECT_EQ(run.header_word(kRecordCount), 57);
    EXPECT_EQ(run.header_word(kErrorCount), 60);
    EXPECT_EQ(run.header_word(kRetryCount), 0);
    EXPECT_EQ(run.header_bytes(0, 12), "00060 ERRORS");
    EXPECT_EQ(run.slot(56).substr(0, 3), "057");
    // The rest of the record area after the 57th slot stays blank.
    EXPECT_EQ(run.log_text(static_cast<std::uint16_t>(run.places().first_slot + 57 * kRecordLength),
                           kRecordArea - 57 * kRecordLength),
              std::string(kRecordArea - 57 * kRecordLength, ' '));
}

// The header's digits show the count modulo 32768, as every five-digit field does.
TEST(LogRecord, ErrorDigitsWrapAt32768)
{
    LogRun run(testing::log_test_model(), testing::log_test_machine(), [](ModelProgram& p) {
        clear_log(p);
        working_header(p).set_word(kErrorCount, 32767);
        working_header(p).set_word(kRecordCount, 57);
        testing::log_errors(p, 2);
    });
    EXPECT_EQ(run.header_word(kErrorCount), 32769);
    EXPECT_EQ(run.header_bytes(0, 12), "00001 ERRORS");
}

TEST(LogHeader, TemplateAndClear)
{
    std::string built, cleared;
    LogRun run(testing::log_test_model(), testing::log_test_machine(), [&](ModelProgram& p) {
        machine::RecordView h = working_header(p);
        built = h.text(0, kHeaderSize);
        testing::log_errors(p, 3);
        h.set_byte(kLineTestFunction, 2);
        h.set_word(kPassCount, 7);
        for (std::uint16_t i = 23; i < 30; ++i) h.set_byte(i, static_cast<std::uint8_t>(i));
        reset_retry_count(p);
        clear_log(p);
        cleared = h.text(0, kHeaderSize);
    });
    std::string expected("00000 ERRORS\0\0\x39\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x31@@@@@@@@@", kHeaderSize);
    EXPECT_EQ(built, expected);
    // The counts go back to 0; the maximum, the pass count and the line-test bytes stay.
    for (std::uint16_t i = 23; i < 30; ++i) expected[i] = static_cast<char>(i);
    expected[kPassCount] = 7;
    EXPECT_EQ(cleared, expected);
    EXPECT_EQ(run.slot(0), std::string(kRecordLength, ' '));
}

TEST(LogHeader, PassCountWrapsToOne)
{
    std::vector<std::uint16_t> counted;
    LogRun run(testing::log_test_model(), testing::log_test_machine(), [&](ModelProgram& p) {
        for (const std::uint16_t before : {std::uint16_t{0}, std::uint16_t{41}, std::uint16_t{0xFFFF}}) {
            working_header(p).set_word(kPassCount, before);
            count_pass(p);
            counted.push_back(working_header(p).word(kPassCount));
        }
    });
    EXPECT_EQ(counted, (std::vector<std::uint16_t>{1, 42, 1}));
}

} // namespace
} // namespace framework::errorlog
