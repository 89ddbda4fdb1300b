// What runs between a serial port and what hangs on its connector: frames on the data lines, and the modem
// lines. A port (the UART) drives TxD, DTR and RTS and is driven on RxD, CTS, DSR, RI and DCD; the thing on the
// connector (a wrap plug, the board-to-board cable, a card modem, the link to another machine) takes what the
// port sends and drives the port's inputs. Both sides meet through the two interfaces below, wired where the
// machine is put together, so neither reaches into the other.
//
// A frame travels as what the sender put on the wire: its byte, its format (line control bits 0-5) and its bit
// time (the divisor of the 1.8432 MHz clock). The receiver samples it with its own format and bit time, so ports
// set up differently see the parity and framing errors and the wrong bytes a real line gives.
#pragma once

#include <cstdint>

#include "machine/core/clock.h"

namespace machine {

struct SerialFrame {
    std::uint8_t data = 0;
    std::uint8_t format = 0x03;  // line control bits 0-5: word length, stop bits, parity
    std::uint16_t divisor = 12;  // 0 counts as 65536
    friend bool operator==(const SerialFrame&, const SerialFrame&) = default;
};

// What a receiver set up as `format` and `divisor` makes of `sent`.
struct ReceivedFrame {
    std::uint8_t data = 0;
    bool parity_error = false;
    bool framing_error = false;
    friend bool operator==(const ReceivedFrame&, const ReceivedFrame&) = default;
};
ReceivedFrame sample_frame(const SerialFrame& sent, std::uint8_t format, std::uint16_t divisor);

// The bits of a frame in `format` (start, data, parity, stop) and how long one of them lasts at `divisor`.
unsigned frame_bits(std::uint8_t format);
Nanos bit_time(std::uint16_t divisor);
inline Nanos frame_time(std::uint8_t format, std::uint16_t divisor) { return frame_bits(format) * bit_time(divisor); }

// The modem lines a port drives out, on (true) or off, as RS-232 names them.
struct ModemControl {
    bool dtr = false;
    bool rts = false;
    friend bool operator==(const ModemControl&, const ModemControl&) = default;
};

// The modem lines that drive a port in.
struct ModemStatus {
    bool cts = false;
    bool dsr = false;
    bool ri = false;
    bool dcd = false;
    friend bool operator==(const ModemStatus&, const ModemStatus&) = default;
};

// What a port sees of a far port across a cable wired as the point-to-point and board-to-board cables are: the
// far DTR on DSR, DCD and CTS, the far RTS on RI. The far port shows ready once it is initialised; RI follows
// whether it last sent or received, as its BIOS raises RTS to send and drops it to receive.
ModemStatus crossed(ModemControl far);

// The port's side of the connector, as what hangs on it drives it.
class SerialPortSide {
public:
    virtual ~SerialPortSide() = default;
    // A frame whose last stop bit arrives now.
    virtual void receive(const SerialFrame& frame) = 0;
    virtual void drive_status(ModemStatus status) = 0;
};

// What hangs on the connector, as the port drives it.
class SerialAttachment {
public:
    virtual ~SerialAttachment() = default;
    // A frame whose last stop bit leaves the port now.
    virtual void transmit(const SerialFrame& frame) = 0;
    virtual void drive_control(ModemControl control) = 0;
};

} // namespace machine
