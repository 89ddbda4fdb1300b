// The boards the System Configuration Test knows, as the image holds them: the CPU number typed, the board type
// (its hard-disk class), the memory, the display index and the keyboard layout the machine must have.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace framework {
class ModelProgram;
}

namespace factory {

inline constexpr std::uint8_t kNoHardDiskClass = 1; // no hard disk, two floppy drives

struct BoardConfig {
    std::uint8_t index = 0;
    std::string cpu_number;
    std::uint8_t type = 0;
    std::uint8_t memory_mb = 0;
    std::uint8_t keyboard = 0;
    std::uint8_t display = 0;
    std::uint8_t hard_disk_class() const { return type & 0x0F; }
};

// The board of the market's table whose CPU number is `typed` (exactly, letters in their case).
std::optional<BoardConfig> find_board(framework::ModelProgram& p, const std::string& typed);
// The board at `index` of the market's table (a board index the test stored).
std::optional<BoardConfig> board_at(framework::ModelProgram& p, std::uint8_t index);

} // namespace factory
