// Function 10h: a menu on a list of item records. The current item is drawn in the highlight attribute (its
// record's attribute byte replaced for the drawing and put back); arrows, two-digit numbers and Enter choose.
#include <vector>

#include "olderframework/program/old_program.h"
#include "olderframework/screen/bios_calls.h"
#include "olderframework/screen/screen_service.h"
#include "olderframework/screen/screen_state.h"

namespace olderframework::screen {

namespace {

// Collects the offset of each record up to the '$' that stands where the next row byte would be. A
// record is row, column, attribute, text and a zero: with the text "Run" at 100h the zero is at
// offset 6 and the next record at 107h. The limit of 100 keeps item numbers clear of FFh, the
// answer for no choice.
std::vector<std::uint16_t> item_records(OldProgram& p, std::uint16_t segment, std::uint16_t first)
{
    std::vector<std::uint16_t> items;
    std::uint16_t at = first;
    while (items.size() < 100 && p.machine().view(segment, at).byte(0) != '$') {
        items.push_back(at);
        std::uint16_t n = 3;
        while (p.machine().view(segment, at).byte(n) != 0 && n < 0x200) ++n;
        at = static_cast<std::uint16_t>(at + n + 1);
    }
    return items;
}

void draw(OldProgram& p, std::uint16_t segment, std::uint16_t record, bool highlight)
{
    machine::RecordView rec = p.machine().view(segment, record);
    const std::uint8_t own = rec.byte(2);
    if (highlight) rec.set_byte(2, p.vars().byte(vars::kHighlight));
    draw_record(p, segment, record);
    // The record's own attribute goes back at once, so the highlight never stays in the list for a
    // later drawing.
    rec.set_byte(2, own);
}

} // namespace

void menu_select(OldProgram& p, machine::Registers& r)
{
    // Keys typed ahead are dropped, so they cannot choose from a menu not yet seen.
    bios::flush_keys(p);
    const std::vector<std::uint16_t> items = item_records(p, r.es, r.bx);
    std::uint8_t result = 0xFF;
    if (!items.empty()) {
        const int count = static_cast<int>(items.size());
        // Item numbers count from 1, and a start of 0 or past the last item becomes 1.
        int current = (r.al == 0 || r.al > count) ? 1 : r.al;
        draw(p, r.es, items[static_cast<std::size_t>(current - 1)], true);
        const auto move = [&](int to) {
            // The old item is redrawn in its own attribute before current changes, since current
            // is what finds its record.
            draw(p, r.es, items[static_cast<std::size_t>(current - 1)], false);
            current = to;
            draw(p, r.es, items[static_cast<std::size_t>(current - 1)], true);
        };
        const auto row_of = [&](int n) { return p.machine().view(r.es, items[static_cast<std::size_t>(n - 1)]).byte(0); };
        int first_digit = -1;
        for (;;) {
            const std::uint16_t k = next_key(p);
            const auto al = static_cast<std::uint8_t>(k);
            if (k == key::kEsc || k == key::kCtrlC) break;
            if (key::enter(k)) {
                result = static_cast<std::uint8_t>(current);
                break;
            }
            if (key::is(k, key::kDown)) {
                move(current == count ? 1 : current + 1);
            } else if (key::is(k, key::kUp)) {
                move(current == 1 ? count : current - 1);
            } else if (key::is(k, key::kRight) || key::is(k, key::kLeft)) {
                // Left is count - 1 steps forward, which keeps the remainder from going negative.
                // With 5 items and item 2 current, Left tries 1, 5, 4 and 3, and stops at the
                // first in the same row. If there is none, the loop comes back to current and
                // nothing moves.
                const int step = key::is(k, key::kRight) ? 1 : count - 1;
                for (int n = (current - 1 + step) % count + 1; n != current; n = (n - 1 + step) % count + 1) {
                    if (row_of(n) == row_of(current)) {
                        move(n);
                        break;
                    }
                }
            } else if (al >= '0' && al <= '9') {
                // The first digit only waits for the second, so item 7 is typed as 07.
                if (first_digit < 0) {
                    first_digit = al - '0';
                    continue;
                }
                const int number = first_digit * 10 + (al - '0');
                first_digit = -1;
                // 99 leaves the menu without a choice, as Esc does. Other numbers outside the list
                // are ignored, and the next digit starts a new number.
                if (number == 99) break;
                if (number >= 1 && number <= count) {
                    while (current != number) move(current < number ? current + 1 : current - 1);
                    result = static_cast<std::uint8_t>(current);
                    break;
                }
            }
        }
    }
    r.al = result;
    // The flag is copied for a foreign caller before it is cleared. It must be cleared for both
    // kinds of caller, or the next wait for a key would read the same break as another Esc.
    if (foreign(p)) r.ah = p.vars().byte(vars::kBreakFlag);
    p.vars().set_byte(vars::kBreakFlag, 0);
}

} // namespace olderframework::screen
