/*
 * Builds the running-test list in the program's header and starts its run. The working count is
 * reset from the saved one, wrap items may then be appended behind the saved items, and one form
 * also lets the operator swap the floppy item. Control then passes to the list run and does not
 * come back.
 */
#include "factory/lists/running_test_start.h"

#include <string>

#include "factory/factory_form.h"
#include "factory/factory_texts.h"
#include "factory/lists/list_run.h"
#include "framework/media/media_detection.h"
#include "framework/menus/menu.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"

namespace factory {

namespace {

using framework::HeaderSlot;

constexpr std::uint8_t kListSize = 24;
constexpr std::uint8_t kPrinterWrap = 0x63;
constexpr std::uint8_t kSerialWrap = 0x71;
constexpr std::uint8_t kFloppyRead = 0x51;
constexpr std::uint8_t kFloppyReadWrite = 0x52;
constexpr std::uint8_t kFloppyGroup = 5;
constexpr std::uint8_t kQuestionRow = 20;
constexpr std::uint16_t kQuestionArea = 395;

machine::RecordView counts(framework::ModelProgram& p) { return p.header(HeaderSlot::ItemCnt); }
machine::RecordView list(framework::ModelProgram& p) { return p.header(HeaderSlot::ItemLst); }

// The question until one of y, Y, n, N is typed alone: true for yes.
bool ask_yes_no(framework::ModelProgram& p, FactoryText question)
{
    for (;;) {
        framework::screen::show(p, factory_text(p, question));
        const std::string typed = framework::screen::input_line(p, 1);
        if (typed == "y" || typed == "Y") return true;
        if (typed == "n" || typed == "N") return false;
    }
}

// `item` after the list's last one, dropped again when the operator answers N. A full list takes no more: the
// item is not asked for.
void append_wrap_item(framework::ModelProgram& p, std::uint8_t item, FactoryText question)
{
    // The views write straight into the header. With a count of 2 the item goes to slot 2 and the
    // count becomes 3; with 24 no slot is left, so neither the list nor the screen changes.
    machine::RecordView c = counts(p);
    const std::uint8_t at = c.byte(0);
    if (at >= kListSize) return;
    list(p).set_byte(at, item);
    c.set_byte(0, static_cast<std::uint8_t>(at + 1));
    // N takes back the count only; the byte stays behind it, where the next appended item
    // overwrites it.
    if (!ask_yes_no(p, question)) c.set_byte(0, at);
}

// The floppy item of the list as the operator chooses it; true when an item was replaced.
bool choose_floppy_item(framework::ModelProgram& p)
{
    const std::uint8_t count = counts(p).byte(0);
    machine::RecordView l = list(p);
    bool floppy_item = false;
    // A zero byte ends the list even before the count does. The test is on the high nibble, so 53h
    // also brings up the question (53h >> 4 = 5), though the loop below replaces only 51h or 52h.
    for (std::uint16_t i = 0; i < count && l.byte(i) != 0; ++i) floppy_item |= (l.byte(i) >> 4) == kFloppyGroup;
    if (!floppy_item) return false;
    std::string typed;
    while (typed.size() != 1) {
        framework::screen::show(p, factory_text(p, FactoryText::FddQuestion));
        typed = framework::screen::input_line(p, 1);
    }
    // Any single character other than R or r means read/write.
    const std::uint8_t chosen = typed == "R" || typed == "r" ? kFloppyRead : kFloppyReadWrite;
    // Only the first match changes: 51h, 51h answered with W becomes 52h, 51h. The result is true
    // even if the item already had the chosen value.
    for (std::uint16_t i = 0; i < count && l.byte(i) != 0; ++i) {
        if (l.byte(i) == kFloppyRead || l.byte(i) == kFloppyReadWrite) {
            l.set_byte(i, chosen);
            return true;
        }
    }
    return false;
}

} // namespace

void start_running_test(framework::ModelProgram& p, const FactoryForm& form)
{
    framework::menus::show_cursor(p);
    machine::RecordView c = counts(p);
    // Byte 1 holds the saved count; copying it drops wrap items left over from an earlier run.
    c.set_byte(0, c.byte(1));
    append_wrap_item(p, kPrinterWrap, FactoryText::PrinterQuestion);
    append_wrap_item(p, kSerialWrap, FactoryText::SerialQuestion);
    // The other forms stop at the first operand: no floppy question, and the warning is shown
    // every time.
    const bool warn = form.running_test != RunningTestForm::WrapQuestionsFddChoice || choose_floppy_item(p);
    framework::screen::clear_area(p, kQuestionRow, 0, kQuestionArea);
    if (warn) {
        framework::screen::show(p, factory_text(p, FactoryText::MountNotice));
        framework::screen::input_line(p, 0);
        framework::screen::clear_area(p, kQuestionRow, 0, kQuestionArea);
    }
    framework::menus::hide_cursor(p);
    // Detection follows the notice, so that it meets the disks the operator has just mounted.
    framework::media::detect_floppy_media(p);
    start_list_run_keeping_cursors(p);
}

} // namespace factory
