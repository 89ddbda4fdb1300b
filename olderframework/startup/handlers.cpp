/*
 * Supplies the code behind the program's interrupt routines: map_handlers ties routine addresses
 * to lambdas, and take_vectors and take_services point the vectors at them. The lambdas that use
 * the program hold it by reference, so it must outlive the mapping. Ctrl+Break just leaves a flag,
 * while Ctrl+C drops what was running and jumps to Dispatch.
 */
#include "olderframework/startup/handlers.h"

#include <cstdio>
#include <string>

#include "olderframework/program/old_program.h"
#include "olderframework/screen/bios_calls.h"
#include "olderframework/screen/screen_calls.h"
#include "olderframework/startup/startup.h"

namespace olderframework::startup {

namespace {

// Entry i of kTakenVectors has its old value at kSavedVectors + 4 * i, offset word first: vector
// 02h is entry 1, so at +4. A vector outside the list gives 0:0, which nmi takes as nothing to
// chain to.
machine::CodeAddress saved_vector(OldProgram& p, std::uint8_t vector)
{
    for (std::size_t i = 0; i < std::size(kTakenVectors); ++i) {
        if (kTakenVectors[i] == vector) {
            const machine::RecordView v = p.vars().at(vars::kSavedVectors + 4 * static_cast<std::uint32_t>(i));
            return {v.word(2), v.word(0)};
        }
    }
    return {};
}

std::string hex4(std::uint16_t v)
{
    char t[8];
    std::snprintf(t, sizeof t, "%04X", v);
    return t;
}

// Port C016h tells what raised the NMI: bit 1 the power switch, bits 6 and 7 a parity fault.
void nmi(OldProgram& p, machine::Registers& r)
{
    const std::uint8_t status = p.machine().in8(0xC016);
    const auto chain = [&] {
        const machine::CodeAddress old = saved_vector(p, 0x02);
        if (old.segment || old.offset) p.machine().call(old, r, "the previous NMI handler");
    };
    // The power switch is tested ahead of parity, so a status with both takes this path. An
    // expected NMI uses up its flag; the next one is chained.
    if (status & 0x02) {
        if (p.vars().byte(vars::kNmiExpected)) {
            p.vars().set_byte(vars::kNmiExpected, 0);
            return;
        }
        return chain();
    }
    if (status & 0xC0) {
        bios::set_mode(p, p.vars().byte(vars::kVideoMode));
        char status_text[4];
        std::snprintf(status_text, sizeof status_text, "%02X", status);
        screen::show(p, 0, 0, 0x07,
                     "NMI Interrupt   NMI status=" + std::string(status_text) + " CS=" + hex4(r.cs) +
                         " IP=" + hex4(0) + " FLAG=" + hex4(r.flags));
        screen::show(p, 1, 0, 0x07, "Press any key ");
        bios::read_key(p);
        const std::uint8_t b = p.machine().in8(0x61);
        // Setting and then clearing bits 2 and 3 resets the parity and channel-check latches and
        // enables both checks again; 30h is written as 3Ch, then 30h.
        p.machine().out8(0x61, static_cast<std::uint8_t>(b | 0x0C));
        p.machine().out8(0x61, static_cast<std::uint8_t>(b & ~0x0C));
        return;
    }
    chain();
}

} // namespace

void map_handlers(OldProgram& p)
{
    p.map(code::Routine::CtrlBreak, "Ctrl+Break handler",
          [&p](machine::Registers&) { p.vars().set_byte(vars::kBreakFlag, 1); });
    p.map(code::Routine::Nmi, "NMI handler", [&p](machine::Registers& r) { nmi(p, r); });
    p.map(code::Routine::CtrlC, "Ctrl+C handler", [&p](machine::Registers&) {
        // Bit 7 is masked off, so 82h matches as well as 02h.
        if ((p.record().byte(0x01) & 0x7F) == 2) {
            p.machine().in8(0xC017);
            p.machine().out8(0xC013, static_cast<std::uint8_t>(p.machine().in8(0xC013) & ~0x02));
        }
        p.jump(code::Routine::Dispatch);
    });
    // A write that MS-DOS could not make fails, so that the program's own message shows: ignoring it would
    // report the write as done.
    p.map(code::Routine::CriticalError, "critical-error handler", [](machine::Registers& r) { r.al = 3; });
    p.map(code::Routine::Halt, "halt", [&p](machine::Registers&) { p.machine().hang(); });
}

} // namespace olderframework::startup
