/*
 * Puts a resident handler on one software interrupt and ends the program through DOS. The driver
 * first calls its vector, and an answer like the handler's own makes it refuse before changing
 * anything. Otherwise the handler is mapped into the program's segment, the vector is pointed at
 * it, the environment is freed, and INT 21H AH=31h keeps the rest.
 */
#include "machine/standins/drivers.h"

#include "machine/core/core.h"
#include "machine/core/signals.h"
#include "machine/dos/dos_layout.h"
#include "machine/dos/dos_program.h"
#include "machine/standins/standin_screen.h"

namespace machine::standins {

namespace {

constexpr int kStateRow = 3;
// The handler's place in the image, behind the file's header.
constexpr std::uint16_t kHandler = 0x0180;

void answer(Registers& r)
{
    if (r.ah == 0x00) {
        r.ax = 0x0000;
        r.set_cf(false);
        return;
    }
    r.ah = 0x01; // invalid function
    r.set_cf(true);
}

bool installed_already(Core& m, std::uint8_t vector)
{
    // Nobody's handler: the vector's IRET leaves AX as it was.
    Registers r;
    // AH=00h asks the installation check, and AL=FFh survives a call nobody answers, so AX=0000h
    // afterwards must come from a handler.
    r.ax = 0x00FF;
    m.interrupt(vector, r);
    return r.ax == 0x0000 && !r.cf();
}

void give_back_environment(Core& m, std::uint16_t psp)
{
    Registers r;
    r.ah = 0x49;
    // The segment must be read before the word is cleared below, or there would be nothing to hand
    // to DOS.
    r.es = m.read16(psp, dos::psp::kEnvironment);
    m.interrupt(0x21, r);
    m.write16(psp, dos::psp::kEnvironment, 0);
}

} // namespace

std::uint8_t run_driver(Screen& screen, const Registers& entry, std::uint8_t vector)
{
    Core& m = screen.core();
    const std::string where = "INT " + hex(vector, 2) + "H";
    if (installed_already(m, vector)) {
        screen.show(kStateRow, "Already installed at " + where + ": not installed again.");
        return exit_code::kRefused;
    }
    const CodeAddress handler{screen.psp(), kHandler};
    m.code().map(handler, "driver at " + where, answer, dos::program_owner(m, entry));
    Registers set;
    set.ah = 0x25;
    set.al = vector;
    set.ds = handler.segment;
    set.dx = handler.offset;
    m.interrupt(0x21, set);
    screen.show(kStateRow, "Installed at " + where + ": the driver stays resident.");

    give_back_environment(m, screen.psp());
    Registers stay;
    stay.ah = 0x31;
    stay.al = exit_code::kDone;
    // 20h paragraphs are 200h bytes from the PSP, so the handler at 0180h lies inside the block
    // that stays.
    stay.dx = kDriverResidentParagraphs;
    m.interrupt(0x21, stay);
    // A successful AH=31h does not return to its caller.
    throw MachineFault("INT 21H AH=31h came back to the driver at " + where);
}

} // namespace machine::standins
