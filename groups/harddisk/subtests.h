// The sub-tests of the HARD DISK TEST and the places they go on at after a report. Each sub-test is entered by
// a jump and ends through the frame's stubs; a resume point takes up its loop from the module variables.
#pragma once

#include "groups/harddisk/harddisk_state.h"
#include "groups/harddisk/harddisk_variant.h"

namespace groups::harddisk {

// Where a track sub-test takes up its current position: its data laid out, the write, the write's report,
// the read, the read's report and compare, the next drive and position.
enum class Stage { Prepare, Write, AfterWrite, Read, AfterRead, Next };

// 01 Sequential read: every track forward, then every track backward.
void sequential_read(Module& m, const HardDiskVariant& v);
// 02 Address uniqueness: every sector written with its own address, read back forward, backward or at random.
void address_uniqueness(Module& m, const HardDiskVariant& v);
// 03 Random address/data: 100 write/read/compares of random length at random places with random data.
void random_address_data(Module& m, const HardDiskVariant& v);
// 04 Cross talk & peak shift: every track written, read and compared with the pattern of its cylinder.
void cross_talk(Module& m, const HardDiskVariant& v);
// 05 Write/read/compare on the CE cylinder.
void ce_cylinder(Module& m, const HardDiskVariant& v);
// 06 Write, 07 Read and 10 Write/read/compare at a typed cylinder and head.
void specified_address(Module& m, const HardDiskVariant& v);
// 09 Sequential write of the typed data word.
void sequential_write(Module& m, const HardDiskVariant& v);
// The track sub-tests' loop, from `from` on at the current position.
[[noreturn]] void run_track_test(Module& m, const HardDiskVariant& v, Stage from);

// 08 ECC circuit: write, read long and write long of one sector per drive.
void ecc_circuit(Module& m, const HardDiskVariant& v);
// Its steps from `from` (kEccSearch, kEccDrive or kEccNext) on.
[[noreturn]] void run_ecc_circuit(Module& m, const HardDiskVariant& v, Point from);

} // namespace groups::harddisk
