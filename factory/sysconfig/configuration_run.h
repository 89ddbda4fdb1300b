// The System Configuration Test: on the line (F6, after the setup program) the operator types the board's CPU
// number and every check of the machine against that board fills its line of the result page, with the
// verdict at the end; outside the line test only the firmware lines are checked, for SYSTEM TEST's version
// check.
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
}

namespace factory {

struct FactoryForm;

inline constexpr std::uint8_t kConfigurationPassed = 0x00, kConfigurationFailed = 0xFF;

// In the line test: every check, the verdict, and the operator's confirmation (Enter on a pass, 'S' to accept
// an NG page, any other key to run the test again); returns kConfigurationPassed once it is confirmed.
// Otherwise the firmware lines only, drawn when one is NG: kConfigurationPassed or kConfigurationFailed.
std::uint8_t run_system_configuration_test(framework::ModelProgram& p, const FactoryForm& form);

} // namespace factory
