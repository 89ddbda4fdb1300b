// The line-test state as the modes read and write it: the `LogHeader` fields of a run (its function, passes,
// elapsed time, the board the System Configuration Test found) and the header fields of the runs ("REPEAT",
// "TIMES SET=", "UNIT   *", "DSPOFF"), each through a view over its bytes.
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
}

namespace factory {

// `LineTestFunction` codes.
inline constexpr std::uint8_t kNoRun = 0;
inline constexpr std::uint8_t kConfigurationRun = 1;
inline constexpr std::uint8_t kCountedRun = 2;
inline constexpr std::uint8_t kOneHourRun = 3;
inline constexpr std::uint8_t kLongRun = 4;
inline constexpr std::uint8_t kPointingDeviceRun = 5;
inline constexpr std::uint8_t kSoundItemRun = 6;

// The `LogHeader` in memory.
std::uint8_t stored_function(framework::ModelProgram& p);
void store_function(framework::ModelProgram& p, std::uint8_t function);
std::uint16_t stored_passes(framework::ModelProgram& p);
void store_passes(framework::ModelProgram& p, std::uint16_t passes);
// Hours (high byte) and minutes (low byte), packed BCD.
std::uint16_t elapsed_time(framework::ModelProgram& p);
void store_elapsed_time(framework::ModelProgram& p, std::uint16_t hhmm);
std::uint16_t stored_errors(framework::ModelProgram& p); // the five digits of "00000 ERRORS"
std::uint16_t stored_retries(framework::ModelProgram& p);
std::uint8_t board_type(framework::ModelProgram& p);
std::uint8_t board_index(framework::ModelProgram& p);
// "PCB2nd=": the board the command line named (1..8), 0 for none.
std::uint8_t board_on_command_line(framework::ModelProgram& p);

// "REPEAT": the pass limit in force (word 0) and the limit of each counted or timed function (its word).
std::uint16_t pass_limit(framework::ModelProgram& p);
std::uint16_t function_pass_limit(framework::ModelProgram& p, std::uint8_t function);
void set_pass_limit(framework::ModelProgram& p, std::uint16_t limit);
void set_counted_run_limit(framework::ModelProgram& p, std::uint16_t limit); // the F4/F7 word
// "TIMES SET=": the hour of a timed function, and the limit in force, as hhmm.
std::uint16_t function_hour(framework::ModelProgram& p, std::uint8_t function);
std::uint16_t hour_in_force(framework::ModelProgram& p);
void set_hour_in_force(framework::ModelProgram& p, std::uint16_t hhmm);
// "DSPOFF": the display-off state word.
void set_display_off(framework::ModelProgram& p, bool off);

// Whether the run in progress ran its list out (one pass done) and its clock is at its hour.
bool at_its_hour(framework::ModelProgram& p);

// The BIOS time-of-day clock (INT 1AH AH=02h): hhmm, or nothing when it cannot be read.
bool read_clock(framework::ModelProgram& p, std::uint16_t& hhmm);

} // namespace factory
