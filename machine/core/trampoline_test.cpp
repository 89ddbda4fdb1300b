#include "machine/core/trampoline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/assembly/machine.h"
#include "machine/core/signals.h"
#include "machine/devices/cmos_rtc.h"

namespace machine {
namespace {

// A sub-test in the style of the system: its loop state lives in members, it reports an error by jumping to a
// handler that never returns, and the handler continues at the sub-test's CONTINUE address.
struct LoopingTest {
    static constexpr CodeAddress kStart{0x2000, 0x0100};
    static constexpr CodeAddress kContinue{0x2000, 0x0120};
    static constexpr CodeAddress kErrorEntry{0x2000, 0x0200};

    Machine& m;
    int step = 0;
    int errors = 0;
    std::vector<int> visited;

    LoopingTest(Machine& machine, CodeOwner owner) : m(machine)
    {
        m.code().map(kStart, "start", [this](Registers&) { step = 0; run(); }, owner);
        m.code().map(kContinue, "continue", [this](Registers&) { ++step; run(); }, owner);
        m.code().map(kErrorEntry, "error entry", [this](Registers&) { ++errors; jump_to(kContinue); }, owner);
    }
    void run()
    {
        for (; step < 5; ++step) {
            visited.push_back(step);
            if (step == 1 || step == 3) jump_to(kErrorEntry);
        }
    }
};

TEST(Trampoline, JumpsReenterTargetsThatKeepTheirStateInMembers)
{
    Machine m{Profile{}};
    const CodeOwner me = m.code().new_owner();
    LoopingTest t(m, me);
    Registers regs;
    regs.sp = 0x1234;
    Trampoline(m, me, 0x3000, 0xFFFE).run(LoopingTest::kStart, regs);
    EXPECT_EQ(t.visited, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(t.errors, 2);
    EXPECT_EQ(regs.ss, 0x3000);
    EXPECT_EQ(regs.sp, 0xFFFE) << "each jump resets the stack";
}

TEST(Trampoline, JumpIntoAnotherProgramPassesThroughToItsOwner)
{
    Machine m{Profile{}};
    const CodeOwner parent = m.code().new_owner();
    const CodeOwner child = m.code().new_owner();
    bool parent_menu = false, child_after = false;
    const CodeAddress menu{0x1000, 0x0010}, child_start{0x5000, 0x0000};
    m.code().map(menu, "parent menu", [&](Registers&) { parent_menu = true; }, parent);
    m.code().map(child_start, "child", [&](Registers& r) {
        Trampoline(m, child, 0x5000, 0xFFFE).run({0x5000, 0x0002}, r);
        child_after = true;
    }, child);
    m.code().map({0x5000, 0x0002}, "child body", [&](Registers&) { jump_to(menu); }, child);
    Registers regs;
    Trampoline(m, parent, 0x1000, 0xFFFE).run(child_start, regs);
    EXPECT_TRUE(parent_menu);
    EXPECT_FALSE(child_after) << "the child's stack was discarded";
}

TEST(Trampoline, JumpWhereNoCodeIsIsAMachineFault)
{
    Machine m{Profile{}};
    m.code().map({0x1000, 0}, "start", [](Registers&) { jump_to({0x1000, 0x0666}); }, 1);
    Registers regs;
    EXPECT_THROW(Trampoline(m, 1, 0x1000, 0xFFFE).run({0x1000, 0}, regs), MachineFault);
}

} // namespace
} // namespace machine

namespace machine {
namespace {

// The protected-mode tests' way back to real mode: a reset the shutdown code resumes in the program's own code
// goes on under the program's trampoline, so what the program keeps below it (its frames) outlives the reset.
TEST(Trampoline, AResetResumedInTheProgramsCodeGoesOnUnderItsTrampoline)
{
    Machine m{Profile{}};
    m.post();
    const CodeOwner me = m.code().new_owner();
    const CodeAddress start{0x2000, 0x0100}, back{0x2000, 0x0140};
    int resets = 0;
    std::vector<std::string> steps;
    m.code().map(start, "start", [&](Registers&) {
        m.write16(0x40, 0x67, back.offset);
        m.write16(0x40, 0x69, back.segment);
        m.cmos().set_byte(0x0F, 0x05);
        m.set_cr0(Cpu::kPe);
        steps.push_back("reset");
        m.out8(0x64, 0xFE);
        steps.push_back("came back");
    }, me);
    m.code().map(back, "back", [&](Registers& r) {
        steps.push_back(m.cpu().protected_mode() ? "resumed in protected mode" : "resumed in real mode");
        EXPECT_EQ(r.sp, 0xFFFE) << "on the program's stack";
        if (++resets < 3) m.out8(0x64, 0xFE);
    }, me);
    Registers regs;
    Trampoline(m, me, 0x3000, 0xFFFE).run(start, regs);
    EXPECT_EQ(steps, (std::vector<std::string>{"reset", "resumed in real mode", "resumed in real mode",
                                               "resumed in real mode"}));
    EXPECT_EQ(m.processor_resets(), 3u);
}

TEST(Trampoline, AResetThatStartsAfreshOrResumesElsewherePassesOn)
{
    struct Case {
        const char* what;
        std::uint8_t shutdown_code;
        bool other_owner;
    };
    const Case cases[] = {
        {"shutdown code 00h boots afresh", 0x00, false},
        {"the resume address is another program's", 0x05, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Machine m{Profile{}};
        m.post();
        const CodeOwner me = m.code().new_owner();
        const CodeOwner other = m.code().new_owner();
        const CodeAddress start{0x2000, 0x0100}, back{0x5000, 0x0000};
        m.code().map(back, "elsewhere", [](Registers&) {}, c.other_owner ? other : me);
        m.code().map(start, "start", [&](Registers&) {
            m.write16(0x40, 0x67, back.offset);
            m.write16(0x40, 0x69, back.segment);
            m.cmos().set_byte(0x0F, c.shutdown_code);
            m.out8(0x64, 0xFE);
        }, me);
        Registers regs;
        if (c.other_owner) {
            try {
                Trampoline(m, me, 0x3000, 0xFFFE).run(start, regs);
                ADD_FAILURE() << "the resume stayed with the program";
            } catch (const Jump& j) {
                EXPECT_EQ(j.target, back);
            }
        } else {
            EXPECT_THROW(Trampoline(m, me, 0x3000, 0xFFFE).run(start, regs), CpuReset);
        }
    }
}

} // namespace
} // namespace machine
