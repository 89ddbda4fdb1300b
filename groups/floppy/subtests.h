// The sub-tests of the FLOPPY DISK TEST and the places they go on at after a report. Each sub-test is entered
// by a jump and ends through the frame's stubs; a resume point takes up its loop from the module variables.
#pragma once

#include "groups/floppy/floppy_state.h"
#include "groups/floppy/floppy_variant.h"

namespace groups::floppy {

// Where a sequential, random or specified-address sub-test takes up its current position.
enum class Stage { Draw, Write, AfterWrite, Read, AfterRead, Report, Next };

// 01 Sequential read: every position of the range, a whole track per read.
void sequential_read(Module& m, const FloppyVariant& v);
[[noreturn]] void run_sequential_read(Module& m, const FloppyVariant& v, Stage from);
// 02 Sequential read/write: a pattern written track by track, read back and compared.
void sequential_read_write(Module& m, const FloppyVariant& v);
[[noreturn]] void run_sequential_read_write(Module& m, const FloppyVariant& v, Stage from);
// 03 Random address/data: 20 single-sector write/read/compares at pseudo-random positions with pseudo-random data.
void random_address_data(Module& m, const FloppyVariant& v);
[[noreturn]] void run_random_address_data(Module& m, const FloppyVariant& v, Stage from);
// 04 Write specified address and 05 Read specified address: a typed track and head, on each tested drive.
void typed_address(Module& m, const FloppyVariant& v);
[[noreturn]] void run_typed_address(Module& m, const FloppyVariant& v, Stage from);
// 06 The media check of drive A; `step` from 1.
void media_check(Module& m, const FloppyVariant& v);
[[noreturn]] void run_media_check(Module& m, const FloppyVariant& v, int step);

// The report of the current position as it stands.
void report_position(Module& m);

} // namespace groups::floppy
