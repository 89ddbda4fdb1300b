/*
 * Ends the process with a reason on stderr when a target finds a broken promise, and holds
 * messages meant for users to one printable line through that same exit.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_targets.h"

namespace fuzz {

void broken(std::string_view what)
{
    // A string_view need not end in NUL, so its length goes along as the precision.
    std::fprintf(stderr, "fuzz: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

void expect_one_line(std::string_view message, std::size_t longest)
{
    if (message.find('\n') != std::string_view::npos)
        broken("a message of more than one line: " + std::string(message));
    if (message.size() > longest)
        broken("a message of " + std::to_string(message.size()) + " bytes: " + std::string(message.substr(0, 200)));
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) broken("a control byte in a message: " + std::string(message));
    }
}

} // namespace fuzz
