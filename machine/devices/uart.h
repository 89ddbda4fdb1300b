// A serial port: the 8250/16450 UART of the PC's serial boards, at `base` to `base`+7:
//   +0  RBR (read) / THR (write); DLL with the divisor latch open (LCR bit 7)
//   +1  IER: received data, transmitter empty, line status, modem status; DLM with the latch open
//   +2  IIR (read): the highest pending interrupt; FCR (write) is taken and ignored: this UART has no FIFO
//   +3  LCR: word length, stop bits, parity, break (not sent), divisor latch access
//   +4  MCR: DTR, RTS, OUT1, OUT2, LOOP (kept, not acted on)
//   +5  LSR: data ready, overrun, parity, framing, break, transmitter holding register empty, transmitter empty
//   +6  MSR: the four deltas, then CTS, DSR, RI, DCD
//   +7  SCR
// Lines: the connector (TxD, DTR, RTS out; RxD, CTS, DSR, RI, DCD in) to whatever hangs on it, and the
// interrupt request, which the board passes to its IRQ line only while OUT2 is on.
//
// Time: a byte written to THR moves into the shift register when that is idle and leaves the connector one frame
// later (start, data, parity and stop bits at the divisor's bit time, in virtual time); a received frame is in
// RBR when its last stop bit has come. A second frame arriving before RBR is read overruns it.
//
// What survives a power cycle: nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "machine/core/clock.h"
#include "machine/core/device.h"
#include "machine/core/port_bus.h"
#include "machine/devices/serial_line.h"

namespace machine {

class Uart : public PortDevice, public Device, public SerialPortSide {
public:
    struct Wiring {
        std::uint16_t base = 0x3F8;
        bool fitted = true;       // the board has the port
        bool cts_broken = false;  // the CTS input is open: it reads off whatever drives it
    };

    Uart(Clock& clock, Wiring wiring);

    std::vector<PortRange> ports() const override;
    void reset() override;

    std::uint8_t in8(std::uint16_t port) override;
    void out8(std::uint16_t port, std::uint8_t value) override;

    // The connector; nullptr: nothing hangs on it (the inputs read off, what is sent goes nowhere).
    void attach(SerialAttachment* attachment);
    SerialAttachment* attached() const { return attached_; }

    void receive(const SerialFrame& frame) override;
    void drive_status(ModemStatus status) override;

    std::uint16_t base() const { return wiring_.base; }
    ModemControl control() const;
    std::uint16_t divisor() const { return static_cast<std::uint16_t>(dlm_ << 8 | dll_); }

    std::function<void(bool level)> irq;

private:
    bool latch_open() const { return lcr_ & 0x80; }
    std::uint8_t read_iir();
    std::uint8_t read_lsr();
    std::uint8_t read_msr();
    void write_thr(std::uint8_t value);
    void write_mcr(std::uint8_t value);
    void start_frame(std::uint8_t data);
    void frame_out();
    // The interrupt the chip raises now, as IIR shows it (01h: none).
    std::uint8_t pending() const;
    void update_irq();

    Clock& clock_;
    const Wiring wiring_;
    Clock::TimerId frame_timer_;
    SerialAttachment* attached_ = nullptr;

    std::uint8_t rbr_ = 0;
    std::uint8_t thr_ = 0;
    SerialFrame shifting_{};         // the frame in the transmitter shift register
    bool thr_full_ = false;          // THR holds a byte behind the one shifting
    bool shifting_busy_ = false;
    bool thre_interrupt_ = false;    // THR has emptied since IIR last showed it or THR was written
    std::uint8_t ier_ = 0;
    std::uint8_t lcr_ = 0;
    std::uint8_t mcr_ = 0;
    std::uint8_t scr_ = 0;
    std::uint8_t dll_ = 0, dlm_ = 0; // the divisor latch
    bool data_ready_ = false;
    std::uint8_t line_errors_ = 0;   // LSR bits 1-4 since LSR was last read
    std::uint8_t msr_deltas_ = 0;    // MSR bits 0-3 since MSR was last read
    ModemStatus inputs_{};           // the levels on the input pins
    bool irq_level_ = false;
};

} // namespace machine
