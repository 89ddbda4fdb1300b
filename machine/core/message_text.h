// Text from outside (a file name, a token, a value of a profile) made fit to stand in a one-line message: line
// ends, tabs and every other control byte, and bytes that are no UTF-8, shown escaped (\n, \t, \x1B), and a text
// longer than a line cut with "..." after it. What the user typed is recognisable; the terminal never gets a raw
// escape sequence or a line of megabytes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace machine {

inline constexpr std::size_t kLongestQuote = 80;
inline constexpr std::size_t kLongestPath = 240;

std::string printable(std::string_view text, std::size_t longest = kLongestQuote);
// 'NAME', printable up to kLongestPath.
std::string quoted_path(const std::filesystem::path& path);

} // namespace machine
