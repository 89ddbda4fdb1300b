#include "testkit/session.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "machine/devices/key_words.h"

namespace testkit {
namespace {

using namespace machine;

// A small program in the style of the suite's: draws a prompt, echoes typed keys on the screen, and on Enter
// waits two seconds of timer ticks before it says so; all through the BIOS, as the real programs do.
int echo_program(Machine& m)
{
    auto put = [&](std::uint8_t row, std::uint8_t col, std::string_view s) {
        for (char c : s) {
            Registers r;
            r.ah = 0x02;
            r.dh = row;
            r.dl = col++;
            m.interrupt(0x10, r);
            r.ax = static_cast<std::uint16_t>(0x0900 | static_cast<std::uint8_t>(c));
            r.bx = 0x0007;
            r.cx = 1;
            m.interrupt(0x10, r);
        }
    };
    m.out8(0x43, 0x36); // the program reprograms the timer as the BIOS had it, so the trace shows its own port use
    m.out8(0x40, 0);
    m.out8(0x40, 0);
    put(0, 0, "TYPE: ");
    std::uint8_t col = 6;
    for (;;) {
        Registers k;
        k.ah = 0x00;
        m.interrupt(0x16, k);
        if (k.ax == keys::kEsc) return 0;
        if (k.ax == keys::kEnter) {
            Registers t;
            t.ah = 0x00;
            m.interrupt(0x1A, t);
            const std::uint32_t start = static_cast<std::uint32_t>(t.cx) << 16 | t.dx;
            for (;;) {
                m.halt();
                m.interrupt(0x1A, t);
                if ((static_cast<std::uint32_t>(t.cx) << 16 | t.dx) - start >= 36) break;
            }
            put(1, 0, "WAITED");
            continue;
        }
        put(0, col++, std::string(1, static_cast<char>(k.al)));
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
    const double waited = static_cast<double>(s.machine().clock().now()) / kSecond;
    EXPECT_GT(waited, 36 / 18.2065 - 0.06);
    EXPECT_LT(waited, 36 / 18.2065 + 0.5) << "the firmware start and the typing take a little time too";
    s.press(keys::kEsc);
    EXPECT_EQ(s.run_until_idle(), RunStop::Ended);
    EXPECT_EQ(s.exit_code(), 0);
}

TEST(Session, PortTraceAndMemoryPeek)
{
    Session s(echo_program);
    s.trace_ports(true);
    s.run_until_idle();
    const auto& trace = s.port_trace();
    const auto timer_setup = std::find_if(trace.begin(), trace.end(), [](const PortAccess& a) {
        return a.port == 0x43 && a.write && a.value == 0x36;
    });
    ASSERT_NE(timer_setup, trace.end());
    ASSERT_LT(timer_setup + 2, trace.end());
    EXPECT_EQ((timer_setup + 1)->port, 0x40);
    EXPECT_EQ(s.peek16(0x0000, 0x0024), s.machine().vector(0x09).offset) << "a vector read from outside";
    EXPECT_EQ(s.peek(0xB800, 0x0000), 'T');
}

TEST(Session, TypingACharacterNoKeyMakesIsRefused)
{
    Session s(echo_program);
    EXPECT_THROW(s.type("\x01"), std::invalid_argument);
}

} // namespace
} // namespace testkit

namespace testkit {
namespace {

// What a program leaves on the media and the paper is read from outside it.
TEST(Session, FloppySectorsAndPrinterOutputAreReadFromOutside)
{
    Session s(machine::Profile{}, [](machine::Machine& m) {
        for (std::uint16_t i = 0; i < 512; ++i) m.write8(0x7000, i, static_cast<std::uint8_t>(i));
        machine::Registers r;
        r.ax = 0x0301; // write one sector: cylinder 5, head 1, sector 3 of drive B
        r.cx = 0x0503;
        r.dx = 0x0101;
        r.es = 0x7000;
        r.bx = 0x0000;
        m.interrupt(0x13, r);
        for (char c : std::string("OK\r\n")) {
            machine::Registers p;
            p.ah = 0x00;
            p.al = static_cast<std::uint8_t>(c);
            p.dx = 0;
            m.interrupt(0x17, p);
        }
        return r.cf() ? 1 : 0;
    });
    EXPECT_EQ(s.run_until_idle(), machine::RunStop::Ended);
    EXPECT_EQ(s.exit_code(), 0);
    const std::vector<std::uint8_t> sector = s.floppy_sector(1, 5, 1, 3);
    ASSERT_EQ(sector.size(), 512u);
    EXPECT_EQ(sector[0], 0x00);
    EXPECT_EQ(sector[511], 0xFF);
    EXPECT_TRUE(s.floppy_sector(1, 80, 0, 1).empty()) << "no cylinder 80 on the medium";
    EXPECT_EQ(s.printed(), "OK\r\n");
}

} // namespace
} // namespace testkit
