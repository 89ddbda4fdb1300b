// The passive things an operator fits to the serial connectors: the wrap plug, which ties a port's lines back to
// itself (TxD to RxD, RTS to CTS, DTR to DSR, DCD and RI), and the board-to-board cable, which joins two ports of
// the machine with the crossed wiring of `crossed` (serial_line.h). And one fault of the line: a far end that
// stops sending after a number of frames, as a peer that stops halfway does; its modem lines stay as they were.
#pragma once

#include <cstdint>

#include "machine/devices/serial_line.h"

namespace machine {

class WrapPlug : public SerialAttachment {
public:
    explicit WrapPlug(SerialPortSide& port) : port_(port) {}
    void transmit(const SerialFrame& frame) override { port_.receive(frame); }
    void drive_control(ModemControl c) override
    {
        port_.drive_status({.cts = c.rts, .dsr = c.dtr, .ri = c.dtr, .dcd = c.dtr});
    }

private:
    SerialPortSide& port_;
};

// One cable, two ends: what one port sends arrives at the other.
class BoardCable {
public:
    BoardCable(SerialPortSide& first, SerialPortSide& second) : ends_{End(second), End(first)} {}
    BoardCable(const BoardCable&) = delete;
    BoardCable& operator=(const BoardCable&) = delete;
    // The end plugged into the first port, and into the second.
    SerialAttachment& first_end() { return ends_[0]; }
    SerialAttachment& second_end() { return ends_[1]; }

private:
    class End : public SerialAttachment {
    public:
        explicit End(SerialPortSide& far) : far_(&far) {}
        void transmit(const SerialFrame& frame) override { far_->receive(frame); }
        void drive_control(ModemControl c) override { far_->drive_status(crossed(c)); }

    private:
        SerialPortSide* far_;
    };
    End ends_[2];
};

// Stands before a port: the first `frames` frames from the far end get through, then none.
class StoppingPeer : public SerialPortSide {
public:
    StoppingPeer(SerialPortSide& port, std::uint32_t frames) : port_(port), left_(frames) {}
    void receive(const SerialFrame& frame) override
    {
        if (left_ == 0) return;
        --left_;
        port_.receive(frame);
    }
    void drive_status(ModemStatus status) override { port_.drive_status(status); }

private:
    SerialPortSide& port_;
    std::uint32_t left_;
};

} // namespace machine
