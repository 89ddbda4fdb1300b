/*
 * The three modem sub-tests return at once, leaving `run_subtest` to end normally.
 */
#include "groups/async/subtests.h"

namespace groups::async {

void modem_loopback(State&) {}
void modem_on_line(State&) {}
void dial_tester(State&) {}

} // namespace groups::async
