// The memory group's steps over a bare machine (its firmware and nothing of a program's frame), as the programs
// without the module frame run them: the block and window tests keep what the memory held and find a stuck bit
// with the word and the values around it; a refused switch is only a status.
#include "groups/memory/memory_steps.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/assembly/machine.h"
#include "machine/profile/fault.h"
#include "testkit/session.h"

namespace groups::memory {
namespace {

constexpr std::uint32_t kBlock = 0x40000, kBlockSave = 0x30000;
constexpr std::uint32_t kWindow = 0x250000, kWindowSave = 0x30000;

machine::Profile with_fault(machine::Fault f)
{
    machine::Profile p;
    p.faults.push_back(f);
    return p;
}

// Runs `steps` on the bare machine of `profile`, with marks written over what they test first.
void on_machine(const machine::Profile& profile, const std::function<void(machine::Machine&)>& steps)
{
    testkit::Session s(profile, [&](machine::Machine& m) {
        for (std::uint32_t a = 0; a < 0x10000; ++a) {
            m.memory().poke(kBlock + a, static_cast<std::uint8_t>(a * 7));
            m.memory().poke(kWindow + a, static_cast<std::uint8_t>(a * 13));
        }
        steps(m);
        return 0;
    });
    s.run_until_idle();
}

TEST(MemorySteps, BlockAndWindowKeepTheirContentsAndFindAStuckBit)
{
    const struct {
        const char* what;
        std::vector<machine::Fault> faults;
        bool found;
    } cases[] = {
        {"healthy", {}, false},
        {"bit 3 stuck at 1 in both places", {machine::StuckBitFault{.address = kBlock + 0x81, .bit = 3, .value = 1},
                                             machine::StuckBitFault{.address = kWindow + 0x1235, .bit = 3, .value = 1}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        machine::Profile p;
        p.faults = c.faults;
        on_machine(p, [&](machine::Machine& m) {
            const std::uint8_t pattern[] = {0x55, 0x55};
            const auto block = test_block_kept(m, kBlock, kBlockSave, 256, pattern);
            ASSERT_EQ(block.has_value(), c.found);
            if (c.found) {
                EXPECT_EQ(block->address, kBlock + 0x80) << "the word of the byte";
                EXPECT_EQ(block->expected, 0x5555);
                EXPECT_EQ(block->read, 0x5D55);
            }
            const WindowOutcome window = test_window_kept(m, kWindow, kWindowSave, WindowFill::DescendingWords, 0xFFFF);
            ASSERT_EQ(window.mismatch.has_value(), c.found);
            if (c.found) {
                EXPECT_EQ(window.mismatch->address, kWindow + 0x1234);
                EXPECT_EQ(window.mismatch->expected, 0xFFFF - 0x1234 / 2);
                EXPECT_EQ(window.mismatch->read, (0xFFFF - 0x1234 / 2) | 0x0800);
            }
            // Every byte but the stuck one as it was.
            for (std::uint32_t a = 0; a < 0x10000; ++a) {
                if (c.found && (a == 0x81 || a == 0x1235)) continue;
                if (a < 256) {
                    ASSERT_EQ(m.memory().peek(kBlock + a), static_cast<std::uint8_t>(a * 7)) << a;
                }
                ASSERT_EQ(m.memory().peek(kWindow + a), static_cast<std::uint8_t>(a * 13)) << a;
            }
        });
    }
}

TEST(MemorySteps, ARefusedSwitchIsItsStatus)
{
    on_machine(with_fault(machine::ProtectedModeRefusedFault{}), [](machine::Machine& m) {
        EXPECT_NE(switch_to_protected_mode(m, {0x3000, 0x0000}), 0);
        EXPECT_FALSE(m.cpu().protected_mode());
    });
}

} // namespace
} // namespace groups::memory
