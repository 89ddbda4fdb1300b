#include "machine/core/pic.h"

#include <bit>

namespace machine {

namespace {

constexpr std::uint8_t bit_of(int ir) { return static_cast<std::uint8_t>(1u << ir); }

// Fixed priority: the lowest-numbered set bit ranks highest; 8 when none is set.
int highest_of(std::uint8_t bits) { return std::countr_zero(static_cast<unsigned>(bits) | 0x100u); }

} // namespace

Pic::Pic() { reset(); }

void Pic::reset()
{
    chips_ = {};
    chips_[kMaster].vector_base = 0x08;
    chips_[kSlave].vector_base = 0x70;
}

std::uint8_t Pic::in8(std::uint16_t port)
{
    Chip& c = chip_at(port);
    if (!(port & 1)) {
        const std::uint8_t value = read_command(c);
        update_cascade();
        return value;
    }
    return c.imr;
}

void Pic::out8(std::uint16_t port, std::uint8_t value)
{
    Chip& c = chip_at(port);
    if (port & 1) write_data(c, value);
    else write_command(c, value);
    update_cascade();
}

void Pic::set_irq(int line, bool level)
{
    if (line < 0 || line > 15 || line == kCascadeInput) return;
    drive_input(chips_[line >> 3], line & 7, level);
    update_cascade();
}

bool Pic::interrupt_pending() const { return highest_request(chips_[kMaster]) >= 0; }

std::uint8_t Pic::acknowledge()
{
    Chip& master = chips_[kMaster];
    const int ir = highest_request(master);
    if (ir < 0) return static_cast<std::uint8_t>(master.vector_base | 7);
    take(master, ir);
    std::uint8_t vector = static_cast<std::uint8_t>(master.vector_base | ir);
    if (ir == kCascadeInput && !master.single) {
        // The slave drives the vector bytes. If its request went away since the master latched IR2 (masked,
        // reinitialised) it answers with its own IR7, and the master's IR2 stays in service, as on the board.
        Chip& slave = chips_[kSlave];
        const int sir = highest_request(slave);
        if (sir >= 0) take(slave, sir);
        vector = static_cast<std::uint8_t>(slave.vector_base | (sir >= 0 ? sir : 7));
    }
    update_cascade();
    return vector;
}

void Pic::drive_input(Chip& c, int ir, bool level)
{
    const std::uint8_t b = bit_of(ir);
    if (level && !(c.input & b)) c.irr |= b;
    c.input = static_cast<std::uint8_t>(level ? c.input | b : c.input & ~b);
}

int Pic::highest_request(const Chip& c)
{
    const int request = highest_of(static_cast<std::uint8_t>(c.irr & ~c.imr));
    return request < highest_of(c.isr) ? request : -1;
}

void Pic::take(Chip& c, int ir)
{
    c.irr = static_cast<std::uint8_t>(c.irr & ~bit_of(ir));
    if (!c.auto_eoi) c.isr |= bit_of(ir);
}

std::uint8_t Pic::read_command(Chip& c)
{
    if (c.poll) {
        // A poll is an acknowledge without INTA: bit 7 says whether there was a request, bits 2-0 name it.
        c.poll = false;
        const int ir = highest_request(c);
        if (ir < 0) return 0x00;
        take(c, ir);
        return static_cast<std::uint8_t>(0x80 | ir);
    }
    return c.read == ReadRegister::Isr ? c.isr : c.irr;
}

void Pic::write_command(Chip& c, std::uint8_t value)
{
    if (value & 0x10) {
        // ICW1. The edge latches are cleared: a line already high must fall and rise again to request.
        const Chip keep = c;
        c = Chip{};
        c.vector_base = keep.vector_base;
        c.input = keep.input;
        c.single = value & 0x02;
        c.icw4_needed = value & 0x01;
        c.init = InitStep::Icw2;
        return;
    }
    if (value & 0x08) write_ocw3(c, value);
    else write_ocw2(c, value);
}

void Pic::write_data(Chip& c, std::uint8_t value)
{
    switch (c.init) {
    case InitStep::Icw2:
        c.vector_base = static_cast<std::uint8_t>(value & 0xF8);
        c.init = !c.single ? InitStep::Icw3 : c.icw4_needed ? InitStep::Icw4 : InitStep::Ready;
        return;
    case InitStep::Icw3:
        // The cascade wiring is fixed on the board, whatever the program declares.
        c.init = c.icw4_needed ? InitStep::Icw4 : InitStep::Ready;
        return;
    case InitStep::Icw4:
        c.auto_eoi = value & 0x02;
        c.init = InitStep::Ready;
        return;
    case InitStep::Ready:
        c.imr = value;
        return;
    }
}

void Pic::write_ocw2(Chip& c, std::uint8_t value)
{
    // R SL EOI in bits 7-5. The rotating forms still end the interrupt; priority stays fixed.
    switch (value >> 5) {
    case 0b001:
    case 0b101:
        c.isr = static_cast<std::uint8_t>(c.isr & (c.isr - 1)); // the highest-priority in-service bit
        return;
    case 0b011:
    case 0b111:
        c.isr = static_cast<std::uint8_t>(c.isr & ~bit_of(value & 7));
        return;
    default:
        return; // rotate-in-AEOI and set-priority: priority stays fixed
    }
}

void Pic::write_ocw3(Chip& c, std::uint8_t value)
{
    if (value & 0x04) c.poll = true;
    if (value & 0x02) c.read = (value & 0x01) ? ReadRegister::Isr : ReadRegister::Irr;
}

void Pic::update_cascade()
{
    drive_input(chips_[kMaster], kCascadeInput, highest_request(chips_[kSlave]) >= 0);
}

} // namespace machine
