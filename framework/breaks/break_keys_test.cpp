/*
 * Runs the break handlers inside a simulated machine and checks where the program ends up. Each
 * test starts a body with testing::start_body, lets the session run until it is idle, presses keys
 * where needed, and then looks at the screen, the memory or values the body stored in captured
 * locals. The bodies install only the vectors they need. Where a handler must not return, an
 * ADD_FAILURE stands after the interrupt call.
 */
#include "framework/breaks/break_keys.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/image/sys_parameter.h"
#include "framework/image/variables.h"
#include "framework/program/program_testing.h"
#include "machine/bios/rom.h"
#include "machine/disk/floppy_drive.h"
#include "machine/devices/key_words.h"

namespace framework {
namespace {

namespace keys = machine::keys;

void install(ModelProgram& p, std::uint8_t vector, Routine r) { p.machine().set_vector(vector, p.address(r)); }

// The old vector is saved before the new one is installed; the other way round, the hook would
// save and call itself.
void hook_int15(ModelProgram& p)
{
    const machine::CodeAddress bios = p.machine().vector(0x15);
    p.vars().set_word(vars::kSavedInt15, bios.offset);
    p.vars().set_word(vars::kSavedInt15 + 2, bios.segment);
    install(p, 0x15, Routine::SysReqHook);
}

// Looks for the index write that check_break_request makes just before it aborts. It finds nothing
// unless port tracing was turned on first.
bool selected_cmos_0f(const testkit::Session& s)
{
    const auto& trace = s.port_trace();
    return std::any_of(trace.begin(), trace.end(),
                       [](const machine::PortAccess& a) { return a.write && a.port == 0x70 && a.value == 0x0F; });
}

// The hook passes every INT 15H service on unchanged.
TEST(SysReqHook, PassesCallsOnUnchanged)
{
    const ModelData model = testing::reference_model();
    machine::Registers answer;
    auto s = testing::start_body(model, testing::reference_machine(), [&](ModelProgram& p) {
        hook_int15(p);
        // Service C0h returns the address of the configuration table in ES:BX with carry clear, so
        // one call shows that registers and flags both come back through the hook.
        answer.ah = 0xC0;
        p.interrupt(0x15, answer);
    });
    s->run_until_idle();
    EXPECT_FALSE(answer.cf());
    EXPECT_EQ(answer.es, machine::rom::kBase >> 4);
    EXPECT_EQ(answer.bx, machine::rom::kConfigTable);
}

// SysReq at a menu only sets the flag; the next record drawing aborts to the menu level.
TEST(SysReqHook, FlagWaitsForTheNextDrawing)
{
    const ModelData model = testing::reference_model();
    // The body leaves by a jump, so the program's address is kept here for reading its variables
    // afterwards.
    ModelProgram* program = nullptr;
    auto s = testing::start_body(model, testing::reference_machine(), [&](ModelProgram& p) {
        program = &p;
        hook_int15(p);
        p.jump(Routine::TaskSelect);
    });
    s->run_until_idle();
    // Tracing starts only once the menu stands, so that writes made while starting cannot pass for
    // the abort.
    s->trace_ports(true);
    s->press(keys::kSysReq);
    s->run_until_idle();
    EXPECT_EQ(s->peek(program->segment(), program->layout().variables + vars::kSysReqFlag), 1);
    // The flag is up but no poll has run yet; the absence of the write shows that the hook itself
    // does not abort.
    EXPECT_FALSE(selected_cmos_0f(*s));
    s->press(keys::kEnter); // TEST SELECT draws its screen: the poll takes the flag
    s->run_until_idle();
    EXPECT_EQ(s->peek(program->segment(), program->layout().variables + vars::kSysReqFlag), 0);
    EXPECT_TRUE(selected_cmos_0f(*s));
    EXPECT_TRUE(s->screen().contains("DIAGNOSTIC TEST MENU :"));
}

TEST(SysReqHook, OnlyBreakPollIgnoresIt)
{
    ModelData model = testing::reference_model();
    model.variants.break_poll = BreakPoll::CtrlBreakOnly;
    // Starts as true, so the test also fails if the body never runs.
    bool requested = true;
    auto s = testing::start_body(model, testing::reference_machine(), [&](ModelProgram& p) {
        // The flag is set directly, with no hook or key press, so only the variant's choice in
        // break_requested is under test.
        p.vars().set_byte(vars::kSysReqFlag, 1);
        requested = breaks::break_requested(p);
    });
    s->run_until_idle();
    EXPECT_FALSE(requested);
}

// MS-DOS's Ctrl+C exit: back to SUB-TEST SEL while a manual test runs, else to TASK SELECT.
TEST(CtrlCHandler, TargetByTheRunningTask)
{
    // Only '1' may lead back to the test menu; '6' and 0 stand for another menu item and for none.
    // The run mode is not set here, so the first case relies on the reference model starting in
    // mode '0'.
    const struct {
        std::uint8_t item_char;
        const char* screen;
    } cases[] = {
        {'1', "DIAGNOSTIC TEST MENU :"}, // SUB-TEST SEL of a group without a module leads to the test menu
        {'6', "DIAGNOSTICS MENU :"},
        {0, "DIAGNOSTICS MENU :"},
    };
    for (const auto& c : cases) {
        const ModelData model = testing::reference_model();
        auto s = testing::start_body(model, testing::reference_machine(), [&](ModelProgram& p) {
            install(p, 0x23, Routine::CtrlCHandler);
            p.sys().set_byte(sys::kMenuItemChar, c.item_char);
            // The same menu level is set in every case, so the differing screens come from the
            // item character alone.
            p.sys().set_byte(sys::kMenuLevel, sys::kLevelSubTestSel);
            machine::Registers read;
            read.ah = 0x01; // character input, with the break check
            // MS-DOS waits for a key in this service and raises INT 23H when it sees Ctrl+C, so
            // the key press below reaches the handler the way it would in a running program.
            p.interrupt(0x21, read);
            ADD_FAILURE() << "DOS came back from a Ctrl+C";
        });
        s->run_until_idle();
        s->press(keys::kCtrlC);
        s->run_until_idle();
        EXPECT_TRUE(s->screen().contains(c.screen)) << int(c.item_char);
        EXPECT_FALSE(s->ended()) << s->fault();
    }
}

// A critical disk error: the notice, Enter, then where the program's form goes.
TEST(CriticalErrorHandler, NoticeThenMenu)
{
    // The first two cases differ only in the target. The third needs both mode '2' and group 3 for
    // the line-test restart.
    const struct {
        CriticalErrorTarget target;
        char mode;
        std::uint8_t group;
        const char* screen;
    } cases[] = {
        {CriticalErrorTarget::AbortOrLineRestart, '0', 5, "DIAGNOSTIC TEST MENU :"}, // the menu level
        {CriticalErrorTarget::TaskSelect, '0', 5, "DIAGNOSTICS MENU :"},
        // The pointing-device program of the line test: the line test starts again (not in this build).
        {CriticalErrorTarget::AbortOrLineRestart, '2', 3, "not available"},
    };
    for (const auto& c : cases) {
        ModelData model = testing::reference_model();
        model.variants.critical_error_target = c.target;
        auto s = testing::start_body(model, testing::reference_machine(), [&](ModelProgram& p) {
            install(p, 0x24, Routine::CriticalErrorHandler);
            // With drive B empty, opening a file on it raises the critical error through MS-DOS
            // itself.
            p.machine().floppy(1).eject();
            // The first byte of this header slot is the run mode that the handler compares with
            // '2'.
            p.header(HeaderSlot::Type).set_byte(0, static_cast<std::uint8_t>(c.mode));
            p.sys().set_byte(sys::kMenuLevel, sys::kLevelTestSelect);
            p.sys().set_byte(sys::kTestGroup, c.group);
            // MS-DOS takes the path as zero-ended text at DS:DX, so it is put into the program's
            // own image, and the registers start from p.regs() to have the matching DS.
            p.image(p.layout().variables + vars::kInputBuffer).set_text(0, std::string("B:\\X.DAT") + '\0');
            machine::Registers open = p.regs();
            open.ax = 0x3D00;
            open.dx = static_cast<std::uint16_t>(p.layout().variables + vars::kInputBuffer);
            p.interrupt(0x21, open);
            ADD_FAILURE() << "DOS came back from a critical error";
        });
        s->run_until_idle();
        EXPECT_TRUE(s->screen().contains("Error reading file"));
        EXPECT_TRUE(s->screen().contains("Reinsert DIAGNOSTIC disk in drive A"));
        EXPECT_EQ(s->screen().line(24).substr(0, 18), "Press [Enter] key ");
        s->type("x"); // only Enter goes on
        // The notice must still be there after a key other than Enter, which shows that the
        // handler is still waiting.
        s->run_until_idle();
        EXPECT_TRUE(s->screen().contains("Error reading file"));
        s->press(keys::kEnter);
        s->run_until_idle();
        EXPECT_TRUE(s->screen().contains(c.screen)) << c.screen << "\n" << s->screen().text();
        EXPECT_EQ(s->fault(), "");
    }
}

// The programs with the PC Card file test mark every critical error in SYS_PARAMATER +28h; during that test
// (EXPANSION sub-test 03) the handler goes straight back to its CONTINUE point, without the notice.
TEST(CriticalErrorHandler, CardFileFlag)
{
    // Sub-test 3 is the card file test; 1, in the same group, shows that the group alone does not
    // trigger the jump.
    for (const std::uint8_t sub_test : {3, 1}) {
        SCOPED_TRACE(int(sub_test));
        ModelData model = testing::reference_model();
        model.variants.card_file_error_flag = true;
        model.floppy_request_size = 17;
        bool continued = false;
        std::uint8_t flag_there = 0;
        auto s = testing::start_body(model, testing::reference_machine(), [&](ModelProgram& p) {
            install(p, 0x24, Routine::CriticalErrorHandler);
            p.machine().floppy(1).eject();
            p.sys().set_byte(sys::kMenuLevel, sys::kLevelSubTestSel);
            p.sys().set_byte(sys::kTestGroup, 11);
            p.sys().set_byte(sys::kSubTest, sub_test);
            constexpr std::uint16_t kContinue = 0xFE00;
            // Stands in for the test's own resume code. It records that it was reached and what
            // the flag held, then jumps to a menu, as it has no caller to return to.
            p.machine().code().map({p.segment(), kContinue}, "the test's CONTINUE", [&](machine::Registers&) {
                continued = true;
                flag_there = p.sys().byte(sys::kCardFileErrorFlag);
                p.jump(Routine::TaskSelect);
            }, p.owner());
            // Must be set before the file is opened, because the handler reads the address during
            // that call.
            p.sys().set_word(sys::kContinueAddress, kContinue);
            p.image(p.layout().variables + vars::kInputBuffer).set_text(0, std::string("B:\\X.DAT") + '\0');
            machine::Registers open = p.regs();
            open.ax = 0x3D00;
            open.dx = static_cast<std::uint16_t>(p.layout().variables + vars::kInputBuffer);
            p.interrupt(0x21, open);
            ADD_FAILURE() << "DOS came back from a critical error";
        });
        s->run_until_idle();
        EXPECT_EQ(continued, sub_test == 3);
        // The notice and the jump exclude each other: sub-test 3 continues without it, and
        // sub-test 1 stops at it and waits for Enter.
        EXPECT_EQ(s->screen().contains("Error reading file"), sub_test != 3);
        // For sub-test 1 this 0 is only the starting value, as the resume code never ran; it does
        // not say that the handler left the flag clear.
        EXPECT_EQ(flag_there, sub_test == 3 ? 1 : 0);
        EXPECT_EQ(s->fault(), "");
    }
}

} // namespace
} // namespace framework
