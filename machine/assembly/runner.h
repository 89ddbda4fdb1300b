// Runs a machine's program on a thread of its own, in lockstep with the host: exactly one of the two runs at
// any moment. The program gives the host its turn when it waits for input and nothing is left to do, or when
// the host's deadline in virtual time has come; the host gives it back with `run_until_idle` or `run_for`.
// Runs are deterministic: the same keys at the same points give the same machine, every time.
//
// Paced (the terminal's choice): the program's own waits (a halt, INT 15H AH=86h, a poll of the time) pass only
// in time the host grants with `run_for`, as an idle program's time does; the host grants the wall-clock time
// that passed, so a notice shown for 16 ticks stays on the screen for a second. Unpaced (headless) they pass at
// once. Pacing changes only when the host gets its turns, never what the program sees.
//
// Resets caught here: `PowerCycle` and `Restart` boot again; `CpuReset` asks the reset handler (the BIOS start,
// which reads the shutdown code) where to continue; a `Jump` that no program owns continues at its target.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "machine/assembly/machine.h"

namespace machine {

enum class RunStop {
    Idle,     // the program waits for input
    Deadline, // the virtual time the host gave has passed while the program was busy
    Ended,    // the program has ended (see exit_code and fault)
};

class Runner final : public HostLink {
public:
    // Power-on to the end of the run: returns the exit code.
    using Boot = std::function<int(Machine&)>;
    // After a processor reset: where to continue, or nothing to boot again.
    using ResetHandler = std::function<std::optional<CodeAddress>(Machine&)>;

    Runner(Machine& machine, Boot boot);
    ~Runner() override;
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    void set_reset_handler(ResetHandler handler) { reset_handler_ = std::move(handler); }
    void set_paced(bool on) { paced_ = on; }

    // Runs the program until it waits for input with nothing granted, or ends. A busy program is stopped after
    // `cap` of virtual time at its next poll point.
    RunStop run_until_idle(Nanos cap = 48 * kHour);
    // Runs `duration` of virtual time: an idle program's waits pass it (its timers tick), a busy one runs on.
    RunStop run_for(Nanos duration);
    // The host cuts the power: the program stops where it gave the host its turn (a `PowerCycle` unwinds it
    // from there), the machine powers on again and the fresh boot runs until the program waits or `cap` passes.
    RunStop power_cycle(Nanos cap = 48 * kHour);

    bool ended() const { return ended_; }
    int exit_code() const { return exit_code_; }
    // The machine fault that ended the run, empty when it ended normally.
    const std::string& fault() const { return fault_; }

    // Program side, through the machine.
    void idle() override;
    void deadline_reached() override;
    bool pace_wait(Nanos until) override;

private:
    enum class Turn { Host, Program };
    struct Shutdown {};

    RunStop resume(Nanos deadline, bool idle_takes_time);
    void hand_to_host(RunStop why);
    void await_turn(std::unique_lock<std::mutex>& lock, Turn want);
    void program_main();
    int run_program();

    Machine& machine_;
    Boot boot_;
    ResetHandler reset_handler_;

    std::mutex mutex_;
    std::condition_variable cv_;
    std::atomic<Turn> turn_ = Turn::Host; // written under mutex_, read by a spinning waiter without it
    bool shutting_down_ = false;
    RunStop last_stop_ = RunStop::Idle;
    bool idle_takes_time_ = false;
    bool power_cut_ = false; // the host asked for a power cycle at the program's next turn
    bool paced_ = false;

    std::thread thread_;
    bool started_ = false;
    bool ended_ = false;
    int exit_code_ = 0;
    std::string fault_;
};

} // namespace machine
