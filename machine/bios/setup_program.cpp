#include "machine/bios/setup_program.h"

#include <string_view>

#include "machine/bios/bios.h"
#include "machine/bios/rom.h"
#include "machine/core/core.h"

namespace machine {

namespace {

void show_line(Core& m, std::uint8_t row, std::string_view text)
{
    Registers r;
    r.ah = 0x02; // cursor position
    r.bh = 0;
    r.dh = row;
    r.dl = 2;
    m.interrupt(0x10, r);
    for (char c : text) {
        Registers t;
        t.ah = 0x0E; // teletype
        t.al = static_cast<std::uint8_t>(c);
        t.bl = 0x07;
        m.interrupt(0x10, t);
    }
}

void run_setup(Core& m, const Profile& profile, Registers& caller)
{
    const Registers saved = caller;
    Registers r;
    r.ax = 0x0003;
    m.interrupt(0x10, r);
    show_line(m, 1, "SYSTEM SETUP");
    show_line(m, 3, "BIOS version  " + profile.identity.bios_version);
    show_line(m, 4, "Base memory   " + std::to_string(profile.memory.base_kb) + " KB");
    show_line(m, 5, "Extended      " + std::to_string(profile.memory.extended_kb) + " KB");
    show_line(m, 23, "Press [Esc] to return");
    for (;;) {
        Registers k;
        k.ah = 0x00;
        m.interrupt(0x16, k);
        if (k.ax == 0x011B) break;
    }
    caller = saved; // the callers rely only on the return
}

} // namespace

void install_setup_program(Bios& bios)
{
    Core& m = bios.core();
    const Profile& profile = bios.profile();
    for (std::uint16_t entry : {rom::kSetupEntry, rom::kSetupProgram})
        m.code().map({Bios::kRomSegment, entry}, "setup", [&m, &profile](Registers& r) { run_setup(m, profile, r); });
}

} // namespace machine
