// A simulated machine with a program on it, driven in-process the way an operator drives the real one: keys in,
// screen and bytes out, virtual time moved on. Each session owns its whole machine, so tests run in parallel.
//
// Two ways to start: the machine's own boot (firmware, DOS, then a program of a registry started from a
// diagnostics floppy made in memory for it, as the launcher does from its work folder), or the firmware alone
// with a host function in DOS's place, for the firmware's own tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "machine/assembly/machine.h"
#include "machine/assembly/runner.h"
#include "machine/devices/text_screen.h"
#include "machine/dos/dos_boot.h"
#include "machine/dos/program_registry.h"
#include "machine/profile/profile.h"

namespace testkit {

class Session {
public:
    using Program = std::function<int(machine::Machine&)>;

    // The firmware's start, then `program`.
    Session(const machine::Profile& profile, Program program);
    explicit Session(Program program) : Session(machine::Profile{}, std::move(program)) {}
    // The machine's boot into `program` of `programs` with its command tail (or the profile's [start] command).
    // Drive A holds the program's diagnostics floppy unless the profile names an image.
    Session(const machine::Profile& profile, machine::ProgramRegistry programs, std::string_view program,
            std::string_view tail = "", machine::dos::DosBootSetup setup = {});

    machine::Machine& machine() { return *machine_; }
    machine::Runner& runner() { return *runner_; }

    // Keys reach the program when it next reads the keyboard.
    void press(std::uint16_t key_word);
    void type(std::string_view text);

    machine::RunStop run_until_idle() { return runner_->run_until_idle(); }
    machine::RunStop advance(machine::Nanos duration) { return runner_->run_for(duration); }

    machine::TextScreen screen() const { return machine::TextScreen::active(machine_->video()); }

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

    // The medium in floppy drive `unit` as an image's bytes (empty without one).
    std::vector<std::uint8_t> floppy_bytes(int unit);
    // One sector of that medium, read from outside the program (empty without a medium or outside it).
    std::vector<std::uint8_t> floppy_sector(int unit, unsigned cylinder, unsigned head, unsigned sector);
    // What the printer on the parallel port has printed so far.
    const std::string& printed() const;

    bool ended() const { return runner_->ended(); }
    int exit_code() const { return runner_->exit_code(); }
    const std::string& fault() const { return runner_->fault(); }

private:
    std::unique_ptr<machine::ProgramRegistry> programs_;
    std::unique_ptr<machine::Machine> machine_;
    std::unique_ptr<machine::Runner> runner_;
};

} // namespace testkit
