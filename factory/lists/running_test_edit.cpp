/*
 * Lets the operator view and change the run list from a small menu that comes back after each
 * choice until "9" is typed. Both choices work directly on the item count and item list in the
 * program header, so a change holds as soon as its line is entered and there is no step that
 * cancels it. Typed text arrives through input_line, and the calls that convert it to a number or
 * a byte follow directly.
 */
#include "factory/lists/running_test_edit.h"

#include <algorithm>
#include <string>

#include "factory/factory_form.h"
#include "factory/factory_texts.h"
#include "framework/image/variables.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"

namespace factory {

namespace {

using framework::HeaderSlot;

constexpr std::uint8_t kListSize = 24;
constexpr char kHexDigits[] = "0123456789ABCDEF";

machine::RecordView counts(framework::ModelProgram& p) { return p.header(HeaderSlot::ItemCnt); }
// Capped on reading, so a larger count in the header cannot lead the loops past the list's 24
// slots; the stored count stays as it is.
std::uint8_t item_count(framework::ModelProgram& p) { return std::min(counts(p).byte(0), kListSize); }

// The list line of item `index` (from 0), filled and drawn at `row`; the cursor ends behind it.
void show_line(framework::ModelProgram& p, std::uint8_t index, std::uint8_t row)
{
    const std::uint16_t record = factory_text(p, FactoryText::EditLine);
    machine::RecordView line = p.image(record);
    // The record opens with its screen row, and its text starts at byte 3; the field offsets below
    // count from there.
    machine::RecordView text = p.image(static_cast<std::uint16_t>(record + 3));
    const std::uint8_t item = p.header(HeaderSlot::ItemLst).byte(index);
    const unsigned number = index + 1u;
    text.set_byte(kEditNumberAt, static_cast<std::uint8_t>('0' + number / 10 % 10));
    text.set_byte(kEditNumberAt + 1, static_cast<std::uint8_t>('0' + number % 10));
    const machine::RecordView names = p.image(factory_text(p, FactoryText::GroupNames));
    // The item's high digit picks the group and its low digit the subtest. Item 0x3A at index 9
    // shows number 10, the fourth group name, subtest A and code 3A.
    text.set_text(kEditGroupAt, names.text(static_cast<std::uint16_t>(kEditGroupLength * (item >> 4)), kEditGroupLength));
    text.set_byte(kEditSubTestAt, static_cast<std::uint8_t>(kHexDigits[item & 0x0F]));
    text.set_byte(kEditCodeAt, static_cast<std::uint8_t>(kHexDigits[item >> 4]));
    text.set_byte(kEditCodeAt + 1, static_cast<std::uint8_t>(kHexDigits[item & 0x0F]));
    line.set_byte(0, row);
    framework::screen::show(p, record);
}

void wait_for_enter(framework::ModelProgram& p)
{
    framework::screen::show(p, factory_text(p, FactoryText::EditPrompt));
    framework::screen::input_line(p, 0);
}

void display_list(framework::ModelProgram& p)
{
    framework::screen::clear_screen(p);
    const std::uint8_t count = item_count(p);
    for (std::uint8_t i = 0; i < count; ++i) show_line(p, i, i);
    wait_for_enter(p);
}

// The byte the two typed characters spell in hex (INT 51H AH=04h), into the list.
void take_typed_item(framework::ModelProgram& p, std::uint8_t index)
{
    machine::Registers r = p.regs();
    r.ah = 0x04;
    // BX points at the list slot that receives the byte. The typed characters are not passed
    // along, so this call belongs right after the input_line that took them.
    r.bx = static_cast<std::uint16_t>(p.layout().slot(HeaderSlot::ItemLst) + index);
    p.interrupt(0x51, r);
}

void change_list(framework::ModelProgram& p, const FactoryForm& form)
{
    for (;;) {
        framework::screen::clear_screen(p);
        framework::screen::show(p, factory_text(p, FactoryText::EditKey));
        framework::screen::show(p, factory_text(p, FactoryText::EditCountQuestion));
        // Enter alone keeps the present count and goes on to the items.
        if (framework::screen::input_line(p, form.edit_count_digits).empty()) break;
        const std::uint16_t count = framework::screen::decimal_input(p);
        // A count of 25 is asked for again; 0 is accepted and leaves no items to go through.
        if (count > kListSize) continue;
        counts(p).set_byte(0, static_cast<std::uint8_t>(count));
        // Both bytes are needed: a list run copies byte 1 back over byte 0 once it has taken the
        // list, so a count in byte 0 alone would last for one run.
        counts(p).set_byte(1, static_cast<std::uint8_t>(count));
        break;
    }
    const std::uint8_t count = item_count(p);
    for (std::uint8_t i = 0; i < count; ++i) {
        const auto row = static_cast<std::uint8_t>(form.edit_first_change_row + i);
        for (;;) {
            show_line(p, i, row);
            const std::string typed = framework::screen::input_line(p, 2);
            // One character names no byte: the line is asked again.
            if (typed.size() == 1) continue;
            // Two characters replace the item; an empty line leaves it unchanged and moves on.
            if (typed.size() == 2) take_typed_item(p, i);
            break;
        }
    }
    wait_for_enter(p);
}

} // namespace

void edit_running_test_list(framework::ModelProgram& p, const FactoryForm& form)
{
    for (;;) {
        framework::screen::clear_screen(p);
        framework::screen::show(p, factory_text(p, FactoryText::EditMenu));
        const std::string typed = framework::screen::input_line(p, 1);
        // Text other than the three choices falls through and the menu is drawn again.
        if (typed == "9") return;
        if (typed == "1") display_list(p);
        if (typed == "2") change_list(p, form);
    }
}

} // namespace factory
