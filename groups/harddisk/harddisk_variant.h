// The forms in which the HARD DISK TEST differs from program to program. A model's data picks one of the named
// forms below; the module reads the fields and never asks which program it runs in.
#pragma once

#include <cstdint>

namespace groups::harddisk {

// How each sub-test learns the drive's geometry.
enum class Geometry {
    TypeAndPanel,   // INT 13H AH=15h and AH=08h for 80h, 81h and the drive tested, the drive-type box drawn
    ParametersOnly, // INT 13H AH=08h for the drive tested alone, no box; the cylinders are the last one + 1
    ParametersKeep3ff, // as ParametersOnly, but a last cylinder of 3FFh is itself the count
};

// The sub-test 08 sector search of the line test and the PCB test: where it starts.
enum class EccSearch {
    Cylinder512,   // cylinder 512
    LastCylinder,  // the drive's last cylinder (the cylinder count - 1)
    CeCylinder,    // the CE cylinder
    Cylinder384AfterInit, // cylinder 384, after both tables' high control bits are cleared and 80h set up again
};

// What the address-uniqueness stamp holds in bytes 4-7 of each sector.
enum class Stamp {
    CylinderHeadSector, // the cylinder (high byte first), the head, the sector
    BlockNumber,        // (cylinder x 4 + head) x 17 + sector - 1, 32 bits high byte first
};

// Where the pseudo-random values come from.
enum class RandomSource {
    CodeBytes,    // the module's own code, byte by byte, from its start at every group entry
    TimerCounter, // two reads of the timer's counter 0 (port 40h)
};

// What the line test's sub-test 01 does from its sixth counted pass on.
enum class LineStandby {
    None,
    StandbyUntilBreak, // the drive in standby for up to 1200 times 18 ticks (Ctrl+Break ends it), then idle
};

struct HardDiskVariant {
    Geometry geometry = Geometry::TypeAndPanel;
    // The line test times every read and write against "DEFTM=".
    bool timed_line_test = true;
    // A BIOS status FFh (sense failed) is reported as F0h.
    bool sense_failure_as_f0 = false;
    // The init hands the record's retry count to the frame; without it every failure is the error.
    bool record_retry_count = true;
    EccSearch ecc_search = EccSearch::Cylinder512;
    Stamp stamp = Stamp::CylinderHeadSector;
    // The counting words of each sector run from its byte 0 (the stamp then overwrites the first eight bytes).
    bool stamp_words_from_byte_0 = false;
    RandomSource random = RandomSource::CodeBytes;
    LineStandby line_standby = LineStandby::None;
};

// The named forms, with the programs that carry each.
// The reference form: HURVEL, INSKAL, JESKOL, LONBREL, GESMAR, AMVRISK, BROLVAN, CALMESK, EMVORL, FOLBRIN,
// DREVASK, ILTREV, SARVENU, ZORBREL; the generation-3 programs WILMASK, YESKORN, COTVAR, RUVELKO, NUBREK,
// OSTAVIN, JURNAK, EFRANO, RUVASK; the generation-2 programs YASTEL, OSKAVEN, TAVRIN, FOSTRIN, UMBRANO,
// PRADLIN, CESTRAL, NOSTRAV, BRANNIC, Morvadi, KELVUN but one (below).
HardDiskVariant generation4_form();
// MORVISK, OLVRASK: sub-test 08's search from the last cylinder.
HardDiskVariant last_cylinder_search_form();
// A later generation-4 program, not named here: the line test's sub-test 01 puts the drive in standby
// from the sixth pass on (BROLVAN holds the same routine).
HardDiskVariant line_standby_form();
// TUVRASK, ULBRIN, NOLVASK, VORSK: timed, with the sense failure reported as F0h.
HardDiskVariant sense_f0_form();
// MENDRAK, BRESMOL: as above without the timing.
HardDiskVariant untimed_sense_f0_form();
// PELMORV, QORVANI, VOSTRIM, DOLMIRA: the geometry from AH=08h alone, no timing, F0h, the counting words
// from byte 0.
HardDiskVariant generation2_form();
// LUSTREK: as the generation-2 form, with the block number in the stamp.
HardDiskVariant block_number_form();
// SELVARK: the generation-2 geometry keeping 3FFh, no retries, sub-test 08's search from the CE cylinder.
HardDiskVariant no_retry_form();
// One generation-2 program, not named here: the draws from the timer, sub-test 08's search from cylinder
// 384 after setting its drive up again.
HardDiskVariant timer_random_form();

} // namespace groups::harddisk
