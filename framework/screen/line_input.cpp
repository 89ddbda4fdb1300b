#include "framework/screen/line_input.h"

#include <algorithm>

#include "framework/breaks/break_keys.h"
#include "framework/control/test_control_service.h"
#include "framework/image/variables.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_service.h"
#include "framework/screen/video_calls.h"
#include "machine/core/signals.h"

namespace framework::screen {

namespace {

constexpr std::uint16_t kCtrlC = 0x2E03;
constexpr std::uint16_t kRight = 0x4D00;
constexpr std::uint16_t kLeft = 0x4B00;
constexpr std::uint8_t kEnter = 0x0D;
constexpr std::uint8_t kTab = 0x09;
constexpr std::uint8_t kBackspace = 0x08;
constexpr std::uint8_t kMask = '*';

constexpr std::uint8_t kCmosIndex = 0x70;
constexpr std::uint8_t kCmosShutdownNmiOn = 0x0F; // register 0Fh with the non-maskable interrupt enabled

// COM1 as the scanners and terminals that type answers are set: 2400 bit/s, even parity, one stop bit, 7 bits.
constexpr std::uint8_t kSerialSetup = 0xBA;
constexpr std::uint8_t kDataReady = 0x01;
constexpr std::uint8_t kSerialTimeout = 0x80;
constexpr std::uint8_t kSerialScanCode = 0x80;

bool key_waiting(ModelProgram& p)
{
    machine::Registers r;
    r.ah = 0x01;
    p.interrupt(0x16, r);
    return !r.zf();
}

std::uint16_t read_key(ModelProgram& p)
{
    machine::Registers r;
    r.ah = 0x00;
    p.interrupt(0x16, r);
    return r.ax;
}

void discard_keys(ModelProgram& p)
{
    while (key_waiting(p)) read_key(p);
}

[[noreturn]] void abort_input(ModelProgram& p)
{
    p.machine().out8(kCmosIndex, kCmosShutdownNmiOn);
    machine::Registers r = p.regs();
    r.ah = 0x04;
    p.interrupt(control::kVector, r);
    throw machine::MachineFault("INT 50H AH=04h came back to the line input");
}

machine::Registers serial_call(ModelProgram& p, std::uint8_t ah, std::uint8_t al = 0)
{
    machine::Registers r;
    r.ah = ah;
    r.al = al;
    r.dx = 0;
    p.interrupt(0x14, r);
    return r;
}

// False on a board whose BIOS has no serial services (they answer with the carry set): nothing to poll then.
bool open_serial(ModelProgram& p) { return !serial_call(p, 0x00, kSerialSetup).cf(); }

// Every character the port holds goes into the keyboard buffer, where the input reads it like a typed key.
// False when the port held none.
bool feed_serial(ModelProgram& p)
{
    bool fed = false;
    for (;;) {
        const machine::Registers status = serial_call(p, 0x03);
        if (status.cf() || !(status.ah & kDataReady)) return fed;
        const machine::Registers in = serial_call(p, 0x02);
        if (in.ah & kSerialTimeout) return fed;
        machine::Registers put;
        put.ah = 0x05;
        put.ch = kSerialScanCode;
        put.cl = in.al;
        p.interrupt(0x16, put);
        if (put.al != 0) return true; // the buffer is full: the rest waits in the port
        fed = true;
    }
}

// With the serial port polled between the looks at the keyboard, the keyboard service cannot tell that the
// program only waits: when neither has anything, the keyboard is looked at twice with nothing in between, the
// wait the service knows (the host gets its turn, unless a key is on its way from the keyboard).
void wait_for_input(ModelProgram& p)
{
    if (!key_waiting(p)) key_waiting(p);
}

void wait_for_key(ModelProgram& p, bool serial)
{
    // The service runs as an interrupt handler, with IF cleared: the keyboard interrupt that brings the key
    // must come in while the input looks for it.
    p.machine().cpu().sti();
    while (!key_waiting(p)) {
        if (breaks::break_requested(p)) {
            breaks::clear_break_flags(p);
            abort_input(p);
        }
        if (serial && !feed_serial(p)) wait_for_input(p);
    }
}

void step_cursor(ModelProgram& p, int by)
{
    const video::Cursor c = video::cursor(p);
    video::set_cursor(p, c.row, static_cast<std::uint8_t>(c.column + by));
}

} // namespace

void scr_input_line(ModelProgram& p, std::uint16_t ds, std::uint16_t max, bool second_form)
{
    machine::RecordView v = service_vars(p, ds);
    const bool typeahead_form = p.variants().line_input == LineInput::Typeahead;
    // The buffer holds 80 characters; a longer field would run over the length word behind it.
    const std::uint16_t limit = std::min(max, vars::kInputMax);
    const std::uint8_t left = video::cursor(p).column;
    v.set_byte(vars::kInputLeft, left);
    if (!typeahead_form) v.set_byte(vars::kMaskedEcho, second_form ? 1 : 0);
    const bool serial = p.variants().serial_input && open_serial(p);
    if (!(typeahead_form && second_form)) discard_keys(p);

    std::uint16_t position = 0;
    std::uint16_t typed = 0; // the furthest position typed in this input
    for (;;) {
        wait_for_key(p, serial);
        const std::uint16_t key = read_key(p);
        const auto character = static_cast<std::uint8_t>(key);
        if (key == kCtrlC) abort_input(p); // the flags stay as they are
        if (character == kEnter) {
            v.set_word(vars::kInputLength, position);
            return;
        }
        if (character == kTab || key == kRight) {
            // Only over what was typed: the length handed back never covers text this input did not type.
            if (position < typed) {
                step_cursor(p, 1);
                ++position;
            }
        } else if (character == kBackspace || key == kLeft) {
            if (position > 0 && video::cursor(p).column > v.byte(vars::kInputLeft)) {
                step_cursor(p, -1);
                --position;
            }
        } else if (position < limit) {
            v.set_byte(static_cast<std::uint16_t>(vars::kInputBuffer + position), character);
            video::teletype(p, !typeahead_form && v.byte(vars::kMaskedEcho) ? kMask : character);
            ++position;
            typed = std::max(typed, position);
        }
    }
}

} // namespace framework::screen
