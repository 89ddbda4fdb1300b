#include "console/script_runner.h"

#include <algorithm>
#include <ostream>

#include "console/media_change.h"
#include "console/picture_key.h"
#include "console/screen_text.h"
#include "machine/core/message_text.h"
#include "machine/devices/video.h"
#include "machine/devices/video_picture.h"

namespace console {

using machine::Nanos;
using machine::RunStop;

namespace {

// `until:` looks at the screen when the program first waits, and in between after each slice of virtual time.
// The slices grow from 10 ms to a second, and on to a minute while the screen stays still, so that a long watch
// costs few looks and a screen that changes is looked at every second.
constexpr Nanos kFirstSlice = 10 * machine::kMillisecond;
constexpr Nanos kChangingSlice = machine::kSecond;
constexpr Nanos kStillSlice = machine::kMinute;

std::string screen_bytes(machine::Machine& m)
{
    const machine::TextScreen screen = shown_screen(m);
    std::string all;
    for (int r = 0; r < screen.rows(); ++r) all += screen.line(r);
    return all;
}

} // namespace

void ScriptRunner::save_picture()
{
    if (!pictures_ || !machine_.video().graphics_mode()) return;
    const std::filesystem::path path = next_picture_path(*pictures_);
    if (!machine::save_picture(machine_.video(), machine_.memory(), path) && notes_)
        *notes_ << "pcdiag: cannot write the picture " << path.string() << "\n";
}

ScriptResult ScriptRunner::play(const std::vector<ScriptStep>& steps)
{
    for (const ScriptStep& s : steps) {
        switch (s.kind) {
        case StepKind::Type:
            type_when_waiting(s.keys);
            break;
        case StepKind::PressNow:
            if (runner_.ended()) break;
            for (std::uint16_t k : s.keys) machine_.host_keys().push_back(k);
            waiting_ = false;
            break;
        case StepKind::Wait:
            if (!runner_.ended()) note(runner_.run_for(s.duration));
            break;
        case StepKind::Until:
            if (!watch_until(s.text)) {
                const char* why = runner_.ended() ? "the program ended first" : "not shown within 48 hours";
                ScriptResult failed;
                failed.until_failed = true;
                failed.message = "'" + machine::printable(s.token) + "': " + why;
                return failed;
            }
            break;
        case StepKind::Screen:
            settle();
            // At once: a run killed later keeps the screens it printed.
            out_ << dump_screen(shown_screen(machine_)) << std::flush;
            save_picture();
            break;
        case StepKind::PowerCycle:
            settle();
            if (runner_.ended()) break;
            machine_.host_keys().clear(); // keys on their way are lost with the power
            note_bounded(runner_.power_cycle(run_limit_));
            break;
        case StepKind::Insert:
        case StepKind::Eject:
            if (std::optional<ScriptResult> failed = swap(s)) return *failed;
            break;
        }
    }
    if (!waiting_ && !runner_.ended() && !at_limit_) note_bounded(runner_.run_until_idle(run_limit_));
    if (!waiting_ && !runner_.ended()) {
        ScriptResult r;
        r.run_limit_reached = true;
        r.message = "stopped after the last token: the program ran " + duration_text(run_limit_) +
                    " of virtual time without waiting for a key (--run-limit)";
        return r;
    }
    return {};
}

std::optional<ScriptResult> ScriptRunner::swap(const ScriptStep& step)
{
    settle();
    if (runner_.ended()) return std::nullopt;
    const MediaChange c = step.kind == StepKind::Insert ? insert_floppy(machine_, step.drive, step.text)
                                                        : eject_floppy(machine_, step.drive);
    if (c.done) return std::nullopt;
    ScriptResult r;
    r.step_failed = ScriptError{step.token, step.line, c.message};
    return r;
}

void ScriptRunner::type_when_waiting(const std::vector<std::uint16_t>& keys)
{
    for (std::uint16_t k : keys) {
        if (!waiting_) note(runner_.run_until_idle(kLongestRun));
        if (runner_.ended()) return;
        machine_.host_keys().push_back(k);
        waiting_ = false;
        unsettled_ = true;
    }
}

void ScriptRunner::settle()
{
    if (unsettled_ && !runner_.ended()) note_bounded(runner_.run_until_idle(run_limit_));
}

bool ScriptRunner::watch_until(const std::string& text)
{
    // Keys typed just before belong to the screen before the one the script waits for, and so does the blank
    // screen of a program that has not run yet.
    bool look = !unsettled_ || runner_.ended();
    const Nanos give_up = machine_.clock().now() + kLongestRun;
    Nanos slice = kFirstSlice;
    bool granting = false; // the program waited: from now on its slices are time granted to its waits
    std::string last_seen;
    for (;;) {
        if (look && screen_shows(shown_screen(machine_), text)) return true;
        look = true;
        const Nanos now = machine_.clock().now();
        if (runner_.ended() || now >= give_up) return false;
        std::string seen = screen_bytes(machine_);
        const bool still = seen == last_seen;
        last_seen = std::move(seen);
        const Nanos step = std::min(slice, give_up - now);
        slice = std::min(slice * 2, still ? kStillSlice : kChangingSlice);
        const RunStop stop = granting ? runner_.run_for(step) : runner_.run_until_idle(step);
        note(stop);
        // A program waiting for a key still has its timers: the next slices let its time pass.
        granting = granting || stop == RunStop::Idle;
    }
}

} // namespace console
