#include "machine/standins/pointing_device.h"

#include <optional>

#include "machine/core/core.h"
#include "machine/standins/standin_screen.h"

namespace machine::standins {

namespace {

constexpr int kFoundRow = 3;
constexpr int kPositionRow = 5;
constexpr int kButtonsRow = 6;
constexpr int kMovesRow = 7;
constexpr int kHelpRow = 9;
constexpr std::uint16_t kDriverThere = 0xFFFF;

struct Pointer {
    std::uint16_t x = 0, y = 0, buttons = 0;
    friend bool operator==(const Pointer&, const Pointer&) = default;
};

// The number of buttons of the driver behind INT 33H, or nothing without one. With no driver the vector leads
// to an IRET, which leaves AX as it was.
std::optional<std::uint16_t> find_driver(Core& m)
{
    Registers r;
    r.ax = 0x0000;
    m.interrupt(0x33, r);
    if (r.ax != kDriverThere) return std::nullopt;
    return r.bx;
}

Pointer read_pointer(Core& m)
{
    Registers r;
    r.ax = 0x0003;
    m.interrupt(0x33, r);
    return {r.cx, r.dx, r.bx};
}

std::string button(std::string_view name, bool down) { return std::string(name) + (down ? ": down" : ": up"); }

void show_pointer(Screen& screen, const Pointer& p, unsigned moves, std::uint16_t buttons)
{
    screen.show(kPositionRow, "Position   X: " + std::to_string(p.x) + "   Y: " + std::to_string(p.y));
    std::string line = "Buttons    " + button("left", p.buttons & 1) + "   " + button("right", p.buttons & 2);
    if (buttons > 2) line += "   " + button("middle", p.buttons & 4);
    screen.show(kButtonsRow, line);
    screen.show(kMovesRow, "Moves seen: " + std::to_string(moves));
}

} // namespace

std::uint8_t run_pointing_device(Screen& screen)
{
    Core& m = screen.core();
    const std::optional<std::uint16_t> buttons = find_driver(m);
    if (!buttons) {
        screen.show(kFoundRow, "No pointing device found.");
        screen.show(kHelpRow, "Press any key to end.");
        screen.read_key();
        return exit_code::kDeviceFailed;
    }
    screen.show(kFoundRow, "Pointing device with " + std::to_string(*buttons) + " buttons, through its driver.");
    screen.show(kHelpRow, "Move the pointer and press its buttons; press any key to end.");
    Pointer shown = read_pointer(m);
    unsigned moves = 0;
    show_pointer(screen, shown, moves, *buttons);
    for (;;) {
        if (screen.take_key()) break;
        const Pointer now = read_pointer(m);
        if (now == shown) {
            // A second look for a key with nothing done since is a wait: the operator's hand goes on meanwhile.
            if (screen.take_key()) break;
            continue;
        }
        if (now.x != shown.x || now.y != shown.y) ++moves;
        shown = now;
        show_pointer(screen, shown, moves, *buttons);
    }
    return exit_code::kDone;
}

} // namespace machine::standins
