/*
 * Gives the sub-tests their common screen, key and reporting routines, mostly by BIOS calls on INT
 * 10H and INT 16H and by the framework's screen service. Drawing first asks the BIOS which mode is
 * set, then builds one record in the module's variables and hands over its offset. Sub-tests
 * finish through end_subtest, which uses the stored sequence index to choose between the next
 * sub-test and the normal end. Differences found in a comparison leave through the report
 * functions, which do not return.
 */
#include "groups/display/display_screens.h"

#include "framework/image/sys_parameter.h"
#include "framework/screen/screen_calls.h"
#include "groups/display/display_subtests.h"

namespace groups::display {

namespace {

namespace sys = framework::sys;

constexpr std::uint8_t kRunningTestItem = 6;
constexpr std::uint16_t kViewingTicks = 64;
constexpr std::uint16_t kHiddenCursor = 0x2000;
constexpr std::uint8_t kPlainAttribute = 0x07;
constexpr std::uint8_t kKeepMemory = 0x80;

// Takes the registers by value, so the BIOS's results are found only in the returned copy; callers
// that just set something ignore it.
machine::Registers video(State& s, machine::Registers r)
{
    s.program().interrupt(0x10, r);
    return r;
}

// Only the low nibble counts, so 10h gives '0' and no value reads past the digits.
char hex_digit(unsigned v) { return "0123456789ABCDEF"[v & 0x0F]; }

std::uint8_t low(std::uint16_t w) { return static_cast<std::uint8_t>(w); }
std::uint8_t high(std::uint16_t w) { return static_cast<std::uint8_t>(w >> 8); }

} // namespace

bool running_test(State& s) { return s.module.sys().byte(sys::kTaskItem) == kRunningTestItem; }
bool line_test(State& s) { return s.module.run_mode() == '2'; }
bool pcb_test(State& s) { return s.module.run_mode() == '3'; }

void set_mode_only(State& s, std::uint8_t mode)
{
    machine::Registers r = s.program().regs();
    r.ah = 0x00;
    r.al = mode;
    video(s, r);
}

void set_video_mode(State& s, std::uint8_t mode, bool keep)
{
    // With keep, mode 12h is requested as 92h. The cursor call has to follow, because a BIOS mode
    // set gives the cursor its default shape again.
    set_mode_only(s, keep ? static_cast<std::uint8_t>(mode | kKeepMemory) : mode);
    machine::Registers r = s.program().regs();
    r.ah = 0x01;
    r.cx = kHiddenCursor;
    video(s, r);
}

bool graphics_shown(State& s)
{
    machine::Registers r = s.program().regs();
    r.ah = 0x0F;
    // Bit 7 can come back set after a mode set that kept the memory, so it is masked off: 92h
    // reads as 12h. Modes 00h to 03h and 07h then count as text, and any other number as graphics.
    const std::uint8_t mode = video(s, r).al & 0x7F;
    return mode >= 0x04 && mode != 0x07;
}

void draw(State& s, std::uint8_t row, std::uint8_t column, std::string_view text)
{
    // Longer texts are cut to kTextMax, which bounds what is written into the record's variables.
    const std::string_view shown = text.substr(0, var::kTextMax);
    const auto length = static_cast<std::uint8_t>(shown.size());
    s.put(var::kText, row);
    s.put(var::kText + 1, column);
    s.put(var::kText + 2, length);
    s.v.set_text(var::kText + 3, shown);
    // A record is row, column, length and characters, and the next one starts right behind it.
    // With a 3-character text the characters fill offsets 3 to 5, so the next record's length is
    // at 3 + 3 + 2 = 8, and zero there ends the list.
    s.put(var::kText + 3 + length + 2, 0); // the end record's length
    framework::ModelProgram& p = s.program();
    const std::uint16_t record = s.image_offset(var::kText);
    if (!graphics_shown(s)) {
        framework::screen::show(p, record);
        return;
    }
    framework::screen::show_record_attr(p, record, kPlainAttribute);
    // In graphics modes the cursor is put just behind the text by hand: column 10 with 3
    // characters leaves it at column 13.
    machine::Registers r = p.regs();
    r.ah = 0x02;
    r.bh = 0;
    r.dh = row;
    r.dl = static_cast<std::uint8_t>(column + length);
    video(s, r);
}

void draw(State& s, const text::Placed& placed) { draw(s, placed.row, placed.column, placed.text); }

void wait_ticks(State& s, std::uint16_t ticks) { framework::screen::wait_ticks(s.program(), ticks); }

std::uint8_t mode_shown(State& s)
{
    machine::Registers r = s.program().regs();
    r.ah = 0x0F;
    return video(s, r).al & 0x7F;
}

void wait_display_ack(State& s)
{
    // Unattended runs return before a key line is drawn. The 64 ticks last about 3.5 seconds; a
    // PCB test is not included here and waits for Enter.
    if (running_test(s) || line_test(s)) {
        wait_ticks(s, kViewingTicks);
        return;
    }
    if (s.form.viewing_wait == ViewingWait::TapLabels) {
        const std::uint8_t mode = mode_shown(s);
        const bool forty = mode == 0x00 || mode == 0x01 || mode == 0x04 || mode == 0x05;
        const std::uint8_t column = forty ? text::kTapColumn40 : text::kTapColumn;
        draw(s, text::kTapEnter);
        draw(s, 0, column, text::kTapBreakLabel);
        draw(s, text::kTapEnter.row, column, text::kTapEnterLabel);
    } else {
        // The row comes from a variable that init fills, so it can differ from screen to screen,
        // while column and text are fixed.
        draw(s, s.get(var::kPressRow), text::kPressEnter.column, text::kPressEnter.text);
    }
    framework::screen::input_line(s.program(), 0);
}

void run_subtest(State& s, std::uint8_t number)
{
    const auto& steps = s.module.definition().subtests;
    // Numbers count from 1. Zero, a number past the table or an empty step falls through to the
    // normal end, as does a step that returns.
    if (number >= 1 && number <= steps.size() && steps[number - 1u]) steps[number - 1u](s.module);
    s.module.normal_end();
}

void sequence(State& s)
{
    // The access to entry 0 below relies on normal_end not returning when the sequence is empty.
    if (s.form.sequence.empty()) s.module.normal_end();
    // The index names the entry to run next, and zero means no sequence is running. It is stored
    // before the call because control does not come back here.
    s.put(var::kSequenceIndex, 1);
    run_subtest(s, s.form.sequence[0]);
}

void end_subtest(State& s)
{
    const std::uint8_t next = s.get(var::kSequenceIndex);
    if (next == 0) s.module.normal_end();
    // With two entries, sequence runs entry 0 with the index at 1, the first end runs entry 1 with
    // it at 2, and the second end finds 2 >= 2 and stops. Clearing the index keeps a sub-test
    // chosen alone afterwards from being taken for part of a sequence.
    if (next >= s.form.sequence.size()) {
        s.put(var::kSequenceIndex, 0);
        s.module.normal_end();
    }
    s.put(var::kSequenceIndex, next + 1u);
    run_subtest(s, s.form.sequence[next]);
}

std::uint16_t read_key(State& s)
{
    machine::Registers r = s.program().regs();
    r.ah = 0x00;
    s.program().interrupt(0x16, r);
    // AL holds the character and AH the scan code; the call blocks until a key arrives and removes
    // it from the buffer.
    return r.ax;
}

bool key_waiting(State& s)
{
    machine::Registers r = s.program().regs();
    r.ah = 0x01;
    s.program().interrupt(0x16, r);
    // The BIOS sets the zero flag when the buffer is empty. A waiting key stays in the buffer
    // until read_key takes it.
    return !r.zf();
}

std::string ask(State& s, const text::Placed& question)
{
    // A question asked again shows its field blank, not the answer it refused.
    draw(s, question);
    draw(s, question.row, static_cast<std::uint8_t>(question.column + question.text.size()), " ");
    return framework::screen::input_line(s.program(), 1);
}

std::string five_digits(State& s, std::uint16_t value)
{
    // The digits are converted into the module's variables and read back from there; five places
    // are enough for the largest value, 65535.
    framework::screen::number_to_decimal(s.program(), value, s.image_offset(var::kDigits));
    return s.v.text(var::kDigits, 5);
}

void bios_write(State& s, std::uint8_t page, std::uint8_t row, std::uint8_t column, std::uint8_t code,
                std::uint8_t attribute, std::uint16_t count, bool with_attribute)
{
    // Both write functions start at the page's cursor, so it is placed first; they do not move it,
    // however many cells are written.
    machine::Registers r = s.program().regs();
    r.ah = 0x02;
    r.bh = page;
    r.dh = row;
    r.dl = column;
    video(s, r);
    r = s.program().regs();
    r.ah = with_attribute ? 0x09 : 0x0A;
    r.al = code;
    r.bh = page;
    r.bl = attribute;
    r.cx = count;
    video(s, r);
}

void show_step_record(State& s)
{
    const std::uint8_t step = s.get(var::kStep);
    const std::uint8_t plane = s.get(var::kPlane);
    if (s.form.step_record == StepRecord::Plane) {
        std::string t(text::kStepPlane.text);
        t[text::kStepDigit] = hex_digit(step);
        // This form counts planes from 1, so a stored 0 shows as 1. The other form shows the
        // stored byte as two hex digits: 3Ah gives 3 and A.
        t[text::kPlaneDigit] = hex_digit(plane + 1u);
        draw(s, text::kStepPlane.row, text::kStepPlane.column, t);
        return;
    }
    std::string t(text::kStepPlaneOrBank.text);
    t[text::kStepDigit] = hex_digit(step);
    t[text::kPlaneDigits] = hex_digit(plane >> 4);
    t[text::kPlaneDigits + 1] = hex_digit(plane);
    draw(s, text::kStepPlaneOrBank.row, text::kStepPlaneOrBank.column, t);
}

framework::module::Report vram_error_fields(std::uint16_t segment, const Mismatch& at, bool words,
                                            std::uint16_t offset_bias)
{
    framework::module::Report r{.unit = 0,
                                .address_high = high(segment),
                                .address_word = at.offset,
                                .write_data = low(at.expected),
                                .read_data = low(at.read)};
    // Equal low bytes mean that a word differs in its high byte. Expected 12FFh and read 34FFh at
    // offset 0100h are reported as 12h and 34h at 0101h; a bias of 8000h then makes the address
    // 8101h. Both additions wrap at 16 bits.
    if (words && r.write_data == r.read_data) {
        r.write_data = high(at.expected);
        r.read_data = high(at.read);
        r.address_word = static_cast<std::uint16_t>(at.offset + 1);
    }
    r.address_word = static_cast<std::uint16_t>(r.address_word + offset_bias);
    return r;
}

void report_vram_error(State& s, std::uint16_t segment, const Mismatch& at, bool words, bool step_record,
                       std::uint16_t offset_bias)
{
    const framework::module::Report fields = vram_error_fields(segment, at, words, offset_bias);
    // The report may redraw the test screen, so the Step line has to be drawn after it, and before
    // error, which ends the sub-test.
    s.module.report(fields, kDataCompareError);
    if (step_record) show_step_record(s);
    s.module.error(kDataCompareError, fields);
}

void report_compare_error(State& s, const framework::module::Report& fields)
{
    s.module.report(fields, kDataCompareError);
    s.module.error(kDataCompareError, fields);
}

} // namespace groups::display
