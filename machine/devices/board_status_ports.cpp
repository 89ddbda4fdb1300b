/*
 * Each status read samples port_b anew and keeps bits 7-6, or 0 while unset.
 */
#include "machine/devices/board_status_ports.h"

namespace machine {

std::uint8_t BoardStatusPorts::in8(std::uint16_t port)
{
    if (port == kDisplayTypePort) return display_type_;
    const std::uint8_t b = port_b ? port_b() : 0;
    return static_cast<std::uint8_t>(b & 0xC0);
}

} // namespace machine
