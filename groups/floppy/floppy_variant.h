// The forms in which the FLOPPY DISK TEST differs from program to program. A model's data picks one of the named
// forms below (or builds its own); the module reads the fields and never asks which program it runs in.
#pragma once

#include <cstdint>

namespace groups::floppy {

// How the group init waits out a disk change that is still pending from the last medium swap.
enum class ChangeWait {
    VerifyDriveA, // a one-sector verify of drive A while it answers 06h, then each drive's media type likewise
    MediaTypeOnly, // each drive's media type while it answers 06h, with no verify
};

// The track limits the group init takes from the media types.
enum class RangeRule {
    FortyTrackAndPcb, // 2D media lose 40 tracks; the PCB test ends one track early and keeps 2D drives 40 lower
    EightyTrack,      // every medium keeps the record's 80-track range, in every mode
};

// The drive A media check that sub-test 06 runs (item 56h, reached from the PCB lists only).
enum class MediaCheck {
    None,            // no sub-test 06
    FromLastSector,  // three steps from the last sector of track 79, head 0 on, three fixed tries each
    FromFirstSector, // three steps from sector 1 of track 79, as many tries as the retry count
    StepCoded,       // the later six-step form with a format, its step code in the write-data field
};

struct FloppyVariant {
    ChangeWait change_wait = ChangeWait::VerifyDriveA;
    RangeRule range_rule = RangeRule::FortyTrackAndPcb;
    // Every request, on either drive, gets the drive's sectors per track and format gap in the diskette parameter
    // table around it (not only drive B's).
    bool patch_every_request = false;
    // A failed request shows the controller's seven result bytes on row 24 ("FDC status = ").
    bool fdc_status_line = false;
    // Bytes of the read buffer sub-test 01 clears before each read; 0: the transfer length.
    std::uint16_t sequential_read_clear = 0;
    // In the line test sub-test 02 starts at track 0 and only reads the tracks below 50.
    bool line_test_reads_below_50 = true;
    MediaCheck media_check = MediaCheck::FromLastSector;
    // Sub-test 03 takes a zero draw, or a zero range, as the whole range: track 79 and sector 9.
    bool zero_draw_full_range = false;
};

// The named forms, with the programs that carry each.
// HURVEL, INSKAL, GESMAR: the generation-4 reference form.
FloppyVariant generation4_form();
// ZORBREL, ILTREV, DREVASK: the line-test rule of sub-test 02 with the media check from sector 1.
FloppyVariant first_sector_check_form();
// MORVISK: as the form above, with sub-test 03 taking zero draws as the whole range.
FloppyVariant full_range_draw_form();
// SARVENU, OLVRASK, JESKOL, LONBREL: the media check from sector 1, no line-test rule.
FloppyVariant plain_generation4_form();
// AMVRISK, BROLVAN, CALMESK, EMVORL, FOLBRIN: the 80-track init and the step-coded media check.
FloppyVariant eighty_track_form();
// The generation-3 programs (and, as far as the module goes, generation 2): no media check, the media type
// alone at init, every request patched, the controller's result bytes shown on a failure, sub-test 01 clearing
// 9216 bytes of the read buffer.
FloppyVariant generation3_form();

} // namespace groups::floppy
