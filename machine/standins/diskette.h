// The floppy stand-ins' way to a diskette drive: INT 13H calls on one drive, with the retries DOS programs make,
// and what reading the medium tells about its size.
//
// The size comes from the medium itself, as a format or copy program finds it without asking: sector 1 of track 0
// must read (in the maker's three-mode drive a medium that does not read at 1.44 MB speed is tried again in the
// drive's 1.2 MB mode), then the highest sector of each standard track length that reads gives the sectors per
// track, and for 9-sector media a read of cylinder 79 tells 80 cylinders from 40. What a stand-in changed to get
// there (the drive mode, the parameter table INT 1EH points at) it puts back with `restore` before it ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "machine/core/code_address.h"

namespace machine {
class Core;
}

namespace machine::standins {

class Screen;

struct FloppyGeometry {
    std::uint8_t cylinders = 0;
    std::uint8_t heads = 0;
    std::uint8_t sectors = 0; // per track

    std::uint32_t sector_count() const { return std::uint32_t{cylinders} * heads * sectors; }
    // "1.44 MB", "720 KB": the medium as its label names it.
    std::string label() const;
    friend bool operator==(const FloppyGeometry&, const FloppyGeometry&) = default;
};

struct MediumProbe {
    std::uint8_t status = 0;   // 0, or the diskette status that stopped the look (80h: no medium)
    FloppyGeometry geometry{}; // when status is 0
};

// Diskette status codes a stand-in tells the operator about in words.
namespace diskette {
inline constexpr std::uint8_t kWriteProtected = 0x03;
inline constexpr std::uint8_t kNotReady = 0x80;
} // namespace diskette

class Diskette {
public:
    // `drive` 0 (A) or 1 (B); transfers go to and from `segment`.
    Diskette(Core& machine, std::uint8_t drive, std::uint16_t segment);

    std::uint8_t drive() const { return drive_; }
    char letter() const { return static_cast<char>('A' + drive_); }

    // The medium's size, read at `scratch` (one sector of room).
    MediumProbe probe(std::uint16_t scratch);
    // INT 1EH at the ROM's parameter table for `g` (INT 13H AH=18h), as a format needs it: a status.
    std::uint8_t set_media(const FloppyGeometry& g);

    // Whole sectors of one side of one track, at `offset`: a diskette status.
    std::uint8_t read(unsigned cylinder, unsigned head, unsigned sector, unsigned count, std::uint16_t offset);
    std::uint8_t write(unsigned cylinder, unsigned head, unsigned sector, unsigned count, std::uint16_t offset);
    // Formats one side of a track with `sectors` sectors of 512 bytes; the address fields are built at `fields`.
    std::uint8_t format_track(unsigned cylinder, unsigned head, unsigned sectors, std::uint16_t fields);

    // Puts back the drive mode and the INT 1EH vector this object changed.
    void restore();

private:
    std::uint8_t transfer(std::uint8_t function, unsigned cylinder, unsigned head, unsigned sector, unsigned count,
                          std::uint16_t offset, int tries);
    void reset();
    bool try_other_mode();

    Core& core_;
    std::uint8_t drive_;
    std::uint16_t segment_;
    bool mode_changed_ = false;
    bool table_changed_ = false;
    CodeAddress saved_table_{};
};

// "status 04h".
std::string status_text(std::uint8_t status);

// Asks on `row` for a drive letter: 0 for A, 1 for B, nothing for anything else.
std::optional<std::uint8_t> ask_drive(Screen& screen, int row, std::string_view prompt);
// The line that tells the operator why the medium in `drive` could not be used.
std::string medium_trouble(char drive, std::uint8_t status);
// A sector buffer (or any buffer) the stand-in cannot do without: past the room it keeps to is a fault of ours.
std::uint16_t need_buffer(std::uint16_t segment, std::uint16_t from, std::uint32_t bytes);

} // namespace machine::standins
