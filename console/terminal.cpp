#include "console/terminal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstring>
#include <langinfo.h>
#include <string>

#include "console/cell_style.h"
#include "console/cp437.h"
#include "console/media_prompt.h"
#include "console/pacing.h"
#include "console/picture_key.h"
#include "console/screen_text.h"
#include "console/terminal_keys.h"
#include "machine/assembly/machine.h"
#include "machine/bios/data_area.h"
#include "machine/devices/video.h"

namespace console {

using machine::RunStop;
using Wall = std::chrono::steady_clock;

namespace {

volatile std::sig_atomic_t g_leave = 0;

extern "C" void on_leave_signal(int)
{
    g_leave = 1;
}

bool leaving()
{
    return g_leave != 0;
}

constexpr int kNoticeRows = 25;
constexpr int kScreenColumns = 80; // 40-column modes take two terminal columns a character
constexpr int kInputWaitMs = 15; // how long an idle host waits for a key before time moves on

// The terminal in curses mode for as long as this lives: raw keys (Ctrl+C, Ctrl+S and Ctrl+Z reach the
// program), the PC's colours in colour pairs, and the terminal put back by the destructor.
class CursesScreen {
public:
    CursesScreen()
    {
        std::setlocale(LC_ALL, "");
        if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
        initscr();
        raw();
        noecho();
        nonl();
        keypad(stdscr, TRUE);
        meta(stdscr, TRUE);
        set_escdelay(25);
        if (has_colors()) {
            start_color();
            colours_ = COLORS >= 16 ? 16 : 8;
            for (int bg = 0; bg < 8; ++bg)
                for (int fg = 0; fg < colours_; ++fg)
                    if (pair_of(fg, bg) < COLOR_PAIRS)
                        init_pair(static_cast<short>(pair_of(fg, bg)), static_cast<short>(terminal_colour(fg)),
                                  static_cast<short>(terminal_colour(bg)));
        }
        struct sigaction sa {};
        sa.sa_handler = on_leave_signal;
        sigaction(SIGTERM, &sa, &old_term_);
        sigaction(SIGHUP, &sa, &old_hup_);
    }
    ~CursesScreen()
    {
        endwin();
        sigaction(SIGTERM, &old_term_, nullptr);
        sigaction(SIGHUP, &old_hup_, nullptr);
    }
    CursesScreen(const CursesScreen&) = delete;
    CursesScreen& operator=(const CursesScreen&) = delete;

    void put(int row, int column, char32_t glyph, const CellStyle& style)
    {
        attr_t a = A_NORMAL;
        short pair = 0;
        const int fg = colours_ == 16 ? style.foreground : style.foreground & 7;
        if (colours_ == 0) {
            if (style.background != 0) a |= A_REVERSE;
        } else if (pair_of(fg, style.background) < COLOR_PAIRS) {
            pair = static_cast<short>(pair_of(fg, style.background));
        }
        if ((style.foreground & 8 && colours_ < 16) || style.blink) a |= A_BOLD;
        if (style.underline) a |= A_UNDERLINE;
        const wchar_t text[2] = {static_cast<wchar_t>(glyph), 0};
        cchar_t cell;
        setcchar(&cell, text, a, pair, nullptr);
        mvadd_wch(row, column, &cell);
    }

private:
    int pair_of(int fg, int bg) const { return 1 + bg * colours_ + fg; }

    int colours_ = 0;
    struct sigaction old_term_ {};
    struct sigaction old_hup_ {};
};

std::uint8_t bda_byte(machine::Machine& m, std::uint16_t offset)
{
    return m.memory().peek(machine::bda::kBase + offset);
}

void draw_cursor(machine::Machine& m, int rows, int column_width)
{
    const std::uint8_t page = bda_byte(m, machine::bda::kActivePage) & 7;
    const std::uint16_t at = static_cast<std::uint16_t>(machine::bda::kCursorPositions + page * 2);
    const int column = bda_byte(m, at), row = bda_byte(m, static_cast<std::uint16_t>(at + 1));
    // Bit 5 of the start line turns the cursor off.
    const bool hidden = (bda_byte(m, machine::bda::kCursorShape + 1) & 0x20) != 0 || row >= rows;
    curs_set(hidden ? 0 : 1);
    if (!hidden) move(row, column * column_width);
}

void draw_text_screen(machine::Machine& m, CursesScreen& screen)
{
    const machine::TextScreen text = shown_screen(m);
    const bool mono = (bda_byte(m, machine::bda::kVideoMode) & 0x7F) == 7;
    const bool doubled = text.columns() <= 40;
    for (int r = 0; r < text.rows(); ++r) {
        for (int c = 0; c < text.columns(); ++c) {
            const std::uint8_t byte = text.character(r, c);
            const std::uint8_t attribute = text.attribute(r, c);
            const CellStyle style = mono ? mono_cell_style(attribute) : colour_cell_style(attribute);
            if (doubled) {
                const auto [left, right] = doubled_glyphs(byte);
                screen.put(r, 2 * c, left, style);
                screen.put(r, 2 * c + 1, right, style);
            } else {
                screen.put(r, c, cp437_glyph(byte), style);
            }
        }
    }
    draw_cursor(m, text.rows(), doubled ? 2 : 1);
}

void draw_notice(machine::Machine& m, const std::string& status)
{
    erase();
    curs_set(0);
    char line[80];
    std::snprintf(line, sizeof line, "Graphics mode %02Xh. Ctrl+_ saves the screen as a picture.",
                  bda_byte(m, machine::bda::kVideoMode) & 0x7F);
    mvaddstr(kNoticeRows / 2, 2, line);
    if (!status.empty()) mvaddstr(kNoticeRows / 2 + 2, 2, status.c_str());
}

// Below the PC's screen, when the terminal has a row to spare: the host keys, or the last host message.
void draw_help_line(int row, const std::string& status)
{
    if (LINES <= row) return;
    move(row, 0);
    clrtoeol();
    attron(A_DIM);
    mvaddstr(row, 0,
             status.empty() ? "Ctrl+] leaves   Ctrl+\\ Ctrl+Break   Ctrl+^ SysReq   Ctrl+_ picture   Ctrl+@ diskette"
                            : status.c_str());
    attroff(A_DIM);
}

// A terminal made smaller than the PC's screen while the program runs shows why the screen went away.
void draw_too_small()
{
    erase();
    curs_set(0);
    mvaddstr(0, 0, terminal_size_problem(COLS, LINES).c_str());
}

void draw(machine::Machine& m, CursesScreen& screen, const std::string& status)
{
    if (COLS < kScreenColumns || LINES < kNoticeRows) {
        draw_too_small();
    } else if (m.video().graphics_mode()) {
        draw_notice(m, status);
        draw_help_line(kNoticeRows, "");
    } else {
        draw_text_screen(m, screen);
        int y = 0, x = 0;
        getyx(stdscr, y, x);
        draw_help_line(shown_screen(m).rows(), status);
        move(y, x);
    }
    refresh();
}

// A host message (where a picture went) shown for a few seconds.
class HostMessage {
public:
    void set(std::string text)
    {
        text_ = std::move(text);
        until_ = Wall::now() + std::chrono::seconds(5);
    }
    std::string text() const { return Wall::now() < until_ ? text_ : std::string(); }

private:
    std::string text_;
    Wall::time_point until_{};
};

// One input as a PC key or a host action; an Esc followed at once by a letter is Alt with the letter.
TerminalKey read_key_after(wint_t input, int got, machine::Machine& m)
{
    TerminalKey key = decode_terminal_key(input, got == KEY_CODE_YES);
    if (got == KEY_CODE_YES || input != kTerminalEsc) return key;
    wint_t next = 0;
    timeout(0);
    const int more = get_wch(&next);
    if (more == ERR) return key;
    if (more == OK && alt_key_after_esc(next)) return {alt_key_after_esc(next)};
    m.host_keys().push_back(*key.word);
    return decode_terminal_key(next, more == KEY_CODE_YES);
}

// Presses every key the operator typed, waiting up to `wait_ms` for the first; false when the operator leaves.
bool take_keys(machine::Machine& m, int wait_ms, const TerminalOptions& options, HostMessage& message)
{
    timeout(wait_ms);
    wint_t input = 0;
    for (int got; !g_leave && (got = get_wch(&input)) != ERR; timeout(0)) {
        if (got == KEY_CODE_YES && input == KEY_RESIZE) {
            clear();
            continue;
        }
        const TerminalKey key = read_key_after(input, got, m);
        if (key.action == HostAction::Quit) return false;
        if (key.action == HostAction::SavePicture) message.set(save_picture_key(m, options.picture_folder));
        // The questions go below the PC's screen when there is room, else over its last row until it is drawn again.
        if (key.action == HostAction::ChangeMedia)
            message.set(ask_media_change(m, std::min(LINES - 1, kNoticeRows), leaving));
        if (key.word) m.host_keys().push_back(*key.word);
    }
    return true;
}

} // namespace

bool terminal_available()
{
    return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
}

std::string terminal_size_problem(int columns, int rows)
{
    if (columns >= kScreenColumns && rows >= kNoticeRows) return {};
    return "this terminal is " + std::to_string(columns) + "x" + std::to_string(rows) + "; the PC's screen needs " +
           std::to_string(kScreenColumns) + "x" + std::to_string(kNoticeRows) + ": make the window larger";
}

std::string terminal_size_problem()
{
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return {}; // a terminal that does not say
    return terminal_size_problem(size.ws_col, size.ws_row);
}

TerminalEnd run_in_terminal(machine::Machine& m, machine::Runner& runner, const TerminalOptions& options)
{
    CursesScreen screen;
    g_leave = 0;
    HostMessage message;
    runner.set_paced(true);
    Pacer pacer(Wall::now(), options.clock_held ? Pacer::kLongestHeldSlice : Pacer::kLongestSlice);
    RunStop stop = RunStop::Deadline;
    for (;;) {
        const Wall::time_point start = Wall::now();
        const Pacer::Run run = pacer.next(stop, start);
        stop = run.granted ? runner.run_for(run.length) : runner.run_until_idle(run.length);
        pacer.ran(run, start, Wall::now());
        if (runner.ended()) return TerminalEnd::ProgramEnded;
        draw(m, screen, message.text());
        // Only a program that waits (for a key, or in a timed wait of its own) leaves the host time to wait for the
        // operator.
        if (!take_keys(m, stop == RunStop::Idle ? kInputWaitMs : 0, options, message) || g_leave)
            return TerminalEnd::Quit;
    }
}

} // namespace console
