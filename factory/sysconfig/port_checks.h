// The wrap lines of the System Configuration Test: the printer port through its ECP wrap plug, read at its
// registers, and the first serial port through its wrap plug, through the BIOS serial service.
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
}

namespace factory {

inline constexpr std::uint8_t kSerialTimeOut = 0x01, kSerialNothing = 0x04, kSerialLineError = 0x20,
                              kSerialDifferent = 0xFF;

// The ECP wrap plug on the port at `base`: the output phase's three steps and the input phase's three; 0 when
// all compare, FFh at the first mismatch. The port's extended control and control registers are put back
// either way.
std::uint8_t check_ecp_wrap(framework::ModelProgram& p, std::uint16_t base);
// Every character from 20h to 7Eh sent on the first serial port (9600 bit/s, even parity, one stop bit, eight
// data bits) must come back: 0, or the first failure's code.
std::uint8_t test_serial_wrap(framework::ModelProgram& p);

} // namespace factory
