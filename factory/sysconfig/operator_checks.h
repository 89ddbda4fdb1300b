// The checks of the System Configuration Test that the operator takes part in: the keyboard's key sequence and
// layout keys, the lock LEDs, the buzzer, the white and colour screens.
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
}

namespace factory {

// The ten keys of the market in turn; a wrong key shows its code, beeps until a key is pressed and starts the
// sequence again, that key taken as the answer to the first. Returns once all ten were typed.
void check_keyboard_key_sequence(framework::ModelProgram& p, bool domestic);
// The layout keys of the board's keyboard (0 American, 1 European) or the domestic yen key: false only when
// the domestic check gets Enter.
bool check_keyboard_layout(framework::ModelProgram& p, bool domestic, std::uint8_t layout);
// The LED screen until Enter.
void run_lock_led_test(framework::ModelProgram& p);
// The speaker on until 'Y' (true) or 'N' (false).
bool check_buzzer(framework::ModelProgram& p);
// The white page until a key, then the 16 colours of mode 13h until a key; video mode 3 after each.
void show_test_screens(framework::ModelProgram& p);

} // namespace factory
