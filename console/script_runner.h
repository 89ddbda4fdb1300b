// Plays a headless script's steps against a running machine: keys typed when the program waits for one or
// pressed at once, virtual time passed, the screen watched for a text, printed, the power cut, a diskette swapped.
//
// The program runs only between steps that need it, so a run is the same every time. `screen`, `power-cycle`,
// `insert:` and `eject:` first let the program take the keys typed before them and run on until it next waits (at
// the start: to its first wait). After the last step the program runs on until it next waits for a key or ends.
// Those runs to the next wait last at most the run limit of virtual time: a program still busy then (a test in a
// loop) is left where it is, and after the last step that ends the script with `run_limit_reached`. Once the
// program has ended, the keys, waits, power cycles and swaps left are skipped; `screen` and `until:` still look
// at the last screen.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "console/key_script.h"
#include "machine/assembly/runner.h"

namespace console {

// How long `until:` watches, and how long a key waits for a program that never asks for one before it is
// pressed anyway.
inline constexpr machine::Nanos kLongestRun = 48 * machine::kHour;
// How long a run to the program's next wait lasts at most unless the launcher is told otherwise.
inline constexpr machine::Nanos kDefaultRunLimit = 10 * machine::kMinute;

struct ScriptResult {
    bool until_failed = false;
    bool run_limit_reached = false;         // the program was still busy a run limit after the last step
    std::optional<ScriptError> step_failed; // a swap that could not be done (its image went away meanwhile)
    std::string message;                    // why, for each of the three
};

class ScriptRunner {
public:
    ScriptRunner(machine::Machine& machine, machine::Runner& runner, std::ostream& screen_out,
                 machine::Nanos run_limit = kDefaultRunLimit)
        : machine_(machine), runner_(runner), out_(screen_out), run_limit_(run_limit)
    {
    }

    // From now on each `screen` shown in a graphics mode also saves the graphics screen as the next picture-NNN.png
    // in `folder`; a picture that cannot be written is one line on `notes`, and the script goes on.
    void save_pictures(const std::filesystem::path& folder, std::ostream& notes)
    {
        pictures_ = folder;
        notes_ = &notes;
    }

    // Stops at the first `until:` that fails or the first swap that cannot be done.
    ScriptResult play(const std::vector<ScriptStep>& steps);

private:
    void type_when_waiting(const std::vector<std::uint16_t>& keys);
    void settle();
    bool watch_until(const std::string& text);
    void save_picture();
    std::optional<ScriptResult> swap(const ScriptStep& step);
    void note(machine::RunStop stop)
    {
        waiting_ = stop == machine::RunStop::Idle;
        unsettled_ = false;
        at_limit_ = false;
    }
    // A run to the next wait that stopped at the run limit leaves the program busy and spent.
    void note_bounded(machine::RunStop stop)
    {
        note(stop);
        at_limit_ = stop == machine::RunStop::Deadline;
    }

    machine::Machine& machine_;
    machine::Runner& runner_;
    std::ostream& out_;
    machine::Nanos run_limit_;
    std::optional<std::filesystem::path> pictures_;
    std::ostream* notes_ = nullptr;
    bool waiting_ = false;  // the program waits for a key and has been given none since
    bool unsettled_ = true; // the program has not run to its first wait yet, or has typed keys to take
    bool at_limit_ = false; // the last run to a wait ran the whole run limit, and nothing has run since
};

} // namespace console
