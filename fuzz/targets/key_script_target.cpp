/*
 * Parses the input as a key script and checks either outcome: an error must come without steps and
 * with a one-line message, while an accepted script may hold no wait over the limit and no key
 * step without keys.
 */
#include <string_view>

#include "console/key_script.h"
#include "fuzz/fuzz_targets.h"

namespace fuzz {

int key_script(Input data)
{
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    const console::ParsedScript parsed = console::parse_key_script(text);
    if (parsed.error) {
        if (!parsed.steps.empty()) broken("a script with an error kept steps");
        expect_one_line(console::describe(*parsed.error, "fuzz.keys", true));
        return 0;
    }
    for (const console::ScriptStep& s : parsed.steps) {
        if (s.kind == console::StepKind::Wait && s.duration > console::kLongestWait)
            broken("a wait longer than the longest");
        if ((s.kind == console::StepKind::Type || s.kind == console::StepKind::PressNow) && s.keys.empty())
            broken("a key step without keys");
    }
    return 0;
}

} // namespace fuzz
