#include "machine/assembly/runner.h"

#include <algorithm>

#include "machine/core/signals.h"
#include "machine/core/trampoline.h"

namespace machine {

Runner::Runner(Machine& machine, Boot boot) : machine_(machine), boot_(std::move(boot)) {}

Runner::~Runner()
{
    if (!started_) return;
    {
        std::unique_lock lock(mutex_);
        shutting_down_ = true;
        turn_ = Turn::Program;
    }
    cv_.notify_all();
    thread_.join();
    machine_.attach(nullptr);
}

RunStop Runner::run_until_idle(Nanos cap)
{
    return resume(machine_.clock().now() + cap, false);
}

RunStop Runner::run_for(Nanos duration)
{
    return resume(machine_.clock().now() + duration, true);
}

RunStop Runner::power_cycle(Nanos cap)
{
    // A program that has not run yet starts from power-on anyway.
    if (started_ && !ended_) power_cut_ = true;
    return run_until_idle(cap);
}

RunStop Runner::resume(Nanos deadline, bool idle_takes_time)
{
    if (ended_) return RunStop::Ended;
    machine_.set_deadline(deadline);
    idle_takes_time_ = idle_takes_time;
    std::unique_lock lock(mutex_);
    turn_ = Turn::Program;
    if (!started_) {
        started_ = true;
        machine_.attach(this);
        thread_ = std::thread([this] { program_main(); });
    }
    cv_.notify_all();
    await_turn(lock, Turn::Host);
    return last_stop_;
}

void Runner::hand_to_host(RunStop why)
{
    std::unique_lock lock(mutex_);
    last_stop_ = why;
    turn_ = Turn::Host;
    cv_.notify_all();
    await_turn(lock, Turn::Program);
    if (shutting_down_) throw Shutdown{};
    if (power_cut_) {
        power_cut_ = false;
        throw PowerCycle{};
    }
}

// A short spin before sleeping: the other side usually answers within microseconds, and a sleep and wake-up
// through the condition variable costs tens of them on every key a script types.
void Runner::await_turn(std::unique_lock<std::mutex>& lock, Turn want)
{
    constexpr int kSpinRounds = 400;
    lock.unlock();
    for (int i = 0; i < kSpinRounds && turn_.load(std::memory_order_acquire) != want; ++i) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    lock.lock();
    cv_.wait(lock, [this, want] { return turn_.load() == want; });
}

void Runner::idle()
{
    Machine& m = machine_;
    if (idle_takes_time_ && m.clock().now() < m.deadline()) {
        // Granted time passes in steps of one timer event, so the caller looks at its input after each; the
        // ticks that come and go with nothing else on the way count in one step.
        m.pass_quiet_ticks(m.deadline());
        m.pass_time_to(std::min(m.clock().next_due(), m.deadline()));
        return;
    }
    hand_to_host(RunStop::Idle);
}

void Runner::deadline_reached()
{
    hand_to_host(RunStop::Deadline);
}

// A paced wait is an idle program's: it spends time the host granted and otherwise gives the host its turn.
bool Runner::pace_wait(Nanos until)
{
    if (!paced_) return false;
    Machine& m = machine_;
    for (;;) {
        if (!idle_takes_time_ || m.clock().now() >= m.deadline()) {
            hand_to_host(RunStop::Idle);
            m.poll(); // the keys the host pressed meanwhile come in, Ctrl+Break among them
            continue;
        }
        if (m.clock().now() >= until) return true;
        m.pass_time_to(std::min(until, m.deadline()));
        if (m.clock().now() >= until) return true;
    }
}

void Runner::program_main()
{
    {
        std::unique_lock lock(mutex_);
        await_turn(lock, Turn::Program);
    }
    int code = 0;
    bool shutdown = false;
    try {
        code = run_program();
    } catch (const Shutdown&) {
        shutdown = true;
    }
    std::unique_lock lock(mutex_);
    if (!shutdown) exit_code_ = code;
    ended_ = true;
    last_stop_ = RunStop::Ended;
    turn_ = Turn::Host;
    cv_.notify_all();
}

int Runner::run_program()
{
    std::optional<CodeAddress> resume_at;
    for (;;) {
        try {
            if (resume_at) {
                // Taken before it runs: a reset or restart inside the resumed code must not resume here again.
                const CodeAddress at = *resume_at;
                resume_at.reset();
                Registers regs;
                Trampoline(machine_, Trampoline::kAnyOwner, 0, 0).run(at, regs);
                return 0;
            }
            return boot_(machine_);
        } catch (const PowerCycle&) {
            machine_.power_cycle();
        } catch (const Restart&) {
            machine_.cpu_reset();
        } catch (const CpuReset&) {
            machine_.cpu_reset();
            resume_at = reset_handler_ ? reset_handler_(machine_) : std::nullopt;
        } catch (const Jump& j) {
            resume_at = j.target;
        } catch (const MachineFault& f) {
            fault_ = f.what();
            return 3;
        } catch (const std::exception& e) {
            fault_ = std::string("internal error: ") + e.what();
            return 3;
        }
    }
}

} // namespace machine
