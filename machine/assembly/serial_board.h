// The machine's serial ports and what hangs on their connectors, put together from the profile: the UARTs of
// COM1 (3F8h), COM2 (2F8h) and COM3 (3E8h) on the interrupt lines their bases have on this board (4, 3, 5), the
// wrap plug, the board-to-board cable, the card modem, and the line faults (a broken CTS, a port on the wrong
// line, a far end that stops sending). The host can hang its own far end (the link to another machine) on a
// connector in place of what the profile fitted.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "machine/devices/serial_line.h"
#include "machine/profile/profile.h"

namespace machine {

class Machine;
class Uart;
class BoardCable;

class SerialBoard {
public:
    static constexpr int kPorts = 3;

    SerialBoard(Machine& machine, const Profile& profile);
    ~SerialBoard();
    SerialBoard(const SerialBoard&) = delete;
    SerialBoard& operator=(const SerialBoard&) = delete;

    // COM1 is 0; nullptr for a port the board does not have.
    Uart* port(int n) const { return ports_.at(static_cast<std::size_t>(n)); }
    // The interrupt line port `n` is wired to.
    int irq(int n) const { return irqs_.at(static_cast<std::size_t>(n)); }
    // Hangs `far_end` on port `n`'s connector in place of what was there; the side of the port it drives (the
    // port itself, or the profile's stopping peer before it). Port `n` must be fitted.
    SerialPortSide& plug_in(int n, SerialAttachment& far_end);
    // Nothing on port `n`'s connector any more.
    void plug_out(int n);

private:
    void fit(int n, Profile::Serial::Attached attached, Machine& machine, const Profile& profile);

    std::array<Uart*, kPorts> ports_{};
    std::array<int, kPorts> irqs_{4, 3, 5};
    std::array<SerialPortSide*, kPorts> sides_{};
    std::vector<std::unique_ptr<SerialPortSide>> stops_;
    std::vector<std::unique_ptr<SerialAttachment>> plugs_;
    std::unique_ptr<BoardCable> cable_;
};

} // namespace machine
