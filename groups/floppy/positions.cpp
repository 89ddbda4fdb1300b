/*
 * Walks the tested drives through tracks and heads, keeping the position and a done flag per drive
 * in the module's state. set_up or start_at must run first, because they clear the flags and place
 * the position that advance and visit_drive_b continue from. Whenever a drive is picked,
 * load_drive copies its values into the current ones, which later requests use.
 */
#include "groups/floppy/positions.h"

#include <algorithm>

#include "groups/floppy/media_switch.h"

namespace groups::floppy {

namespace {

bool in_range(State& s, std::uint8_t drive, unsigned track)
{
    return s.tests(drive) && !s.of(var::kDone, drive) && track >= s.of(var::kStartTrack, drive) &&
           track <= s.of(var::kEndTrack, drive);
}

// An untested drive is marked done as well, so all_done also works with one drive selected. Flags
// are only set here; set_up and start_at clear them.
void mark_passed(State& s, unsigned track)
{
    for (const std::uint8_t drive : {kDriveA, kDriveB}) {
        if (!s.tests(drive) || track > s.of(var::kEndTrack, drive)) s.put_of(var::kDone, drive, 1);
    }
}

bool all_done(State& s) { return s.of(var::kDone, kDriveA) && s.of(var::kDone, kDriveB); }

// The first drive whose range holds the current track.
bool pick_drive(Module& m, State& s)
{
    for (const std::uint8_t drive : {kDriveA, kDriveB}) {
        if (in_range(s, drive, s.get(var::kTrack))) {
            load_drive(m, drive);
            return true;
        }
    }
    return false;
}

} // namespace

std::uint16_t transfer_length(Module& m) { return State(m).word(var::kTransferLength); }

std::uint16_t longest_track(Module& m)
{
    constexpr unsigned kBufferBytes = 0x8000;
    State s(m);
    unsigned sectors = 0;
    for (const std::uint8_t drive : {kDriveA, kDriveB}) {
        if (s.tests(drive)) sectors = std::max<unsigned>(sectors, s.of(var::kDriveSectors, drive));
    }
    // 18 sectors give 18 x 512 = 9216 bytes; the cap takes effect above 64 sectors.
    return static_cast<std::uint16_t>(std::min(sectors * kSectorBytes, kBufferBytes));
}

void load_drive(Module& m, std::uint8_t drive)
{
    State s(m);
    const std::uint8_t sectors = s.of(var::kDriveSectors, drive);
    s.put(var::kDrive, drive);
    s.put(var::kDriveSpt, sectors);
    s.put(var::kEndOfDrive, s.of(var::kEndTrack, drive));
    s.put(var::kFormatGap, format_gap_for(s.of(var::kMediaType, drive) & 3, sectors));
    s.put(var::kCount, sectors);
    s.put_word(var::kBlockLength, kSectorBytes);
    s.put_word(var::kTransferLength, kSectorBytes * sectors);
}

bool set_up(Module& m)
{
    State s(m);
    s.put_of(var::kDone, kDriveA, 0);
    s.put_of(var::kDone, kDriveB, 0);
    const std::uint8_t first = s.first_drive();
    // Both drives start where the lower of their ranges starts, so neither is tested from the other's start.
    std::uint8_t track = s.of(var::kStartTrack, first);
    if (s.both()) track = std::min(s.of(var::kStartTrack, kDriveA), s.of(var::kStartTrack, kDriveB));
    s.put(var::kTrack, track);
    s.put(var::kHead, 0);
    s.put(var::kSector, 1);
    mark_passed(s, track);
    const bool found = pick_drive(m, s);
    // With no drive picked, the current values still come from the first drive rather than from an
    // earlier run.
    if (!found) load_drive(m, first);
    switch_drive_a(m, mode_for(s.of(var::kMediaType, first) & 3, s.of(var::kDriveSectors, first)),
                   {.cmos_step = true});
    return found;
}

bool start_at(Module& m, std::uint8_t track, std::uint8_t head)
{
    State s(m);
    s.put_of(var::kDone, kDriveA, 0);
    s.put_of(var::kDone, kDriveB, 0);
    s.put(var::kTrack, track);
    s.put(var::kHead, head);
    mark_passed(s, track);
    return pick_drive(m, s);
}

bool visit_drive_b(Module& m)
{
    State s(m);
    if (!s.both() || s.drive() != kDriveA) return false;
    if (!in_range(s, kDriveB, s.get(var::kTrack))) return false;
    load_drive(m, kDriveB);
    return true;
}

bool advance(Module& m, bool one_position)
{
    State s(m);
    // Comes before the one_position test, so a single position still includes drive B's turn.
    if (visit_drive_b(m)) return true;
    if (one_position) return false;
    // Loops over tracks that no drive covers: with A on 0 to 10 and B on 60 to 79, it passes 11 to
    // 59 and stops at 60 on drive B.
    for (;;) {
        unsigned head = s.get(var::kHead) + 1u, track = s.get(var::kTrack);
        // A record that gives no heads still moves on a track at every step.
        if (head >= s.get(var::kHeads)) {
            head = 0;
            ++track;
        }
        mark_passed(s, track);
        // Returns before storing, so the state keeps the last position reached. The track is wider
        // than a byte here, so 255 + 1 is seen as 256 and not as 0.
        if (all_done(s) || track > 0xFF) return false;
        s.put(var::kTrack, track);
        s.put(var::kHead, head);
        if (pick_drive(m, s)) return true;
    }
}

} // namespace groups::floppy
