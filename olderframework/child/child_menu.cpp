#include "olderframework/child/child_menu.h"

#include <algorithm>
#include <cstdio>

#include "olderframework/files/dos_file.h"
#include "olderframework/loader/loader.h"
#include "olderframework/program/old_program.h"
#include "olderframework/screen/bios_calls.h"
#include "olderframework/screen/screen_calls.h"
#include "olderframework/screen/screen_service.h"
#include "olderframework/screen/screen_state.h"

namespace olderframework::child {

namespace {

constexpr std::uint16_t kFileBytes = 4000;
constexpr std::size_t kLineChars = 43;
constexpr int kPageLines = 10;
constexpr std::uint8_t kListRow = 12, kFieldRow = 6, kFieldColumn = 16;

std::vector<ChildEntry> read_list(OldProgram& p)
{
    machine::RecordView buffer = p.data(data::kChildFile);
    for (std::uint16_t i = 0; i < kFileBytes; ++i) buffer.set_byte(i, 0x1A);
    // Read only: the menu never writes the list, and a write-protected floppy must not keep it from opening.
    const files::Result f = files::open(p, p.model().name + ".CLD", files::Access::read);
    if (!f.ok) {
        screen::open_window(p, 13, 18, 18, 61, 0x4F);
        screen::show(p, 15, 21, 0x4F, "Chiled process file not found.  ");
        screen::show(p, 16, 21, 0x4F, "Press [Enter] key.");
        screen::wait_enter(p);
        screen::close_window(p);
        return {};
    }
    const files::Result r = files::read(p, f.value, data::kChildFile, kFileBytes);
    files::close(p, f.value);
    if (!r.ok && r.error != 0x12) return {};
    return parse_child_list(buffer.text(0, kFileBytes));
}

class ChildMenu {
public:
    ChildMenu(OldProgram& p, std::vector<ChildEntry> entries) : p_(p), entries_(std::move(entries)) {}

    void run()
    {
        draw_frame();
        draw_page();
        bios::flush_keys(p_);
        bios::set_cursor_shape(p_, bios::kCursorUnderline);
        for (;;) {
            place_cursor();
            const std::uint16_t k = screen::next_key(p_);
            const auto al = static_cast<std::uint8_t>(k);
            const int count = static_cast<int>(entries_.size());
            if (k == key::kEsc || k == key::kCtrlC) break;
            if (key::is(k, key::kDown)) {
                if (current() + 1 < count) {
                    if (line_ == kPageLines - 1) ++top_;
                    else ++line_;
                    draw_page();
                }
            } else if (key::is(k, key::kUp)) {
                if (current() > 0) {
                    if (line_ == 0) --top_;
                    else --line_;
                    draw_page();
                }
            } else if (key::is(k, key::kPgDn)) {
                if (top_ + kPageLines < count) {
                    top_ += kPageLines;
                    line_ = std::min(line_, count - 1 - top_);
                    draw_page();
                }
            } else if (key::is(k, key::kPgUp)) {
                top_ = std::max(0, top_ - kPageLines);
                line_ = 0;
                draw_page();
            } else if (k == key::kBackspace) {
                if (!command_.empty()) command_.pop_back();
                draw_field();
            } else if (key::enter(k)) {
                start();
            } else if ((al >= 0x20 && al <= 0x7D) || (al >= 0xA1 && al <= 0xDF)) {
                if (command_.size() < kLineChars) command_ += static_cast<char>(al);
                draw_field();
            }
        }
        bios::set_cursor_shape(p_, bios::kCursorHidden);
        p_.vars().set_byte(vars::kBreakFlag, 0);
    }

private:
    int current() const { return top_ + line_; }

    void draw_frame()
    {
        bios::clear_rect(p_, 0, 0, 24, 79, 0x70);
        screen::draw_box(p_, 1, 1, 3, 78, 0x0F);
        screen::show(p_, 2, 28, 0x0F, "    CHILD PROCESS  ");
        screen::draw_box(p_, 5, 1, 7, 60, 0x3F);
        screen::show(p_, 6, 3, 0x3F, "FILE NAME : ");
        screen::draw_box(p_, 10, 1, 23, 78, 0x1F);
        screen::show(p_, 11, 8, 0x1F, "FILE NAME                     COMMENT                               ");
    }

    void draw_page()
    {
        for (int l = 0; l < kPageLines; ++l) {
            const int n = top_ + l;
            const auto row = static_cast<std::uint8_t>(kListRow + l);
            if (n >= static_cast<int>(entries_.size())) {
                screen::show(p_, row, 3, 0x1F, std::string(74, ' '));
                continue;
            }
            const std::uint8_t attribute = l == line_ ? 0x7E : 0x1F;
            char number[4];
            std::snprintf(number, sizeof number, "%02d", (n + 1) % 100);
            screen::show(p_, row, 3, attribute, std::string(number) + "  " + entries_[static_cast<std::size_t>(n)].text);
            if (l == line_) {
                const std::string& t = entries_[static_cast<std::size_t>(n)].text;
                command_ = t.substr(0, t.find(' '));
                draw_field();
            }
        }
    }

    void draw_field()
    {
        screen::show(p_, kFieldRow, kFieldColumn, 0x3F, std::string(kLineChars, ' '));
        screen::show(p_, kFieldRow, kFieldColumn, 0x3F, command_);
    }

    void place_cursor() { bios::set_cursor(p_, kFieldRow, static_cast<std::uint8_t>(kFieldColumn + command_.size())); }

    // The command line as the screen shows it: the program's name, then its tail.
    void start()
    {
        std::string typed;
        for (std::size_t i = 0; i < kLineChars; ++i) {
            bios::set_cursor(p_, kFieldRow, static_cast<std::uint8_t>(kFieldColumn + i));
            typed += static_cast<char>(bios::read_cell(p_) & 0xFF);
        }
        typed.erase(typed.find_last_not_of(' ') + 1);
        const auto blank = typed.find(' ');
        const std::string name = typed.substr(0, blank);
        const std::string tail = blank == std::string::npos ? std::string() : typed.substr(blank + 1);
        const std::optional<std::string> fcb_name = program_name(name);
        if (!fcb_name) {
            command_.clear();
            draw_field();
            return;
        }
        loader::run_child_program(p_, *fcb_name, tail);
        bios::set_cursor_shape(p_, bios::kCursorUnderline);
    }

    OldProgram& p_;
    std::vector<ChildEntry> entries_;
    std::string command_;
    int top_ = 0;
    int line_ = 0;
};

} // namespace

void run_child_process_menu(OldProgram& p)
{
    bios::clear_rect(p, 0, 0, 24, 79, 0x70);
    ChildMenu(p, read_list(p)).run();
}

} // namespace olderframework::child
