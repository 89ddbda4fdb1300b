// BIOS services: serial communications (INT 14H) on the ports of the table at 40:00h.
//
// DX is the port number (0-3). AH=00h initialises the port from AL (bits 7-5 the rate, 110 to 9600 bit/s; bits
// 4-3 parity; bit 2 stop bits; bits 1-0 word length) and leaves DTR and RTS on, so a port joined by a cable
// shows the far port ready from its initialisation on. AH=01h sends AL: RTS and DTR on, then a wait for DSR and
// CTS and for the transmitter holding register, each for at most the time-out count of 40:7Ch+DX; AH=02h
// receives into AL: DTR on and RTS off, then a wait for DSR and for received data. Both return the line status
// in AH (the receive only its error bits 1-4), with bit 7 set on a time-out. AH=00h and AH=03h return the line
// status in AH and the modem status in AL. A port number beyond the table, a port address of 0 or another AH
// returns with every register as it came (so an AH=00h call on a missing port returns a line status of 0).
#pragma once

#include <cstdint>

#include "machine/core/clock.h"

namespace machine {

class Bios;
struct Registers;

class SerialBios {
public:
    // One unit of the time-out count: 65536 status polls on the machines the count was sized for.
    static constexpr Nanos kTimeoutUnit = 64 * kMillisecond;
    // How long the service waits between two polls of a status that is not there yet.
    static constexpr Nanos kStatusPoll = 10 * kMicrosecond;

    explicit SerialBios(Bios& bios);

    void install();

private:
    void service(Registers& r);
    void initialise(std::uint16_t base, Registers& r);
    void send(std::uint16_t base, std::uint8_t timeout_count, Registers& r);
    void receive(std::uint16_t base, std::uint8_t timeout_count, Registers& r);
    void status(std::uint16_t base, Registers& r);
    // Polls `port` until all of `bits` are set; the last value read, and whether they came in time.
    bool wait_for(std::uint16_t port, std::uint8_t bits, std::uint8_t timeout_count, std::uint8_t& last);

    Bios& bios_;
};

} // namespace machine
