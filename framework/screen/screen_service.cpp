#include "framework/screen/screen_service.h"

#include "framework/program/model_program.h"
#include "framework/screen/conversions.h"
#include "framework/screen/line_input.h"
#include "framework/screen/public_info.h"
#include "framework/screen/record_drawing.h"
#include "framework/screen/screen_control.h"
#include "framework/screen/waits.h"

namespace framework::screen {

namespace {

constexpr std::uint8_t kCommonServices = 16; // AH 00h-0Fh

// The converters of typed text tell a bad digit by the carry flag; every other service hands the caller's flags
// back as the interrupt return does.
bool reports_carry(std::uint8_t ah) { return ah == 0x03 || ah == 0x04 || ah == 0x07; }

void run_service(ModelProgram& p, machine::Registers& r)
{
    switch (r.ah) {
    case 0x00: show_records(p, r.ds, r.bx); break;
    case 0x01: scr_set_border_color(p, r.bl); break;
    case 0x02: scr_input_line(p, r.ds, r.cx, false); break;
    case 0x03: scr_hex_char_to_nibble(r); break;
    case 0x04: scr_hex_input_to_bytes(p, r); break;
    case 0x05: scr_nibble_to_hex_char(r); break;
    case 0x06: scr_bytes_to_hex_text(p, r.ds, r.bx, r.cx, r.dx); break;
    case 0x07: scr_decimal_input_to_number(p, r); break;
    case 0x08: scr_number_to_decimal_text(p, r.es, r.dx, r.bx); break;
    case 0x09: scr_clear_area(p, r.dh, r.dl, r.cx); break;
    case 0x0A: scr_beep(p); break;
    case 0x0B: scr_set_cursor_shape(p); break;
    case 0x0C: scr_clear_screen(p); break;
    case 0x0D: scr_show_record_attr(p, r); break;
    case 0x0E: scr_wait_ticks(p, r.bx); break;
    case 0x0F: scr_input_line(p, r.ds, r.cx, true); break;
    case 0x10: scr_set_public_info(p, r); break;
    default: break;
    }
}

} // namespace

std::uint8_t service_count(const ModelProgram& p)
{
    return static_cast<std::uint8_t>(kCommonServices + (p.variants().public_info_service ? 1 : 0));
}

machine::RecordView service_vars(ModelProgram& p, std::uint16_t ds)
{
    return p.machine().view(ds, p.layout().variables);
}

void service_entry(ModelProgram& p, machine::Registers& r)
{
    const std::uint8_t ah = r.ah;
    if (ah >= service_count(p)) return;
    machine::Registers work = r;
    run_service(p, work);
    // Everything but AX (and the converters' carry) goes back as it came; the table service keeps AX too.
    if (ah != 0x10) r.ax = work.ax;
    if (reports_carry(ah)) r.set_cf(work.cf());
}

} // namespace framework::screen
