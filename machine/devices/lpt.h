// The parallel printer port: data 378h, status 379h, control 37Ah, the mode register at 37Fh on boards that turn
// the data lines round through it, and the ECP registers at 778h-77Ah of which only the extended control register
// (ECR, 77Ah) exists here: no program drives the FIFO or configuration modes. Line: IRQ 7, a rising edge of -ACK
// while control bit 4 is set.
//
// Every register read is built from the levels on the connector's pins, so what hangs on the cable is seen the
// way the hardware sees it: a printer (ready, off line or out of paper) that takes each strobed byte into the
// capture, nothing (the status inputs float high), or the printer wrap plug, whose wires tie
//   D0 -> BUSY, D2 -> PAPER END, D5 -> SELECT, D7 -> -ERROR,
//   D1 <-> -SELECT IN, D3 <-> -STROBE <-> -ACK, D4 <-> -INIT, D6 <-> -AUTO FEED.
// The control outputs are open collector and a wire is low when anything pulls it low; a data line turned round
// to input drives nothing, and a line nothing drives floats high.
//
// What survives a power cycle: the paper already printed (the capture), nothing else.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "machine/core/clock.h"
#include "machine/core/device.h"
#include "machine/core/port_bus.h"
#include "machine/profile/profile.h"

namespace machine {

class ParallelPort : public PortDevice, public Device {
public:
    static constexpr std::uint16_t kBase = 0x378;
    static constexpr std::uint16_t kModeRegister = 0x37F;
    static constexpr std::uint16_t kEcr = kBase + 0x402;
    // A printer is busy this long after the end of an INIT pulse, resetting itself.
    static constexpr Nanos kPrinterResetTime = 100 * kMillisecond;

    // `capture_file`: where the printed bytes are appended as they arrive; empty keeps them in memory only.
    // Throws std::runtime_error with a one-line message when the file cannot be opened.
    ParallelPort(const Clock& clock, const Profile& profile, const std::filesystem::path& capture_file);
    ~ParallelPort() override;
    ParallelPort(const ParallelPort&) = delete;
    ParallelPort& operator=(const ParallelPort&) = delete;

    std::vector<PortRange> ports() const override;
    void reset() override;

    std::uint8_t in8(std::uint16_t port) override;
    void out8(std::uint16_t port, std::uint8_t value) override;

    // Everything the printer took since the machine was built, byte for byte.
    const std::string& printed() const { return printed_; }

    // The board switch that enables the turned-round data lines (Bidirectional::Switch); the operator sets it.
    void set_direction_switch(bool on);

    std::function<void(bool level)> irq7;

private:
    // Levels on the connector (true = high), as the pins carry them.
    struct Pins {
        std::uint8_t data;
        bool strobe, auto_feed, init, select_in; // all but INIT are active low
        bool busy, ack, paper_end, select, error; // ACK and ERROR are active low
    };

    bool data_reversed() const;
    Pins pins() const;
    void drive_printer_status(Pins& p) const;
    void drive_wrap_plug(Pins& p) const;
    std::uint8_t read_status();
    std::uint8_t read_control() const;
    void write_control(std::uint8_t value);
    // After anything that can move -ACK: its rising edge is the interrupt.
    void follow_ack();
    void ack_pulse();
    void take_byte(std::uint8_t byte);

    const Clock& clock_;
    const Profile::Printer config_;
    const bool fitted_; // the board has the port (the profile's ports.lpt1)
    std::string printed_;
    struct CloseFile {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, CloseFile> capture_;

    std::uint8_t data_ = 0;          // data latch, on the pins unless turned round
    std::uint8_t control_ = 0;       // control latch: STROBE, AUTO FEED, INIT, SELECT IN, IRQ enable, direction
    std::uint8_t ecr_ = 0;           // ECP extended control register: mode in bits 7-5
    std::uint8_t mode_register_ = 0; // 37Fh: bit 0 lets control bit 7 turn the data lines round
    bool direction_switch_ = false;
    bool irq_latched_ = false;       // status bit 2 reads 0 from an ACK interrupt until the status is read
    bool last_ack_ = true;
    Nanos printer_busy_until_ = 0;   // end of the printer's reset after an INIT pulse
};

} // namespace machine
