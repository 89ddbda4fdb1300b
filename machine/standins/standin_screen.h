// What every stand-in shares: its screen and keyboard, the room it works in, and its exit codes.
//
// A stand-in is a small .COM program. DOS gives it all free memory, but it keeps to the first 32 KB above its
// PSP: a model program's error log lies 64 KB above the model's own block, and a resident driver may sit in
// between, so a stand-in that reached further could overwrite the log. Its texts go to the screen through
// INT 10H's write string from a buffer in that room, typed lines come from INT 21H AH=0Ah (so Ctrl+C reaches the
// parent's handler as in any DOS program) and single keys from INT 16H.
//
// Exit codes, the same for every stand-in: 0 the work is done (or the operator ended a screen that only shows),
// 1 the operator said no or the media do not allow the work, 2 a device is missing or failed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace machine {
class Core;
}

namespace machine::standins {

namespace exit_code {
inline constexpr std::uint8_t kDone = 0;
inline constexpr std::uint8_t kRefused = 1;
inline constexpr std::uint8_t kDeviceFailed = 2;
} // namespace exit_code

// Offsets in the stand-in's own segment (its PSP's); the image DOS read lies at 0100h-01FFh.
namespace room {
inline constexpr std::uint16_t kText = 0x0200; // a line on its way to the screen
inline constexpr std::uint16_t kLine = 0x0300; // a typed line: its room, its length, its characters
inline constexpr std::uint16_t kData = 0x0400; // sector buffers from here
inline constexpr std::uint16_t kEnd = 0x8000;
} // namespace room

// Key words that key_words.h has no name for.
namespace key {
inline constexpr std::uint16_t kPageUp = 0x4900;
inline constexpr std::uint16_t kPageDown = 0x5100;
} // namespace key

class Screen {
public:
    static constexpr int kRows = 25;
    static constexpr int kWidth = 79; // never the last column: a character there would scroll row 24 away

    Screen(Core& machine, std::uint16_t psp) : core_(machine), psp_(psp) {}

    Core& core() const { return core_; }
    std::uint16_t psp() const { return psp_; }
    // DOS gave the program at least the room it keeps to.
    bool has_room() const;

    void clear();
    // Clears the screen and names the program on its first row, ruled off by the second.
    void title(std::string_view name, std::string_view purpose);
    // `text` from column 0 of `row`, the rest of the row blanked.
    void show(int row, std::string_view text);
    // `prompt` on `row`, then the line the operator types there (at most `max_chars`), ended by Enter.
    std::string ask(int row, std::string_view prompt, std::uint8_t max_chars);
    // Waits for a key: its key word.
    std::uint16_t read_key();
    // A key that is waiting, taken from the buffer; nothing when none is.
    std::optional<std::uint16_t> take_key();

private:
    void place_cursor(int row, int column);

    Core& core_;
    std::uint16_t psp_;
};

// `value` in `digits` upper-case hex digits ("0A").
std::string hex(std::uint32_t value, int digits);

// Where a buffer of `bytes` can lie in `segment` at or after offset `from`, below room::kEnd, so that the DMA
// controller reaches it in one go: it never crosses a 64 KB page of physical memory. Nothing when it does not fit.
std::optional<std::uint16_t> dma_buffer(std::uint16_t segment, std::uint16_t from, std::uint32_t bytes);

} // namespace machine::standins
