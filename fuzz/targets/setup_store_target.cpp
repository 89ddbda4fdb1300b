#include <cctype>
#include <set>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "fuzz/temp_file.h"
#include "machine/bios/setup_items.h"
#include "machine/profile/profile.h"

namespace fuzz {

namespace {

// The item numbers the file's lines start with (four hex digits), whatever else the lines hold.
std::set<unsigned> numbers_named(Input data)
{
    std::set<unsigned> numbers;
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        unsigned n = 0;
        bool hex = line.size() >= 4;
        for (std::size_t i = 0; hex && i < 4; ++i) {
            const char c = line[i];
            hex = std::isxdigit(static_cast<unsigned char>(c)) != 0;
            n = n << 4 | static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        }
        if (hex) numbers.insert(n);
        at = end + 1;
    }
    return numbers;
}

} // namespace

int setup_store(Input data)
{
    const std::vector<machine::Profile::Firmware::SetupItem> defaults = machine::shipped_setup_items();
    std::set<unsigned> own;
    for (const auto& d : defaults) own.insert(d.number);
    const auto& file = temp_file_holding(data, "setup_items.txt");
    machine::SetupItems items(defaults, file);
    // Only the machine's own items exist, whatever the file lists.
    for (const unsigned n : numbers_named(data))
        if (items.value(static_cast<std::uint16_t>(n)).has_value() != own.contains(n))
            broken("an item the machine does not have");
    for (const auto& d : defaults)
        if (!items.value(d.number)) broken("an item of the machine went missing");
    items.open();
    items.write(defaults.front().number, 0x1234);
    items.close();
    // What was written is what the next run reads, whatever the file held before.
    if (machine::SetupItems(defaults, file).value(defaults.front().number) != 0x1234)
        broken("a written item was not kept");
    return 0;
}

} // namespace fuzz
