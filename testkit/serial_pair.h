// Two ends of a serial link's transport in one process, for tests and benchmarks that join two machines
// without a socket: what one end sends the other receives, in order. A receive waits at most `silence` of
// host time; an end that is closed (or destroyed) has gone for the other once its messages are read.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "machine/devices/serial_link.h"

namespace testkit {

class LinkPair {
public:
    explicit LinkPair(std::chrono::milliseconds silence = std::chrono::seconds(30));
    ~LinkPair();
    LinkPair(const LinkPair&) = delete;
    LinkPair& operator=(const LinkPair&) = delete;

    machine::LinkTransport& first() { return *ends_[0]; }
    machine::LinkTransport& second() { return *ends_[1]; }
    // The end goes: the other receives what it sent, then nothing.
    void close(int end);

private:
    struct Queue {
        std::deque<machine::LinkMessage> messages;
        bool closed = false;
    };
    class End : public machine::LinkTransport {
    public:
        End(LinkPair& pair, int index) : pair_(pair), index_(index) {}
        bool send(const machine::LinkMessage& message) override;
        std::optional<machine::LinkMessage> receive() override;
        bool ready() override;

    private:
        LinkPair& pair_;
        int index_;
    };

    std::chrono::milliseconds silence_;
    std::mutex mutex_;
    std::condition_variable cv_;
    Queue queues_[2]; // queues_[n]: what end n has sent
    std::unique_ptr<End> ends_[2];
};

} // namespace testkit
