// The token language of the headless runs (`--keys "TOKENS"`, `--script FILE`), read into steps.
//
// Tokens are separated by blanks (spaces, tabs, line ends); `#` at the start of a token makes the rest of the
// line a comment. A token is one of:
//   Enter  F10  Shift+R  Ctrl+C  Alt+V  Ctrl+Break  SysReq ...   a key by name (any case)
//   1  Y  /                a single character: its key (Y is Shift+Y)
//   "text"                 the characters of the text, each typed as its key (\" and \\ inside)
//   key:XXXX               a raw key word in hex, scan code high, character low
//   now:KEY                KEY (a name, key:XXXX or "text") pressed at once, whatever the program does
//   wait:N<unit>           N ms, s, m or h of virtual time pass
//   until:"text"           the program runs until a row of the screen shows the text
//   screen                 the screen is printed
//   power-cycle            the power is cut and comes back
//   insert:A=FILE          the floppy image FILE goes into drive A (or B); insert:A="FILE" for a name with blanks
//   eject:B                the medium comes out of drive B (or A)
// Keys without `now:` are typed when the program next waits for a key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/core/clock.h"

namespace console {

enum class StepKind { Type, PressNow, Wait, Until, Screen, PowerCycle, Insert, Eject };

struct ScriptStep {
    StepKind kind = StepKind::Type;
    std::vector<std::uint16_t> keys; // Type, PressNow
    machine::Nanos duration = 0;     // Wait
    std::string text;                // Until: the text as the screen's CP437 bytes; Insert: the image file
    int drive = 0;                   // Insert, Eject: 0 = A, 1 = B
    std::string token;               // as written, for messages
    int line = 1;
};

struct ScriptError {
    std::string token;
    int line = 1;
    std::string reason;
};

struct ParsedScript {
    std::vector<ScriptStep> steps;
    std::optional<ScriptError> error; // the first bad token; no steps then
};

inline constexpr machine::Nanos kLongestWait = 10'000 * machine::kHour;

ParsedScript parse_key_script(std::string_view text);

// "500ms", "30s", "10m", "2h" (a whole number and a unit, any case), as `wait:` takes it; nothing for anything else
// or for more than kLongestWait.
std::optional<machine::Nanos> parse_duration(std::string_view text);
// The duration in the largest of those units that gives a whole number: "10m", "90s", "1500ms".
std::string duration_text(machine::Nanos duration);

// "SOURCE:LINE: 'TOKEN': REASON", or "SOURCE: 'TOKEN': REASON" when the source has a single line (--keys).
std::string describe(const ScriptError& error, std::string_view source, bool with_line);

} // namespace console
