/*
 * Adds test errors to the log in the data segment and keeps its counters and its "ERRORS" text in
 * step. A record is built from the TestRecord after the last stored one. In mode '2' the floppy's
 * log is read in before that and the whole log written back after it, so the disk goes on growing
 * across runs.
 */
#include "olderframework/errorlog/error_log.h"

#include <cstdio>

#include "olderframework/control/status_screen.h"
#include "olderframework/image/test_record.h"
#include "olderframework/program/old_program.h"

namespace olderframework::errorlog {

namespace {

machine::RecordView area(OldProgram& p) { return p.data(data::kErrorLog); }

// Five digits keep the text at 12 characters, so it ends right before the record count at byte 12:
// 7 errors give "00007 ERRORS".
void set_errors_text(OldProgram& p, std::uint16_t errors)
{
    char digits[8];
    std::snprintf(digits, sizeof digits, "%05u", static_cast<unsigned>(errors));
    area(p).set_text(log::kErrorsText, std::string(digits) + " ERRORS");
}

void add(machine::RecordView a, std::uint16_t field)
{
    a.set_word(field, static_cast<std::uint16_t>(a.word(field) + 1));
}

} // namespace

void prepare_log(OldProgram& p)
{
    // Without the mark only the text is rewritten, from the error count as it stands; records and
    // counters are left alone.
    if (area(p).text(6, 6) != "ERRORS") set_errors_text(p, area(p).word(log::kErrorCount));
}

void append_record(OldProgram& p)
{
    if (p.mode() == '2') read_floppy_log(p);
    prepare_log(p);
    machine::RecordView a = area(p);
    machine::RecordView rec = p.record();
    // Taken after the floppy read, which may have replaced the log. With 2 records stored the new
    // one goes to 25 + 2 * 43 = 111.
    const std::uint16_t count = a.word(log::kRecordCount);
    const bool retried = rec.byte(record::kRetryFlag) != 0;
    if (count < log::kMaxRecords) {
        machine::RecordView e = a.at(log::kRecords + static_cast<std::uint32_t>(count) * log::kRecordBytes);
        e.set_byte(entry::kGroup, rec.byte(record::kGroup));
        e.set_byte(entry::kSubTest, rec.byte(record::kSubTest));
        e.set_byte(entry::kStep, rec.byte(record::kStep));
        e.set_word(entry::kPass, rec.word(record::kPassCount));
        e.set_byte(entry::kRetryMark, retried ? 'R' : ' ');
        e.set_byte(entry::kUnit, rec.byte(record::kUnit) & 0x7F);
        e.set_byte(entry::kStatusCount, rec.byte(record::kStatusCount));
        e.set_word(entry::kStatus, rec.word(record::kStatus));
        e.set_text(entry::kAddress, control::status_texts(p).address.substr(0, 8));
        e.set_byte(entry::kDataCount, rec.byte(record::kDataCount));
        e.set_dword(entry::kWrite, rec.dword(record::kWriteData));
        e.set_dword(entry::kRead, rec.dword(record::kReadData));
        for (std::uint16_t i = 0; i < 16; ++i) e.set_byte(entry::kDetail + i, rec.byte(record::kDetail + i));
        // The last detail byte is given up for a zero, so at most 15 characters of detail remain.
        e.set_byte(entry::kDetail + 15u, 0);
        a.set_word(log::kRecordCount, static_cast<std::uint16_t>(count + 1));
    }
    // A retried record raises the retry count only; the error count and its text stay.
    if (retried) {
        add(a, log::kRetryCount);
    } else {
        add(a, log::kErrorCount);
        set_errors_text(p, a.word(log::kErrorCount));
    }
    p.note_log_record();
    if (p.mode() == '2') write_floppy_log(p);
}

void count_pass(OldProgram& p) { add(area(p), log::kPassCount); }

void clear_retry_count(OldProgram& p) { area(p).set_word(log::kRetryCount, 0); }

void clear_log(OldProgram& p)
{
    machine::RecordView a = area(p);
    for (std::uint16_t i = 0; i < data::kErrorLogBytes; ++i) a.set_byte(i, 0);
    // Must follow the zeroing and precede the write, or the floppy's copy would lack the mark a
    // later read looks for.
    set_errors_text(p, 0);
    write_floppy_log(p);
}

} // namespace olderframework::errorlog
