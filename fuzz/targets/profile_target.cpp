/*
 * Applies the input as profile text to a default machine; a refusal must carry a one-line message
 * and leave the profile equal to the copy kept from before.
 */
#include <string_view>

#include "fuzz/fuzz_targets.h"
#include "machine/profile/profile.h"

namespace fuzz {

int profile_text(Input data)
{
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    const machine::Profile before;
    machine::Profile profile = before;
    try {
        machine::apply_profile_text(profile, text, "fuzz.toml");
    } catch (const machine::ProfileError& e) {
        expect_one_line(e.what());
        if (!(profile == before)) broken("a profile with an error changed the machine");
    }
    return 0;
}

} // namespace fuzz
