#include "console/serial_cable.h"

#include "machine/assembly/machine.h"
#include "machine/assembly/serial_board.h"

namespace console {

std::unique_ptr<SerialCable> SerialCable::open(machine::Machine& machine, Side side, std::uint16_t port,
                                               std::string& error)
{
    if (!machine.serial().port(0)) {
        error = "the machine has no COM1 for the serial cable";
        return nullptr;
    }
    std::unique_ptr<SocketLink> socket = side == Side::Listen
                                             ? SocketLink::listen(port, SocketLink::kMeetingWait, error)
                                             : SocketLink::connect(port, SocketLink::kMeetingWait, error);
    if (!socket) return nullptr;
    return std::unique_ptr<SerialCable>(new SerialCable(machine, std::move(socket)));
}

SerialCable::SerialCable(machine::Machine& machine, std::unique_ptr<SocketLink> socket)
    : machine_(machine), socket_(std::move(socket)), link_(machine.clock(), *socket_)
{
    link_.connect(machine_.serial().plug_in(0, link_));
}

SerialCable::~SerialCable()
{
    hang_up();
    machine_.serial().plug_out(0);
}

void SerialCable::hang_up() { link_.hang_up(); }

std::string SerialCable::problem() const
{
    if (!link_.problem().empty()) return link_.problem();
    return socket_->problem();
}

} // namespace console
