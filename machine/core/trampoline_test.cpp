#include "machine/core/trampoline.h"

#include <gtest/gtest.h>

#include "machine/core/machine.h"
#include "machine/core/signals.h"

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
