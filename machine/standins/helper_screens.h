// The sound, display, keyboard and modem programs that the later models start for their sub-tests (UNVESK.COM,
// GILVROM.COM, KELVROM.COM, GOSVREK.COM and the others of their kind): each shows a screen naming the checks a
// program of its kind makes, says that this stand-in drives no device, and ends at the operator's key.
#pragma once

#include <cstdint>

namespace machine::standins {

class Screen;

enum class HelperKind { Sound, Display, Keyboard, Modem };

std::uint8_t run_helper_screen(Screen& screen, HelperKind kind);

} // namespace machine::standins
