/*
 * Drives the modem through a fake port on a simulated clock and compares what the port receives,
 * character for character. Bench types text a frame time apart and steps the clock, and heard()
 * hands over and empties what has arrived, so each check sees only what is new. The waits are
 * chosen around the modem's delays, so a change to one of those can move a result across a check.
 */
#include "machine/devices/card_modem.h"

#include <gtest/gtest.h>

#include <string>

namespace machine {
namespace {

using Line = Profile::Serial::ModemLine;

// The port's side: what the modem sends it, and the lines it drives.
struct Port : SerialPortSide {
    void receive(const SerialFrame& f) override { heard.push_back(static_cast<char>(f.data)); }
    void drive_status(ModemStatus s) override { status = s; }
    std::string heard;
    ModemStatus status;
};

struct Bench {
    explicit Bench(Line line = Line::Modem) : modem(clock, line) { modem.connect(&port); }
    // Typed as a program sends, a frame time apart, then the clock on by `after`.
    void type(const std::string& text, Nanos after = 100 * kMillisecond)
    {
        for (const char c : text) {
            modem.transmit({.data = static_cast<std::uint8_t>(c), .format = 0x03, .divisor = 0x60});
            run(frame_time(0x03, 0x60));
        }
        // Answers leave one frame at a time, so this wait must be long enough for the whole answer
        // to arrive.
        run(after);
    }
    void run(Nanos d)
    {
        const Nanos to = clock.now() + d;
        while (clock.step_to(to)) {}
    }
    // What came since the last look.
    std::string heard()
    {
        std::string h;
        h.swap(port.heard);
        return h;
    }
    // The modem comes last among the members because its constructor needs the clock and connect()
    // the port.
    Clock clock;
    Port port;
    CardModem modem;
};

TEST(CardModem, CommandsEchoedAndAnswered)
{
    const struct {
        const char* line;
        std::string answer;
    } conversation[] = {
        {"ATZ\r", "ATZ\r\r\nOK\r\n"},
        {"AT&F\\N1\\J1\\Q0\r", "AT&F\\N1\\J1\\Q0\r\r\nOK\r\n"},
        {"ATB1\r", "ATB1\r\r\nOK\r\n"},
        {"ATS9=3S10=7\r", "ATS9=3S10=7\r\r\nOK\r\n"},
        {"ATY\r", "ATY\r\r\nERROR\r\n"},
        {"atv\r", "atv\r0\r"},
        {"ATH\r", "ATH\r0\r"},
        {"+++ATH1\r", "+++ATH1\r0\r"},
    };
    // One bench serves all rows, so their order matters: after "atv" the answers are digits.
    Bench b;
    EXPECT_EQ(b.port.status, (ModemStatus{.cts = true, .dsr = true, .ri = false, .dcd = true}));
    for (const auto& c : conversation) {
        b.type(c.line);
        EXPECT_EQ(b.heard(), c.answer) << c.line;
    }
}

TEST(CardModem, LoopbacksSendBackWhatComesUntilTheEscape)
{
    for (const char* start : {"ATS16=1A\r", "ATS16=1C1D\r", "AT&T1\r"}) {
        SCOPED_TRACE(start);
        Bench b;
        b.type(start);
        EXPECT_EQ(b.heard(), std::string(start) + "\r\nCONNECT\r\n");
        b.type("AT+x");
        EXPECT_EQ(b.heard(), "AT+x") << "data now, not commands";
        // Gives the silence needed before the first plus.
        b.run(2 * kSecond);
        // Half a second is short of the 1 second guard time, so the escape has not happened yet.
        b.type("+++", 500 * kMillisecond);
        EXPECT_EQ(b.heard(), "+++") << "the escape's characters go round too";
        b.run(kSecond);
        EXPECT_EQ(b.heard(), "\r\nOK\r\n");
        b.type("AT&T0\r");
        EXPECT_EQ(b.heard(), "AT&T0\r\r\nOK\r\n");
    }
}

TEST(CardModem, PlusesWithoutTheSilenceAreData)
{
    Bench b;
    b.type("AT&T1\r");
    b.heard();
    b.type("a+++", 2 * kSecond);
    EXPECT_EQ(b.heard(), "a+++") << "no silence before them: still the loopback";
    b.type("b");
    EXPECT_EQ(b.heard(), "b");
}

TEST(CardModem, CallsByWhatIsOnTheLine)
{
    {
        Bench b(Line::None);
        b.type("ATV\r");
        b.heard();
        b.type("ATDT123\r");
        EXPECT_EQ(b.heard(), "ATDT123\r6\r");
    }
    {
        Bench b(Line::DialTester);
        b.type("ATV\r");
        b.heard();
        // 30 seconds is under the 50 of S7, so the call is still being set up.
        b.type("ATDP123456789012\r", 30 * kSecond);
        EXPECT_EQ(b.heard(), "ATDP123456789012\r") << "a dial tester never answers";
        b.type("A");
        EXPECT_EQ(b.heard(), "3\r") << "a character ends the call";
        // The A that ended the last call was not kept, so this line starts empty.
        b.type("ATDT1\r", 51 * kSecond);
        EXPECT_EQ(b.heard(), "ATDT1\r3\r") << "no carrier after S7 seconds";
    }
    {
        // The far modem answers, takes the text and sends it back.
        Bench b(Line::Modem);
        b.type("ATV\r");
        b.heard();
        b.type("ATDT0123\r", CardModem::kAnswerDelay + 100 * kMillisecond);
        EXPECT_EQ(b.heard(), "ATDT0123\r1\r");
        std::string text;
        for (int c = 0x20; c <= 0x7E; ++c) text.push_back(static_cast<char>(c));
        b.type(text, kSecond);
        EXPECT_EQ(b.heard(), text);
        b.run(kSecond);
        // The far end already has its 95 characters and ignores the pluses, so only the OK comes
        // back.
        b.type("+++", 2 * kSecond);
        EXPECT_EQ(b.heard(), "0\r");
        b.type("ATH\r");
        EXPECT_EQ(b.heard(), "ATH\r0\r");
    }
}

TEST(CardModem, AutoAnswerTakesTheFarModemsCall)
{
    Bench b(Line::Modem);
    b.type("ATV\r");
    b.type("ATS0=1\r");
    EXPECT_EQ(b.heard(), "ATV\r0\rATS0=1\r0\r");
    // type() has already run 100 ms past the CR, so the ring is about that old here and its digit
    // has arrived.
    b.run(CardModem::kCallDelay + kMillisecond);
    EXPECT_TRUE(b.port.status.ri);
    EXPECT_EQ(b.heard(), "2\r");
    b.run(CardModem::kRingLength);
    EXPECT_FALSE(b.port.status.ri);
    EXPECT_EQ(b.heard(), "1\r") << "answered on the first ring";
    // The text starts 1 second after the connection, which leaves about a second for its 95
    // frames.
    b.run(2 * kSecond);
    std::string text = b.heard();
    ASSERT_EQ(text.size(), 95u);
    EXPECT_EQ(text.front(), ' ');
    EXPECT_EQ(text.back(), '~');
    b.type(text, 3 * kSecond);
    EXPECT_EQ(b.heard(), "+++3\r") << "the caller's escape goes through, then it hangs up";
}

} // namespace
} // namespace machine
