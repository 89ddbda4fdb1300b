#include <algorithm>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "fuzz/temp_file.h"
#include "machine/bios/setup_items.h"
#include "machine/profile/profile.h"

namespace fuzz {

int setup_store(Input data)
{
    const std::vector<machine::Profile::Firmware::SetupItem> defaults = machine::shipped_setup_items();
    const auto& file = temp_file_holding(data, "setup_items.txt");
    machine::SetupItems items(defaults, file);
    // Only the machine's own items exist, whatever the file lists.
    for (unsigned n = 0; n <= 0xFFFF; n += 0x11) {
        const bool listed = std::any_of(defaults.begin(), defaults.end(), [&](const auto& d) { return d.number == n; });
        if (items.value(static_cast<std::uint16_t>(n)).has_value() != listed)
            broken("an item the machine does not have");
    }
    for (const auto& d : defaults)
        if (!items.value(d.number)) broken("an item of the machine went missing");
    items.open();
    items.write(defaults.front().number, 0x1234);
    items.close();
    return 0;
}

} // namespace fuzz
