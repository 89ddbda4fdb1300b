// The older programs' special attribute test: in the PCB test a check of ten keys, then the page of a drive
// selection switch, the font-change page, the lamp page with the memory kept busy, the special attributes of
// the display controller (register 12h of the CRT controller) line by line, and on some programs a screen for
// measuring the display's waveform.
//
// The switch page and the lamp page ran a loop until Enter: the switch read and shown, or the memory filled and
// compared, again and again, with a look for a key between. Nothing changes either while the operator looks, so
// each is done once per key here and the wait for the key is a plain wait; a key other than Enter does it again.
// The lamp page's memory is the work segment: the 64 KB at 3000:0000h it used belong to whatever lies there.
#include <string>

#include "framework/image/sys_parameter.h"
#include "framework/screen/screen_calls.h"
#include "groups/display/display_screens.h"
#include "groups/display/display_subtests.h"

namespace groups::display {

namespace {

constexpr std::uint16_t kEnterKey = 0x1C0D;
constexpr std::uint32_t kMemoryWords = 32768;
constexpr std::uint16_t kMemoryPattern = 0xAA55;
constexpr std::uint16_t kCrtcIndex = 0x3D4;
constexpr std::uint8_t kAttributeRegister = 0x12;

std::string hex4(std::uint16_t v)
{
    static const char digits[] = "0123456789ABCDEF";
    return {digits[v >> 12 & 15], digits[v >> 8 & 15], digits[v >> 4 & 15], digits[v & 15]};
}

bool is_enter(std::uint16_t key) { return (key & 0xFF) == 0x0D; }

std::uint8_t machine_id(State& s) { return s.machine().memory().read8(s.machine().memory().real(0xFFFF, 0x000A)); }

// Each key's name and code in turn: the right key beeps and brings the next, a wrong one the first again, Enter
// leaves.
void check_keys(State& s)
{
    set_video_mode(s, 0x03);
    draw(s, text::kKeyTest);
    s.put(var::kKeyIndex, 0);
    while (s.get(var::kKeyIndex) < text::kCheckedKeys.size()) {
        const text::CheckedKey& k = text::kCheckedKeys[s.get(var::kKeyIndex)];
        draw(s, text::kKeyTest.row, text::kKeyNameColumn, k.name);
        draw(s, text::kKeyTest.row, text::kKeyCodeColumn, hex4(k.code));
        const std::uint16_t key = read_key(s);
        if (key == k.code) {
            framework::screen::beep(s.program());
            s.put(var::kKeyIndex, s.get(var::kKeyIndex) + 1u);
        } else if (key == kEnterKey) {
            return;
        } else {
            s.put(var::kKeyIndex, 0);
        }
    }
}

std::string_view switch_state(State& s)
{
    machine::Machine& m = s.machine();
    const SpecialAttributes& sa = s.form.special;
    if (sa.switch_test == SpecialAttributes::Switch::PrinterFdd)
        return text::kPrinterFddStates[m.in8(0x3F7) >> 5 & 3];
    if (machine_id(s) == sa.register_switch_model) return text::kExternalFddStates[m.in8(0x3F7) >> 5 & 3];
    m.out8(0x61, static_cast<std::uint8_t>(m.in8(0x61) & ~0x08));
    return (m.in8(0x62) & 0x04) ? text::kExternalFddStates[2] : text::kExternalFddStates[1];
}

void show_switch(State& s)
{
    const bool printer = s.form.special.switch_test == SpecialAttributes::Switch::PrinterFdd;
    const text::Placed& line = printer ? text::kPrinterFddSwitch : text::kExternalFddSwitch;
    set_video_mode(s, 0x03);
    draw(s, printer ? text::kPrinterFddTitle : text::kExternalFddTitle);
    for (;;) {
        std::string t(line.text);
        t.replace(text::kSwitchState, 4, switch_state(s));
        draw(s, line.row, line.column, t);
        if (is_enter(read_key(s))) return;
    }
}

void show_font_page(State& s)
{
    set_video_mode(s, 0x03);
    draw(s, text::kFontTitle);
    draw(s, text::kFontPrompt);
    wait_display_ack(s);
}

bool at_class(State& s) { return s.machine().memory().read8(s.machine().memory().real(0xF000, 0xFFFE)) == 0xFC; }

bool has_lamp_page(State& s)
{
    const std::vector<std::uint8_t>& models = s.form.special.lamp_models;
    if (models.empty()) return true;
    const std::uint8_t id = machine_id(s);
    for (const std::uint8_t m : models)
        if (m == id) return true;
    return false;
}

const LedPage& lamp_page(State& s)
{
    const std::uint8_t id = machine_id(s);
    for (const SpecialAttributes::ModelLamps& m : s.form.special.model_lamps)
        if (m.machine_id == id) return m.page;
    return s.form.special.lamps;
}

// The lamp page, and the work segment filled with AA55h and compared once for each key until Enter.
void show_lamp_page(State& s)
{
    set_video_mode(s, 0x03);
    draw_lamp_page(s, lamp_page(s));
    draw(s, text::kPressEnterCapitals);
    const std::uint16_t work = s.module.sys().word(framework::sys::kBufferSegment);
    const Fill fill = Fill::repeated(kMemoryPattern, true, kMemoryWords * 2);
    for (;;) {
        if (s.form.special.memory_loop) {
            write_fill(s.machine(), work, fill);
            if (compare_fill(s.machine(), work, fill, 0, true)) draw(s, text::kMemoryTestError);
        }
        if (is_enter(read_key(s))) return;
    }
}

void draw_with_attribute(State& s, std::uint8_t row, std::uint8_t column, std::string_view t, std::uint8_t attribute)
{
    for (std::uint8_t i = 0; i < t.size(); ++i)
        bios_write(s, 0, row, static_cast<std::uint8_t>(column + i), static_cast<std::uint8_t>(t[i]), attribute, 1,
                   true);
}

// For each value the controller's attribute bits are set and the look each line should then have is shown behind
// it: line 1 by bits 1-0 for the values 0 to 3 (and back to "Double" from 4 on), line 2 by bits 3-2 from 4 on.
void attribute_test(State& s)
{
    machine::Machine& m = s.machine();
    set_video_mode(s, 0x03);
    draw(s, text::kAttributeTitle);
    for (const text::AttributeLine& l : text::kAttributeLines)
        draw_with_attribute(s, l.line.row, l.line.column, l.line.text, l.attribute);
    const text::AttributeLine& first = text::kAttributeLines[0];
    const text::AttributeLine& second = text::kAttributeLines[1];
    for (const std::uint8_t value : {0, 1, 2, 3, 4, 8, 12, 16}) {
        m.out8(kCrtcIndex, kAttributeRegister);
        const std::uint8_t was = m.in8(kCrtcIndex + 1);
        m.out8(kCrtcIndex + 1, static_cast<std::uint8_t>((was & 0xF0) | (value & 0x0F)));
        const std::uint8_t line1 = value < 4 ? value & 3 : 0;
        draw_with_attribute(s, first.line.row, static_cast<std::uint8_t>(first.line.column + first.line.text.size()),
                            text::kAttributeLooks[line1], first.attribute);
        if (value >= 4)
            draw_with_attribute(s, second.line.row,
                                static_cast<std::uint8_t>(second.line.column + second.line.text.size()),
                                text::kAttributeLooks[value >> 2 & 3], second.attribute);
        wait_display_ack(s);
    }
}

char bcd_digit(std::uint8_t v) { return static_cast<char>('0' + (v & 0x0F)); }

std::string time_of_day(State& s)
{
    machine::Registers r = s.program().regs();
    r.ah = 0x02;
    s.program().interrupt(0x1A, r);
    std::string t;
    for (const std::uint8_t v : {r.ch, r.cl, r.dh}) {
        if (!t.empty()) t += ':';
        t += bcd_digit(v >> 4);
        t += bcd_digit(v);
    }
    return t;
}

// The maker's mode 74h with every dot of the text memory on, for the waveform on the probe, and the time of day
// redrawn until Enter. Between two redraws the module only looks for a key: two looks that find none in a row
// let the host's time pass before the clock is read again.
void measurement_waveform(State& s)
{
    constexpr std::uint32_t kTextWords = 16384;
    set_video_mode(s, 0x74);
    write_fill(s.machine(), kTextSegment, Fill::repeated(0xFFFF, true, kTextWords * 2));
    draw(s, text::kMeasurementWaveform);
    for (;;) {
        draw(s, 0, text::kTimeOfDayColumn, time_of_day(s));
        if (!key_waiting(s) && !key_waiting(s)) continue;
        if (is_enter(read_key(s))) return;
    }
}

} // namespace

void attribute_pages(State& s)
{
    const SpecialAttributes& sa = s.form.special;
    const bool switch_pages = !sa.switch_pages_off_at || !at_class(s);
    if (switch_pages && pcb_test(s) && sa.pcb_key_check) check_keys(s);
    if (switch_pages && sa.switch_test != SpecialAttributes::Switch::None) show_switch(s);
    if (switch_pages && sa.font_page) show_font_page(s);
    if (has_lamp_page(s)) show_lamp_page(s);
    if (sa.attribute_test) attribute_test(s);
    if (sa.measurement_waveform) measurement_waveform(s);
    set_video_mode(s, 0x03);
    end_subtest(s);
}

} // namespace groups::display
