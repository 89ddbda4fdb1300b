#include "framework/screen/line_input.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/image/variables.h"
#include "framework/program/program_testing.h"
#include "framework/screen/display_off.h"
#include "framework/screen/screen_testing.h"
#include "machine/devices/key_words.h"

namespace framework::screen {
namespace {

constexpr std::uint16_t kEnter = 0x1C0D, kBackspace = 0x0E08, kTab = 0x0F09, kLeft = 0x4B00, kRight = 0x4D00;
constexpr std::uint16_t kF1 = 0x3B00, kCtrlC = 0x2E03;
constexpr std::uint8_t kFieldRow = 10, kFieldColumn = 20;
constexpr char kOldBuffer = '~';

std::vector<std::uint16_t> keys_of(std::string_view text)
{
    std::vector<std::uint16_t> keys;
    for (const char c : text) keys.push_back(*machine::keys::key_word_for_char(c));
    return keys;
}

std::vector<std::uint16_t> operator+(std::vector<std::uint16_t> a, const std::vector<std::uint16_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct InputRun {
    bool returned = false;
    std::uint16_t length = 0;
    std::string buffer;  // the first 8 bytes of the input buffer
    std::string field;   // the screen from one column before the field, 8 cells
    bool masked_flag = false;
    std::uint32_t vars = 0; // linear address of the variables block
    bool main_menu = false;
    std::unique_ptr<testkit::Session> session;
};

struct InputCall {
    std::uint8_t ah = 0x02;
    std::uint16_t cx = 5;
    std::vector<std::uint16_t> ahead{}; // pressed before the program starts; the body lets them arrive first
    std::vector<std::uint16_t> keys{};  // pressed once the input waits
    std::function<void(ModelProgram&)> prepare{};
    std::function<void(testkit::Session&, const InputRun&)> while_waiting{};
};

// The line input at row 10, column 20 of a filled screen, over an input buffer of '~'.
InputRun run_input(const ModelData& model, const InputCall& c)
{
    InputRun out;
    out.session = framework::testing::start_body(model, framework::testing::reference_machine(), [&](ModelProgram& p) {
        out.vars = p.vars().base();
        testing::fill_screen(p, kFieldRow, kFieldColumn);
        p.vars().set_text(vars::kInputBuffer, std::string(vars::kInputMax, kOldBuffer));
        if (c.prepare) c.prepare(p);
        if (!c.ahead.empty()) {
            machine::Registers wait = p.regs();
            wait.ah = 0x0E;
            wait.bx = 10;
            testing::call(p, wait);
        }
        machine::Registers r = p.regs();
        r.ah = c.ah;
        r.cx = c.cx;
        testing::call(p, r);
        out.returned = true;
        out.length = p.vars().word(vars::kInputLength);
        out.buffer = p.vars().text(vars::kInputBuffer, 8);
        out.field = testing::screen_text(p, kFieldRow, kFieldColumn - 1, 8);
        out.masked_flag = p.vars().byte(vars::kMaskedEcho) != 0;
    });
    testkit::Session& s = *out.session;
    for (const std::uint16_t k : c.ahead) s.press(k);
    s.run_until_idle();
    if (c.while_waiting) c.while_waiting(s, out);
    for (const std::uint16_t k : c.keys) s.press(k);
    s.run_until_idle();
    out.main_menu = s.screen().contains("DIAGNOSTICS MENU :");
    EXPECT_EQ(s.fault(), "");
    return out;
}

TEST(LineInput, EditingKeys)
{
    const struct {
        const char* what;
        std::uint16_t cx;
        std::vector<std::uint16_t> keys;
        std::uint16_t length;
        std::string buffer;
        std::string field;
    } cases[] = {
        {"the key past CX is ignored and not echoed", 3, keys_of("1234") + std::vector{kEnter}, 3, "123~", ".123...."},
        {"Enter after Left drops what lies right of the cursor", 5, keys_of("12") + std::vector{kLeft, kEnter}, 1,
         "12~", ".12....."},
        {"Backspace at the first position does not move", 5,
         std::vector{kBackspace} + keys_of("a") + std::vector{kEnter}, 1, "a~", ".a......"},
        {"nothing is erased, typing goes over", 5, keys_of("abc") + std::vector{kBackspace, kBackspace} + keys_of("X") +
         std::vector{kEnter}, 2, "aXc~", ".aXc...."},
        {"Tab and Right move back over what was typed", 5,
         keys_of("abc") + std::vector{kLeft, kLeft, kLeft, kTab, kRight, kTab, kEnter}, 3, "abc~", ".abc...."},
        {"Tab and Right stop at the furthest typed", 5,
         keys_of("ab") + std::vector{kLeft, kTab, kTab, kRight, kEnter}, 2, "ab~", ".ab....."},
        {"Tab in an empty field goes nowhere", 5, std::vector{kTab, kRight} + keys_of("x") + std::vector{kEnter}, 1,
         "x~", ".x......"},
        {"a function key is stored as 00h", 5, keys_of("a") + std::vector{kF1, kEnter}, 2, std::string("a\0~", 3),
         std::string(".a\0.....", 8)},
        {"CX = 0 takes Enter alone", 0, keys_of("x") + std::vector{kEnter}, 0, "~~", "........"},
    };
    const ModelData model = framework::testing::reference_model();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const InputRun run = run_input(model, {.cx = c.cx, .keys = c.keys});
        ASSERT_TRUE(run.returned);
        EXPECT_EQ(run.length, c.length);
        EXPECT_EQ(run.buffer.substr(0, c.buffer.size()), c.buffer);
        EXPECT_EQ(run.field, c.field);
    }
}

// The buffer holds 80 characters: a larger CX must not run over the length word behind it.
TEST(LineInput, FieldLongerThanTheBufferHoldsEighty)
{
    const ModelData model = framework::testing::reference_model();
    const InputRun run =
        run_input(model, {.cx = 200, .keys = keys_of(std::string(vars::kInputMax + 1, 'x')) + std::vector{kEnter}});
    ASSERT_TRUE(run.returned);
    EXPECT_EQ(run.length, vars::kInputMax);
}

// The second form and keys typed before the call, by the program's form of the input.
TEST(LineInput, MaskedAndTypeaheadForms)
{
    const struct {
        const char* what;
        LineInput form;
        std::uint8_t ah;
        std::string text; // what the call returns
        std::string field;
        bool masked_flag;
    } cases[] = {
        {"masked form: AH=0Fh echoes '*' and drops keys typed ahead", LineInput::Masked, 0x0F, "pw", ".**.....", true},
        {"masked form: AH=02h echoes in clear", LineInput::Masked, 0x02, "pw", ".pw.....", false},
        {"type-ahead form: AH=0Fh reads the keys typed ahead", LineInput::Typeahead, 0x0F, "12", ".12.....", false},
        {"type-ahead form: AH=02h drops them", LineInput::Typeahead, 0x02, "pw", ".pw.....", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModelData model = framework::testing::reference_model();
        model.variants.line_input = c.form;
        // A masked input before leaves the flag set for the plain form to clear.
        const auto masked_before = [](ModelProgram& p) { p.vars().set_byte(vars::kMaskedEcho, 1); };
        const InputRun run = run_input(model, {.ah = c.ah,
                                               .ahead = keys_of("12") + std::vector{kEnter},
                                               .keys = keys_of("pw") + std::vector{kEnter},
                                               .prepare = masked_before});
        ASSERT_TRUE(run.returned);
        EXPECT_EQ(run.buffer.substr(0, run.length), c.text);
        EXPECT_EQ(run.field, c.field);
        if (c.form == LineInput::Masked) {
            EXPECT_EQ(run.masked_flag, c.masked_flag);
        }
    }
}

// While no key is waiting, the flags the program polls end the input at the menu level: both flags cleared and
// CMOS register 0Fh selected with the NMI on.
TEST(LineInput, BreakFlagsWhileWaiting)
{
    const struct {
        const char* what;
        BreakPoll poll;
        std::vector<std::uint16_t> flags;
        bool aborts;
    } cases[] = {
        {"Ctrl+Break", BreakPoll::Both, {vars::kCtrlBreakFlag}, true},
        {"SysReq", BreakPoll::Both, {vars::kSysReqFlag}, true},
        {"Ctrl+Break polled alone clears both", BreakPoll::CtrlBreakOnly,
         {vars::kCtrlBreakFlag, vars::kSysReqFlag}, true},
        {"SysReq not polled", BreakPoll::CtrlBreakOnly, {vars::kSysReqFlag}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ModelData model = framework::testing::reference_model();
        model.variants.break_poll = c.poll;
        // Keys only where the input goes on: the menu would take them.
        const std::vector<std::uint16_t> keys =
            c.aborts ? std::vector<std::uint16_t>{} : keys_of("ok") + std::vector{kEnter};
        const auto set_flags = [&](testkit::Session& s, const InputRun& r) {
            for (const std::uint16_t f : c.flags) s.machine().memory().poke(r.vars + f, 1);
            s.trace_ports(true);
        };
        // The menu's draws then poll nothing: what clears the flags and selects the register is the input.
        const auto no_break_check = [](ModelProgram& p) { p.header(HeaderSlot::DspOff).set_byte(kNoBreakCheck, 1); };
        const InputRun run = run_input(model, {.keys = keys, .prepare = no_break_check, .while_waiting = set_flags});
        EXPECT_EQ(run.returned, !c.aborts);
        EXPECT_EQ(run.main_menu, c.aborts);
        const auto& mem = run.session->machine().memory();
        if (c.aborts) {
            EXPECT_EQ(mem.peek(run.vars + vars::kCtrlBreakFlag), 0);
            EXPECT_EQ(mem.peek(run.vars + vars::kSysReqFlag), 0);
            bool selected = false;
            for (const machine::PortAccess& a : run.session->port_trace())
                selected = selected || (a.write && a.port == 0x70 && a.value == 0x0F);
            EXPECT_TRUE(selected) << "out 70h, 0Fh";
        } else {
            EXPECT_EQ(run.buffer.substr(0, run.length), "ok");
            EXPECT_EQ(mem.peek(run.vars + vars::kSysReqFlag), 1) << "a flag not polled stays";
        }
    }
}

// Ctrl+C aborts at once and leaves the flags as they are (a SysReq flag that this form does not poll stays
// set through the menu's draws).
TEST(LineInput, CtrlCAbortsWithoutClearingTheFlags)
{
    ModelData model = framework::testing::reference_model();
    model.variants.break_poll = BreakPoll::CtrlBreakOnly;
    const auto sysreq_set = [](ModelProgram& p) { p.vars().set_byte(vars::kSysReqFlag, 1); };
    const InputRun run = run_input(model, {.keys = keys_of("a") + std::vector{kCtrlC}, .prepare = sysreq_set});
    EXPECT_FALSE(run.returned);
    EXPECT_TRUE(run.main_menu);
    EXPECT_EQ(run.session->machine().memory().peek(run.vars + vars::kSysReqFlag), 1);
}

// The serial form: what a scanner on COM1 sends is read like typed keys; a board without the serial BIOS (its
// services answer with the carry set) leaves the keyboard alone to type.
struct SerialPort {
    std::string received;
    std::uint8_t setup = 0;
    std::uint16_t dx = 0xFFFF;
};

// Puts `port` behind INT 14H for the program.
std::function<void(ModelProgram&)> serial_on(SerialPort& port)
{
    return [&port](ModelProgram& p) {
        const machine::CodeAddress at{p.segment(), testing::scratch(p)};
        p.machine().code().map(at, "test serial port", [&port](machine::Registers& r) {
            switch (r.ah) {
            case 0x00:
                port.setup = r.al;
                port.dx = r.dx;
                r.ax = 0x6030;
                break;
            case 0x03: r.ax = port.received.empty() ? 0x6030 : 0x6130; break; // AH bit 0: data ready
            case 0x02:
                r.ah = 0x00;
                r.al = static_cast<std::uint8_t>(port.received.front());
                port.received.erase(0, 1);
                break;
            default: break;
            }
        }, p.owner());
        p.machine().set_vector(0x14, at);
    };
}

TEST(LineInput, SerialForm)
{
    ModelData model = framework::testing::reference_model();
    model.variants.serial_input = true;
    SerialPort port{"73\r"};
    const InputRun scanned = run_input(model, {.prepare = serial_on(port)});
    ASSERT_TRUE(scanned.returned);
    EXPECT_EQ(scanned.buffer.substr(0, scanned.length), "73");
    EXPECT_EQ(scanned.field, ".73.....");
    EXPECT_EQ(port.setup, 0xBA) << "2400 bit/s, even parity, one stop bit, 7 data bits";
    EXPECT_EQ(port.dx, 0) << "COM1";

    // A port that stays silent between typed keys: the input waits for the next key the way the keyboard
    // service knows a wait, so the host gets its turn, not a busy loop's deadline.
    SerialPort silent;
    const auto type_one_key = [](testkit::Session& s, const InputRun&) {
        s.press(keys_of("4").front());
        EXPECT_EQ(s.runner().run_until_idle(machine::kSecond), machine::RunStop::Idle);
    };
    const InputRun waited = run_input(model, {.keys = keys_of("2") + std::vector{kEnter},
                                              .prepare = serial_on(silent),
                                              .while_waiting = type_one_key});
    ASSERT_TRUE(waited.returned);
    EXPECT_EQ(waited.buffer.substr(0, waited.length), "42");

    const InputRun typed = run_input(model, {.keys = keys_of("42") + std::vector{kEnter}});
    ASSERT_TRUE(typed.returned);
    EXPECT_EQ(typed.buffer.substr(0, typed.length), "42");
}

} // namespace
} // namespace framework::screen
