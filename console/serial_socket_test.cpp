/*
 * Runs both ends of a link in one process over real loopback sockets. The listening end runs on a
 * second thread, because neither `listen` nor `connect` returns before the hellos have crossed.
 * The cases cover an orderly goodbye, a side that falls silent, a port where nobody comes and a
 * peer that speaks something else.
 */
#include "console/serial_socket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace console {
namespace {

using namespace std::chrono_literals;
using machine::LinkMessage;

// A port nothing listens on just now.
std::uint16_t free_port()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    // `sin_port` stays 0, which asks the system to choose a port; `getsockname` then tells which
    // one.
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    ::close(fd);
    return ntohs(a.sin_port);
}

TEST(SocketLink, TwoSidesMeetAndCarryTheMessagesInOrder)
{
    const std::uint16_t port = free_port();
    std::string listen_error, connect_error;
    auto listening = std::async(std::launch::async, [&] { return SocketLink::listen(port, 10s, listen_error); });
    // It does not matter which thread is first: a refused connect is tried again until the
    // listener is there.
    std::unique_ptr<SocketLink> b = SocketLink::connect(port, 10s, connect_error);
    // Waits for the other thread to finish, so `listen_error` can be read after it.
    std::unique_ptr<SocketLink> a = listening.get();
    ASSERT_TRUE(a) << listen_error;
    ASSERT_TRUE(b) << connect_error;
    const LinkMessage frame{.kind = LinkMessage::Kind::Frame, .at = 77, .frame = {.data = 'k'}};
    const LinkMessage bye{.kind = LinkMessage::Kind::Bye, .at = 80};
    EXPECT_TRUE(a->send(frame));
    EXPECT_TRUE(a->send(bye));
    EXPECT_EQ(b->receive(), frame);
    EXPECT_EQ(b->receive(), bye);
    a.reset();
    // `b` notes a lost connection here, but the goodbye it received before keeps `problem` empty.
    EXPECT_FALSE(b->receive()) << "the stream's end";
    EXPECT_EQ(b->problem(), "") << "it said goodbye";
}

TEST(SocketLink, OtherSideThatGoesSilentOrWithoutAGoodbye)
{
    const std::uint16_t port = free_port();
    std::string error;
    // Only the listening side gets the 100 ms limit; `b` stays connected and says nothing.
    auto listening = std::async(std::launch::async, [&] { return SocketLink::listen(port, 10s, error, 100ms); });
    std::unique_ptr<SocketLink> b = SocketLink::connect(port, 10s, error);
    std::unique_ptr<SocketLink> a = listening.get();
    ASSERT_TRUE(a && b) << error;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(a->receive());
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
    EXPECT_EQ(a->problem(), "the other side said nothing for 100 ms");
    b.reset();
    // The timeout already closed `a`, so this fails at once, whatever `b` did.
    EXPECT_FALSE(a->receive());
}

TEST(SocketLink, NoOtherSideOrAStrangerIsRefused)
{
    std::string error;
    const std::uint16_t port = free_port();
    EXPECT_FALSE(SocketLink::listen(port, 200ms, error));
    EXPECT_EQ(error, "no other side came to 127.0.0.1:" + std::to_string(port) + " within 200 ms");
    // The refusals are retried for the whole 200 ms, and the last one gives the error text.
    EXPECT_FALSE(SocketLink::connect(port, 200ms, error));
    EXPECT_EQ(error, "cannot reach 127.0.0.1:" + std::to_string(port) + ": Connection refused");

    // Something on the port that says no hello of the link.
    auto listening = std::async(std::launch::async, [&] { return SocketLink::listen(port, 10s, error, 100ms); });
    int stranger = -1;
    // A plain connect has no retry of its own, so up to 100 tries, 20 ms apart, give the listener
    // about 2 s to start.
    for (int tries = 0; tries < 100 && stranger < 0; ++tries) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) stranger = fd;
        else {
            ::close(fd);
            std::this_thread::sleep_for(20ms);
        }
    }
    ASSERT_GE(stranger, 0);
    // 18 bytes go out, without the closing zero. They must fill at least one whole link message: a
    // shorter text would leave the reader waiting and end in "did not greet in time" instead.
    const char text[] = "GET / HTTP/1.0\r\n\r\n";
    ::send(stranger, text, sizeof text - 1, 0);
    EXPECT_FALSE(listening.get());
    EXPECT_EQ(error, "the other side on 127.0.0.1:" + std::to_string(port) + " is no pcdiag serial link of this version");
    ::close(stranger);
}

} // namespace
} // namespace console
