/*
 * Makes the TCP connection between two processes on the loopback address and carries fixed-size
 * link messages over it. Listening and connecting both end in `meet`, which hands the descriptor
 * to a link and lets it out only after a hello has gone each way. From then on sending and
 * receiving share `fd_`. A failed read closes it through `lose`, after which sends and receives
 * fail at once; a failed send leaves it open for reading.
 */
#include "console/serial_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace console {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

std::string where(std::uint16_t port) { return "127.0.0.1:" + std::to_string(port); }

std::string system_error(int error) { return std::strerror(error); }

// Rounded up, so a wait never ends before its deadline.
int remaining_ms(Clock::time_point deadline)
{
    // With 0.3 ms left this gives 1. A deadline already past gives 0, so `poll` only looks; a
    // negative number would make it wait for ever.
    const auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

std::string duration_text(milliseconds d)
{
    // 60000 ms reads "60 s", while 1500 ms stays "1500 ms".
    return d.count() % 1000 == 0 ? std::to_string(d.count() / 1000) + " s" : std::to_string(d.count()) + " ms";
}

// Waits for `fd` to be ready for `events` until `deadline`; false when it is not by then.
bool wait_ready(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, remaining_ms(deadline));
        // An ended or broken connection counts as ready too: true promises that the next call has
        // something to report, not that there is data.
        if (n > 0) return true;
        if (n == 0) return false;
        // After a signal the time left is worked out again from the deadline, so signals cannot
        // stretch the wait.
        if (errno != EINTR) return false;
    }
}

// The link's messages go one by one, answered at once: no waiting to fill a packet.
void tune(int fd)
{
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

} // namespace

SocketLink::SocketLink(int fd, milliseconds silence) : fd_(fd), silence_(silence) {}

// Whatever the other side sent and nobody read is taken first, so the close is a plain end of the stream and not
// a reset that could cost the other side our goodbye.
SocketLink::~SocketLink()
{
    // `lose` has already closed the descriptor.
    if (fd_ < 0) return;
    ::shutdown(fd_, SHUT_WR);
    std::uint8_t sink[4096];
    while (::recv(fd_, sink, sizeof sink, MSG_DONTWAIT) > 0) {}
    ::close(fd_);
}

std::unique_ptr<SocketLink> SocketLink::listen(std::uint16_t port, milliseconds wait, std::string& error,
                                               milliseconds silence)
{
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (server < 0) {
        error = "cannot make a socket: " + system_error(errno);
        return nullptr;
    }
    // Lets the port be bound again while old connections on it are still in TIME_WAIT.
    const int on = 1;
    ::setsockopt(server, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in a = loopback(port);
    if (::bind(server, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || ::listen(server, 1) != 0) {
        // The text is made before the close, which may change `errno`.
        error = "cannot listen on " + where(port) + ": " + system_error(errno);
        ::close(server);
        return nullptr;
    }
    // One deadline covers both the coming and the hello: a side that comes after 4 s of 10 has 6 s
    // left to greet.
    const Clock::time_point deadline = Clock::now() + wait;
    if (!wait_ready(server, POLLIN, deadline)) {
        error = "no other side came to " + where(port) + " within " + duration_text(wait);
        ::close(server);
        return nullptr;
    }
    const int fd = ::accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
    ::close(server);
    if (fd < 0) {
        error = "cannot take the other side on " + where(port) + ": " + system_error(errno);
        return nullptr;
    }
    return meet(fd, port, deadline, silence, error);
}

std::unique_ptr<SocketLink> SocketLink::meet(int fd, std::uint16_t port, Clock::time_point deadline,
                                             milliseconds silence, std::string& error)
{
    tune(fd);
    // The link owns `fd` from here, so a failed greeting closes it through the destructor.
    std::unique_ptr<SocketLink> link(new SocketLink(fd, silence));
    if (!link->greet(milliseconds(remaining_ms(deadline)), error)) {
        // `greet` leaves only the end of the sentence in `error`; its subject is put in front
        // here.
        error = "the other side on " + where(port) + " " + error;
        return nullptr;
    }
    return link;
}

std::unique_ptr<SocketLink> SocketLink::connect(std::uint16_t port, milliseconds wait, std::string& error,
                                                milliseconds silence)
{
    const Clock::time_point deadline = Clock::now() + wait;
    const sockaddr_in a = loopback(port);
    for (;;) {
        // Each try needs a new socket, as one whose connect failed cannot be relied on for
        // another. The deadline is looked at after a try, so even a zero wait makes one.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            error = "cannot make a socket: " + system_error(errno);
            return nullptr;
        }
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0)
            return meet(fd, port, deadline, silence, error);
        const int e = errno;
        ::close(fd);
        // The listening side may not be there yet: it is tried again until the wait is over.
        if ((e != ECONNREFUSED && e != EINTR) || Clock::now() >= deadline) {
            error = "cannot reach " + where(port) + ": " + system_error(e);
            return nullptr;
        }
        std::this_thread::sleep_for(milliseconds(50));
    }
}

bool SocketLink::greet(milliseconds wait, std::string& error)
{
    // Both sides speak before they read, so neither waits for the other to begin.
    if (!send(machine::link_hello())) {
        error = "went before it was greeted";
        return false;
    }
    // Not `receive`, which would wait for `silence_` instead of what is left of the meeting time.
    const std::optional<machine::LinkMessage> hello = read_message(wait);
    if (!hello || *hello != machine::link_hello()) {
        error = hello || garbled_ ? "is no pcdiag serial link of this version" : "did not greet in time";
        return false;
    }
    return true;
}

std::string SocketLink::problem() const
{
    // After a goodbye the end of the stream is expected, so the reason `lose` noted for it is not
    // reported.
    if (said_goodbye_) return {};
    return problem_.empty() ? send_problem_ : problem_;
}

bool SocketLink::send(const machine::LinkMessage& message)
{
    if (fd_ < 0) return false;
    const auto bytes = machine::encode_link_message(message);
    std::size_t done = 0;
    // The limit is for the whole message, however many pieces it goes in.
    const Clock::time_point deadline = Clock::now() + silence_;
    while (done < bytes.size()) {
        // Without MSG_NOSIGNAL, writing to a side that has gone would raise SIGPIPE and end the
        // process. MSG_DONTWAIT turns a full buffer into EAGAIN, so that the wait below keeps the
        // deadline.
        const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_ready(fd_, POLLOUT, deadline)) continue;
        // What the other side sent before it went may still be there to read, its goodbye among it.
        if (send_problem_.empty())
            send_problem_ = n < 0 && errno != EAGAIN ? "the other side cannot be reached: " + system_error(errno)
                                                     : "the other side takes nothing more";
        return false;
    }
    return true;
}

std::optional<machine::LinkMessage> SocketLink::receive()
{
    if (fd_ < 0) return std::nullopt;
    std::optional<machine::LinkMessage> m = read_message(silence_);
    if (m && m->kind == machine::LinkMessage::Kind::Bye) said_goodbye_ = true;
    return m;
}

bool SocketLink::ready()
{
    // True, so a caller that waits for this goes on to `receive` and learns of the loss at once.
    if (fd_ < 0) return true;
    pollfd p{fd_, POLLIN, 0};
    // Part of a message is enough; `receive` then waits for the rest.
    return ::poll(&p, 1, 0) > 0;
}

std::optional<machine::LinkMessage> SocketLink::read_message(milliseconds limit)
{
    if (fd_ < 0) return std::nullopt;
    std::uint8_t bytes[machine::kLinkMessageBytes];
    std::size_t done = 0;
    const Clock::time_point deadline = Clock::now() + limit;
    // TCP keeps no message boundaries, so one message may come in several pieces and is gathered
    // up to its fixed size.
    while (done < sizeof bytes) {
        if (!wait_ready(fd_, POLLIN, deadline)) {
            // Closing here also means that a half-read message can never be taken for the start of
            // the next.
            lose("the other side said nothing for " + duration_text(limit));
            return std::nullopt;
        }
        const ssize_t n = ::recv(fd_, bytes + done, sizeof bytes - done, 0);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        lose(n == 0 ? "the other side went without a goodbye" : "the other side was lost: " + system_error(errno));
        return std::nullopt;
    }
    const std::optional<machine::LinkMessage> m = machine::decode_link_message(std::span(bytes));
    if (!m) {
        // Tells `greet` that the other side did speak, but not this protocol.
        garbled_ = true;
        lose("the other side sent what is no message of the link");
    }
    return m;
}

void SocketLink::lose(std::string problem)
{
    // The first reason stays, being the cause of what follows.
    if (problem_.empty()) problem_ = std::move(problem);
    if (fd_ >= 0) ::close(fd_);
    // Marks the link closed for the other methods and keeps the destructor from closing a
    // descriptor number that may be in use again.
    fd_ = -1;
}

} // namespace console
