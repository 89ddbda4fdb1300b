// The sub-tests of the ASYNC TEST and the steps they share. Each sub-test is entered by a jump after its screen
// is drawn and ends through the frame's stubs; none reports progress, so RETRY starts it again from its screen
// and CONTINUE is the normal end.
#pragma once

#include <cstdint>

#include "groups/async/async_state.h"

namespace groups::async {

// The handler's group steps after the record's byte is copied: the module set up, the channel chosen, the
// resume points set, the sub-test number of a list run made the wrap test.
void init_async_group(Module& m, const AsyncForm& form);
// The sub-test's screen (step 6 of the handler), then the sub-test of the current number.
[[noreturn]] void run_subtest(Module& m, const AsyncForm& form);

// The channel's initialisation with the line parameters: a status of 0 (no UART) fails with 01 at once; one
// other than 60h is followed, where `drain`, by two reads that empty the receiver.
void init_channel(State& s, std::uint8_t channel, bool drain = true);

// 01, and the channel forms of 01 and 02: the character exchange on one channel.
void wrap_around(State& s);
// 02: channel 1 to channel 2 and back.
void board_to_board(State& s);
// The exchange of the 95 characters from the channel to the second channel, each echoed on the terminal.
void exchange_characters(State& s);

// 03 and 04.
void point_to_point_send(State& s);
void point_to_point_receive(State& s);

// 05.
void interrupt_test(State& s);
// The handlers of the interrupt test, mapped at the module's code.
void map_interrupt_handlers(State& s);

// The card modem.
void modem_loopback(State& s);
void modem_on_line(State& s);
void dial_tester(State& s);

} // namespace groups::async
