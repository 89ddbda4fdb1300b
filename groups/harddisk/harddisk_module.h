// HARD DISK TEST, test group 8 (item codes 81h-8Ah, log name "HDD"): reads, writes and compares the fixed disks
// 80h and 81h through the fixed-disk BIOS, with the drive selection, the retry count and the start cylinder
// of the HDD `UnitRecord` and the geometry the BIOS reports; in the line test every read and write is timed
// against the header's "DEFTM=".
//
// Sub-tests: 01 sequential read, 02 address uniqueness, 03 random address/data, 04 cross talk & peak shift,
// 05 write/read/compare on the CE cylinder, 06 write, 07 read at a typed address, 08 ECC circuit, 09 sequential
// write, 10 write/read/compare at a typed address.
#pragma once

#include "framework/module/module_definition.h"
#include "groups/harddisk/harddisk_variant.h"

namespace groups::harddisk {

framework::module::ModuleDefinition harddisk_module(const HardDiskVariant& variant);

} // namespace groups::harddisk
