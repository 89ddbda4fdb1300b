// BIOS services: printer (INT 17H) on the parallel ports of the table at 40:08h, and the start's printer reset.
//
// DX is the printer number (0-2). AH=00h prints AL: the byte goes on the data lines, the service waits for the
// printer to be not busy for at most the time-out count of 40:78h+DX, strobes it and returns the status; a
// printer that stays busy returns the status with the time-out bit. AH=01h pulses INIT and returns the status,
// AH=02h returns it. The status in AH is the port's status byte with ACK and ERROR turned active high, bits
// 2-1 clear and bit 0 the time-out. A printer number beyond the table, a port address of 0 or another AH
// returns with every register as it came.
#pragma once

#include <cstdint>

#include "machine/core/clock.h"

namespace machine {

class Bios;
struct Registers;

class PrinterBios {
public:
    // One unit of the time-out count: 65536 status polls on the machines the count was sized for.
    static constexpr Nanos kTimeoutUnit = 64 * kMillisecond;
    // How long the service waits between two status polls of a busy printer.
    static constexpr Nanos kBusyPoll = 1 * kMillisecond;
    static constexpr Nanos kInitPulse = 100 * kMicrosecond;

    explicit PrinterBios(Bios& bios);

    // Lays out this area's vectors and data at the power-on start, and releases the printers from reset.
    void install();

private:
    void service(Registers& r);
    std::uint8_t print(std::uint16_t base, std::uint8_t timeout_count, std::uint8_t byte);
    std::uint8_t initialise(std::uint16_t base);
    std::uint8_t status(std::uint16_t base);

    Bios& bios_;
};

} // namespace machine
