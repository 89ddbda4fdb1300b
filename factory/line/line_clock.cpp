#include "factory/line/line_clock.h"

#include "factory/line_state.h"
#include "framework/image/sys_parameter.h"
#include "framework/module/restore.h"
#include "framework/program/model_program.h"

namespace factory {

namespace {

bool timed(std::uint8_t function) { return function == kOneHourRun || function == kLongRun; }

bool bcd_below(std::uint8_t value, unsigned limit)
{
    return (value & 0x0F) <= 9 && (value >> 4) <= 9 && (value >> 4) * 10u + (value & 0x0F) < limit;
}

// Packed BCD hours 00-23 and minutes 00-59.
bool time_of_day(std::uint16_t hhmm)
{
    return bcd_below(static_cast<std::uint8_t>(hhmm >> 8), 24) && bcd_below(static_cast<std::uint8_t>(hhmm), 60);
}

} // namespace

void start_line_run_clock(framework::ModelProgram& p)
{
    const std::uint8_t function = stored_function(p);
    if (!timed(function)) return;
    set_hour_in_force(p, function_hour(p, function));
    std::uint16_t elapsed = elapsed_time(p);
    // A stored time that is no time of day (a damaged log) would set the clock to nonsense, past any hour, and end
    // the run after its first pass: the run's clock starts again from 00:00.
    if (!time_of_day(elapsed)) {
        elapsed = 0;
        store_elapsed_time(p, 0);
    }
    machine::Registers r;
    r.ah = 0x03;
    r.ch = static_cast<std::uint8_t>(elapsed >> 8);
    r.cl = static_cast<std::uint8_t>(elapsed);
    r.dh = 0;
    r.dl = 0; // standard time
    p.interrupt(0x1A, r);
}

void check_line_run_time_limit(framework::ModelProgram& p)
{
    if (p.run_mode() != '2' || pass_limit(p) == 0 || !timed(stored_function(p))) return;
    std::uint16_t now = 0;
    // A clock that cannot be read keeps the last time stored; the run goes on.
    if (!read_clock(p, now)) return;
    store_elapsed_time(p, now);
    if (now < hour_in_force(p) || p.tc().word(framework::tc::kPassCount) == 0) return;
    // The run may end in the middle of an item: what the item changed goes back first, as on every way out.
    framework::module::restore_changes(p);
    p.jump(framework::Routine::TaskSelect);
}

} // namespace factory
