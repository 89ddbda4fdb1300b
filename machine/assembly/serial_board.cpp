/*
 * Builds the fitted UARTs from the profile, wires each to its interrupt line and hangs the chosen
 * far end on its connector. Each port has two faces: the UART, which is attached to the far end,
 * and the side the far end drives, which is the UART itself or a stopping peer in front of it. The
 * constructor makes all ports before it fits any connector, and the host can change a connector
 * later.
 */
#include "machine/assembly/serial_board.h"

#include <variant>

#include "machine/assembly/machine.h"
#include "machine/core/signals.h"
#include "machine/devices/card_modem.h"
#include "machine/devices/serial_plugs.h"
#include "machine/devices/uart.h"

namespace machine {

namespace {

// Indexed by port number like the other arrays here; Bios::install_data_area writes the same bases
// for programs to find, so the two must agree.
constexpr std::uint16_t kBases[SerialBoard::kPorts] = {0x3F8, 0x2F8, 0x3E8};

bool fitted(const Profile::Ports& p, int n)
{
    switch (n) {
    case 0: return p.com1;
    case 1: return p.com2;
    default: return p.com3;
    }
}

} // namespace

SerialBoard::SerialBoard(Machine& machine, const Profile& profile)
{
    // Faults are gathered first because the CTS fault goes into the UART's wiring and the line
    // number is copied into its callback. A port number outside the arrays throws from at().
    std::array<bool, kPorts> cts_broken{};
    std::array<const SerialPeerStopsFault*, kPorts> stops{};
    for (const Fault& f : profile.faults) {
        if (const auto* c = std::get_if<SerialNoCtsFault>(&f)) cts_broken.at(c->port) = true;
        if (const auto* w = std::get_if<SerialWrongIrqFault>(&f)) irqs_.at(w->port) = w->irq;
        if (const auto* s = std::get_if<SerialPeerStopsFault>(&f)) stops.at(s->port) = s;
    }
    Pic& pic = machine.pic();
    for (int n = 0; n < kPorts; ++n) {
        const auto i = static_cast<std::size_t>(n);
        if (!fitted(profile.ports, n)) continue;
        Uart& uart = machine.add<Uart>(machine.clock(), Uart::Wiring{.base = kBases[i], .cts_broken = cts_broken[i]});
        ports_[i] = &uart;
        uart.irq = [&pic, line = irqs_[i]](bool level) { pic.set_irq(line, level); };
        sides_[i] = &uart;
        if (stops[i]) {
            // Held by pointer, so the address kept in `sides_` stays good when the vector grows.
            stops_.push_back(std::make_unique<StoppingPeer>(uart, stops[i]->after));
            sides_[i] = stops_.back().get();
        }
    }
    // A second pass, because the cable needs the sides of both COM1 and COM2 while COM1 is being
    // fitted.
    for (int n = 0; n < kPorts; ++n)
        if (ports_[static_cast<std::size_t>(n)]) fit(n, profile.serial.com[static_cast<std::size_t>(n)], machine, profile);
}

// The machine holds the UARTs, but the plugs and the cable go away with this board, so the ports
// must let go of them first.
SerialBoard::~SerialBoard()
{
    for (Uart* p : ports_)
        if (p) p->attach(nullptr);
}

void SerialBoard::fit(int n, Profile::Serial::Attached attached, Machine& machine, const Profile& profile)
{
    using Attached = Profile::Serial::Attached;
    const auto i = static_cast<std::size_t>(n);
    Uart& uart = *ports_[i];
    switch (attached) {
    case Attached::Nothing: return;
    case Attached::WrapPlug:
        plugs_.push_back(std::make_unique<WrapPlug>(*sides_[i]));
        uart.attach(plugs_.back().get());
        return;
    case Attached::BoardCable: {
        // The cable joins COM1 and COM2 when both ends are plugged in; an end alone hangs loose.
        const bool joined = ports_[0] && ports_[1] && profile.serial.com[0] == Attached::BoardCable &&
                            profile.serial.com[1] == Attached::BoardCable;
        if (!joined || n > 1) return;
        // The call for COM1 makes the cable and takes its first end; the call for COM2 finds it
        // there and takes the second.
        if (!cable_) cable_ = std::make_unique<BoardCable>(*sides_[0], *sides_[1]);
        uart.attach(n == 0 ? &cable_->first_end() : &cable_->second_end());
        return;
    }
    case Attached::CardModem: {
        CardModem& modem = machine.add<CardModem>(machine.clock(), profile.serial.modem_line);
        modem.connect(sides_[i]);
        uart.attach(&modem);
        return;
    }
    }
}

// Keeps no ownership of `far_end`: it must live until it is unplugged, replaced or the board is
// gone. The caller sends through the returned side, so a stopping peer from the profile still
// applies.
SerialPortSide& SerialBoard::plug_in(int n, SerialAttachment& far_end)
{
    Uart* uart = port(n);
    if (!uart) throw MachineFault("a far end was plugged into a serial port the board does not have");
    // Unplugging an end of the board-to-board cable leaves its other end loose.
    if (cable_ && n < 2 && ports_[static_cast<std::size_t>(1 - n)]) ports_[static_cast<std::size_t>(1 - n)]->attach(nullptr);
    uart->attach(&far_end);
    return *sides_.at(static_cast<std::size_t>(n));
}

} // namespace machine

namespace machine {

// A port that is not fitted is passed over here, where plug_in throws. What the profile had fitted
// does not come back.
void SerialBoard::plug_out(int n)
{
    if (Uart* uart = port(n)) uart->attach(nullptr);
}

} // namespace machine
