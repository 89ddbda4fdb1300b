/*
 * Each call loads registers and raises an interrupt; the two screen-service calls start from a
 * copy of the program's current registers, so those not set here keep their values.
 */
#include "framework/errorlog/log_calls.h"

#include "framework/program/model_program.h"

namespace framework::errorlog {

namespace {

constexpr std::uint8_t kScreenService = 0x51;

} // namespace

void bytes_to_hex(ModelProgram& p, std::uint16_t from, std::uint16_t count, std::uint16_t to)
{
    machine::Registers r = p.regs();
    r.ah = 0x06;
    r.bx = from;
    r.cx = count;
    r.dx = to;
    p.interrupt(kScreenService, r);
}

void set_cursor_shape(ModelProgram& p)
{
    machine::Registers r = p.regs();
    r.ah = 0x0B;
    p.interrupt(kScreenService, r);
}

std::uint8_t read_key(ModelProgram& p)
{
    // An extended key such as F1 gives 0, since its scan code in AH is dropped.
    machine::Registers r;
    r.ah = 0x00;
    p.interrupt(0x16, r);
    return r.al;
}

} // namespace framework::errorlog
