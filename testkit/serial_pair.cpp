#include "testkit/serial_pair.h"

namespace testkit {

LinkPair::LinkPair(std::chrono::milliseconds silence)
    : silence_(silence), ends_{std::make_unique<End>(*this, 0), std::make_unique<End>(*this, 1)}
{
}

LinkPair::~LinkPair() = default;

void LinkPair::close(int end)
{
    {
        std::lock_guard lock(mutex_);
        queues_[end].closed = true;
    }
    cv_.notify_all();
}

bool LinkPair::End::send(const machine::LinkMessage& message)
{
    {
        std::lock_guard lock(pair_.mutex_);
        Queue& out = pair_.queues_[index_];
        if (out.closed || pair_.queues_[1 - index_].closed) return false;
        out.messages.push_back(message);
    }
    pair_.cv_.notify_all();
    return true;
}

bool LinkPair::End::ready()
{
    std::lock_guard lock(pair_.mutex_);
    const Queue& in = pair_.queues_[1 - index_];
    return !in.messages.empty() || in.closed;
}

std::optional<machine::LinkMessage> LinkPair::End::receive()
{
    std::unique_lock lock(pair_.mutex_);
    Queue& in = pair_.queues_[1 - index_];
    if (!pair_.cv_.wait_for(lock, pair_.silence_, [&] { return !in.messages.empty() || in.closed; }))
        return std::nullopt;
    if (in.messages.empty()) return std::nullopt;
    const machine::LinkMessage m = in.messages.front();
    in.messages.pop_front();
    return m;
}

} // namespace testkit
