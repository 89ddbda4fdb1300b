/*
 * Prepares the group's variables and turns a sub-test number into the routine that runs it.
 * `init_async_group` comes first: it fills the buffers, settles the channel and points RETRY at
 * the sub-test screen. `run_subtest` then looks up the kind, draws the screen, calls the routine
 * and ends normally when it returns. Each builds its own `State`, so what the first decides
 * reaches the second through the module variables and the sub-test number, which a list run
 * rewrites.
 */
#include <string>

#include "framework/image/sys_parameter.h"
#include "framework/screen/screen_calls.h"
#include "groups/async/async_texts.h"
#include "groups/async/subtests.h"

namespace groups::async {

namespace {

namespace sys = framework::sys;

constexpr std::uint8_t kTerminalWidth = 80;
constexpr std::uint8_t kFirstCharacter = 0x20;
constexpr std::uint8_t kChannels = 3;
constexpr char kPcbMode = '3';
constexpr std::uint8_t kModemChannel = 2;

// Numbers count from 1; 0 and numbers past the end of the form's list give `None`, which ends at
// once.
SubTest kind_of(const AsyncForm& form, unsigned number)
{
    return number >= 1 && number <= form.subtests.size() ? form.subtests[number - 1] : SubTest::None;
}

bool is_modem(SubTest t)
{
    return t == SubTest::ModemLoopback || t == SubTest::ModemOnLine || t == SubTest::DialTester;
}

// The first sub-test that runs the wrap test, which a list run makes of every other but the interrupt test.
unsigned wrap_number(const AsyncForm& form)
{
    for (unsigned n = 1; n <= form.subtests.size(); ++n)
        if (form.subtests[n - 1] == SubTest::Wrap) return n;
    // A form without `Wrap`, such as `channel_wrap_form`, falls back to number 1. There that is
    // `WrapChannel1`, which `run_subtest` sends to the same `wrap_around`, and the channel already
    // chosen still stands.
    return 1;
}

bool list_run(Module& m) { return m.run_mode() != '0' || m.sys().byte(sys::kMenuItemChar) == '6'; }

// `show_com_port_addresses` and the question: Enter alone is channel 1.
std::uint8_t ask_channel(State& s)
{
    Module& m = s.module;
    for (std::uint8_t n = 0; n < kChannels; ++n) {
        const std::string line = "channel#" + std::string(1, static_cast<char>('1' + n)) + " = " +
                                 hex_word(m, port_base(s.machine(), n)) + "h";
        show_text(m, static_cast<std::uint8_t>(text::kAddressRow + n), 2, line);
    }
    // Asks until the answer is empty or 1 to 3; the result is the BIOS index, so "2" gives 1.
    for (;;) {
        const std::string answer = ask(m, text::kQuestionRow, text::kChannelQuestion, 1);
        if (answer.empty()) return 0;
        if (answer.size() == 1 && answer[0] >= '1' && answer[0] <= '3') return static_cast<std::uint8_t>(answer[0] - '1');
    }
}

void choose_channel(State& s)
{
    Module& m = s.module;
    const unsigned number = m.sub_test() & 0x0F;
    const SubTest kind = kind_of(s.form, number);
    if (kind == SubTest::Interrupt) {
        // No question here, as the interrupt test covers every channel by itself.
        s.put(var::kChannel, 0);
        return;
    }
    if (is_modem(kind)) {
        // The PCB test has the modem on channel 3 without a question; a list run keeps the channel it has.
        if (m.program().header(framework::HeaderSlot::Type).byte(0) == kPcbMode) s.put(var::kChannel, kModemChannel);
        else if (m.pass() == 0 && !list_run(m)) s.put(var::kChannel, ask_channel(s));
        return;
    }
    // A list run makes every test of one or two channels the wrap test.
    if (list_run(m)) {
        // Odd numbers take channel index 0 and even ones index 1: number 4 gives (4 - 1) & 1 = 1.
        // `number` was read before the next line replaces the sub-test number, so the listed
        // number decides, not the wrap test's.
        if (m.pass() == 0) s.put(var::kChannel, (number - 1) & 1);
        m.sys().set_byte(sys::kSubTest, static_cast<std::uint8_t>(wrap_number(s.form)));
        return;
    }
    // Later passes keep the first pass's channel, so a looping test does not stop to ask again.
    if (m.pass() != 0) return;
    switch (kind) {
    case SubTest::None: return;
    case SubTest::Board:
    case SubTest::WrapChannel1: s.put(var::kChannel, 0); return;
    case SubTest::WrapChannel2: s.put(var::kChannel, 1); return;
    default: s.put(var::kChannel, ask_channel(s)); return;
    }
}

void show_subtest_screen(State& s, SubTest kind)
{
    Module& m = s.module;
    clear(m, text::kFieldRow, text::kFieldColumn, 16);
    // Seventeen rows of 80 from row 8 blank everything down to row 24, the channel question
    // included.
    clear(m, 8, 0, 17 * 80);
    switch (kind) {
    case SubTest::None:
    case SubTest::Wrap:
    case SubTest::Board:
    case SubTest::WrapChannel1:
    case SubTest::WrapChannel2: return; // these show their labels themselves
    default: break;
    }
    show_text(m, text::kFieldRow, 0, text::kReceiveLabel);
    show_text(m, text::kSendRow, 0, text::kSendLabel);
    // Echoed characters start on the row below the receive label, also after a RETRY, because this
    // screen is drawn again.
    set_terminal_cursor(s, 0, text::kReceiveRow);
}

} // namespace

void init_async_group(Module& m, const AsyncForm& form)
{
    State s(m, form);
    // The receive display record: row 17, column 0, room for 128.
    s.put(var::kReceiveRecord, text::kReceiveRow);
    s.put(var::kReceiveRecord + 1, 0);
    s.put(var::kReceiveRecord + 2, var::kReceiveMax);
    // Length byte of the record after the 128-character buffer; zero ends the list.
    s.put(var::kReceiveBuffer + var::kReceiveMax + 2, 0);
    s.put(var::kTermWidth, kTerminalWidth);
    // 95 characters from 20h, the last being 20h + 94 = 7Eh.
    for (std::uint16_t i = 0; i < var::kTextLength; ++i) s.put(var::kSendText + i, kFirstCharacter + i);
    s.put(var::kParameters, line_parameters(s.get(var::kUnitByte)));
    map_interrupt_handlers(s);
    // May rewrite the sub-test number, so it has to be done before `run_subtest` reads it.
    choose_channel(s);
    m.set_resume_to_normal_end();
    // RETRY enters at `run_subtest`, not here, so it keeps the chosen channel and asks nothing.
    m.set_retry(kSubTestScreen);
}

void run_subtest(Module& m, const AsyncForm& form)
{
    State s(m, form);
    const SubTest kind = kind_of(form, m.sub_test() & 0x0F);
    show_subtest_screen(s, kind);
    switch (kind) {
    // `normal_end` does not come back, which is why no break follows; otherwise an empty item
    // would fall into the wrap test.
    case SubTest::None: m.normal_end();
    case SubTest::Wrap:
    case SubTest::WrapChannel1:
    case SubTest::WrapChannel2: wrap_around(s); break;
    case SubTest::Board: board_to_board(s); break;
    case SubTest::PointSend: point_to_point_send(s); break;
    case SubTest::PointReceive: point_to_point_receive(s); break;
    case SubTest::Interrupt: interrupt_test(s); break;
    case SubTest::ModemLoopback: modem_loopback(s); break;
    case SubTest::ModemOnLine: modem_on_line(s); break;
    case SubTest::DialTester: dial_tester(s); break;
    }
    m.normal_end();
}

} // namespace groups::async
