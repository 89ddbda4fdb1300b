// Sub-test 10, LED/DAC pallet: the keyboard's lamps and the CPU-speed lamp (the operator's page, or in the PCB
// test driven by the module), the DAC written and read back, and the processor latch test.
//
// What the lamp part changes (the lamps the PCB test forces on and off, the speed register it switches) goes back
// on every way out, a break in a key wait included: the lamps as the BIOS keeps them (40:97h) and the register as
// it was found.
#include <string>

#include "framework/image/sys_parameter.h"
#include "framework/image/variables.h"
#include "framework/screen/screen_calls.h"
#include "groups/display/display_screens.h"
#include "groups/display/display_subtests.h"
#include "machine/bios/data_area.h"

namespace groups::display {

namespace {

constexpr std::uint8_t kSetLamps = 0xED, kIndicatorsDriven = 0xEB, kIndicatorsNormal = 0xEC;
constexpr std::uint8_t kWriteStateByte = 0xBD;
constexpr std::uint8_t kStateLampsForced = 0x04;
constexpr std::uint8_t kAllLamps = 0x07;
constexpr std::uint8_t kSpeedBit = 0x02;
constexpr std::uint16_t kShortTicks = 16;
constexpr std::uint16_t kLatchRepeats = 256, kEndless = 0xFFFF;
constexpr std::uint8_t kLatchSegmentHigh = 0xA0;
constexpr std::uint8_t kLatchPatterns[] = {0xFF, 0xAA, 0x55, 0x00};

void set_lamps(machine::Machine& m, std::uint8_t lamps)
{
    keyboard_command(m, kSetLamps);
    keyboard_command(m, lamps);
}

void put_back_lamps(framework::ModelProgram& p, std::uint32_t variables)
{
    machine::RecordView v(p.machine().memory(), variables);
    const std::uint8_t changed = v.byte(var::kChanged);
    if (changed & kChangedLamps) {
        machine::Machine& m = p.machine();
        const bool was = m.cpu().interrupts_enabled();
        m.cpu().cli();
        kbc_command(m, kWriteStateByte);
        kbc_data(m, v.byte(var::kKbcStateByte));
        keyboard_command(m, kIndicatorsNormal);
        const std::uint8_t kept = m.memory().read8(m.memory().real(machine::bda::kSegment, machine::bda::kKeyboardLeds));
        set_lamps(m, kept & kAllLamps);
        m.cpu().set_interrupts(was);
    }
    v.set_byte(var::kChanged, static_cast<std::uint8_t>(changed & ~kChangedLamps));
}

void put_back_speed_register(framework::ModelProgram& p, std::uint32_t variables, std::uint8_t index)
{
    machine::RecordView v(p.machine().memory(), variables);
    const std::uint8_t changed = v.byte(var::kChanged);
    if (!(changed & kChangedSpeedRegister)) return;
    v.set_byte(var::kChanged, static_cast<std::uint8_t>(changed & ~kChangedSpeedRegister));
    write_system_register(p.machine(), index, v.byte(var::kSavedSpeedRegister));
}

void wait_enter(State& s)
{
    s.machine().cpu().sti();
    framework::screen::input_line(s.program(), 0);
}

// The PCB test's own lamp check: all three lamps on, then off, then the speed lamp low and high.
void drive_lamps(State& s)
{
    machine::Machine& m = s.machine();
    framework::ModelProgram& p = s.program();
    const std::uint32_t variables = s.v.base();
    const std::uint8_t speed = s.form.leds.speed_register;

    m.cpu().cli();
    s.put(var::kKbcStateByte, read_kbc_state_byte(m));
    s.put(var::kChanged, s.get(var::kChanged) | kChangedLamps);
    s.module.keep([&p, variables] { put_back_lamps(p, variables); });
    draw(s, text::kLedOn);
    m.cpu().cli();
    kbc_command(m, kWriteStateByte);
    kbc_data(m, static_cast<std::uint8_t>(s.get(var::kKbcStateByte) | kStateLampsForced));
    set_lamps(m, 0x00);
    keyboard_command(m, kIndicatorsDriven);
    set_lamps(m, kAllLamps);
    wait_enter(s);

    draw(s, text::kLedOff);
    m.cpu().cli();
    kbc_command(m, kWriteStateByte);
    kbc_data(m, s.get(var::kKbcStateByte));
    keyboard_command(m, kIndicatorsNormal);
    set_lamps(m, 0x00);
    wait_enter(s);

    draw(s, text::kSpeedLow);
    const std::uint8_t was = read_system_register(m, speed);
    s.put(var::kSavedSpeedRegister, was);
    s.put(var::kChanged, s.get(var::kChanged) | kChangedSpeedRegister);
    s.module.keep([&p, variables, speed] { put_back_speed_register(p, variables, speed); });
    write_system_register(m, speed, static_cast<std::uint8_t>(was & ~kSpeedBit));
    m.cpu().sti();
    read_key(s);
    draw(s, text::kSpeedHigh);
    write_system_register(m, speed, static_cast<std::uint8_t>(read_system_register(m, speed) | kSpeedBit));
    read_key(s);

    put_back_speed_register(p, variables, speed);
    put_back_lamps(p, variables);
}

void check_dac(State& s)
{
    for (const std::uint8_t value : {std::uint8_t{0x2A}, std::uint8_t{0x15}}) {
        s.put(var::kDacValue, value);
        write_whole_dac(s.machine(), value);
        if (const auto differs = compare_whole_dac(s.machine(), value)) {
            s.module.set_continue(kSubtestEnd);
            s.module.set_retry(kSubtestEnd);
            report_compare_error(s, {.unit = 0,
                                     .address_high = 0,
                                     .address_word = differs->entry,
                                     .write_data = value,
                                     .read_data = differs->read});
        }
    }
}

// The count of latch cycles: 256 in the PCB test; otherwise asked on a run's first pass, and on the later passes
// kept or 256 by the form.
void choose_latch_count(State& s)
{
    if (pcb_test(s)) {
        s.put_word(var::kLatchCount, kLatchRepeats);
        return;
    }
    if (s.module.pass() != 0) {
        if (s.form.latch_passes == LatchPasses::Repeat256) s.put_word(var::kLatchCount, kLatchRepeats);
        return;
    }
    s.put_word(var::kLatchErrorCount, 0);
    for (;;) {
        const std::string answer = ask(s, text::kLatchQuestion);
        if (answer.empty() || answer == "1") {
            s.put_word(var::kLatchCount, kLatchRepeats);
            return;
        }
        if (answer == "2") {
            s.put_word(var::kLatchCount, kEndless);
            return;
        }
    }
}

// A run that would start the endless cycles again after this item: a break that ended only the sub-test would
// bring them back.
bool endless_again(State& s)
{
    if (s.form.latch_passes == LatchPasses::Repeat256) return false;
    return running_test(s) || s.module.sys().byte(framework::sys::kTestLoop) == '1';
}

[[noreturn]] void end_in_text_mode(State& s)
{
    set_video_mode(s, 0x03);
    end_subtest(s);
}

void show_latch_errors(State& s)
{
    std::string t(text::kLatchErrors.text);
    t.replace(text::kLatchErrorDigits, 5, five_digits(s, s.word(var::kLatchErrorCount)));
    draw(s, text::kLatchErrors.row, text::kLatchErrors.column, t);
}

void latch_cycle(State& s)
{
    const bool endless = s.word(var::kLatchCount) == kEndless;
    for (int plane = 0; plane < 4; ++plane) {
        for (const std::uint8_t pattern : kLatchPatterns) {
            const std::uint8_t read = latch_round(s.machine(), plane, pattern, s.form.quiet_register_pairs);
            if (read == pattern) continue;
            if (!endless) {
                s.module.set_continue(kSubtestEnd);
                s.module.set_retry(kSubtestEnd);
                report_compare_error(s, {.unit = 0,
                                         .address_high = kLatchSegmentHigh,
                                         .address_word = static_cast<std::uint16_t>(plane),
                                         .write_data = pattern,
                                         .read_data = read});
            }
            s.put_word(var::kLatchErrorCount, s.word(var::kLatchErrorCount) + 1u);
            show_latch_errors(s);
        }
    }
}

[[noreturn]] void latch_test(State& s)
{
    set_video_mode(s, 0x12);
    draw(s, text::kLatchCheck);
    choose_latch_count(s);
    machine::RecordView flags = s.program().vars();
    for (;;) {
        latch_cycle(s);
        // The break check between cycles lets a pending key in: with the register pairs written quietly no port
        // access of the cycle has interrupts on.
        s.machine().poll();
        if (flags.byte(framework::vars::kCtrlBreakFlag) != 0) {
            // Left set in a run that would start again, so the framework's next poll ends the run.
            if (!endless_again(s)) flags.set_byte(framework::vars::kCtrlBreakFlag, 0);
            end_in_text_mode(s);
        }
        if (s.word(var::kLatchCount) == kEndless) continue;
        s.put_word(var::kLatchCount, s.word(var::kLatchCount) - 1u);
        if (s.word(var::kLatchCount) != 0) continue;
        s.put_word(var::kLatchCount, kLatchRepeats);
        if (s.form.latch_passes == LatchPasses::Repeat256) show_latch_errors(s);
        else draw(s, text::kLatchOk);
        wait_ticks(s, kShortTicks);
        end_in_text_mode(s);
    }
}

// The pen model's two screens of mode 12h: every third dot row white (80 bytes FFh, then 160 skipped), from row
// 0, then on a cleared screen from row 1.
void show_dot_row_screens(State& s)
{
    static constexpr std::uint8_t kWhite[] = {0xFF};
    constexpr std::uint32_t kRowBytes = 80, kRows = 480;
    machine::Memory& mem = s.machine().memory();
    for (std::uint32_t first = 0; first < 2; ++first) {
        set_video_mode(s, 0x12);
        for (std::uint32_t row = first; row < kRows; row += 3)
            mem.fill_pattern(mem.real(kGraphicsSegment, static_cast<std::uint16_t>(row * kRowBytes)), kRowBytes, kWhite);
        s.put(var::kPressRow, text::kPressRowOf30);
        wait_display_ack(s);
        s.put(var::kPressRow, text::kPressRow);
    }
}

} // namespace

void run_lock_led_test(State& s)
{
    set_video_mode(s, 0x03);
    if (pcb_test(s) && s.form.leds.pcb_drives_lamps) {
        drive_lamps(s);
        return;
    }
    draw_lamp_page(s, s.form.leds);
    draw(s, s.get(var::kPressRow), text::kPressEnter.column, text::kPressEnter.text);
    framework::screen::input_line(s.program(), 0);
}

void draw_lamp_page(State& s, const LedPage& page)
{
    draw(s, 0, 0, page.title);
    std::vector<std::string> prompts = page.prompts;
    if (line_test(s) && !page.line_test_prompt.empty()) prompts.push_back(page.line_test_prompt);
    for (std::size_t i = 0; i < prompts.size(); ++i)
        draw(s, static_cast<std::uint8_t>(text::kLedPromptRow + 2 * i), text::kLedPromptColumn, prompts[i]);
}

void led_dac_palette(State& s)
{
    switch (s.form.lamp_check) {
    case LampCheck::Page: run_lock_led_test(s); break;
    case LampCheck::None: break;
    case LampCheck::LineScreens: show_dot_row_screens(s); break;
    }
    check_dac(s);
    set_video_mode(s, 0x03);
    draw(s, text::kDacCheck);
    draw(s, text::kDacOk);
    wait_ticks(s, kShortTicks);
    latch_test(s);
}

} // namespace groups::display
