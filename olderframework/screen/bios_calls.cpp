#include "olderframework/screen/bios_calls.h"

#include "olderframework/program/old_program.h"

namespace olderframework::bios {

namespace {

machine::Registers video(OldProgram& p, std::uint8_t ah)
{
    machine::Registers r = p.regs();
    r.ah = ah;
    return r;
}

} // namespace

void set_cursor(OldProgram& p, std::uint8_t row, std::uint8_t column)
{
    machine::Registers r = video(p, 0x02);
    r.bh = 0;
    r.dh = row;
    r.dl = column;
    p.interrupt(0x10, r);
}

std::uint16_t cursor(OldProgram& p)
{
    machine::Registers r = video(p, 0x03);
    r.bh = 0;
    p.interrupt(0x10, r);
    return r.dx;
}

void set_cursor_shape(OldProgram& p, std::uint16_t shape)
{
    machine::Registers r = video(p, 0x01);
    r.cx = shape;
    p.interrupt(0x10, r);
}

std::uint16_t read_cell(OldProgram& p)
{
    machine::Registers r = video(p, 0x08);
    r.bh = 0;
    p.interrupt(0x10, r);
    return r.ax;
}

void write_cell(OldProgram& p, std::uint8_t character, std::uint8_t attribute)
{
    machine::Registers r = video(p, 0x09);
    r.al = character;
    r.bh = 0;
    r.bl = attribute;
    r.cx = 1;
    p.interrupt(0x10, r);
}

void write_string(OldProgram& p, std::uint16_t segment, std::uint16_t offset, std::uint16_t length, std::uint8_t row,
                  std::uint8_t column, std::uint8_t attribute)
{
    machine::Registers r = video(p, 0x13);
    r.al = 0x01;
    r.bh = 0;
    r.bl = attribute;
    r.cx = length;
    r.dh = row;
    r.dl = column;
    r.es = segment;
    r.bp = offset;
    p.interrupt(0x10, r);
}

void set_mode(OldProgram& p, std::uint8_t mode)
{
    machine::Registers r = video(p, 0x00);
    r.al = mode;
    p.interrupt(0x10, r);
}

void clear_rect(OldProgram& p, std::uint8_t top, std::uint8_t left, std::uint8_t bottom, std::uint8_t right,
                std::uint8_t attribute)
{
    machine::Registers r = video(p, 0x06);
    r.al = 0;
    r.bh = attribute;
    r.ch = top;
    r.cl = left;
    r.dh = bottom;
    r.dl = right;
    p.interrupt(0x10, r);
}

std::uint8_t double_byte_half(OldProgram& p)
{
    machine::Registers r = video(p, 0x85);
    r.al = 0x00;
    p.interrupt(0x10, r);
    return r.al;
}

std::optional<std::uint16_t> key_waiting(OldProgram& p)
{
    machine::Registers r = p.regs();
    r.ah = 0x01;
    p.interrupt(0x16, r);
    if (r.zf()) return std::nullopt;
    return r.ax;
}

std::uint16_t read_key(OldProgram& p)
{
    machine::Registers r = p.regs();
    r.ah = 0x00;
    p.interrupt(0x16, r);
    return r.ax;
}

void flush_keys(OldProgram& p)
{
    while (key_waiting(p)) read_key(p);
}

std::uint32_t ticks(OldProgram& p)
{
    machine::Registers r = p.regs();
    r.ah = 0x00;
    p.interrupt(0x1A, r);
    return static_cast<std::uint32_t>(r.cx) << 16 | r.dx;
}

void beep(OldProgram& p)
{
    machine::Registers r = video(p, 0x0E);
    r.al = 0x07;
    r.bh = 0;
    p.interrupt(0x10, r);
}

} // namespace olderframework::bios
