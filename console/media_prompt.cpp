/*
 * Asks for a drive and then for an image file on one curses row, and carries the answer out
 * through eject_floppy or insert_floppy. Both questions are drawn by show_question and read their
 * keys through next_input. An empty optional from either question ends the exchange with nothing
 * changed, whereas an empty file name is an answer and takes the medium out.
 */
#include "console/media_prompt.h"

// Has to stand before curses.h, which declares get_wch and the other wide-character calls
// according to it.
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <optional>

#include "console/media_change.h"

namespace console {

namespace {

constexpr wint_t kEsc = 0x1B;

// `function_key` decides how `code` is read, since the two ranges overlap: in ncurses
// KEY_BACKSPACE is 0x107, which as a character is U+0107.
struct Input {
    bool function_key;
    wint_t code;
};

void show_question(int row, const std::string& text)
{
    move(row, 0);
    clrtoeol();
    attron(A_REVERSE);
    mvaddnstr(row, 0, text.c_str(), COLS - 1);
    attroff(A_REVERSE);
    curs_set(1);
    refresh();
}

// The next key the operator presses; nothing once the host has to leave.
std::optional<Input> next_input(bool (*leaving)())
{
    // get_wch returns ERR after 100 ms without a key, so leaving() is asked about ten times a
    // second.
    timeout(100);
    for (;;) {
        wint_t code = 0;
        const int got = get_wch(&code);
        if (got != ERR) return Input{got == KEY_CODE_YES, code};
        if (leaving()) return std::nullopt;
    }
}

void append_utf8(std::string& s, wint_t c)
{
    const auto u = static_cast<std::uint32_t>(c);
    if (u < 0x80) {
        s += static_cast<char>(u);
    } else if (u < 0x800) {
        // For example U+00FC gives 0xC3 here and 0xBC on the next line.
        s += static_cast<char>(0xC0 | u >> 6);
        s += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        s += static_cast<char>(0xE0 | u >> 12);
        s += static_cast<char>(0x80 | (u >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | u >> 18);
        s += static_cast<char>(0x80 | (u >> 12 & 0x3F));
        s += static_cast<char>(0x80 | (u >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (u & 0x3F));
    }
}

void drop_last_character(std::string& s)
{
    while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80) s.pop_back();
    // The loop has removed the continuation bytes (10xxxxxx); this takes the lead byte, so C3 BC
    // goes as one character.
    if (!s.empty()) s.pop_back();
}

std::optional<int> ask_drive(int row, bool (*leaving)())
{
    show_question(row, "Change the diskette in drive A or B? (Esc goes back) ");
    for (;;) {
        const std::optional<Input> in = next_input(leaving);
        if (!in) return std::nullopt;
        if (in->function_key) continue;
        if (in->code == 'a' || in->code == 'A') return 0;
        if (in->code == 'b' || in->code == 'B') return 1;
        if (in->code == kEsc) return std::nullopt;
    }
}

// The file name typed; nothing when the operator went back.
std::optional<std::string> ask_file(int row, int drive, bool (*leaving)())
{
    const std::string question = std::string("Image file for drive ") + static_cast<char>('A' + drive) +
                                 " (Enter alone takes the diskette out, Esc goes back): ";
    std::string file;
    for (;;) {
        show_question(row, question + file);
        const std::optional<Input> in = next_input(leaving);
        if (!in) return std::nullopt;
        if (in->function_key) {
            // Enter and Backspace may arrive as function keys or as control characters, depending
            // on the terminal, so both forms are handled.
            if (in->code == KEY_ENTER) return file;
            if (in->code == KEY_BACKSPACE) drop_last_character(file);
            continue;
        }
        if (in->code == '\r' || in->code == '\n') return file;
        if (in->code == kEsc) return std::nullopt;
        if (in->code == 0x7F || in->code == 0x08) drop_last_character(file);
        else if (in->code >= 0x20) append_utf8(file, in->code);
    }
}

} // namespace

std::string ask_media_change(machine::Machine& m, int row, bool (*leaving)())
{
    const std::optional<int> drive = ask_drive(row, leaving);
    if (!drive) return {};
    const std::optional<std::string> file = ask_file(row, *drive, leaving);
    if (!file) return {};
    const MediaChange change = file->empty() ? eject_floppy(m, *drive) : insert_floppy(m, *drive, *file);
    if (change.done) return change.message;
    // The refusal stays on the row until a key comes or the host leaves; the empty result then
    // tells the caller there is nothing to report.
    show_question(row, change.message + " (any key)");
    next_input(leaving);
    return {};
}

} // namespace console
