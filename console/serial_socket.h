// The serial cable between two `pcdiag` processes: a TCP connection on the loopback address (127.0.0.1 only),
// one side listening and the other connecting, that carries the link's messages (machine/devices/
// serial_link.h). Every wait has a wall-clock bound: for the other side to come, and for each of its messages;
// a side that stays silent longer has gone, and the line goes quiet.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "machine/devices/serial_link.h"

namespace console {

class SocketLink : public machine::LinkTransport {
public:
    // How long the other side may take to come, and to say anything once it is there.
    static constexpr std::chrono::seconds kMeetingWait{60};
    static constexpr std::chrono::seconds kSilenceLimit{30};

    // One other side on 127.0.0.1:`port`, which comes within `wait`, both having said hello; nothing, with
    // `error` set to one line, when it does not. Once met, the other side may stay silent for `silence`.
    static std::unique_ptr<SocketLink> listen(std::uint16_t port, std::chrono::milliseconds wait, std::string& error,
                                              std::chrono::milliseconds silence = kSilenceLimit);
    static std::unique_ptr<SocketLink> connect(std::uint16_t port, std::chrono::milliseconds wait, std::string& error,
                                               std::chrono::milliseconds silence = kSilenceLimit);

    ~SocketLink() override;
    SocketLink(const SocketLink&) = delete;
    SocketLink& operator=(const SocketLink&) = delete;

    bool send(const machine::LinkMessage& message) override;
    std::optional<machine::LinkMessage> receive() override;
    bool ready() override;

    // Why the other side was lost when it was not by its goodbye; empty otherwise.
    std::string problem() const;

private:
    SocketLink(int fd, std::chrono::milliseconds silence);
    // The connection `fd` greeted in both directions before `deadline`.
    static std::unique_ptr<SocketLink> meet(int fd, std::uint16_t port, std::chrono::steady_clock::time_point deadline,
                                            std::chrono::milliseconds silence, std::string& error);
    // Reads one message, waiting at most `limit`.
    std::optional<machine::LinkMessage> read_message(std::chrono::milliseconds limit);
    bool greet(std::chrono::milliseconds wait, std::string& error);
    void lose(std::string problem);

    int fd_;
    std::chrono::milliseconds silence_;
    std::string problem_;      // what ended the reading
    std::string send_problem_; // what ended the sending
    bool said_goodbye_ = false;
    bool garbled_ = false;     // what came was no message
};

} // namespace console
