// The maker's non-volatile setup items: numbered 16-bit values that the BIOS extension keeps, reached through
// INT 15H AX=44F1h (open), 44F2h (close), 44F3h (read item BX into CX), 44F4h (write CX into item BX) and 44F5h
// (every item back to its default).
//
// The items are the machine's, not a boot's: the store lives as long as the machine, so a power cycle or a
// restart keeps them, and with a work folder every change is written to its file at once, so the next run finds
// them too. A missing or damaged file gives the defaults of the profile. Only the items the profile lists exist;
// the others cannot be read or written. Every call is traced (function, item, value, result), so tests can read
// what a program did in which order.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "machine/profile/profile.h"

namespace machine {

class SetupItems {
public:
    static constexpr std::uint16_t kOpen = 0x44F1;
    static constexpr std::uint16_t kClose = 0x44F2;
    static constexpr std::uint16_t kRead = 0x44F3;
    static constexpr std::uint16_t kWrite = 0x44F4;
    static constexpr std::uint16_t kLoadDefaults = 0x44F5;

    // What a call returns in AH (carry set unless Ok).
    enum class Status : std::uint8_t {
        Ok = 0x00,
        NotOpen = 0x01,    // the call came outside an open ... close sequence
        NoSuchItem = 0x02, // this machine has no such item
    };

    struct Answer {
        Status status = Status::Ok;
        std::uint16_t value = 0; // the item's value for a read, 0 when it failed
        bool ok() const { return status == Status::Ok; }
    };

    // One call as the program made it: `item` and `value` are BX and CX for reads and writes, 0 otherwise.
    struct Call {
        std::uint16_t function = 0;
        std::uint16_t item = 0;
        std::uint16_t value = 0;
        Status status = Status::Ok;
        friend bool operator==(const Call&, const Call&) = default;
    };

    // The trace keeps this many of the latest calls.
    static constexpr std::size_t kTraceLimit = 4096;

    // `file` empty: the items live in memory only.
    SetupItems(const std::vector<Profile::Firmware::SetupItem>& defaults, std::filesystem::path file);

    // --- the interface, as INT 15H serves it ---
    Answer open();
    Answer close();
    Answer read(std::uint16_t item);
    Answer write(std::uint16_t item, std::uint16_t value);
    Answer load_defaults();

    // A fresh boot finds the interface closed; the values stay.
    void close_interface() { open_ = false; }
    bool is_open() const { return open_; }

    // --- for the host and tests: no trace, no open needed ---
    std::optional<std::uint16_t> value(std::uint16_t item) const;
    const std::deque<Call>& trace() const { return trace_; }
    void clear_trace() { trace_.clear(); }

private:
    Answer record(Call call);
    void load();
    void save() const;

    std::map<std::uint16_t, std::uint16_t> defaults_;
    std::map<std::uint16_t, std::uint16_t> values_;
    std::filesystem::path file_;
    bool open_ = false;
    std::deque<Call> trace_;
};

} // namespace machine
