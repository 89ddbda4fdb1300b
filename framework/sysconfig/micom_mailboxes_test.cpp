// The mailbox readers against a stand-in system controller (the machine's own registers are plain bytes).
#include "framework/sysconfig/micom_mailboxes.h"

#include <gtest/gtest.h>

#include "framework/sysconfig/reader_calls.h"
#include "framework/sysconfig/sysconfig_testing.h"

namespace framework::sysconfig {
namespace {

using testing::MailboxBoard;
using testing::run_in_program;
using testing::scratch_field;

// `read` with the board in place of the system controller; the field's six characters after it.
std::string with_board(MailboxBoard& board, const std::function<void(ModelProgram&, std::uint16_t)>& read)
{
    std::string field;
    run_in_program(framework::testing::reference_machine(), [&](ModelProgram& p) {
        // The board answers at both the index and the data port while `taken` lives, so it has to
        // stay in scope across the read.
        const testing::PortsTaken taken(p.machine(), 0xE4, 0xE5, &board);
        // Six marks under a five-character version: a "#" left at the end shows that the reader
        // wrote no further than its field.
        put_text(p, scratch_field(p), "######");
        read(p, scratch_field(p));
        field = field_text(p, scratch_field(p), 6);
    });
    return field;
}

// One set of board conditions is put to both mailbox 40h readers. The version fills all six
// characters, hence the trailing space in "V1.20 ", while the battery text fills five and leaves a
// "#".
TEST(MicomMailboxes, Mailbox40VersionAndBattery)
{
    const struct {
        const char* name;
        std::function<void(MailboxBoard&)> board;
        const char* version;
        const char* battery;
    } cases[] = {
        {"answers", [](MailboxBoard&) {}, "V1.20 ", "Ni-MH#"},
        {"answers at once", [](MailboxBoard& b) { b.busy_reads = 0; }, "V1.20 ", "Ni-MH#"},
        {"other version and battery",
         [](MailboxBoard& b) {
             // Letters in the last two places show that the characters are passed through as they
             // come, without being turned into digits.
             b.text40 = "V3.0AZ";
             b.battery_bit = 0x40;
         },
         "V3.0AZ", "NI-Cd#"},
        {"busy for good", [](MailboxBoard& b) { b.stuck_busy = true; }, "VX.XX ", "XXXXX#"},
    };
    for (const auto& c : cases) {
        // Each reader gets a fresh board, so that nothing the first dialogue changed can affect
        // the second.
        MailboxBoard version_board, battery_board;
        c.board(version_board);
        c.board(battery_board);
        EXPECT_EQ(with_board(version_board, [](ModelProgram& p, std::uint16_t f) { read_mailbox40_version(p, f); }),
                  c.version)
            << c.name;
        EXPECT_EQ(with_board(battery_board, [](ModelProgram& p, std::uint16_t f) { read_battery_type(p, f); }),
                  c.battery)
            << c.name;
    }
}

// A busy wait gives up after 30 polls 10 ms apart, whatever the board does: the reader returns.
TEST(MicomMailboxes, Mailbox40BusyWaitIsBounded)
{
    // The trace is used to count polls, because the returned placeholder alone would not tell how
    // long the reader had waited.
    MailboxBoard board;
    board.stuck_busy = true;
    std::size_t status_reads = 0;
    std::uint8_t busy_error = 0;
    run_in_program(framework::testing::reference_machine(), [&](ModelProgram& p) {
        const testing::PortsTaken taken(p.machine(), 0xE4, 0xE5, &board);
        p.machine().ports().set_tracing(true);
        EXPECT_FALSE(read_mailbox40_version(p, scratch_field(p)));
        // Data port reads do not say which register they belong to, so the last value written to
        // the index port is carried along, and only reads under index 40h count.
        std::uint8_t index = 0;
        for (const machine::PortAccess& a : p.machine().ports().trace()) {
            if (a.write && a.port == 0xE4) index = static_cast<std::uint8_t>(a.value);
            if (!a.write && a.port == 0xE5 && index == 0x40) ++status_reads;
        }
        busy_error = p.vars().byte(vars::kMicomBusyError);
    });
    // Thirty in all, not thirty for each of the six addresses: the first time-out ends the whole
    // version read.
    EXPECT_EQ(status_reads, 30u);
    EXPECT_EQ(busy_error, 0xFF);
}

// The form and the board are varied separately. When both use registers 34h and 33h the version is
// read; when only the board does, the reader polls the default echo register in vain and ends with
// the placeholder. Longer delays must not change the text.
TEST(MicomMailboxes, Mailbox30Forms)
{
    const Mailbox30Form reference{};
    const Mailbox30Form other_registers{.echo_register = 0x34, .result_register = 0x33};
    const Mailbox30Form long_delays{.access_loops = 5, .delays_after_busy = 3};
    const struct {
        const char* name;
        Mailbox30Form form;
        std::function<void(MailboxBoard&)> board;
        const char* field;
    } cases[] = {
        {"answers", reference, [](MailboxBoard&) {}, "V1.23#"},
        {"hex minor digits", reference, [](MailboxBoard& b) { b.major = 0x2, b.minor = 0x0B; }, "V2.0B#"},
        {"echo and result elsewhere", other_registers,
         [](MailboxBoard& b) { b.echo_register = 0x34, b.result_register = 0x33; }, "V1.23#"},
        {"long delays", long_delays, [](MailboxBoard&) {}, "V1.23#"},
        {"echo where the form does not look", reference,
         [](MailboxBoard& b) { b.echo_register = 0x34, b.result_register = 0x33; }, "VX.XX#"},
        {"busy for good", reference, [](MailboxBoard& b) { b.stuck_busy = true; }, "VX.XX#"},
        {"wrong echo", reference, [](MailboxBoard& b) { b.wrong_echo = true; }, "VX.XX#"},
    };
    // The failing rows stop at different waits: a board that stays busy never gets past the first
    // one, while a wrong echo passes the busy waits and runs out of polls in the echo loop.
    for (const auto& c : cases) {
        MailboxBoard board;
        c.board(board);
        const Mailbox30Form form = c.form;
        EXPECT_EQ(with_board(board, [&](ModelProgram& p, std::uint16_t f) { read_mailbox30_version(p, form, f); }),
                  c.field)
            << c.name;
    }
}

// Three reads a round; the first round whose three agree gives the version, and three rounds without agreement
// give the placeholder.
TEST(MicomMailboxes, AgreeingReadsOverRounds)
{
    // version_reads tells how many rounds were run, at three reads each. With three drifting reads
    // the first round is spoilt and reads four to six agree, giving 6; with 1000 each of the three
    // rounds fails, giving 9.
    const struct {
        const char* name;
        int drifting_reads;
        const char* field;
        int version_reads;
    } cases[] = {
        {"the first round agrees", 0, "V1.23#", 3},
        {"the second round agrees", 3, "V1.23#", 6},
        {"no round agrees", 1000, "VX.XX#", 9},
    };
    for (const auto& c : cases) {
        MailboxBoard board;
        board.drifting_reads = c.drifting_reads;
        // Delays are set as well, so the repeated reads go through the slower register access too.
        const Mailbox30Form form{.access_loops = 2, .delays_after_busy = 3};
        EXPECT_EQ(with_board(board,
                             [&](ModelProgram& p, std::uint16_t f) { read_agreeing_mailbox30_version(p, form, f); }),
                  c.field)
            << c.name;
        // The count catches what the field cannot show: a reader that went on after an agreeing
        // round, or left a round early, would give the same text.
        EXPECT_EQ(board.version_reads, c.version_reads) << c.name;
    }
}

} // namespace
} // namespace framework::sysconfig
