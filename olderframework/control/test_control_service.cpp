#include "olderframework/control/test_control_service.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "machine/core/trampoline.h"

#include "olderframework/control/status_screen.h"
#include "olderframework/errorlog/error_log.h"
#include "olderframework/image/test_record.h"
#include "olderframework/program/old_program.h"
#include "olderframework/screen/bios_calls.h"
#include "olderframework/screen/screen_calls.h"

namespace olderframework::control {

namespace {

bool is_foreign(OldProgram& p) { return p.code(code::kForeignFlag).byte(0) != 0; }

// The caller's record copied in: the program's own length (59 bytes).
void copy_in(OldProgram& p, const machine::Registers& r)
{
    const machine::RecordView from = p.machine().view(r.ds, r.si);
    machine::RecordView to = p.record();
    if (from.base() == to.base()) return;
    const std::uint16_t n = to.word(record::kLength);
    for (std::uint16_t i = 0; i < std::min<std::uint16_t>(n, record::kSize); ++i) to.set_byte(i, from.byte(i));
}

// The TestRecord back to a foreign caller: no more than the caller's length word says its copy holds.
void copy_back(OldProgram& p, const machine::Registers& r)
{
    machine::RecordView to = p.machine().view(r.ds, r.si);
    const machine::RecordView from = p.record();
    if (from.base() == to.base()) return;
    const std::uint16_t n = std::min<std::uint16_t>(to.word(record::kLength), record::kSize);
    for (std::uint16_t i = 0; i < n; ++i) to.set_byte(i, from.byte(i));
}

// Own callers only: a Ctrl+Break ends the run, unless the break lock holds.
void break_check(OldProgram& p)
{
    if (is_foreign(p) || p.vars().byte(vars::kBreakLock) || !p.vars().byte(vars::kBreakFlag)) return;
    p.vars().set_byte(vars::kBreakFlag, 0);
    p.vars().set_byte(vars::kRunEnded, 1);
    p.jump(code::Routine::LoopEnd);
}

[[noreturn]] void resume_at(OldProgram& p, std::uint16_t field)
{
    machine::jump_to({p.code_segment(), p.record().word(field)});
}

// The answer to a foreign caller, or the way an own test goes on.
void go_on(OldProgram& p, machine::Registers& r, char answer)
{
    if (is_foreign(p)) {
        r.al = static_cast<std::uint8_t>(answer);
        r.ah = p.vars().byte(vars::kBreakFlag);
        return;
    }
    if (answer == '1') {
        p.vars().set_byte(vars::kRunEnded, 1);
        p.jump(code::Routine::LoopEnd);
    }
    resume_at(p, answer == '2' ? record::kContinue : record::kRetry);
}

char halt_operation(OldProgram& p)
{
    show_message_line(p, false);
    for (;;) {
        const std::optional<int> answer = screen::ask_menu(p, Menu::HaltOperation, 1);
        if (!answer) continue; // Esc draws the window again
        show_message_line(p, true);
        blank_details(p);
        return static_cast<char>('0' + *answer);
    }
}

void error_entry(OldProgram& p, machine::Registers& r)
{
    copy_in(p, r);
    break_check(p);
    machine::RecordView rec = p.record();
    if (rec.byte(record::kRetryFlag)) {
        errorlog::append_record(p);
        if (p.mode() == '3') errorlog::write_floppy_log(p);
        return go_on(p, r, '2');
    }
    if (p.mode() == '1') {
        bios::beep(p);
        show_code_line(p);
        show_run_state(p, kAborted);
        screen::wait_enter(p);
        return go_on(p, r, '1');
    }
    bios::beep(p);
    p.vars().set_word(vars::kErrorCount, static_cast<std::uint16_t>(p.vars().word(vars::kErrorCount) + 1));
    // The status lines take the detail text out of the record; the log record still needs it.
    std::array<std::uint8_t, record::kDetailBytes> detail{};
    for (std::uint16_t i = 0; i < record::kDetailBytes; ++i) detail[i] = rec.byte(record::kDetail + i);
    show_status(p);
    show_run_state(p, kAborted);
    show_message_line(p, false);
    for (std::uint16_t i = 0; i < record::kDetailBytes; ++i) rec.set_byte(record::kDetail + i, detail[i]);
    errorlog::append_record(p);
    rec.set_byte(record::kDetail, 0);
    if (p.mode() == '3') errorlog::write_floppy_log(p);
    if (rec.byte(record::kErrorStop) != '1') {
        show_message_line(p, true);
        blank_details(p);
        return go_on(p, r, '2');
    }
    go_on(p, r, halt_operation(p));
}

void normal_entry(OldProgram& p, machine::Registers& r)
{
    const bool foreign = is_foreign(p);
    if (foreign) copy_in(p, r);
    break_check(p);
    machine::RecordView v = p.vars();
    const auto done = [&] {
        if (foreign) {
            copy_back(p, r);
            r.ah = v.byte(vars::kBreakFlag);
            v.set_byte(vars::kBreakFlag, 0);
        }
    };
    if (v.byte(vars::kListMode)) {
        v.set_byte(vars::kItemIndex, static_cast<std::uint8_t>(v.byte(vars::kItemIndex) + 1));
        if (v.byte(vars::kItemIndex) < v.byte(vars::kItemCount)) {
            if (foreign) return done();
            p.jump(code::Routine::LoopItem);
        }
    }
    machine::RecordView rec = p.record();
    rec.set_word(record::kPassCount, static_cast<std::uint16_t>(rec.word(record::kPassCount) + 1));
    errorlog::count_pass(p);
    if (p.mode() == '2') errorlog::write_floppy_log(p);
    const std::uint16_t limit = rec.word(record::kPassLimit);
    if (limit == record::kEndless || rec.word(record::kPassCount) < limit) {
        if (foreign) return done();
        p.jump(code::Routine::LoopStart);
    }
    show_run_state(p, v.word(vars::kErrorCount) == 0 ? kCompleted : kAborted);
    if (foreign) return done();
    p.jump(code::Routine::LoopEnd);
}

void show_status_entry(OldProgram& p, machine::Registers& r)
{
    copy_in(p, r);
    show_status(p);
    if (is_foreign(p)) {
        r.ah = p.vars().byte(vars::kBreakFlag);
        return;
    }
    break_check(p);
}

void get_test_record(OldProgram& p, machine::Registers& r)
{
    machine::RecordView rec = p.record();
    rec.set_byte(record::kStep, 0);
    rec.set_word(record::kStatus, 0);
    rec.set_byte(record::kUnit, 0);
    rec.set_byte(record::kLogicalUnit, 0);
    rec.set_dword(record::kAddress, 0);
    rec.set_dword(record::kWriteData, 0);
    rec.set_dword(record::kReadData, 0);
    rec.set_byte(record::kDetail, 0);
    rec.set_byte(record::kStatusCount, 1);
    rec.set_byte(record::kDataCount, 1);
    r.es = p.data_segment();
    r.si = data::kTestRecord;
    const int group = rec.byte(record::kGroup) & 0x0F;
    r.bx = p.data(header::kUnitPointers).word(2u * static_cast<std::uint32_t>(group));
}

} // namespace

void service_entry(OldProgram& p, machine::Registers& r)
{
    p.machine().cpu().sti();
    machine::RecordView flag = p.code(code::kForeignFlag);
    flag.set_byte(0, r.cs != p.code_segment() ? 1 : 0);
    switch (r.ah) {
    case 0x00: error_entry(p, r); break;
    case 0x01: normal_entry(p, r); break;
    case 0x02: show_status_entry(p, r); break;
    case 0x03: get_test_record(p, r); break;
    default: break; // the service has four functions
    }
    flag.set_byte(0, 0);
}

void map_test_control(OldProgram& p)
{
    p.map_at(code::kTestControlEntry, "INT 50H", [&p](machine::Registers& r) { service_entry(p, r); });
    p.map(code::Routine::ErrorEntry, "error entry", [&p](machine::Registers& r) { error_entry(p, r); });
    p.map(code::Routine::NormalEntry, "normal entry", [&p](machine::Registers& r) { normal_entry(p, r); });
    p.map(code::Routine::ShowStatus, "show status", [&p](machine::Registers& r) { show_status_entry(p, r); });
    p.map(code::Routine::GetTestRecord, "get test record", [&p](machine::Registers& r) { get_test_record(p, r); });
}

} // namespace olderframework::control
