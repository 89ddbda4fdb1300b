// The parsers of outside input, each as one fuzz target: a function that takes any bytes, feeds them to the code
// the launcher runs on such input, and checks what every input must give (one clear line, nothing broken).
//
// A target returns 0. It stops the process (std::abort) when an input breaks a promise the code makes to its
// users: an error message of more than one line or past the length of a line, a result that contradicts itself.
// Crashes, leaks and undefined behaviour are the sanitizers' to find. The libFuzzer programs (fuzz/entry.cpp)
// and the replay of every input found to fail (fuzz/replay_test.cpp) call the same functions.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace fuzz {

using Input = std::span<const std::uint8_t>;

int profile_text(Input data);      // a machine profile (TOML) applied to a model's default machine
int key_script(Input data);        // the tokens of --keys or of a --script file
int command_tail(Input data);      // the launcher's words after the program name, as the started program takes them
int fat_volume(Input data);        // a floppy or partition image: mount, every directory found, every file read
int partition_table(Input data);   // a hard disk's first sectors: the DOS partition the boot finds, mounted
int program_header(Input data);    // the first bytes of a program file, and EXEC of the file
int cmos_file(Input data);         // the work folder's cmos.bin
int setup_store(Input data);       // the work folder's setup_items.txt

struct Target {
    std::string_view name; // as in fuzz/corpus/NAME and fuzz/regressions/NAME
    int (*run)(Input);
};

inline constexpr Target kTargets[] = {
    {"profile", profile_text},       {"key_script", key_script},   {"command_tail", command_tail},
    {"fat", fat_volume},             {"partition", partition_table}, {"program_header", program_header},
    {"cmos", cmos_file},             {"setup_store", setup_store},
};

// Stops the process with `what` on stderr: the input broke a promise (see above).
[[noreturn]] void broken(std::string_view what);
// A message a user sees must be one line of at most `longest` bytes.
void expect_one_line(std::string_view message, std::size_t longest = 1000);

} // namespace fuzz
