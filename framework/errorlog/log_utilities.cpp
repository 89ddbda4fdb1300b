// LOG UTILITIES: the operator pages through the log and clears, prints, reads or writes it by number keys.
#include "framework/errorlog/error_log.h"
#include "framework/errorlog/log_calls.h"
#include "framework/errorlog/log_header.h"
#include "framework/errorlog/log_page.h"
#include "framework/errorlog/log_texts.h"
#include "framework/errorlog/printing.h"
#include "framework/image/variables.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"

namespace framework::errorlog {

namespace {

// Next stops short of a page that would start this close to the end of the record area: pages start at
// slots 0, 19 and 38.
constexpr std::uint16_t kLastPageMargin = 107;

enum class After { Draw, Wait, Leave };

std::uint16_t page_start(ModelProgram& p) { return p.vars().word(vars::kLogPageStart); }
void set_page_start(ModelProgram& p, std::uint16_t start) { p.vars().set_word(vars::kLogPageStart, start); }

void draw(ModelProgram& p)
{
    show_log_page(p, page_start(p));
    screen::show(p, log_text(p, LogText::KeyLine));
    screen::beep(p);
}

After leave(ModelProgram& p)
{
    // An interrupted line run is not resumed once the operator has looked at its log.
    if (p.run_mode() == '2') {
        working_header(p).set_byte(kLineTestFunction, 0);
        write_floppy_log(p);
    }
    return After::Leave;
}

template <typename Action>
After from_first_page(ModelProgram& p, Action action)
{
    action(p);
    set_page_start(p, first_slot(p));
    return After::Draw;
}

After on_key(ModelProgram& p, std::uint8_t key)
{
    const std::uint16_t start = page_start(p);
    switch (key) {
    case 'C':
        p.header(HeaderSlot::Type).set_byte(0, '0');
        return leave(p);
    case '1': {
        const auto next = static_cast<std::uint16_t>(start + kPageCharacters);
        if (next < record_area_end(p) - kLastPageMargin) set_page_start(p, next);
        return After::Draw;
    }
    case '2':
        if (start <= first_slot(p)) return After::Wait;
        set_page_start(p, static_cast<std::uint16_t>(start - kPageCharacters));
        return After::Draw;
    case '3': return leave(p);
    case '4': return from_first_page(p, clear_log);
    case '5': return from_first_page(p, print_log);
    case '6': return from_first_page(p, read_floppy_log);
    case '7': return from_first_page(p, write_floppy_log);
    default: return After::Wait;
    }
}

} // namespace

void run_log_utilities(ModelProgram& p)
{
    if (p.run_mode() == '2') read_floppy_log(p);
    set_page_start(p, first_slot(p));
    for (;;) {
        draw(p);
        After after = After::Wait;
        while (after == After::Wait) after = on_key(p, read_key(p));
        if (after == After::Leave) return;
    }
}

} // namespace framework::errorlog
