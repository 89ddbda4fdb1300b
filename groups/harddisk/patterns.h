// What the hard disk sub-tests write: the cross-talk patterns (a table the program keeps turning), the
// address-uniqueness stamps over the counting words, the data word and byte the operator typed, and the
// pseudo-random data and positions.
#pragma once

#include <cstdint>
#include <vector>

#include "groups/harddisk/harddisk_state.h"
#include "groups/harddisk/harddisk_variant.h"

namespace groups::harddisk {

// On the program's first entry of the module: the cross-talk table in its first order and the data word at
// its default (37h B3h). Neither is laid again while the program runs.
void lay_program_tables(Module& m);
// The write buffer over the transfer length with the pattern that `cylinder` AND 7 picks.
void fill_crosstalk(Module& m, unsigned cylinder);
// The table turned by one pattern: pattern 7 becomes pattern 0, pattern n pattern n + 1.
void turn_crosstalk_table(Module& m);

// The counting words of the address-uniqueness sectors over the transfer length: in every 512-byte sector the
// pass count at init, + 1, ... high byte first.
void fill_counting_words(Module& m, const HardDiskVariant& v);
// Bytes 0-7 of every sector of the transfer: the stamp of the current position.
void stamp_sectors(Module& m, const HardDiskVariant& v);

// The next `count` values of the pseudo-random source.
std::vector<std::uint16_t> draws(Module& m, const HardDiskVariant& v, std::size_t count);
std::uint16_t draw(Module& m, const HardDiskVariant& v);
// A random cylinder and head from one draw: (word mod CE cylinder) + 1, doubled while below the start
// cylinder and limited to the CE cylinder; the draw's low byte AND the last head.
void draw_position(Module& m, const HardDiskVariant& v);
// The random sub-test's operation: the count, the data over its transfer, the position, the first sector.
void draw_operation(Module& m, const HardDiskVariant& v);

} // namespace groups::harddisk
