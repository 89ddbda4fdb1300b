// Function 11h: windows. Opening saves the rectangle row by row into the screen-save segment (a cell's other
// half of a double-byte character with it) and draws a double-line box; closing writes the latest one back.
#include "olderframework/program/old_program.h"
#include "olderframework/screen/bios_calls.h"
#include "olderframework/screen/screen_service.h"
#include "olderframework/screen/screen_state.h"

namespace olderframework::screen {

namespace {

namespace st = screen_state;

// The double-line characters of code page 437.
constexpr std::uint8_t kTopLeft = 0xC9, kTopRight = 0xBB, kBottomLeft = 0xC8, kBottomRight = 0xBC,
                       kHorizontal = 0xCD, kVertical = 0xBA;

}

// Each row is stored as its number, its first column, a character and attribute for each cell, and
// a zero; a '$' ends the rectangle. A row of n cells takes 2n + 3 bytes, so the whole screen of 25
// rows by 80 columns takes 4076. The cursor is moved to every cell read and is not put back.
void save_rect(OldProgram& p, std::uint8_t top, std::uint8_t left, std::uint8_t bottom, std::uint8_t right)
{
    machine::RecordView s = p.data(data::kEditState);
    const std::uint8_t depth = s.byte(st::kWindows);
    // With every slot in use nothing is saved and the stack stays as it is.
    if (depth >= data::kWindowSlots) return;
    const std::uint16_t segment = p.vars().word(vars::kScreenSave);
    std::uint16_t at = s.word(st::kSaveTop);
    const std::uint16_t start = at;
    machine::RecordView area = p.machine().view(segment, 0);
    for (int row = top; row <= bottom && row < 25; ++row) {
        int first = left, last = right;
        bios::set_cursor(p, static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(first));
        // An edge that cuts a double-byte character is moved out by one column, so that both
        // halves are saved and come back together. This is tested row by row, which is why each
        // row stores its own first column.
        if (first > 0 && bios::double_byte_half(p) == 2) --first;
        bios::set_cursor(p, static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(last));
        if (last < 79 && bios::double_byte_half(p) == 1) ++last;
        area.set_byte(at++, static_cast<std::uint8_t>(row));
        area.set_byte(at++, static_cast<std::uint8_t>(first));
        for (int col = first; col <= last; ++col) {
            bios::set_cursor(p, static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(col));
            const std::uint16_t cell = bios::read_cell(p);
            // Character 0 shows as a blank; kept as one, it cannot be taken for the row's end.
            const auto c = static_cast<std::uint8_t>(cell);
            area.set_byte(at++, c ? c : ' ');
            area.set_byte(at++, static_cast<std::uint8_t>(cell >> 8));
        }
        area.set_byte(at++, 0);
    }
    // The mark stands where a row number would be. Rows stop at 24, so none can be taken for '$',
    // which is 36.
    area.set_byte(at++, '$');
    // The slot keeps the offset where this rectangle begins, which restore_rect() needs because
    // the saved sizes differ.
    p.data(data::kWindowStack).set_word(2u * depth, start);
    s.set_byte(st::kWindows, static_cast<std::uint8_t>(depth + 1));
    s.set_word(st::kSaveTop, at);
}

// Takes the latest rectangle off the stack and writes it back cell by cell. With an empty stack it
// does nothing.
void restore_rect(OldProgram& p)
{
    machine::RecordView s = p.data(data::kEditState);
    const std::uint8_t depth = s.byte(st::kWindows);
    if (depth == 0) return;
    const std::uint16_t start = p.data(data::kWindowStack).word(2u * (depth - 1u));
    machine::RecordView area = p.machine().view(p.vars().word(vars::kScreenSave), 0);
    std::uint16_t at = start;
    while (area.byte(at) != '$') {
        const std::uint8_t row = area.byte(at++);
        // The column is stored only once for a row and counted up from there, as the cells follow
        // each other without gaps.
        std::uint8_t col = area.byte(at++);
        // The row ends with a zero where the next character would be (a saved character is never 0).
        while (area.byte(at) != 0) {
            bios::set_cursor(p, row, col++);
            bios::write_cell(p, area.byte(at), area.byte(at + 1u));
            at = static_cast<std::uint16_t>(at + 2);
        }
        ++at;
    }
    s.set_byte(st::kWindows, static_cast<std::uint8_t>(depth - 1));
    // The save area is handed back down to where this rectangle began, so the next save writes
    // over it.
    s.set_word(st::kSaveTop, start);
}

void draw_box(OldProgram& p, std::uint8_t top, std::uint8_t left, std::uint8_t bottom, std::uint8_t right,
         std::uint8_t attribute)
{
    for (int row = top; row <= bottom; ++row) {
        for (int col = left; col <= right; ++col) {
            std::uint8_t c = ' ';
            // The outermost column on each side stays blank and the frame runs one column inside
            // it. With left 10 and right 20 the vertical lines are at 11 and 19, while the top and
            // bottom lines are on the outer rows themselves.
            const bool margin = col == left || col == right;
            if (!margin) {
                const bool edge_col = col == left + 1 || col == right - 1;
                if (row == top) c = col == left + 1 ? kTopLeft : col == right - 1 ? kTopRight : kHorizontal;
                else if (row == bottom) c = col == left + 1 ? kBottomLeft : col == right - 1 ? kBottomRight : kHorizontal;
                else if (edge_col) c = kVertical;
            }
            bios::set_cursor(p, static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(col));
            // Cells inside the frame are written as blanks, so the box also clears what was there.
            bios::write_cell(p, c, attribute);
        }
    }
}

void window(OldProgram& p, machine::Registers& r)
{
    if (r.al == 1) {
        // save_rect() would refuse in silence here. Testing first keeps the box from being drawn
        // over a screen that was not saved.
        if (p.data(data::kEditState).byte(st::kWindows) >= data::kWindowSlots) return;
        // The save must come before the box, or the box itself would be saved.
        save_rect(p, r.ch, r.cl, r.dh, r.dl);
        draw_box(p, r.ch, r.cl, r.dh, r.dl, r.bl);
    } else if (r.al == 2) {
        restore_rect(p);
    }
}

} // namespace olderframework::screen
