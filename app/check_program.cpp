#include "app/check_program.h"

#include <cstdio>
#include <string>

#include "machine/assembly/machine.h"
#include "machine/dos/dos_program.h"

namespace app {

namespace {

using machine::Machine;
using machine::Registers;

void video(Machine& m, Registers& r)
{
    m.interrupt(0x10, r);
}

void set_mode(Machine& m, std::uint8_t mode)
{
    Registers r;
    r.ah = 0x00;
    r.al = mode;
    video(m, r);
}

// Writes `text` (CP437 bytes) from (row, column) with one attribute, a character at a time.
void write_at(Machine& m, int row, int column, const std::string& text, std::uint8_t attribute = 0x07)
{
    for (char c : text) {
        Registers at;
        at.ah = 0x02;
        at.dh = static_cast<std::uint8_t>(row);
        at.dl = static_cast<std::uint8_t>(column++);
        video(m, at);
        Registers put;
        put.ah = 0x09;
        put.al = static_cast<std::uint8_t>(c);
        put.bl = attribute;
        put.cx = 1;
        video(m, put);
    }
}

void show_status(Machine& m, const std::string& text)
{
    write_at(m, 4, 0, text + std::string(40 - text.size(), ' '), 0x0E);
}

void show_key(Machine& m, std::uint16_t word)
{
    char s[16];
    std::snprintf(s, sizeof s, "KEY %04X", word);
    write_at(m, 5, 0, s);
}

void draw_menu(Machine& m)
{
    set_mode(m, 0x03);
    write_at(m, 0, 0, "\xC9\xCD HOST CHECK \xCD\xBB", 0x1F);
    write_at(m, 2, 0, "1 wait five seconds   Enter count   4 forty columns   Esc end");
}

// The extended read, so that F11 and F12 come through as in the programs that offer them.
std::uint16_t read_key(Machine& m)
{
    Registers r;
    r.ah = 0x10;
    m.interrupt(0x16, r);
    return r.ax;
}

std::uint32_t ticks(Machine& m)
{
    Registers r;
    r.ah = 0x00;
    m.interrupt(0x1A, r);
    return static_cast<std::uint32_t>(r.cx) << 16 | r.dx;
}

// Sleeps from tick to tick, as a program halting in its wait loop does.
std::uint32_t wait_ticks(Machine& m, std::uint32_t count)
{
    const std::uint32_t start = ticks(m);
    std::uint32_t now = start;
    while (now - start < count) {
        m.cpu().sti();
        m.halt();
        now = ticks(m);
    }
    return now - start;
}

int check_main(Machine& m)
{
    draw_menu(m);
    int count = 0;
    for (;;) {
        const std::uint16_t key = read_key(m);
        show_key(m, key);
        switch (key & 0xFF) {
        case 0x1B: return kCheckExitCode;
        case '\r': show_status(m, "COUNT " + std::to_string(++count)); break;
        case '1': {
            show_status(m, "WAITING");
            const std::uint32_t waited = wait_ticks(m, 91);
            show_status(m, "DONE " + std::to_string(waited) + " TICKS");
            break;
        }
        case '4':
            set_mode(m, 0x01);
            write_at(m, 0, 0, "WIDE");
            show_key(m, read_key(m));
            draw_menu(m);
            show_status(m, "BACK");
            break;
        default: break;
        }
    }
}

} // namespace

machine::ProgramRegistry check_programs()
{
    machine::ProgramRegistry registry;
    registry.add({"CHECK", "the host's check program", nullptr,
                  [](machine::Core& core, Registers&) {
                      machine::dos::end_program(core, static_cast<std::uint8_t>(check_main(Machine::of(core))));
                  }});
    return registry;
}

} // namespace app
