// The ASYNC TEST's point-to-point sub-tests between two machines on one serial cable: 03 on one, 04 on the
// other, in either order; the keys that end both sides or one; a peer that stops halfway; and a peer whose text
// is short of the 95 characters.
#include <gtest/gtest.h>

#include <deque>

#include "groups/async/async_testing.h"

namespace groups::async {
namespace {

using namespace testing;

constexpr int kSend = 3, kReceive = 4;

std::string text_from(char first, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i) s.push_back(static_cast<char>(first + i));
    return s;
}

// Notes which of INT 50H's entries a side left its sub-test by, and its receive rows then.
struct Exit {
    explicit Exit(AsyncRun& r)
    {
        r.intercept(0x50, [&r, this](machine::Registers& regs, const testkit::GroupBench::PassOn& pass_on) {
            if (regs.ah != 0x02 && how == 0xFF) {
                how = regs.ah;
                row17 = r.session->screen().line(17);
                row18 = r.session->screen().line(18);
            }
            pass_on(regs);
        });
    }
    std::uint8_t how = 0xFF; // 00h error, 01h normal end, 04h abort
    std::string row17, row18;
};

TEST(AsyncPointToPoint, SendAndReceiveSidesBothComplete)
{
    for (const bool receiver_first : {false, true}) {
        SCOPED_TRACE(receiver_first ? "04 started a second before 03" : "both at once");
        CabledPair pair;
        Exit a(pair.a), b(pair.b);
        pair.operate(
            [&](AsyncRun& r) {
                if (receiver_first) r.session->advance(machine::kSecond);
                r.run(kSend);
            },
            [](AsyncRun& r) { r.run(kReceive); });
        EXPECT_EQ(pair.a.run_state(), "COMPLETED  ");
        EXPECT_EQ(pair.b.run_state(), "COMPLETED  ");
        EXPECT_TRUE(pair.a.logged().empty());
        EXPECT_TRUE(pair.b.logged().empty());
        for (const Exit* e : {&a, &b}) {
            EXPECT_EQ(e->how, 0x01);
            EXPECT_EQ(e->row17, text_from(' ', 80)) << "the received text";
            EXPECT_EQ(e->row18.substr(0, 15), text_from(' ' + 80, 15));
        }
    }
}

TEST(AsyncPointToPoint, PeerThatStopsHalfwayIsAReceiveError)
{
    CabledPair pair(serial_machine(Attached::Nothing, Attached::Nothing, false,
                                   {machine::SerialPeerStopsFault{.after = 2 + 48}}));
    pair.operate([](AsyncRun& r) { r.run(kSend); }, [](AsyncRun& r) { r.run(kReceive); });
    ASSERT_EQ(pair.a.logged().size(), 1u) << "03 hears both handshakes and 48 characters of the text";
    EXPECT_EQ(pair.a.logged()[0], (Logged{3, 0x04, 0, 0x01, 0x60}));
    EXPECT_EQ(pair.a.message(), "RS232C - [RX READY] TIME OUT  ");
    EXPECT_EQ(pair.b.run_state(), "COMPLETED  ");
}

// Sub-test `n` started with channel 1, and `key` typed for its first waiting loop to take.
void start_with_key(AsyncRun& r, int n, const char* key)
{
    r.choose(kAsyncGroup, n);
    r.session->press(keys::kEnter);
    r.session->run_until_idle();
    r.session->press(keys::kEnter); // channel 1
    if (key) r.session->type(key);
}

TEST(AsyncPointToPoint, KeyEEndsBothSidesAndKeySOnlyItsOwn)
{
    {
        CabledPair pair;
        Exit a(pair.a), b(pair.b);
        pair.operate(
            [](AsyncRun& r) {
                start_with_key(r, kSend, "e");
                r.session->run_until_idle();
            },
            [](AsyncRun& r) { r.run(kReceive); });
        EXPECT_EQ(a.how, 0x04) << "the sender sent 05h and left";
        EXPECT_EQ(b.how, 0x04) << "the receiver got 05h and left";
        EXPECT_TRUE(pair.a.logged().empty());
        EXPECT_TRUE(pair.b.logged().empty());
        EXPECT_TRUE(pair.a.in_subtest_menu());
        EXPECT_TRUE(pair.b.in_subtest_menu());
    }
    {
        CabledPair pair;
        Exit a(pair.a), b(pair.b);
        pair.operate(
            [](AsyncRun& r) {
                start_with_key(r, kReceive, "s");
                r.session->run_until_idle();
            },
            [](AsyncRun& r) {
                // The other side waits in its handshake, its peer gone, until its own operator stops it.
                start_with_key(r, kSend, nullptr);
                r.session->advance(10 * machine::kSecond);
                EXPECT_EQ(r.run_state(), "IN PROGRESS");
                r.session->press('s');
                r.session->run_until_idle();
            });
        EXPECT_EQ(a.how, 0x04);
        EXPECT_EQ(b.how, 0x04);
        EXPECT_TRUE(pair.a.logged().empty());
        EXPECT_TRUE(pair.b.logged().empty());
    }
}

// A far end that plays the receiving side of the protocol, and sends back `text`.
struct ScriptedPeer : machine::SerialAttachment {
    ScriptedPeer(machine::Machine& m, std::string back) : clock(m.clock()), text(std::move(back))
    {
        port = &m.serial().plug_in(0, *this);
        next = clock.add_timer([this](machine::Nanos) { send_next(); });
        port->drive_status(machine::crossed({.dtr = true, .rts = true}));
    }
    void transmit(const machine::SerialFrame& f) override
    {
        format = f;
        ++heard;
        if (heard == 1 && f.data == 0x03) reply(0x03);                // the sender's handshake
        if (heard == 96) reply(0x03);                                 // its text is in: the receiver's handshake
        if (heard == 97 && f.data == 0x03) for (char c : text) queue.push_back(static_cast<std::uint8_t>(c));
        if (!queue.empty() && !clock.armed(next)) clock.arm(next, clock.now() + 2 * machine::kMillisecond);
    }
    void drive_control(machine::ModemControl) override {}
    void reply(std::uint8_t b) { queue.push_back(b); }
    void send_next()
    {
        machine::SerialFrame f = format;
        f.data = queue.front();
        queue.pop_front();
        port->receive(f);
        if (!queue.empty()) clock.arm(next, clock.now() + 2 * machine::kMillisecond);
    }
    machine::Clock& clock;
    std::string text;
    machine::SerialPortSide* port = nullptr;
    machine::Clock::TimerId next;
    machine::SerialFrame format{};
    int heard = 0;
    std::deque<std::uint8_t> queue;
};

TEST(AsyncPointToPoint, EveryOneOfTheNinetyFiveCharactersMustCome)
{
    const struct {
        const char* what;
        std::string text;
        Logged record;
    } cases[] = {
        {"the 95th wrong, above 7Eh", text_from(' ', 94) + "\x7F", {3, 0xFF, 0, 0x7E, 0x7F}},
        {"cut short by a character above 7Eh", text_from(' ', 40) + "\x80", {3, 0xFF, 0, 0x48, 0x80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AsyncRun r(serial_machine(Attached::Nothing));
        ScriptedPeer peer(r.machine(), c.text);
        r.run(kSend);
        ASSERT_EQ(r.logged().size(), 1u);
        EXPECT_EQ(r.logged()[0], c.record);
        r.machine().serial().plug_out(0);
    }
}

} // namespace
} // namespace groups::async
