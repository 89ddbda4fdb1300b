#include "testkit/session.h"

#include <gtest/gtest.h>

#include "machine/devices/key_words.h"

namespace testkit {
namespace {

using namespace machine;

// A small program in the style of the suite's: draws a prompt, echoes typed keys on the screen, and on Enter
// waits two seconds of timer ticks before it says so.
int echo_program(Machine& m)
{
    const CodeAddress tick{0xF000, 0xFEA5};
    m.code().map(tick, "tick", [&m](Registers&) {
        m.memory().write32(0x46C, m.memory().read32(0x46C) + 1);
        m.out8(0x20, 0x20);
    });
    m.set_vector(0x08, tick);
    m.out8(0x43, 0x36);
    m.out8(0x40, 0);
    m.out8(0x40, 0);
    m.cpu().sti();

    auto put = [&](int row, int col, std::string_view s) {
        for (char c : s) m.memory().write8(0xB8000 + static_cast<std::uint32_t>((row * 80 + col++) * 2),
                                           static_cast<std::uint8_t>(c));
    };
    put(0, 0, "TYPE: ");
    int col = 6;
    for (;;) {
        while (m.host_keys().empty()) m.idle();
        const std::uint16_t k = m.host_keys().front();
        m.host_keys().pop_front();
        if (k == keys::kEsc) return 0;
        if (k == keys::kEnter) {
            const std::uint32_t start = m.memory().read32(0x46C);
            while (m.memory().read32(0x46C) - start < 36) m.halt();
            put(1, 0, "WAITED");
            continue;
        }
        put(0, col++, std::string(1, static_cast<char>(k & 0xFF)));
    }
}

TEST(Session, KeysInScreenOut)
{
    Session s(echo_program);
    EXPECT_EQ(s.run_until_idle(), RunStop::Idle);
    EXPECT_EQ(s.screen().line(0).substr(0, 5), "TYPE:");
    s.type("Hello, DOS");
    s.run_until_idle();
    EXPECT_TRUE(s.screen().contains("TYPE: Hello, DOS"));
    s.press(keys::kEnter);
    s.run_until_idle();
    EXPECT_TRUE(s.screen().contains("WAITED"));
    EXPECT_NEAR(static_cast<double>(s.machine().clock().now()) / kSecond, 36 / 18.2065, 0.06);
    s.press(keys::kEsc);
    EXPECT_EQ(s.run_until_idle(), RunStop::Ended);
    EXPECT_EQ(s.exit_code(), 0);
}

TEST(Session, PortTraceAndMemoryPeek)
{
    Session s(echo_program);
    s.trace_ports(true);
    s.run_until_idle();
    ASSERT_GE(s.port_trace().size(), 3u);
    EXPECT_EQ(s.port_trace()[0].port, 0x43);
    EXPECT_EQ(s.port_trace()[0].value, 0x36);
    EXPECT_EQ(s.peek16(0x0000, 0x0020), 0xFEA5) << "the tick vector's offset";
    EXPECT_EQ(s.peek(0xB800, 0x0000), 'T');
}

TEST(Session, TypingACharacterNoKeyMakesIsRefused)
{
    Session s(echo_program);
    EXPECT_THROW(s.type("\x01"), std::invalid_argument);
}

} // namespace
} // namespace testkit
