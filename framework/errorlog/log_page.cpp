/*
 * Draws one page of the log viewer out of text records in the image and record slots in the log
 * segment. The screen is cleared first, then the header, the counters, the column header and the
 * records go on it. A counter's digits are written into its image text just before that text is
 * shown, so the texts keep the last values drawn. The page variant and the run mode decide which
 * counters appear and whether the background turns blue.
 */
#include "framework/errorlog/log_page.h"

#include "framework/errorlog/log_calls.h"
#include "framework/errorlog/log_header.h"
#include "framework/errorlog/log_texts.h"
#include "framework/image/unit_records.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"
#include "framework/screen/video_calls.h"

namespace framework::errorlog {

namespace {

constexpr std::uint8_t kPlain = 0x07;
constexpr std::uint8_t kBlockWrap = 70;
constexpr std::uint8_t kRecordsRow = 3;
constexpr std::uint16_t kHdcControlByte = 8; // of the first HDD PAR_TABLE copy
constexpr std::uint8_t kNoHdcRetries = 0xC0;

bool blue_page(LogPage page) { return page == LogPage::BluePassAndFdTotal || page == LogPage::BluePass; }

bool shows_fd_total(LogPage page) { return page == LogPage::BluePassAndFdTotal || page == LogPage::PassAndFdTotal; }

void set_blue_background(ModelProgram& p)
{
    // INT 10H AX=1000h sets one palette register: BL=0 picks register 0, the background of
    // attribute 07h, and BH=1 gives it colour 1, blue.
    machine::Registers r;
    r.ax = 0x1000;
    r.bx = 0x0100;
    p.interrupt(0x10, r);
}

std::uint16_t text_of(ModelProgram& p, LogText t) { return static_cast<std::uint16_t>(log_text(p, t) + 3); }

// `digits` is the offset of the number within the text, counted after the record's three leading
// bytes.
void show_counter(ModelProgram& p, LogText t, std::uint16_t digits, std::uint16_t value)
{
    screen::number_to_decimal(p, value, static_cast<std::uint16_t>(text_of(p, t) + digits));
    screen::show(p, log_text(p, t));
}

void show_retry_line(ModelProgram& p)
{
    // Either of the top two bits of the control byte gives OFF: 40h, 80h and C0h all do, while 08h
    // gives ON. The blank after ON overwrites the last F of an earlier OFF.
    const std::uint8_t control = p.image(static_cast<std::uint16_t>(p.layout().hdd_par_table + kHdcControlByte)).byte(0);
    p.image(static_cast<std::uint16_t>(text_of(p, LogText::RetryLine) + kHdcState))
        .set_text(0, (control & kNoHdcRetries) ? "OFF" : "ON ");
    show_counter(p, LogText::RetryLine, kRetryDigits, p.header(HeaderSlot::Hdd).byte(unit::kHddRetryCount));
}

} // namespace

void show_text_block(ModelProgram& p, std::uint16_t text, std::uint16_t count, std::uint8_t row,
                     std::uint8_t column)
{
    const machine::RecordView from = log_view(p, text);
    for (std::uint16_t i = 0; i < count; ++i) {
        screen::video::set_cursor(p, row, column);
        screen::video::put_char_attr(p, from.byte(i), kPlain);
        // The wrap width equals the record length, so a block that starts at column 0 on a slot
        // boundary puts one record on each row.
        if (++column == kBlockWrap) {
            column = 0;
            ++row;
        }
    }
}

void show_log_page(ModelProgram& p, std::uint16_t start)
{
    const LogPage page = p.variants().log_page;
    screen::clear_screen(p);
    set_cursor_shape(p);
    if (blue_page(page) && p.run_mode() == '2') set_blue_background(p);
    screen::show_record_attr(p, log_text(p, LogText::Header), kPlain);
    const machine::RecordView h = working_header(p);
    if (p.run_mode() == '2' || p.run_mode() == '3') {
        show_counter(p, LogText::PassCount, kPassCountDigits, h.word(kPassCount));
        if (shows_fd_total(page)) show_counter(p, LogText::FdTotal, kFdTotalDigits, h.word(kFdTotalCount));
    }
    if (page == LogPage::PassAndRetryLine) show_retry_line(p);
    screen::show(p, log_text(p, LogText::ColumnHeader));
    // 1330 characters from row 3 fill rows 3 to 21. Slots not yet written show as blanks, because
    // clearing the log fills the area with spaces.
    show_text_block(p, start, kPageCharacters, kRecordsRow, 0);
}

} // namespace framework::errorlog
