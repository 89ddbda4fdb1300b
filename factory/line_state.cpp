/*
 * Reads and writes the line run's state in place, through views over the working log header and
 * the program header's slots, and keeps no copy of its own. The log header side holds what
 * identifies a run and how far it is; the header slots hold the limits it is measured against. The
 * time limit check joins the two, setting the stored passes and clock against the hour of the
 * stored function. Storing here changes memory only.
 */
#include "factory/line_state.h"

#include "framework/errorlog/log_header.h"
#include "framework/program/model_program.h"
#include "framework/screen/display_off.h"

namespace factory {

namespace {

namespace log = framework::errorlog;
using framework::HeaderSlot;

constexpr std::uint16_t kElapsedTime = log::kFdTotalCount; // the line-run clock's place in generation 4
constexpr std::uint16_t kBoardType = 25;
constexpr std::uint16_t kBoardIndex = 29;
constexpr std::uint16_t kErrorDigitCount = 5;

// "TIMES SET=": hours then minutes per timed function, then the pair in force.
constexpr std::uint16_t kHourInForce = 4;

machine::RecordView header(framework::ModelProgram& p) { return log::working_header(p); }

std::uint16_t hhmm_at(const machine::RecordView& v, std::uint16_t at)
{
    // The hour byte comes first, so this is not a word() read: bytes 03 00 give 0x0300, where
    // word() would give 0x0003.
    return static_cast<std::uint16_t>(v.byte(at) << 8 | v.byte(static_cast<std::uint16_t>(at + 1)));
}

} // namespace

std::uint8_t stored_function(framework::ModelProgram& p) { return header(p).byte(log::kLineTestFunction); }
void store_function(framework::ModelProgram& p, std::uint8_t function)
{
    header(p).set_byte(log::kLineTestFunction, function);
}
std::uint16_t stored_passes(framework::ModelProgram& p) { return header(p).word(log::kPassCount); }
void store_passes(framework::ModelProgram& p, std::uint16_t passes) { header(p).set_word(log::kPassCount, passes); }
std::uint16_t elapsed_time(framework::ModelProgram& p) { return header(p).word(kElapsedTime); }
void store_elapsed_time(framework::ModelProgram& p, std::uint16_t hhmm) { header(p).set_word(kElapsedTime, hhmm); }

std::uint16_t stored_errors(framework::ModelProgram& p)
{
    // The digits as the system reads them: each character's low four bits, ten times the value so far.
    const machine::RecordView h = header(p);
    std::uint16_t n = 0;
    // Masking to four bits turns '7' (0x37) into 7 and also makes a space count as 0. "00012" goes
    // 0, 0, 0, 1, 12.
    for (std::uint16_t i = 0; i < kErrorDigitCount; ++i)
        n = static_cast<std::uint16_t>(n * 10 + (h.byte(static_cast<std::uint16_t>(log::kErrorDigits + i)) & 0x0F));
    return n;
}

std::uint16_t stored_retries(framework::ModelProgram& p) { return header(p).word(log::kRetryCount); }
std::uint8_t board_type(framework::ModelProgram& p) { return header(p).byte(kBoardType); }
std::uint8_t board_index(framework::ModelProgram& p) { return header(p).byte(kBoardIndex); }

std::uint8_t board_on_command_line(framework::ModelProgram& p)
{
    // Not every header layout has this slot, so it is looked up before it is read; without it the
    // answer is the same as for no board named.
    return p.layout().has(framework::HeaderSlot::Pcb2nd) ? p.header(framework::HeaderSlot::Pcb2nd).byte(0) : 0;
}

std::uint16_t pass_limit(framework::ModelProgram& p) { return p.header(HeaderSlot::Repeat).word(0); }
std::uint16_t function_pass_limit(framework::ModelProgram& p, std::uint8_t function)
{
    // Functions count from 1, so function 2 has its limit at offset 2. Function 1 would share word
    // 0 with the limit in force, and 0 has no word at all.
    return p.header(HeaderSlot::Repeat).word(static_cast<std::uint16_t>(2 * (function - 1)));
}
void set_pass_limit(framework::ModelProgram& p, std::uint16_t limit) { p.header(HeaderSlot::Repeat).set_word(0, limit); }
void set_counted_run_limit(framework::ModelProgram& p, std::uint16_t limit)
{
    p.header(HeaderSlot::Repeat).set_word(2 * (kCountedRun - 1), limit);
}

std::uint16_t function_hour(framework::ModelProgram& p, std::uint8_t function)
{
    // Holds for the two timed functions only: 3 reads offset 0 and 4 reads offset 2. The next
    // pair, at offset 4, is the limit in force.
    return hhmm_at(p.header(HeaderSlot::TimesSet), static_cast<std::uint16_t>(2 * (function - kOneHourRun)));
}
std::uint16_t hour_in_force(framework::ModelProgram& p) { return hhmm_at(p.header(HeaderSlot::TimesSet), kHourInForce); }
void set_hour_in_force(framework::ModelProgram& p, std::uint16_t hhmm)
{
    machine::RecordView t = p.header(HeaderSlot::TimesSet);
    // Written high byte first to match hhmm_at: 0x2300 is stored as 23 00.
    t.set_byte(kHourInForce, static_cast<std::uint8_t>(hhmm >> 8));
    t.set_byte(kHourInForce + 1, static_cast<std::uint8_t>(hhmm));
}

void set_display_off(framework::ModelProgram& p, bool off)
{
    p.header(HeaderSlot::DspOff).set_word(framework::screen::kDisplayOffState, off ? 0xFFFF : 0x0000);
}

bool at_its_hour(framework::ModelProgram& p)
{
    const std::uint8_t function = stored_function(p);
    if (function != kOneHourRun && function != kLongRun) return false;
    // Packed BCD with the hours on top compares like a plain number: 0x0059 is below 0x0100. The
    // pass count must be nonzero too, so a first pass longer than the hour still runs to its end.
    return stored_passes(p) != 0 && elapsed_time(p) >= function_hour(p, function);
}

bool read_clock(framework::ModelProgram& p, std::uint16_t& hhmm)
{
    machine::Registers r;
    r.ah = 0x02;
    p.interrupt(0x1A, r);
    // Carry means the clock gave no time; hhmm then keeps the caller's value. Otherwise CH 0x14
    // and CL 0x30 become 0x1430.
    if (r.cf()) return false;
    hhmm = static_cast<std::uint16_t>(r.ch << 8 | r.cl);
    return true;
}

} // namespace factory
