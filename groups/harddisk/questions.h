// The questions the hard disk sub-tests ask on the first pass of a run: the test data, the cylinder and the
// head, and sub-test 02's read order. An answer with a character that is no digit of its base is refused and
// asked again.
#pragma once

#include "groups/harddisk/harddisk_state.h"

namespace groups::harddisk {

// "TEST DATA  ?? ": two hex digits give the byte; fewer keep the byte as it was.
void ask_test_data(Module& m);
// "TEST DATA ????(=37b3H) ": four hex digits give the data word in the order typed, Enter alone keeps it; an
// answer of another length is asked again (`strict`) or keeps it.
void ask_data_word(Module& m, bool strict);
// "CYLINDER ???? " between the start cylinder and the CE cylinder, then "HEAD       ?? " up to the last head;
// an empty answer is asked again.
void ask_cylinder_and_head(Module& m);
// Sub-test 02's "Read sequential select ? ": '1' to '3', Enter alone '1'.
void ask_read_order(Module& m);

} // namespace groups::harddisk
