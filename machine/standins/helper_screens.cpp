#include "machine/standins/helper_screens.h"

#include <span>
#include <string_view>

#include "machine/standins/standin_screen.h"

namespace machine::standins {

namespace {

constexpr int kFirstRow = 3;

constexpr std::string_view kSoundChecks[] = {
    "tones of the speaker through timer channel 2",
    "playback of a tone through the sound chip, left and right",
    "recording from the microphone and playing it back",
    "the volume control, from silent to loud",
};
constexpr std::string_view kDisplayChecks[] = {
    "colour bars and grey scales in the graphics modes",
    "character and line patterns in the text modes",
    "the picture on the external display output",
};
constexpr std::string_view kKeyboardChecks[] = {
    "every key, each one shown as it is pressed and let go",
    "the lamps of the lock keys",
};
constexpr std::string_view kModemChecks[] = {
    "the modem's answer to its commands",
    "the dial tone and dialling",
    "the loop of the line back to the modem",
};

std::span<const std::string_view> checks_of(HelperKind kind)
{
    switch (kind) {
    case HelperKind::Sound: return kSoundChecks;
    case HelperKind::Display: return kDisplayChecks;
    case HelperKind::Keyboard: return kKeyboardChecks;
    case HelperKind::Modem: return kModemChecks;
    }
    return {};
}

} // namespace

std::uint8_t run_helper_screen(Screen& screen, HelperKind kind)
{
    int row = kFirstRow;
    screen.show(row++, "A program of this kind tries:");
    for (const std::string_view check : checks_of(kind)) screen.show(row++, "  - " + std::string(check));
    ++row;
    screen.show(row++, "This stand-in drives no device: nothing was tried.");
    screen.show(++row, "Press any key to end.");
    screen.read_key();
    return exit_code::kDone;
}

} // namespace machine::standins
