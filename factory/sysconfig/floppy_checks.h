// The floppy lines of the System Configuration Test: the FLOPPY DISK TEST's prompt and switch for each medium,
// the notch signal the keyboard controller reports for drive A's medium, and a write and read back of a track
// of drive A.
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
}

namespace factory {

enum class TestMedium : std::uint8_t { K720, M120, M144 };

// A changed disk is reported once by the first access after the change: a drive that answers 06h more often
// in a row than this has a stuck change line or an open door, and the write ends with that status.
inline constexpr int kDiskChangedAnswers = 5;

// The FLOPPY DISK TEST's prompt for the medium (Enter), then drive A switched to its mode; false when the
// program has no floppy module to ask with.
bool prompt_and_switch(framework::ModelProgram& p, TestMedium medium);
// Bit 5 of the keyboard controller's status (command B4h) with drive A's motor on: set for a 2DD medium.
bool read_fdd_notch_signal(framework::ModelProgram& p);
// The work buffer's first 2400h bytes := 'F'.
void fill_work_buffer(framework::ModelProgram& p);
// `sectors` sectors of cylinder 40, head 0 written from the work buffer (up to three tries) and read back into
// its second buffer: 0 when they compare, the BIOS status of the failing write or read, FFh for a difference,
// FEh for a drive whose type (INT 13H AH=15h) is not a floppy drive with a change line.
std::uint8_t test_fdd_write_read(framework::ModelProgram& p, std::uint8_t sectors);

} // namespace factory
