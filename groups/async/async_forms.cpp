/*
 * Builds the `AsyncForm` values that set which sub-test each menu number runs and how the exchange
 * behaves. Every function starts from a default-constructed form, directly or through
 * `ticks96_form`, and overrides just the fields in which it differs, so a changed default reaches
 * each form that leaves that field alone. Position in `subtests` is the contract: entry n-1 is
 * what sub-test number n runs.
 */
#include "groups/async/async_form.h"

namespace groups::async {

namespace {

using enum SubTest;

// The exchange of the generation-2 programs of the earlier chapters: 96 ticks, the receiving channel primed.
AsyncForm ticks96_form(std::vector<SubTest> subtests)
{
    AsyncForm f;
    f.subtests = std::move(subtests);
    f.exchange_wait = ExchangeWait::Ticks96;
    f.board_primes_receiver = true;
    return f;
}

} // namespace

AsyncForm generation4_form() { return {}; }

AsyncForm no_board_form()
{
    AsyncForm f;
    f.subtests = {Wrap, PointSend, PointReceive, Interrupt};
    return f;
}

AsyncForm generation2_form()
{
    AsyncForm f;
    f.exchange_wait = ExchangeWait::Ticks48;
    f.board_primes_receiver = true;
    return f;
}

// The `None` entries hold numbers 02 and 05 open; dropping them would move the interrupt test from
// 06 to 04.
AsyncForm empty_items_form() { return ticks96_form({Wrap, None, PointSend, PointReceive, None, Interrupt}); }

AsyncForm modem_no_board_form()
{
    AsyncForm f = ticks96_form({Wrap, None, PointSend, PointReceive, ModemLoopback, Interrupt});
    f.modem = ModemForm::TestRegister;
    return f;
}

AsyncForm modem_loopback_form()
{
    AsyncForm f = ticks96_form({Wrap, Board, PointSend, PointReceive, ModemLoopback, Interrupt});
    f.modem = ModemForm::TestRegister;
    return f;
}

AsyncForm modem_on_line_form()
{
    AsyncForm f =
        ticks96_form({Wrap, Board, PointSend, PointReceive, ModemLoopback, ModemOnLine, DialTester, Interrupt});
    f.modem = ModemForm::TestRegister;
    return f;
}

AsyncForm analogue_loopback_form()
{
    AsyncForm f;
    f.subtests = {Wrap, Board, PointSend, PointReceive, ModemLoopback, Interrupt};
    f.modem = ModemForm::AnalogueLoopback;
    return f;
}

AsyncForm six_character_loopback_form()
{
    AsyncForm f = ticks96_form({Wrap, Board, PointSend, PointReceive, ModemLoopback, Interrupt});
    f.modem = ModemForm::AnalogueLoopbackSixCharacters;
    return f;
}

AsyncForm channel_wrap_form()
{
    AsyncForm f;
    // Each number brings its own channel, 01 index 0 and 02 index 1, so no channel question comes.
    f.subtests = {WrapChannel1, WrapChannel2};
    return f;
}

AsyncForm dock_wrap_form()
{
    // Not built with `ticks96_form`, so `board_primes_receiver` keeps its default here.
    AsyncForm f;
    f.subtests = {Wrap};
    f.exchange_wait = ExchangeWait::Ticks96;
    f.line_error_mask = 0x1E;
    return f;
}

} // namespace groups::async
