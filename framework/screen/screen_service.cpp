#include "framework/screen/screen_service.h"

#include "framework/breaks/break_keys.h"
#include "framework/program/model_program.h"

namespace framework::screen {

namespace {

void video(ModelProgram& p, machine::Registers r) { p.interrupt(0x10, r); }

void cursor_to(ModelProgram& p, std::uint8_t row, std::uint8_t column)
{
    machine::Registers r;
    r.ah = 0x02;
    r.dh = row;
    r.dl = column;
    video(p, r);
}

} // namespace

std::uint8_t service_count(const ModelProgram&) { return 16; }

void show_records(ModelProgram& p, std::uint16_t segment, std::uint16_t list)
{
    machine::Machine& m = p.machine();
    std::uint16_t at = list;
    for (;;) {
        const std::uint8_t length = m.read8(segment, static_cast<std::uint16_t>(at + 2));
        if (length == 0) break;
        cursor_to(p, m.read8(segment, at), m.read8(segment, static_cast<std::uint16_t>(at + 1)));
        for (std::uint8_t i = 0; i < length; ++i) {
            machine::Registers r;
            r.ah = 0x0E;
            r.al = m.read8(segment, static_cast<std::uint16_t>(at + 3 + i));
            video(p, r);
        }
        at = static_cast<std::uint16_t>(at + 3 + length);
    }
    breaks::check_break_request(p);
}

void service_entry(ModelProgram& p, machine::Registers& r)
{
    switch (r.ah) {
    case 0x00: show_records(p, r.ds, r.bx); break;
    case 0x0C: {
        machine::Registers mode;
        mode.ax = 0x0003;
        video(p, mode);
        break;
    }
    case 0x0D: {
        machine::Machine& m = p.machine();
        if (r.al != 1) break;
        std::uint8_t row = m.read8(r.ds, r.bx), column = m.read8(r.ds, static_cast<std::uint16_t>(r.bx + 1));
        const std::uint8_t length = m.read8(r.ds, static_cast<std::uint16_t>(r.bx + 2));
        for (std::uint8_t i = 0; i < length; ++i) {
            cursor_to(p, row, column);
            machine::Registers put;
            put.ah = 0x09;
            put.al = m.read8(r.ds, static_cast<std::uint16_t>(r.bx + 3 + i));
            put.bl = r.dl;
            put.cx = 1;
            video(p, put);
            if (++column == 80) {
                column = 0;
                ++row;
            }
        }
        break;
    }
    default: break;
    }
}

} // namespace framework::screen
