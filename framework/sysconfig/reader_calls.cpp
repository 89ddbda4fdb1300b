#include "framework/sysconfig/reader_calls.h"

#include "framework/program/model_program.h"
#include "framework/screen/screen_service.h"

namespace framework::sysconfig {

void bios_wait(ModelProgram& p, std::uint32_t microseconds)
{
    machine::Registers r = p.regs();
    r.ah = 0x86;
    r.cx = static_cast<std::uint16_t>(microseconds >> 16);
    r.dx = static_cast<std::uint16_t>(microseconds);
    p.interrupt(0x15, r);
}

char hex_digit(ModelProgram& p, std::uint8_t value)
{
    machine::Registers r = p.regs();
    r.ah = 0x05;
    r.al = static_cast<std::uint8_t>(value & 0x0F);
    p.interrupt(screen::kVector, r);
    return static_cast<char>(r.al);
}

void put_text(ModelProgram& p, std::uint16_t field, std::string_view text) { p.image(field).set_text(0, text); }

std::string field_text(ModelProgram& p, std::uint16_t field, std::uint16_t length)
{
    return p.image(field).text(0, length);
}

} // namespace framework::sysconfig
