#include "framework/errorlog/printing.h"

#include <algorithm>

#include "framework/errorlog/log_header.h"
#include "framework/errorlog/log_texts.h"
#include "framework/floppy/raw_io.h"
#include "framework/program/model_program.h"

namespace framework::errorlog {

namespace {

constexpr std::uint8_t kPrinterBios = 0x17;
constexpr std::uint8_t kCr = 0x0D, kLf = 0x0A;
constexpr std::uint8_t kStatusBits = 0x39, kSelectedOnly = 0x10; // selected; no time-out, I/O error, paper out
constexpr std::uint8_t kNotThere = 0x31;                          // time-out, selected and paper out all set

// The lines of one printing, which stop at the first failure.
class LogPrinter {
public:
    explicit LogPrinter(ModelProgram& p) : p_(p) {}

    bool put(std::uint8_t c)
    {
        const std::uint8_t status = print_char(p_, c);
        // The older check looks at the first CR and the first LF only, where a printer that is not there ends
        // the printing without a word.
        if (older_check() && first_of_line_end(c) && (status & kNotThere) == kNotThere) return false;
        // The older check let every later failure pass unnoticed; each character is checked as in the newer
        // form.
        if (status != 0) {
            show_error_notice(p_, LogText::PrinterError);
            return false;
        }
        return true;
    }
    bool line(const machine::RecordView& text, std::uint16_t count)
    {
        for (std::uint16_t i = 0; i < count; ++i) {
            if (!put(text.byte(i))) return false;
        }
        return put(kCr) && put(kLf);
    }
    // A screen record's text, as long as its length byte says.
    bool record(std::uint16_t record)
    {
        const machine::RecordView r = p_.image(record);
        return line(r.at(3), r.byte(2));
    }

private:
    bool older_check() const { return p_.variants().print_check == PrintCheck::FirstCrLf; }
    bool first_of_line_end(std::uint8_t c)
    {
        if (c != kCr && c != kLf) return false;
        bool& seen = c == kCr ? cr_seen_ : lf_seen_;
        const bool first = !seen;
        seen = true;
        return first;
    }

    ModelProgram& p_;
    bool cr_seen_ = false;
    bool lf_seen_ = false;
};

bool blank_slot(const machine::RecordView& slot) { return slot.byte(0) == ' ' && slot.byte(1) == ' '; }

} // namespace

std::uint8_t print_char(ModelProgram& p, std::uint8_t c)
{
    machine::Registers r;
    r.ah = 0x00;
    r.al = c;
    r.dx = 0;
    p.interrupt(kPrinterBios, r);
    const std::uint8_t status = (r.ah & kStatusBits) == kSelectedOnly ? 0 : r.ah;
    p.sys().set_byte(static_cast<std::uint16_t>(floppy::request_offset(p) + floppy::kStatus), status);
    return status;
}

void print_log(ModelProgram& p)
{
    machine::Registers init;
    init.ah = 0x01;
    init.dx = 0;
    p.interrupt(kPrinterBios, init);

    LogPrinter printer(p);
    if (!printer.line(p.image(), 0)) return;
    if (!printer.record(log_text(p, LogText::Header))) return;
    if (!printer.record(log_text(p, LogText::ColumnHeader))) return;
    // A blank slot alone would let a full log read from a floppy run on past its last record: the record count
    // bounds the printing too, and never more than the slots there are.
    const std::uint16_t records = std::min(working_header(p).word(kRecordCount), kSlots);
    for (std::uint16_t i = 0; i < records; ++i) {
        const machine::RecordView slot = log_view(p, static_cast<std::uint16_t>(first_slot(p) + kRecordLength * i));
        if (blank_slot(slot)) return;
        if (!printer.line(slot, kRecordLength)) return;
    }
}

} // namespace framework::errorlog
