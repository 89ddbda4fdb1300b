// The forms in which the programs' ASYNC TEST modules differ, named by what they do. A model's data picks one of
// the named forms at the end (or builds its own); the module reads it and never asks which program it runs in.
// The default is the reference form of generation 4.
#pragma once

#include <cstdint>
#include <vector>

namespace groups::async {

// What a sub-test number of the group runs.
enum class SubTest {
    None,          // an empty item ("02 -"): ends normally
    Wrap,          // the 95 characters sent and received back on the chosen channel, through the wrap plug
    Board,         // the same from channel 1 to channel 2 and back, through the board-to-board cable
    PointSend,     // point to point, the sending side: handshake, the text out, the text back
    PointReceive,  // point to point, the receiving side
    Interrupt,     // each channel's transmitter interrupt on its own line
    WrapChannel1,  // the wrap test of channel 1, chosen by the sub-test number
    WrapChannel2,  // the same on channel 2
    ModemLoopback, // the card modem's own loopback, driven by AT commands
    ModemOnLine,   // the card modem on line to another modem, calling or answering
    DialTester,    // the card modem dialling a dial tester until the operator stops it
};

// How long the character exchange waits for each send and each received character.
enum class ExchangeWait {
    PollCount, // the send once; up to the time 65535 status polls take for the character
    Ticks96,   // a send that times out tried again for up to 96 ticks; up to 96 ticks for the character
    Ticks48,   // the same with 48 ticks
};

// How the card modem sub-tests talk to the modem.
enum class ModemForm {
    None,
    // The test register form: "ATZ", the loopback by "ATS16=1A" or "ATS16=1C1D", 110 to 1200 bit/s; the echo
    // of a '+' awaited in the loopback only; numeric replies in the on-line and dial tests.
    TestRegister,
    // The analogue-loopback form: "AT&F\N1\J1\Q0", "ATB1"/"ATB0", "ATS10=7" and "AT&T1", 300 to 2400 bit/s,
    // each reply read as one line whose first two characters must be "OK".
    AnalogueLoopback,
    // The same with "ATS9=3S10=7", six characters of each reply taken as they come and their first two
    // compared with CR LF, and its own waits around the loopback.
    AnalogueLoopbackSixCharacters,
};

struct AsyncForm {
    // By sub-test number from 01.
    std::vector<SubTest> subtests{SubTest::Wrap, SubTest::Board, SubTest::PointSend, SubTest::PointReceive,
                                  SubTest::Interrupt};
    ExchangeWait exchange_wait = ExchangeWait::PollCount;
    // The board-to-board test first initialises the receiving channel, sends 06h on it and reads two
    // characters from the sending channel.
    bool board_primes_receiver = false;
    // The error bits of a received character that count: 0Eh (overrun, parity, framing), or 1Eh with break,
    // which is then classified first (80h).
    std::uint8_t line_error_mask = 0x0E;
    ModemForm modem = ModemForm::None;
};

// The named forms, with the programs that carry each.
// HURVEL, INSKAL, LONBREL, JESKOL, and WILMASK, ULBRIN, BRESMOL, NOLVASK, YESKORN, ZORBREL, AMVRISK, BROLVAN,
// CALMESK, ILTREV, GESMAR: the reference form of generation 4.
AsyncForm generation4_form();
// TUVRASK, VORSK, DREVASK, EMVORL: no board-to-board test, the later sub-tests one number lower.
AsyncForm no_board_form();
// OSKAVEN, TAVRIN, FOSTRIN, UMBRANO, PRADLIN, CESTRAL, NOSTRAV, BRANNIC, Morvadi: the exchange waiting 48 ticks,
// the board-to-board test priming its receiving channel.
AsyncForm generation2_form();
// SELVARK: the generation-2 exchange of 96 ticks, no board-to-board test, "02 -" and "05 -" empty, the
// interrupt test at 06.
AsyncForm empty_items_form();
// PELMORV: as SELVARK with the test-register modem loopback at 05.
AsyncForm modem_no_board_form();
// VOSTRIM, DOLMIRA: the generation-2 exchange of 96 ticks, the test-register modem loopback at 05, the
// interrupt test at 06.
AsyncForm modem_loopback_form();
// LUSTREK: as VOSTRIM with the on-line test at 06, the dial tester at 07 and the interrupt test at 08.
AsyncForm modem_on_line_form();
// MENDRAK: the generation-3 sub-tests with the analogue-loopback modem test at 05, the interrupt test at 06.
AsyncForm analogue_loopback_form();
// QORVANI: the generation-2 exchange with its own analogue-loopback modem test at 05, the interrupt test at 06.
AsyncForm six_character_loopback_form();
// The generation-1 programs (KORVANI, MAVRELK, ADLEMO) as far as the module goes: the wrap test of channel 1 at
// 01 and of channel 2 at 02.
AsyncForm channel_wrap_form();
// KELVUN, the docking station's program: one wrap test waiting 96 ticks, break counted among the line errors.
AsyncForm dock_wrap_form();

} // namespace groups::async
