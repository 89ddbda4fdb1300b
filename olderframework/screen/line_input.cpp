// Function 02h: the line editor. The text is edited in a private copy and shown where the cursor stood when
// input began, in the attribute found there; Enter copies it back, Esc, Ctrl+C and Ctrl+Break abandon it.
#include <algorithm>
#include <optional>

#include "machine/core/trampoline.h"
#include "olderframework/program/old_program.h"
#include "olderframework/screen/bios_calls.h"
#include "olderframework/screen/screen_service.h"
#include "olderframework/screen/screen_state.h"

namespace olderframework::screen {

namespace {

namespace st = screen_state;

// The edit copy and the text's buffer hold 80 bytes, the last for the ending zero.
constexpr std::uint16_t kMaxText = data::kInputBytes - 1;

// The editor keeps its state in two data segment records, the edit copy and the edit state, and
// not in members of its own. The order is constructor, load, run and, after Enter only, finish:
// load draws with the settings the constructor stores, and run relies on the position and length
// that load records. The index is a byte offset that moves by whole characters, from 0 to the
// length, and set_length puts a zero behind the text after every change of length.
class Editor {
public:
    // The low 13 bits of the options are the longest text, cut to 79, and the top three are
    // switches. With 4014h the maximum is 20 and the keep-test switch is on, while the cursor is
    // shown and typing inserts.
    Editor(OldProgram& p, std::uint16_t options) : p_(p), copy_(p.data(data::kEditCopy)), s_(p.data(data::kEditState))
    {
        s_.set_word(st::kMaximum, std::min<std::uint16_t>(options & 0x1FFF, kMaxText));
        s_.set_byte(st::kKeepTest, (options & 0x4000) ? 1 : 0);
        s_.set_word(st::kOverwrite, (options & 0x2000) ? 1 : 0);
        s_.set_byte(st::kCursorShown, (options & 0x8000) ? 0 : 1);
    }

    // Copies up to the first zero or 79 bytes, whichever comes first. The copy does not look at
    // the maximum, so a starting text longer than that is kept whole, and type() then refuses to
    // insert more.
    void load(machine::RecordView text)
    {
        std::uint16_t n = 0;
        while (n < kMaxText && text.byte(n) != 0) {
            copy_.set_byte(n, text.byte(n));
            ++n;
        }
        copy_.set_byte(n, 0);
        s_.set_byte(st::kLength, static_cast<std::uint8_t>(n));
        // Nothing has been drawn yet, so the count from an earlier input must be gone before
        // redraw(), which would otherwise blank cells to the right of the new text.
        s_.set_byte(st::kShown, 0);
        const std::uint16_t at = bios::cursor(p_);
        s_.set_byte(st::kRow, static_cast<std::uint8_t>(at >> 8));
        s_.set_byte(st::kColumn, static_cast<std::uint8_t>(at));
        s_.set_byte(st::kAttribute, static_cast<std::uint8_t>(bios::read_cell(p_) >> 8));
        s_.set_byte(st::kIndex, 0);
        redraw();
        shape();
    }

    // The result: the length, or nothing for an abandon.
    std::optional<std::uint16_t> run()
    {
        // Keys typed before the input began are dropped, so that an old Enter cannot end it at
        // once.
        bios::flush_keys(p_);
        for (;;) {
            const std::uint16_t k = next_key(p_);
            const auto al = static_cast<std::uint8_t>(k);
            // Ctrl+Break arrives here as Esc too, since next_key() turns a set break flag into
            // that key.
            if (k == key::kEsc || k == key::kCtrlC) return std::nullopt;
            if (key::enter(k)) return length();
            // The arrows are tested before the typed characters because those of the separate
            // block carry E0h in AL, which would otherwise be typed into the text.
            if (key::is(k, key::kRight)) {
                if (index() < length()) set_index(static_cast<std::uint16_t>(index() + width_at(index())));
            } else if (key::is(k, key::kLeft)) {
                if (index() > 0) set_index(static_cast<std::uint16_t>(index() - width_before(index())));
            } else if (al == 0x08) {
                if (index() > 0) {
                    const std::uint16_t w = width_before(index());
                    // The index steps back first, so that erase() takes out the character the
                    // cursor has just passed.
                    set_index(static_cast<std::uint16_t>(index() - w));
                    erase(index(), w);
                }
            } else if (k == 0x5300) {
                if (index() < length()) erase(index(), width_at(index()));
            } else if (k == 0x5200) {
                s_.set_word(st::kOverwrite, s_.word(st::kOverwrite) ? 0 : 1);
                shape();
            } else if (al != 0 && maximum() != 0) {
                // With a maximum of 0 no character gets here, and only Enter or an abandon ends
                // the input.
                type(al);
            }
            redraw();
        }
    }

    void finish(machine::RecordView text)
    {
        // The loop runs through the length itself, so the ending zero is copied as well.
        for (std::uint16_t i = 0; i <= length(); ++i) text.set_byte(i, copy_.byte(i));
    }

private:
    std::uint16_t length() const { return s_.byte(st::kLength); }
    std::uint16_t index() const { return s_.byte(st::kIndex); }
    std::uint16_t maximum() const { return s_.word(st::kMaximum); }
    void set_index(std::uint16_t i) { s_.set_byte(st::kIndex, static_cast<std::uint8_t>(i)); }
    void set_length(std::uint16_t n)
    {
        s_.set_byte(st::kLength, static_cast<std::uint8_t>(n));
        copy_.set_byte(n, 0);
    }

    // The ranges are those of Shift-JIS lead bytes. When the program is not in double-byte mode
    // every byte is a character of its own.
    bool lead(std::uint8_t b) const
    {
        return p_.double_byte() && ((b >= 0x81 && b <= 0x9F) || b >= 0xE0);
    }
    // The bytes of the character at `i` and of the one before it.
    std::uint16_t width_at(std::uint16_t i) const
    {
        // A lead byte that is the last byte of the text has no second half and counts as one, so
        // the index cannot step past the length.
        return lead(copy_.byte(i)) && i + 1u < length() ? 2 : 1;
    }
    // Walks from the start of the text, because a second half may have the value of a lead byte
    // and looking one byte back cannot tell them apart. For 41h 83h 83h and i = 3 the walk goes 0,
    // 1, 3 and gives 2. At i = 0 it gives 1.
    std::uint16_t width_before(std::uint16_t i) const
    {
        std::uint16_t at = 0, last = 0;
        while (at < i) {
            last = width_at(at);
            at = static_cast<std::uint16_t>(at + last);
        }
        return last ? last : 1;
    }

    // Closes the gap by moving the rest down, ending zero included. Erasing 2 bytes at 1 from
    // "abcd" moves byte 3 to 1 and byte 4, the zero, to 2, which leaves "ad".
    void erase(std::uint16_t at, std::uint16_t count)
    {
        for (std::uint16_t i = at; i + count <= length(); ++i) copy_.set_byte(i, copy_.byte(i + count));
        set_length(static_cast<std::uint16_t>(length() - count));
    }

    void type(std::uint8_t c)
    {
        // At the end of the text there is nothing to replace, so overwrite mode inserts there too
        // and is held to the maximum in the same way.
        if (s_.word(st::kOverwrite) == 0 || index() >= length()) {
            if (length() + 1u > maximum()) return; // refused: the text would be too long
            // Runs from the end down, so that each byte is moved before its place is written over.
            for (std::uint16_t i = length(); i > index(); --i) copy_.set_byte(i, copy_.byte(i - 1u));
            copy_.set_byte(index(), c);
            set_length(static_cast<std::uint16_t>(length() + 1));
        } else {
            // A double-byte character is replaced as a whole.
            const std::uint16_t old = width_at(index());
            if (old > 1) erase(static_cast<std::uint16_t>(index() + 1), static_cast<std::uint16_t>(old - 1));
            copy_.set_byte(index(), c);
        }
        set_index(static_cast<std::uint16_t>(index() + 1));
    }

    // Writes the whole text again from the starting column, then blanks the cells a longer text
    // left behind. If 8 characters were shown and 6 remain, columns 6 and 7 from the start are
    // blanked. The cursor comes last, since the writing moves it.
    void redraw()
    {
        const std::uint8_t row = s_.byte(st::kRow), column = s_.byte(st::kColumn), attribute = s_.byte(st::kAttribute);
        bios::write_string(p_, p_.data_segment(), data::kEditCopy, length(), row, column, attribute);
        for (std::uint16_t i = length(); i < s_.byte(st::kShown); ++i) {
            bios::set_cursor(p_, row, static_cast<std::uint8_t>(column + i));
            bios::write_cell(p_, ' ', attribute);
        }
        s_.set_byte(st::kShown, static_cast<std::uint8_t>(length()));
        bios::set_cursor(p_, row, static_cast<std::uint8_t>(column + index()));
    }

    void shape()
    {
        // With the hidden cursor option the shape is left alone, even when Ins changes the mode.
        if (!s_.byte(st::kCursorShown)) return;
        bios::set_cursor_shape(p_, s_.word(st::kOverwrite) ? bios::kCursorBlock : bios::kCursorUnderline);
    }

    OldProgram& p_;
    machine::RecordView copy_;
    machine::RecordView s_;
};

} // namespace

void input_line(OldProgram& p, machine::Registers& r)
{
    const bool is_foreign = foreign(p);
    // A foreign caller passes its own buffer at ES:DI, which must have room for the edited text
    // and its zero.
    machine::RecordView text = is_foreign ? p.machine().view(r.es, r.di) : p.data(data::kInputText);
    Editor editor(p, r.cx);
    editor.load(text);
    const std::optional<std::uint16_t> result = editor.run();
    if (p.data(data::kEditState).byte(st::kCursorShown)) bios::set_cursor_shape(p, bios::kCursorHidden);
    if (result) editor.finish(text);
    if (is_foreign) {
        // An abandon by Esc is reported like Ctrl+Break: the flag is set so that AH carries it,
        // then cleared. CX changes only when there is a length to return.
        if (!result) p.vars().set_byte(vars::kBreakFlag, 1);
        if (result) r.cx = *result;
        hand_break_flag(p, r, true);
        return;
    }
    // FFFFh marks an abandon, and no real length can reach it because the text stops at 79 bytes.
    std::uint16_t length = result.value_or(0xFFFF);
    if (!result) {
        p.vars().set_byte(vars::kBreakFlag, 0);
        if (p.vars().byte(vars::kTestRunning)) {
            // During a test an abandon goes to the end of the test loop, unless the caller asked
            // with the keep-test option to have FFFFh returned. In that case the break flag is
            // left set.
            if (!p.data(data::kEditState).byte(st::kKeepTest)) p.jump(code::Routine::LoopEnd);
            p.vars().set_byte(vars::kBreakFlag, 1);
        }
    }
    p.data(data::kInputLength).set_word(0, length);
    r.cx = length;
}

} // namespace olderframework::screen
