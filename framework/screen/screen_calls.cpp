/*
 * Wraps the screen service in plain functions: each one copies the program's registers, fills in
 * those its service reads, and raises the interrupt through `call`. Starting from the program's
 * registers keeps DS and ES as the service needs them to reach its variables and the caller's
 * texts. Results come back in AX or, for a typed line, in the service's own variables.
 */
#include "framework/screen/screen_calls.h"

#include "framework/image/variables.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_service.h"

namespace framework::screen {

namespace {

// Works on a copy, so the service's results reach the caller only through the return value.
machine::Registers call(ModelProgram& p, std::uint8_t ah, machine::Registers r)
{
    r.ah = ah;
    p.interrupt(kVector, r);
    return r;
}

} // namespace

void show(ModelProgram& p, std::uint16_t list)
{
    machine::Registers r = p.regs();
    r.bx = list;
    call(p, 0x00, r);
}

void clear_screen(ModelProgram& p) { call(p, 0x0C, p.regs()); }

void show_record_attr(ModelProgram& p, std::uint16_t record, std::uint8_t attribute)
{
    machine::Registers r = p.regs();
    r.al = 1;
    r.bx = record;
    r.dl = attribute;
    call(p, 0x0D, r);
}

void clear_area(ModelProgram& p, std::uint8_t row, std::uint8_t column, std::uint16_t count)
{
    machine::Registers r = p.regs();
    r.dh = row;
    r.dl = column;
    r.cx = count;
    call(p, 0x09, r);
}

void beep(ModelProgram& p) { call(p, 0x0A, p.regs()); }

void wait_ticks(ModelProgram& p, std::uint16_t ticks)
{
    machine::Registers r = p.regs();
    r.bx = ticks;
    call(p, 0x0E, r);
}

// Converts what the last `input_line` left in the buffer, so that call comes first. Only AX is
// handed on; the carry that marks a bad digit is dropped with the other registers.
std::uint16_t decimal_input(ModelProgram& p) { return call(p, 0x07, p.regs()).ax; }

std::string input_line(ModelProgram& p, std::uint16_t max, bool second_form)
{
    machine::Registers r = p.regs();
    r.cx = max;
    call(p, second_form ? 0x0F : 0x02, r);
    // The service leaves text and length in its variables, to be read after the call. The length
    // is capped at `kInputMax` so that the copy stays within the buffer.
    const std::uint16_t length = p.vars().word(vars::kInputLength);
    return p.vars().text(vars::kInputBuffer, std::min<std::uint16_t>(length, vars::kInputMax));
}

void number_to_decimal(ModelProgram& p, std::uint16_t value, std::uint16_t to)
{
    machine::Registers r = p.regs();
    r.dx = value;
    r.bx = to;
    call(p, 0x08, r);
}

} // namespace framework::screen
