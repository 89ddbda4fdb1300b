// FLOPPY DISK TEST, test group 5 (item codes 51h-56h, log name "FDD"): reads, writes and compares the diskettes
// in drive A and drive B through the diskette BIOS, with the drive selection, media types, track range and
// retry count of the FDD `UnitRecord`.
//
// Sub-tests: 01 sequential read, 02 sequential read/write, 03 random address/data, 04 write specified address,
// 05 read specified address, and in the forms that have it 06, the media check of drive A that only the PCB
// lists run.
#pragma once

#include "framework/module/module_definition.h"
#include "groups/floppy/floppy_variant.h"

namespace groups::floppy {

framework::module::ModuleDefinition floppy_module(const FloppyVariant& variant);

} // namespace groups::floppy
