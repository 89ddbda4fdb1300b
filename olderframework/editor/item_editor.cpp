/*
 * Edits one mode's record in the memory copy of the Parameter file, then offers to save it and the
 * item table. Editor::run reads or rebuilds both copies, draws the screen and steps through the
 * loop counts, error stop, item list and save menu, with Esc leading back a step. Edits go
 * straight into the copy, and the header keeps its old values until an apply function copies them
 * over. The list has no stored length: it is packed from the first slot and ends at the first
 * zero.
 */
#include "olderframework/editor/item_editor.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "olderframework/editor/item_files.h"
#include "olderframework/files/dos_file.h"
#include "olderframework/menus/group_texts.h"
#include "olderframework/menus/test_menu.h"
#include "olderframework/program/old_program.h"
#include "olderframework/screen/bios_calls.h"
#include "olderframework/screen/screen_calls.h"
#include "olderframework/screen/screen_service.h"
#include "olderframework/screen/screen_state.h"

namespace olderframework::editor {

namespace {

// Ten list lines from row 12 fill rows 12 to 21, between the heading on row 11 and the key hint on
// row 22.
constexpr int kPageLines = 10;
constexpr std::uint8_t kListRow = 12;
// The length typed and shown. The stored field is wider: set_comment is given 80 bytes and zeroes
// what the text does not fill.
constexpr std::uint16_t kCommentChars = 64;

// Endless is stored as 0xFFFF but shown as 00000, matching the 0 the user types for it.
std::string five_digits(std::uint16_t v)
{
    char t[8];
    std::snprintf(t, sizeof t, "%05u", static_cast<unsigned>(v == 0xFFFF ? 0 : v));
    return t;
}

// Reads a file whole into its copy: false when it is missing, unreadable or not the program's.
bool read_copy(OldProgram& p, const std::string& name, std::uint16_t copy, std::uint16_t bytes)
{
    const files::Result f = files::open(p, name, files::Access::read);
    if (!f.ok) return false;
    // Asking for one byte too many makes an overlong file show up as a wrong count, so the copy
    // needs room for that extra byte. The bytes land in the copy even when the result is false,
    // which is why callers rebuild it after a failure.
    const files::Result r = files::read(p, f.value, copy, static_cast<std::uint16_t>(bytes + 1));
    files::close(p, f.value);
    // Error 0x12 is tolerated as long as the exact number of bytes arrived.
    return (r.ok || r.error == 0x12) && r.value == bytes;
}

void call_input_method(OldProgram& p, std::uint8_t function)
{
    // Without kAtok set, the interrupt is not issued at all.
    if (!p.vars().byte(vars::kAtok)) return;
    machine::Registers r = p.regs();
    r.ah = function;
    p.interrupt(0x6F, r);
}

// "Disk Write Error(ffee)" with Retry or End: true for Retry (Esc too).
bool retry_after(OldProgram& p, const files::Result& failed)
{
    const std::uint16_t title = screen::title_text(p, Menu::DiskWriteError);
    char code[8];
    std::snprintf(code, sizeof code, "%02X%02X", failed.function, failed.error);
    // The digits are written into the menu's own title at offset 17, so this must precede
    // ask_menu. Function 0x40 failing with error 0x05 shows as 4005.
    p.data(title).set_text(17, code);
    const std::optional<int> answer = screen::ask_menu(p, Menu::DiskWriteError, 1);
    return !answer || *answer == 1;
}

// The file made anew and written whole from its copy; a failing step is offered again or given up.
bool save_file(OldProgram& p, const std::string& name, std::uint16_t copy, std::uint16_t bytes)
{
    for (;;) {
        // Made anew, so that what was there before (a file of another length) is replaced whole.
        files::Result r = files::create(p, name);
        if (r.ok) {
            const std::uint16_t handle = r.value;
            r = files::rewind(p, handle);
            if (r.ok) r = files::write(p, handle, copy, bytes);
            // Closed after a failure too, before the retry prompt, so that repeated retries do not
            // use up handles. The result of the close is not kept, so r still describes the rewind
            // or write that failed.
            files::close(p, handle);
            if (r.ok) return true;
        }
        if (!retry_after(p, r)) return false;
    }
}

// The comment typed into its window; nothing for Esc.
std::optional<std::string> ask_comment(OldProgram& p, std::uint8_t top, std::uint8_t attribute, const char* label,
                                       std::uint16_t comment)
{
    screen::open_window(p, top, 4, static_cast<std::uint8_t>(top + 4), 75, attribute);
    screen::show(p, static_cast<std::uint8_t>(top + 1), 10, attribute, label);
    bios::set_cursor(p, static_cast<std::uint8_t>(top + 2), 8);
    call_input_method(p, 0x12);
    std::string initial = p.data(comment).text(0, kCommentChars);
    // When there is no zero byte, find gives npos, and erase would throw on it. The minimum turns
    // it into the full length, which erases nothing.
    initial.erase(std::min(initial.find('\0'), initial.size()));
    const std::optional<std::string> typed = screen::input(p, kCommentChars, 0, initial);
    // These two calls and the closing of the window run for Esc as well, since the answer is only
    // passed on to the caller.
    call_input_method(p, 0x0B);
    call_input_method(p, 0x11);
    screen::close_window(p);
    return typed;
}

// One editing session. rec_ is a view into the Parameter file copy and not a buffer of its own, so
// every setter changes the bytes that save_file later writes.
class Editor {
public:
    // The mode picks the record by offset and also indexes the four titles in draw, so it must be
    // 0 to 3.
    Editor(OldProgram& p, int mode)
        : p_(p), mode_(mode), rec_(p.data(static_cast<std::uint16_t>(data::kParameterFile + mode * par::kRecordBytes)))

    {
    }

    void run()
    {
        // The order matters: the check examines the copy that the read has just filled. If either
        // fails, the copy is rebuilt from the header, which also clears anything a partial read
        // left behind.
        if (!read_copy(p_, parameter_file_name(p_), data::kParameterFile, par::kBytes) || !apply_check()) {
            screen::open_window(p_, 13, 20, 18, 59, 0x4F);
            screen::show(p_, 15, 24, 0x4F, "Parameter file not find.");
            screen::show(p_, 16, 24, 0x4F, "Press [Enter] key.");
            screen::wait_enter(p_);
            screen::close_window(p_);
            build_parameter_copy(p_);
        }
        if (!read_copy(p_, item_table_file_name(p_), data::kItemTableFile, itm::kBytes) || !item_table_sound())
            build_item_table_copy(p_);
        build_item_table_copy(p_); // the header's UnitRecords, as the parameter screens left them
        draw();
        // Steps: 1 the mode's loop count, 2 the heat run limit (unit mode only), 3 error stop, 4
        // item list, 5 save menu. Outside unit mode, step 2 is passed over in both directions.
        int step = 1;
        for (;;) {
            if (step == 1) {
                // Esc here leaves the editor. Values already entered stay in the copy, but neither
                // the header nor the file receives them.
                if (!ask_loop(rec_.at(par::kLoopCount), loop_row())) return;
                step = unit() ? 2 : 3;
            } else if (step == 2) {
                step = ask_loop(p_.data(data::kParameterFile + par::kHeatRunLimit), 8) ? 3 : 1;
            } else if (step == 3) {
                step = ask_error_stop() ? 4 : (unit() ? 2 : 1);
            } else if (step == 4) {
                step = edit_list() ? 5 : 3;
            } else {
                const std::optional<int> save = screen::ask_menu(p_, Menu::SaveData, 1);
                if (!save) {
                    step = 4;
                    continue;
                }
                if (*save == 1) {
                    const std::optional<std::string> comment =
                        ask_comment(p_, 14, 0x70, "comment:", record_offset());
                    // The step is still 5, so Esc in the comment window brings the save menu back.
                    if (!comment) continue;
                    set_comment(rec_, *comment, 80);
                    save_file(p_, parameter_file_name(p_), data::kParameterFile, par::kBytes);
                    // The header takes the copy even when the user gave up on writing the file.
                    apply_parameter_copy(p_);
                } else if (*save == 2) {
                    // Choice 2 puts the edits in force without writing the Parameter file.
                    apply_parameter_copy(p_);
                }
                // The item table is offered after any choice made in the menu; only Esc avoids it.
                save_parameters();
                return;
            }
        }
    }

private:
    bool unit() const { return mode_ == 2; }
    std::uint16_t record_offset() const
    {
        return static_cast<std::uint16_t>(data::kParameterFile + mode_ * par::kRecordBytes);
    }
    // Unit mode shows two counts, on rows 6 and 8, so its first one sits a row higher than the
    // single count of the other modes.
    std::uint8_t loop_row() const { return unit() ? 6 : 7; }

    // The copy as the header would take it: sound only when every mode's record is.
    bool apply_check()
    {
        return parameter_copy_sound(p_);
    }

    // Checks the 8-character label at the start of each unit record, in order, and then the
    // comment's label. The values inside the records are not examined.
    bool item_table_sound()
    {
        const machine::RecordView c = p_.data(data::kItemTableFile);
        for (int u = 0; u < kUnitRecords; ++u)
            if (c.text(static_cast<std::uint32_t>(u) * kUnitRecordBytes, 8) != kUnitLabels[static_cast<std::size_t>(u)]) return false;
        return c.text(itm::kCommentLabel, 8) == "COMMENT ";
    }

    // Writes exactly `room` bytes: longer text is cut, and shorter text is followed by zeros so no
    // tail of an earlier comment survives. Text that fills the room has no closing zero.
    static void set_comment(machine::RecordView at, const std::string& text, std::uint16_t room)
    {
        for (std::uint16_t i = 0; i < room; ++i) at.set_byte(i, i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
    }

    // Counts up to the first zero, or kListItems when the list is full. Items behind a zero would
    // not be seen here, and parameter_copy_sound refuses them.
    int count() const
    {
        int n = 0;
        while (n < kListItems && rec_.byte(par::kItems + static_cast<std::uint32_t>(n)) != 0) ++n;
        return n;
    }
    std::uint8_t item(int i) const { return rec_.byte(par::kItems + static_cast<std::uint32_t>(i)); }
    void set_item(int i, std::uint8_t v) { rec_.set_byte(par::kItems + static_cast<std::uint32_t>(i), v); }

    void draw()
    {
        bios::clear_rect(p_, 0, 0, 24, 79, 0x70);
        screen::draw_box(p_, 1, 1, 3, 78, 0x0F);
        screen::show(p_, 2, 31, 0x0F, "Test Item Editor");
        static constexpr const char* kTitles[] = {"[RUNNING TEST]", "   [USER MODE]", "   [UNIT MODE]", "    [PCB MODE]"};
        screen::show(p_, 2, 63, 0x0B, kTitles[mode_]);
        const std::uint8_t comment_row = unit() ? 4 : 5;
        std::string comment = rec_.text(par::kComment, kCommentChars);
        // The zeros that pad a short comment become blanks, so they are not drawn as characters.
        std::replace(comment.begin(), comment.end(), '\0', ' ');
        screen::show(p_, comment_row, 6, 0x70, "[");
        screen::show(p_, comment_row, 8, 0x71, comment);
        screen::show(p_, comment_row, 73, 0x70, "]");
        const std::uint8_t loop = loop_row();
        screen::show(p_, loop, 2, 0x70, "Loop Count (1-65534,0=infinity)");
        screen::draw_box(p_, static_cast<std::uint8_t>(loop - 1), 34, static_cast<std::uint8_t>(loop + 1), 44, 0x70);
        screen::show(p_, loop, 37, 0x71, five_digits(rec_.word(par::kLoopCount)));
        if (unit()) {
            screen::show(p_, 8, 2, 0x70, "Loop Count (1-65534,0=infinity)");
            screen::draw_box(p_, 7, 34, 9, 44, 0x70);
            screen::show(p_, 8, 37, 0x71, five_digits(p_.data(data::kParameterFile).word(par::kHeatRunLimit)));
            screen::show(p_, 5, 1, 0x70, "1 Pass");
            screen::show(p_, 7, 1, 0x70, "2 Pass");
            // The two boxes cover rows 5 to 7 and 7 to 9, so their common edge on row 7 is redrawn
            // with code page 437 double-line joints.
            screen::show(p_, 7, 35, 0x70, std::string("\xCC") + std::string(7, '\xCD') + "\xB9");
        }
        screen::show(p_, 7, 51, 0x70, "Error Stop");
        screen::draw_box(p_, 6, 61, 8, 71, 0x70);
        draw_stop();
        screen::draw_box(p_, 10, 1, 23, 78, 0x5F);
        screen::show(p_, 11, 3, 0x5F, " T-No.     TEST NAME      S-No.       SUB TEST NAME                       ");
        screen::show(p_, 22, 3, 0x5F, "                        Tab : HELP(Key operation)                         ");
        draw_list();
    }

    // Both texts are five characters wide, so either one fully covers the other.
    void draw_stop() { screen::show(p_, 7, 64, 0x71, rec_.byte(par::kErrorStop) == '1' ? " YES " : " N O "); }

    // The result is 72 characters for every code, so drawing it wipes the row's former text. Code
    // 0x23 gives group 02 and the name in subtests[2]; a group out of range gives blanks, and a
    // sub-test out of range gives an empty name.
    std::string item_line(std::uint8_t code) const
    {
        const int group = code >> 4, sub = code & 0x0F;
        if (group < 1 || group > kGroups) return std::string(72, ' ');
        const GroupTexts& g = group_texts()[static_cast<std::size_t>(group)];
        char number[4];
        std::snprintf(number, sizeof number, "%02d", group);
        const std::string name = sub >= 1 && sub <= static_cast<int>(g.subtests.size()) ? g.subtests[static_cast<std::size_t>(sub - 1)] : "";
        std::string line = "  " + std::string(number) + "." + g.status_title + numbered_item(sub, name, 0);
        line.resize(72, ' ');
        return line;
    }

    void draw_list()
    {
        const int n = count();
        for (int l = 0; l < kPageLines; ++l) {
            // With top_ 4 and line_ 2, the highlight is on screen row 14, which holds index 6 and
            // is counted as 07 in the heading. Rows past the end are blanked without the
            // highlight, even at the cursor.
            const int i = top_ + l;
            const std::uint8_t attribute = l == line_ ? 0x7E : 0x1F;
            screen::show(p_, static_cast<std::uint8_t>(kListRow + l), 3, i < n ? attribute : 0x1F,
                         i < n ? item_line(item(i)) : std::string(72, ' '));
        }
        char position[32];
        std::snprintf(position, sizeof position, "(%02d/%02d)", std::min(top_ + line_ + 1, 99), n);
        screen::show(p_, 11, 61, 0x5F, position);
    }

    // A loop count typed in five digits: 0 is endless, 65535 and above asked again. False for Esc.
    bool ask_loop(machine::RecordView value, std::uint8_t row)
    {
        for (;;) {
            bios::set_cursor(p_, row, 37);
            const std::optional<std::string> typed = screen::input(p_, 5, screen::kOverwrite, five_digits(value.word(0)));
            if (!typed) return false;
            // Besides asking again, this keeps std::stoul below from throwing on empty or
            // non-numeric text.
            if (typed->empty() || !std::all_of(typed->begin(), typed->end(), [](char c) { return c >= '0' && c <= '9'; }))
                continue;
            // Comparing as text is right here because both sides have exactly five digits. Shorter
            // entries cannot exceed 9999.
            if (typed->size() == 5 && *typed > "65534") continue;
            const unsigned v = static_cast<unsigned>(std::stoul(*typed));
            // Typing 0 stores 0xFFFF. A plain zero must not reach a mode's loop count, since
            // parameter_copy_sound would then refuse the whole copy.
            value.set_word(0, v == 0 ? 0xFFFF : static_cast<std::uint16_t>(v));
            screen::show(p_, row, 37, 0x71, five_digits(value.word(0)));
            return true;
        }
    }

    // The menu opens on the present setting. Choice 1 stores '1' for YES, choice 2 stores '2', and
    // Esc leaves the record unchanged.
    bool ask_error_stop()
    {
        const std::optional<int> answer =
            screen::ask_menu(p_, Menu::EditorErrorStop, rec_.byte(par::kErrorStop) == '1' ? 1 : 2);
        if (!answer) return false;
        rec_.set_byte(par::kErrorStop, *answer == 1 ? '1' : '2');
        draw_stop();
        return true;
    }

    void message(const char* text)
    {
        screen::open_window(p_, 10, 21, 15, 58, 0x4F);
        screen::show(p_, 12, 24, 0x4F, text);
        screen::show(p_, 13, 24, 0x4F, "Press [Enter] key.");
        screen::wait_enter(p_);
        screen::close_window(p_);
    }

    void help()
    {
        screen::open_window(p_, 7, 26, 21, 50, 0x3F);
        const std::string lines[] = {" KEY OPERATION", "  \x19   : Cursor Down", "  \x18   : Cursor Up  ",
                                     " PgDn : Page Up    ", " PgUp : Page Down  ", " Home : Top of ITEM",
                                     " End  : End of ITEM", " Ins  : Insert ITEM", " Del  : Delete ITEM",
                                     " Enter: End        "};
        std::uint8_t row = 9;
        for (const std::string& l : lines) screen::show(p_, row++, 29, 0x3F, l);
        for (;;) {
            const std::uint16_t k = bios::read_key(p_);
            // Other keys, Esc included, are read and dropped.
            if (key::enter(k)) break;
        }
        screen::close_window(p_);
    }

    // Selects an item, clamped to the list, and keeps the cursor on its screen line where it can
    // when the page has to move. From top_ 0 and line_ 4, going to index 25 gives top_ 21 and
    // line_ 4. An empty list ends with both at 0.
    void go_to(int index)
    {
        const int n = count();
        index = std::clamp(index, 0, std::max(n - 1, 0));
        if (index < top_ || index >= top_ + kPageLines) top_ = std::max(0, index - line_);
        if (index < top_) top_ = index;
        if (index >= top_ + kPageLines) top_ = index - kPageLines + 1;
        line_ = index - top_;
    }

    // False for Esc (back to the error stop), true when the list ends.
    bool edit_list()
    {
        // Keys typed ahead are dropped, so they cannot edit the list by accident.
        bios::flush_keys(p_);
        for (;;) {
            draw_list();
            const std::uint16_t k = screen::next_key(p_);
            const int n = count();
            const int cur = top_ + line_;
            if (k == key::kEsc) {
                // Cleared on both ways out, so that a key used to leave the list does not linger
                // as a break request.
                p_.vars().set_byte(vars::kBreakFlag, 0);
                return false;
            }
            if (key::enter(k) || k == key::kCtrlC) {
                p_.vars().set_byte(vars::kBreakFlag, 0);
                return true;
            }
            if (key::is(k, key::kDown)) {
                if (cur + 1 < n) {
                    // The cursor first walks to the last line of the page; from there the list
                    // scrolls under it.
                    if (line_ == kPageLines - 1) ++top_;
                    else ++line_;
                }
            } else if (key::is(k, key::kUp)) {
                if (cur > 0) {
                    if (line_ == 0) --top_;
                    else --line_;
                }
            } else if (key::is(k, key::kPgDn)) {
                // Pages only when items lie beyond the present page, then pulls the cursor up if
                // the new page is short: with 13 items, top_ 0 and line_ 7 become top_ 10 and
                // line_ 2.
                if (top_ + kPageLines < n) {
                    top_ += kPageLines;
                    line_ = std::min(line_, n - 1 - top_);
                }
            } else if (key::is(k, key::kPgUp)) {
                top_ = std::max(0, top_ - kPageLines);
                line_ = 0;
            } else if (key::is(k, key::kHome)) {
                top_ = line_ = 0;
            } else if (key::is(k, key::kEnd)) {
                if (n > 0) go_to(n - 1);
            } else if (key::is(k, key::kIns)) {
                if (n >= kListItems) {
                    message("Item table over");
                    continue;
                }
                const std::optional<unsigned char> code = menus::choose_item(p_);
                if (!code) continue;
                const int at = std::min(cur, n);
                // Shifts from the end backwards so that no item is overwritten before it is
                // copied; the full-list check above guarantees that slot n exists. A, B, C with
                // the cursor on B becomes A, new, B, C, and the cursor moves on to B.
                for (int i = n; i > at; --i) set_item(i, item(i - 1));
                set_item(at, *code);
                go_to(std::min(at + 1, count() - 1));
            } else if (key::is(k, key::kDel)) {
                if (cur < n) {
                    for (int i = cur; i + 1 < kListItems; ++i) set_item(i, item(i + 1));
                    // Shifting leaves the last slot unchanged, so it is zeroed; otherwise deleting
                    // from a full list would duplicate its last item.
                    set_item(kListItems - 1, 0);
                    // Deleting the last item leaves the cursor past the end, so it steps back onto
                    // the new last item.
                    if (cur >= count() && cur > 0) go_to(cur - 1);
                }
            } else if (k == key::kTab) {
                help();
            }
        }
    }

    void save_parameters()
    {
        screen::clear_screen(p_);
        screen::draw_box(p_, 1, 2, 3, 77, 0x0F);
        screen::show(p_, 2, 28, 0x0F, " Test Parameter Save  ");
        std::string comment = p_.data(data::kItemTableFile + itm::kComment).text(0, kCommentChars);
        comment.erase(std::min(comment.find('\0'), comment.size()));
        screen::show(p_, 6, 4, 0x07, "[" + comment + "]");
        for (;;) {
            const std::optional<int> answer = screen::ask_menu(p_, Menu::SaveParameters, 1);
            if (!answer || *answer == 2) return;
            const std::optional<std::string> typed = ask_comment(p_, 10, 0x3F, "Parameter file comment:",
                                                                 static_cast<std::uint16_t>(data::kItemTableFile + itm::kComment));
            // Esc in the comment window returns to the save menu, not out of the function.
            if (!typed) continue;
            set_comment(p_.data(data::kItemTableFile + itm::kComment), *typed, 80);
            // Refreshes the unit records from the header and keeps the comment just set, so the
            // file gets both as they now stand.
            build_item_table_copy(p_);
            // The copy goes back to the header only after a completed write.
            if (save_file(p_, item_table_file_name(p_), data::kItemTableFile, itm::kBytes)) apply_item_table_copy(p_);
            return;
        }
    }

    OldProgram& p_;
    int mode_;
    machine::RecordView rec_;
    // top_ is the index of the first item on the page and line_ the cursor's place within it, 0 to
    // 9. Their sum is the selected item, so a change to one usually needs a look at the other.
    int top_ = 0;
    int line_ = 0;
};

} // namespace

void run_test_item_editor(OldProgram& p, int mode) { Editor(p, mode).run(); }

} // namespace olderframework::editor
