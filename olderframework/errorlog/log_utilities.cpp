/*
 * Shows the log a page at a time and acts on the operator's keys. A record takes one or two lines,
 * so pages hold differing numbers of records; the first record of each page seen is therefore kept
 * in a list, and paging moves an index through it. Screen and printer share the same line builder.
 * Whatever may change the records sends the operator back to the first page.
 */
#include "olderframework/errorlog/log_utilities.h"

#include <cstdio>
#include <string>
#include <vector>

#include "olderframework/control/messages.h"
#include "olderframework/errorlog/error_log.h"
#include "olderframework/menus/group_texts.h"
#include "olderframework/program/old_program.h"
#include "olderframework/screen/bios_calls.h"
#include "olderframework/screen/screen_calls.h"

namespace olderframework::errorlog {

namespace {

constexpr std::uint8_t kFirstRow = 2, kLastRow = 22;

// Bytes come out in the order they lie in memory, not turned round as a word or double word would
// be.
std::string hex(machine::RecordView v, std::uint16_t at, int count)
{
    std::string t;
    char b[4];
    for (int i = 0; i < count; ++i) {
        std::snprintf(b, sizeof b, "%02X", v.byte(at + static_cast<std::uint32_t>(i)));
        t += b;
    }
    return t;
}

// Would also cut a longer text, but the callers' counts are held to 2 and 4 bytes, which give at
// most 4 and 8 digits.
std::string pad(std::string s, std::size_t n)
{
    s.resize(n, ' ');
    return s;
}

// One line for screen or printer; the column lets a detail line start further right without blanks
// in its text.
struct Line {
    std::uint8_t column;
    std::string text;
};

// A record's line (and its detail line when it has a detail text).
std::vector<Line> record_lines(OldProgram& p, std::uint16_t index)
{
    const machine::RecordView e =
        p.data(data::kErrorLog).at(log::kRecords + static_cast<std::uint32_t>(index) * log::kRecordBytes);
    const int group = e.byte(entry::kGroup) & 0x7F;
    char head[64];
    const std::uint8_t step = e.byte(entry::kStep);
    // A group outside the table prints three blanks as its name, so a damaged record cannot index
    // past the group texts.
    std::snprintf(head, sizeof head, "%03u %s%02u", static_cast<unsigned>(index),
                  group >= 1 && group <= kGroups ? group_texts()[static_cast<std::size_t>(group)].log_name : "   ",
                  e.byte(entry::kSubTest) % 100u);
    std::string line = head;
    // Step 0 prints as two blanks, which keeps the columns after it in place.
    if (step) {
        char s[4];
        std::snprintf(s, sizeof s, "%02u", step % 100u);
        line += s;
    } else {
        line += "  ";
    }
    char pass[8];
    // Five digits are made and the first is skipped at pass + 1, so the column shows the last
    // four: pass 12 gives 0012, pass 12345 gives 2345.
    std::snprintf(pass, sizeof pass, "%05u", static_cast<unsigned>(e.word(entry::kPass)));
    int status_count = e.byte(entry::kStatusCount);
    // A count out of range is taken as 1, so the hex text never runs past the status or data field
    // into the next one.
    if (status_count < 1 || status_count > 2) status_count = 1;
    int data_count = e.byte(entry::kDataCount);
    if (data_count < 1 || data_count > 4) data_count = 1;
    line += "   " + std::string(pass + 1) + "  " + static_cast<char>(e.byte(entry::kRetryMark)) +
            static_cast<char>('0' + (e.byte(entry::kUnit) & 0x0F) % 10) + pad(hex(e, entry::kStatus, status_count), 4) +
            " " + e.text(entry::kAddress, 8) + " " + pad(hex(e, entry::kWrite, data_count), 8) + " " +
            pad(hex(e, entry::kRead, data_count), 8) + " " + control::error_message(group, e.byte(entry::kStatus));
    std::vector<Line> lines = {{0, line}};
    std::string detail;
    // Ends at the first zero or after 16 bytes, whichever comes first.
    for (std::uint16_t i = 0; i < 16 && e.byte(entry::kDetail + i); ++i) detail += static_cast<char>(e.byte(entry::kDetail + i));
    if (!detail.empty()) {
        lines.push_back({42, "Details ="});
        // "Details =" has 9 characters from column 42, so one blank puts the detail text at column
        // 52.
        lines.back().text += std::string(52 - 42 - 9, ' ') + detail;
    }
    return lines;
}

const char* kHeader = "CNT  TEST   PASS  STS    ADDR    WD       RD       ERROR NAME / DETAILS STATUS";

// One page from `first`: the index of the record after it.
std::uint16_t draw_page(OldProgram& p, std::uint16_t first)
{
    screen::clear_screen(p);
    const machine::RecordView a = p.data(data::kErrorLog);
    screen::show(p, 0, 4, 0x07, a.text(log::kErrorsText, 12));
    if (p.mode() == '2' || p.mode() == '3') {
        char pass[32];
        std::snprintf(pass, sizeof pass, "PASS COUNT = %05u", static_cast<unsigned>(a.word(log::kPassCount)));
        screen::show(p, 0, 20, 0x07, pass);
    }
    screen::show(p, 1, 0, 0x07, kHeader);
    // The count is limited to 94 because it comes from the log's own bytes; a larger one would
    // lead past the last record.
    const std::uint16_t count = std::min<std::uint16_t>(a.word(log::kRecordCount), log::kMaxRecords);
    std::uint8_t row = kFirstRow;
    std::uint16_t index = first;
    for (; index < count; ++index) {
        const std::vector<Line> lines = record_lines(p, index);
        // A record is never split between pages: at row 22 a single line still fits (23 is not
        // over 23), while two lines give 24 and wait for the next page. As a record has at most
        // two lines, a page starting at a valid record shows at least one.
        if (row + lines.size() > kLastRow + 1u) break;
        for (const Line& l : lines) screen::show(p, row++, l.column, 0x07, l.text);
    }
    screen::show(p, 24, 0, 0x07, "[[ 1:Next,2:Prev,3:Exit,4:Clear,5:Print,6:FD Log Read,7:FD Log Write ]]");
    bios::beep(p);
    return index;
}

// False only when `check` is set and the printer is not ready; otherwise the status is ignored.
bool print_line(OldProgram& p, std::uint8_t column, const std::string& text, bool check)
{
    const auto send = [&](std::uint8_t c) {
        machine::Registers r = p.regs();
        r.ah = 0x00;
        r.al = c;
        r.dx = 0;
        p.interrupt(0x17, r);
        return r.ah;
    };
    for (std::uint8_t i = 0; i < column; ++i) send(' ');
    for (const char c : text) send(static_cast<std::uint8_t>(c));
    const std::uint8_t cr = send(0x0D);
    const std::uint8_t lf = send(0x0A);
    // All the bits of 31h must be set together; one or two of them alone do not count as not
    // ready.
    const auto not_ready = [](std::uint8_t s) { return (s & 0x31) == 0x31; };
    return !(check && (not_ready(cr) || not_ready(lf)));
}

void print_log(OldProgram& p)
{
    machine::Registers init = p.regs();
    init.ah = 0x01;
    init.dx = 0;
    p.interrupt(0x17, init);
    // The empty line is the trial: when the printer does not answer it, the listing is dropped
    // before any text is sent. Later lines are not checked.
    if (!print_line(p, 0, "", true)) return;
    const machine::RecordView a = p.data(data::kErrorLog);
    print_line(p, 4, a.text(log::kErrorsText, 12), false);
    print_line(p, 0, kHeader, false);
    const std::uint16_t count = std::min<std::uint16_t>(a.word(log::kRecordCount), log::kMaxRecords);
    for (std::uint16_t i = 0; i < count; ++i) {
        for (const Line& l : record_lines(p, i)) print_line(p, l.column, l.text, false);
    }
}

} // namespace

void run_log_utilities(OldProgram& p)
{
    if (p.mode() == '2') read_floppy_log(p);
    prepare_log(p);
    // Every page's first record, as far as the pages have been seen: the operator pages on as far as the log
    // goes.
    std::vector<std::uint16_t> starts;
    std::size_t page = 0;
    // Starts noted for the old records would not match the page breaks of the new ones, so only
    // record 0 is kept.
    const auto reset = [&] {
        starts.assign(1, 0);
        page = 0;
    };
    reset();
    for (;;) {
        const std::uint16_t next = draw_page(p, starts[page]);
        const std::uint16_t count = std::min<std::uint16_t>(p.data(data::kErrorLog).word(log::kRecordCount), log::kMaxRecords);
        // A start is added only from the last page known and only while records remain, so paging
        // back and forth adds none twice. With 21 one-line records on page one, `starts` becomes
        // {0, 21}. An empty log keeps {0}.
        if (next < count && starts.size() == page + 1) starts.push_back(next);
        // Leaving this loop redraws the page; a key without effect, such as 1 on the last page or
        // 2 on the first, just waits for the next key.
        for (;;) {
            const std::uint16_t k = bios::read_key(p);
            const char c = static_cast<char>(k & 0xFF);
            if (c == '1') {
                if (page + 1 < starts.size()) {
                    ++page;
                    break;
                }
            } else if (c == '2') {
                if (page > 0) {
                    --page;
                    break;
                }
            } else if (c == '3') {
                return;
            } else if (c == '4') {
                clear_log(p);
                reset();
                break;
            } else if (c == '5') {
                print_log(p);
                break;
            } else if (c == '6') {
                read_floppy_log(p);
                // The floppy may have held no usable log, so the text is made sure of before the
                // page is drawn.
                prepare_log(p);
                reset();
                break;
            } else if (c == '7') {
                write_floppy_log(p);
                reset();
                break;
            }
        }
    }
}

} // namespace olderframework::errorlog
