// A simulated machine with a program on it, driven in-process the way an operator drives the real one: keys in,
// screen and bytes out, virtual time moved on. The machine starts its firmware first, then the program. Each
// session owns its whole machine, so tests run in parallel.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "machine/core/machine.h"
#include "machine/core/runner.h"
#include "machine/devices/text_screen.h"
#include "machine/profile/profile.h"

namespace testkit {

class Session {
public:
    using Program = std::function<int(machine::Machine&)>;

    Session(const machine::Profile& profile, Program program);
    explicit Session(Program program) : Session(machine::Profile{}, std::move(program)) {}

    machine::Machine& machine() { return *machine_; }
    machine::Runner& runner() { return *runner_; }

    // Keys reach the program when it next reads the keyboard.
    void press(std::uint16_t key_word);
    void type(std::string_view text);

    machine::RunStop run_until_idle() { return runner_->run_until_idle(); }
    machine::RunStop advance(machine::Nanos duration) { return runner_->run_for(duration); }

    machine::TextScreen screen() const { return machine::TextScreen::active(*machine_); }

    void trace_ports(bool on) { machine_->ports().set_tracing(on); }
    const std::vector<machine::PortAccess>& port_trace() const { return machine_->ports().trace(); }

    std::uint8_t peek(std::uint16_t seg, std::uint16_t off) const
    {
        return machine_->memory().peek((static_cast<std::uint32_t>(seg) << 4) + off);
    }
    std::uint16_t peek16(std::uint16_t seg, std::uint16_t off) const
    {
        return static_cast<std::uint16_t>(peek(seg, off) | peek(seg, static_cast<std::uint16_t>(off + 1)) << 8);
    }

    bool ended() const { return runner_->ended(); }
    int exit_code() const { return runner_->exit_code(); }
    const std::string& fault() const { return runner_->fault(); }

private:
    std::unique_ptr<machine::Machine> machine_;
    std::unique_ptr<machine::Runner> runner_;
};

} // namespace testkit
