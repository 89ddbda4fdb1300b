/*
 * Wraps INT 10H so that the screen code passes plain arguments instead of registers. Each wrapper
 * puts its arguments in the registers its function expects and hands them to call(), which adds
 * the function number and raises the interrupt. Registers a wrapper does not set keep their
 * defaults.
 */
#include "framework/screen/video_calls.h"

#include "framework/program/model_program.h"

namespace framework::screen::video {

namespace {

constexpr std::uint8_t kVideo = 0x10;

// `r` is the caller's copy: the interrupt writes its results into it and it is returned, so a
// caller that ignores the result loses nothing. Any AH set beforehand is overwritten.
machine::Registers call(ModelProgram& p, std::uint8_t ah, machine::Registers r = {})
{
    r.ah = ah;
    p.interrupt(kVideo, r);
    return r;
}

} // namespace

void set_mode(ModelProgram& p, std::uint8_t mode)
{
    machine::Registers r;
    r.al = mode;
    call(p, 0x00, r);
}

void set_cursor_shape(ModelProgram& p, std::uint16_t shape)
{
    machine::Registers r;
    r.cx = shape;
    call(p, 0x01, r);
}

void set_cursor(ModelProgram& p, std::uint8_t row, std::uint8_t column, std::uint8_t page)
{
    machine::Registers r;
    r.bh = page;
    r.dh = row;
    r.dl = column;
    call(p, 0x02, r);
}

Cursor cursor(ModelProgram& p)
{
    // DH and DL hold the position, as in set_cursor; the cursor shape the BIOS returns in CX is
    // dropped.
    const machine::Registers r = call(p, 0x03);
    return {r.dh, r.dl};
}

void put_char_attr(ModelProgram& p, std::uint8_t character, std::uint8_t attribute, std::uint16_t count)
{
    machine::Registers r;
    r.al = character;
    r.bl = attribute;
    r.cx = count;
    call(p, 0x09, r);
}

void put_char(ModelProgram& p, std::uint8_t character, std::uint8_t page)
{
    machine::Registers r;
    r.al = character;
    r.bh = page;
    r.cx = 1;
    call(p, 0x0A, r);
}

void set_background(ModelProgram& p, std::uint8_t colour)
{
    machine::Registers r;
    r.bl = colour;
    call(p, 0x0B, r);
}

void teletype(ModelProgram& p, std::uint8_t character)
{
    machine::Registers r;
    r.al = character;
    call(p, 0x0E, r);
}

} // namespace framework::screen::video
