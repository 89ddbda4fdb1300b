// Plays a headless script's steps against a running machine: keys typed when the program waits for one or
// pressed at once, virtual time passed, the screen watched for a text, printed, or the power cut.
//
// The program runs only between steps that need it, so a run is the same every time. `screen` and
// `power-cycle` first let the program take the keys typed before them and run on until it next waits (at the
// start: to its first wait). After the last step the program runs on until it next waits for a key or ends. Once it has ended, the keys, waits and power cycles
// left are skipped; `screen` and `until:` still look at the last screen.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "console/key_script.h"
#include "machine/core/runner.h"

namespace console {

// How long `until:` watches, and how long a key waits for a program that never asks for one before it is
// pressed anyway.
inline constexpr machine::Nanos kLongestRun = 48 * machine::kHour;

struct ScriptResult {
    bool until_failed = false;
    std::string message; // why, when an `until:` failed
};

class ScriptRunner {
public:
    ScriptRunner(machine::Machine& machine, machine::Runner& runner, std::ostream& screen_out)
        : machine_(machine), runner_(runner), out_(screen_out)
    {
    }

    // Stops at the first `until:` that fails.
    ScriptResult play(const std::vector<ScriptStep>& steps);

private:
    void type_when_waiting(const std::vector<std::uint16_t>& keys);
    void settle();
    bool watch_until(const std::string& text);
    void note(machine::RunStop stop)
    {
        waiting_ = stop == machine::RunStop::Idle;
        unsettled_ = false;
    }

    machine::Machine& machine_;
    machine::Runner& runner_;
    std::ostream& out_;
    bool waiting_ = false; // the program waits for a key and has been given none since
    bool unsettled_ = true; // the program has not run to its first wait yet, or has typed keys to take
};

} // namespace console
