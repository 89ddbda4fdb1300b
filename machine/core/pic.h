// The two cascaded 8259A programmable interrupt controllers of the AT board.
//
// Master at ports 20h (command) and 21h (data), inputs IRQ 0-7; slave at A0h/A1h, inputs IRQ 8-15, its INT
// output wired to master IR2. The master's INT output is the processor's interrupt request; `acknowledge` is the
// INTA cycle that hands the processor a vector. Inputs are edge-triggered with fixed priority (IR0 highest); a
// slave line ranks at the master's IR2 position and the slave orders its own lines the same way.
//
// Reset leaves both chips as the BIOS start-up leaves them (vector bases 08h and 70h, nothing masked), so the
// machine works without running a start-up; a program's initialisation sequence reprograms them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "machine/core/device.h"
#include "machine/core/port_bus.h"

namespace machine {

class Pic : public PortDevice, public Device {
public:
    static constexpr int kMaster = 0;
    static constexpr int kSlave = 1;
    static constexpr int kCascadeInput = 2; // master IR2 carries the slave

    Pic();
    std::vector<PortRange> ports() const override { return {{0x20, 0x21}, {0xA0, 0xA1}}; }
    void reset() override;

    std::uint8_t in8(std::uint16_t port) override;
    void out8(std::uint16_t port, std::uint8_t value) override;

    // Line 0..15 (8..15 on the slave). Line 2 is the cascade and has no pin of its own; it and out-of-range
    // lines are ignored.
    void set_irq(int line, bool level);

    // The master's INT output.
    bool interrupt_pending() const;

    // The INTA cycle: the vector of the highest request, which moves to in-service. With nothing to deliver the
    // chip answers with its IR7 vector and sets no in-service bit (the spurious interrupt).
    std::uint8_t acknowledge();

    // For tests and the machine's diagnostics; chip is kMaster or kSlave.
    std::uint8_t imr(int chip) const { return chips_.at(chip).imr; }
    std::uint8_t irr(int chip) const { return chips_.at(chip).irr; }
    std::uint8_t isr(int chip) const { return chips_.at(chip).isr; }
    std::uint8_t vector_base(int chip) const { return chips_.at(chip).vector_base; }

private:
    enum class InitStep : std::uint8_t { Ready, Icw2, Icw3, Icw4 };
    enum class ReadRegister : std::uint8_t { Irr, Isr };

    struct Chip {
        std::uint8_t imr = 0;         // interrupt mask register (OCW1)
        std::uint8_t irr = 0;         // interrupt request register, set by rising edges
        std::uint8_t isr = 0;         // in-service register
        std::uint8_t vector_base = 0; // ICW2, T7-T3
        std::uint8_t input = 0;       // present level of IR0-7, for edge detection
        InitStep init = InitStep::Ready;
        bool single = false;          // ICW1 SNGL: no ICW3
        bool icw4_needed = false;     // ICW1 IC4
        bool auto_eoi = false;        // ICW4 AEOI
        bool poll = false;            // OCW3 P: the next command-port read is a poll
        ReadRegister read = ReadRegister::Irr;
    };

    static void drive_input(Chip& c, int ir, bool level);
    static int highest_request(const Chip& c);
    static void take(Chip& c, int ir);
    static std::uint8_t read_command(Chip& c);
    static void write_command(Chip& c, std::uint8_t value);
    static void write_data(Chip& c, std::uint8_t value);
    static void write_ocw2(Chip& c, std::uint8_t value);
    static void write_ocw3(Chip& c, std::uint8_t value);

    Chip& chip_at(std::uint16_t port) { return chips_[(port & 0x80) ? kSlave : kMaster]; }
    // The slave's INT output follows its requests; the master sees it as an edge on IR2.
    void update_cascade();

    std::array<Chip, 2> chips_;
};

} // namespace machine
