/*
 * Holds a finished line run at a repeating beep until F1 is pressed, over a white graphics page if
 * the form names one, and then returns to 40-column text for the verdict. When the conditions for
 * the alarm are not met, the screen is left as it is.
 */
#include "factory/result/end_alarm.h"

#include "factory/factory_form.h"
#include "factory/line_state.h"
#include "framework/image/sys_parameter.h"
#include "framework/program/model_program.h"
#include "framework/screen/display_off.h"
#include "framework/screen/screen_calls.h"
#include "framework/screen/video_calls.h"

namespace factory {

namespace {

constexpr std::uint16_t kF1 = 0x3B00;
constexpr std::uint16_t kBeepGap = 16; // ticks
constexpr std::uint8_t kFortyColumns = 0x01;
constexpr std::uint16_t kWhite = 0xFFFF;

struct WhiteScreen {
    std::uint8_t mode;
    std::uint32_t words;
};

// False means the form has no white screen, and `white` is then left unset.
bool white_screen(EndAlarm alarm, WhiteScreen& white)
{
    switch (alarm) {
    case EndAlarm::WhiteScreen: white = {0x12, 0x5000}; return true;
    case EndAlarm::WhiteScreenMode70: white = {0x70, 0x8000}; return true;
    case EndAlarm::WhiteScreenMode6A: white = {0x6A, 0x8000}; return true;
    case EndAlarm::BeepsOnly:
    case EndAlarm::BeepsOnlyAfterTimedRuns: break;
    }
    return false;
}

bool sounds(framework::ModelProgram& p, EndAlarm alarm)
{
    if (p.sys().byte(framework::sys::kRunModeCopy) != '2') return false;
    if (p.header(framework::HeaderSlot::PcSe).byte(0) == 0) return false;
    // The length of the run matters to this one form only; the others sound after any function.
    if (alarm != EndAlarm::BeepsOnlyAfterTimedRuns) return true;
    const std::uint8_t function = stored_function(p);
    return function == kOneHourRun || function == kLongRun;
}

// INT 16h function 01h sets the zero flag when no key waits and leaves a waiting key in the
// buffer, so read_key has to remove it.
bool key_waiting(framework::ModelProgram& p)
{
    machine::Registers r;
    r.ah = 0x01;
    p.interrupt(0x16, r);
    return !r.zf();
}

std::uint16_t read_key(framework::ModelProgram& p)
{
    machine::Registers r;
    r.ah = 0x00;
    p.interrupt(0x16, r);
    return r.ax;
}

// Palette register 0, the background, := colour 1 (INT 10H AX=1000h).
void blue_background(framework::ModelProgram& p)
{
    machine::Registers r;
    r.ax = 0x1000;
    r.bx = 0x0100;
    p.interrupt(0x10, r);
}

} // namespace

void sound_line_end_alarm(framework::ModelProgram& p, const FactoryForm& form)
{
    if (!sounds(p, form.alarm)) return;
    WhiteScreen white{};
    const bool whitened = white_screen(form.alarm, white);
    if (whitened) {
        framework::screen::video::set_mode(p, white.mode);
        framework::screen::fill_graphics_page(p, white.words, kWhite);
    }
    for (;;) {
        framework::screen::beep(p);
        framework::screen::wait_ticks(p, kBeepGap);
        // Asking first keeps the beeps going, since read_key alone would block. One key is taken
        // per beep: with two other keys ahead of it, F1 ends the alarm on the third round.
        if (key_waiting(p) && read_key(p) == kF1) break;
    }
    framework::screen::video::set_mode(p, kFortyColumns);
    // Setting a mode reloads the default palette, so the background colour has to come after it.
    if (whitened) blue_background(p);
}

} // namespace factory
