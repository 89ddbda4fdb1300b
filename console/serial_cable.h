// The launcher's serial cable to another `pcdiag`: the loopback socket (serial_socket.h) and the link over it
// (machine/devices/serial_link.h), plugged into the machine's COM1 in place of what the profile fitted there.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "console/serial_socket.h"
#include "machine/devices/serial_link.h"

namespace machine {
class Machine;
}

namespace console {

class SerialCable {
public:
    enum class Side { Listen, Connect };

    // The other side met on 127.0.0.1:`port` and joined to COM1; nothing, with `error` set to one line, when
    // the machine has no COM1 or the other side does not come.
    static std::unique_ptr<SerialCable> open(machine::Machine& machine, Side side, std::uint16_t port,
                                             std::string& error);
    ~SerialCable();
    SerialCable(const SerialCable&) = delete;
    SerialCable& operator=(const SerialCable&) = delete;

    // This side goes: the other side hears it (the destructor does it too).
    void hang_up();
    // Why the other side was lost, when it went without its goodbye; empty otherwise.
    std::string problem() const;

private:
    SerialCable(machine::Machine& machine, std::unique_ptr<SocketLink> socket);

    machine::Machine& machine_;
    std::unique_ptr<SocketLink> socket_;
    machine::SerialLink link_;
};

} // namespace console
