// A far code address as the system stores it: a segment and an offset, 16 bits each.
#pragma once

#include <cstdint>
#include <string>

namespace machine {

struct CodeAddress {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;

    // The processor fetches from segment*16+offset: F000:FFF0 and FFFF:0000 are the same code.
    std::uint32_t linear() const { return (static_cast<std::uint32_t>(segment) << 4) + offset; }
    // "F000:E05E"
    std::string text() const;
    friend bool operator==(const CodeAddress& a, const CodeAddress& b) { return a.linear() == b.linear(); }
};

} // namespace machine
