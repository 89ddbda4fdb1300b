// The four firmware lines of the System Configuration Test: the ROM-BIOS, boot ROM, keyboard controller and
// power-supply microcontroller versions, each read from the machine into its line and compared with the value
// of the header for the machine's market (and, for the BIOS, its model variant).
#pragma once

#include <cstdint>
#include <string>

namespace framework {
class ModelProgram;
}

namespace factory {

struct ConfigurationForm;

// A version passes when it compares equal to or higher than the expected one, character by character.
bool version_at_least(const std::string& actual, const std::string& expected);

// Each line's expected version, actual version and result into its text; the count of NG lines (0 to 4).
std::uint16_t check_firmware_lines(framework::ModelProgram& p, const ConfigurationForm& form);
// The four lines with their numbers.
void draw_firmware_lines(framework::ModelProgram& p);

} // namespace factory
