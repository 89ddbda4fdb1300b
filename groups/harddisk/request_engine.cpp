/*
 * Runs the disk request held in the module variables and decides where the test goes on
 * afterwards. `set_request` fills the variables, `execute` turns them into one BIOS call and
 * stores its status, and `request_with_retry` repeats that with a reset between tries. Only a
 * success at the first try returns to the caller; the other outcomes leave by a jump or through
 * the error stub. Because the request lives in shared variables, code that borrows a field for
 * another call has to put it back.
 */
#include "groups/harddisk/request_engine.h"

#include "framework/image/sys_parameter.h"
#include "framework/image/variables.h"
#include "groups/harddisk/harddisk_texts.h"
#include "groups/harddisk/hdd_request.h"
#include "groups/harddisk/work_buffers.h"
#include "machine/core/trampoline.h"

namespace groups::harddisk {

namespace sys = framework::sys;

namespace {

constexpr std::uint8_t kRandomSubTest = 3, kEccSubTest = 8;

bool timed(Module& m, const HardDiskVariant& v) { return v.timed_line_test && m.run_mode() == '2'; }

// The line test's limit on one read or write: "DEFTM=" ticks, compared unsigned. The random sub-test and the
// ECC sub-test are not held to it.
bool too_slow(Module& m, std::uint8_t function, std::uint16_t ticks)
{
    const unsigned sub_test = m.sub_test() & 0x0F;
    if ((function != kRead && function != kWrite) || sub_test == kRandomSubTest || sub_test == kEccSubTest)
        return false;
    // A transfer that takes exactly the limit passes: with a limit of 18, 18 ticks are accepted
    // and 19 are not.
    return ticks > m.program().header(framework::HeaderSlot::Deftm).word(0);
}

[[noreturn]] void go_on_at_continue(Module& m)
{
    // The address is the one last given to `set_continue`, so a caller must set it before its
    // request.
    machine::jump_to({m.program().segment(), m.sys().word(sys::kContinueAddress)});
}

// From the request's first sector, one sector at a time up to its count, into the read buffer (the request's
// own buffer may be the write buffer, which later positions still write from): the first that fails, or the
// one after the last tried. The request is put back as it was.
void find_failing_sector(Module& m, const HardDiskVariant& v)
{
    State s(m);
    for (const auto& [from, to] : {std::pair{var::kCount, var::kSavedCount}, {var::kSector, var::kSavedSector},
                                  {var::kFunction, var::kSavedFunction}}) {
        s.put(to, s.get(from));
    }
    s.put_word(var::kSavedLength, s.word(var::kTransferLength));
    s.put_word(var::kSavedBuffer, s.word(var::kBuffer));
    // Kept in locals because each single-sector `execute` below overwrites the status.
    const std::uint8_t status = s.get(var::kStatus), first = s.get(var::kSector), count = s.get(var::kCount);
    // Stays in force when every single read succeeds: first sector 5 with count 3 gives 8.
    std::uint8_t failing = static_cast<std::uint8_t>(first + count);
    s.put(var::kCount, 1);
    s.put(var::kFunction, kRead);
    s.put_word(var::kBuffer, read_buffer(m));
    s.put_word(var::kTransferLength, kSectorBytes);
    for (unsigned i = 0; i < count; ++i) {
        s.put(var::kSector, first + i);
        if (execute(m, v) != 0) {
            failing = static_cast<std::uint8_t>(first + i);
            break;
        }
    }
    for (const auto& [from, to] : {std::pair{var::kSavedCount, var::kCount}, {var::kSavedSector, var::kSector},
                                  {var::kSavedFunction, var::kFunction}}) {
        s.put(to, s.get(from));
    }
    s.put_word(var::kTransferLength, s.word(var::kSavedLength));
    s.put_word(var::kBuffer, s.word(var::kSavedBuffer));
    s.put(var::kFailingSector, failing);
    // The report must carry the error that started the search, not the result of the last single
    // read.
    s.put(var::kStatus, status);
    m.sys().set_byte(sys::kErrorStatus, status);
}

[[noreturn]] void stub(Module& m, bool retry_record)
{
    State s(m);
    reset_hard_disk(m.machine(), s.drive());
    // Reads the function from the variables, so a borrowed function must be restored before the
    // stub is entered.
    m.sys().set_byte(sys::kHddDirection, s.get(var::kFunction));
    if (retry_record) m.retry_record(s.get(var::kStatus), s.fields());
    m.error(s.get(var::kStatus), s.fields());
}

} // namespace

void set_request(Module& m, std::uint8_t function, std::uint8_t sector, std::uint8_t count, std::uint16_t buffer)
{
    State s(m);
    s.put(var::kFunction, function);
    s.put(var::kSector, sector);
    s.put(var::kCount, count);
    s.put_word(var::kBuffer, buffer);
    s.put_word(var::kTransferLength, kSectorBytes * count);
    // A full counter marks a request not yet retried; `request_with_retry` relies on this to
    // recognise the first try.
    s.put(var::kRetriesLeft, m.sys().byte(sys::kRetryCount));
    s.put(var::kFailingSector, sector);
}

std::uint8_t execute(Module& m, const HardDiskVariant& v)
{
    State s(m);
    const std::uint8_t function = s.get(var::kFunction);
    const HddRequest q{.function = function,
                       .drive = s.drive(),
                       .cylinder = static_cast<std::uint16_t>(s.cylinder()),
                       .head = s.get(var::kHead),
                       .sector = s.get(var::kSector),
                       .count = s.get(var::kCount),
                       .buffer = {work_segment(m), s.word(var::kBuffer)}};
    const HddReply reply = hdd_request(m.machine(), q, timed(m, v));
    std::uint8_t status = reply.status;
    if (v.sense_failure_as_f0 && status == kSenseFailed) status = kNotSensed;
    s.put(var::kTransferred, reply.transferred);
    s.put_word(var::kElapsed, reply.elapsed_ticks);
    std::uint8_t write_data = 0, read_data = 0;
    // Only a successful call is timed, so a real error keeps its own status.
    if (timed(m, v) && status == 0 && too_slow(m, function, reply.elapsed_ticks)) {
        status = kAccessTime;
        // The report shows the measured time in place of data: 300 ticks, 012Ch, give 01h as write
        // data and 2Ch as read data.
        write_data = static_cast<std::uint8_t>(reply.elapsed_ticks >> 8);
        read_data = static_cast<std::uint8_t>(reply.elapsed_ticks);
    }
    machine::RecordView sp = m.sys();
    // A corrected read counts as a failure even if the call itself reported success, and so goes
    // through the retry rule.
    if (reply.last_status == kEccCorrected) status = kEccCorrected;
    // With a last status of zero the bytes of an earlier failure stay as they are.
    if (reply.last_status != 0) {
        s.put(var::kControllerBytes, reply.controller_status);
        s.put(var::kControllerBytes + 1, reply.controller_error);
        sp.set_byte(sys::kHddStatusBytes, reply.controller_status);
        sp.set_byte(sys::kHddStatusBytes + 1, reply.controller_error);
    }
    if (status != 0 && m.program().vars().byte(framework::vars::kDetailStatusAnswer) == '2') show_hdc_status(m);
    // Checked last, so an overrun neither hides another error nor brings up the detail status
    // line.
    if (status == 0 && reply.data_left) status = kOverrun;
    s.put(var::kStatus, status);
    s.put(var::kWriteData, write_data);
    s.put(var::kReadData, read_data);
    sp.set_byte(sys::kErrorStatus, status);
    sp.set_byte(sys::kWriteData, write_data);
    sp.set_byte(sys::kReadData, read_data);
    return status;
}

void request_with_retry(Module& m, const HardDiskVariant& v, Point after)
{
    State s(m);
    const std::uint8_t retry_count = m.sys().byte(sys::kRetryCount);
    for (;;) {
        const std::uint8_t status = execute(m, v);
        if (status == 0) break;
        if (status == kBadSector || status == kBadTrack) go_on_at_continue(m);
        // The data came, only too late: no retry makes the drive faster.
        if (status == kAccessTime) hdd_error(m);
        if (s.get(var::kRetriesLeft) == retry_count) s.put(var::kFirstFailure, status);
        // With a retry count of 2 there are three tries, at 2, 1 and 0 retries left; the third
        // failure is the hard error.
        if (s.get(var::kRetriesLeft) == 0) {
            if (status == kEccError || status == kRecordNotFound) find_failing_sector(m, v);
            hdd_error(m);
        }
        const std::uint8_t function = s.get(var::kFunction);
        // The reset goes through the same variables: it overwrites the status, and its own result
        // is ignored. The function must be put back for the next try and for the stub's report.
        s.put(var::kFunction, kReset);
        execute(m, v);
        s.put(var::kFunction, function);
        s.put(var::kRetriesLeft, s.get(var::kRetriesLeft) - 1);
    }
    if (s.get(var::kRetriesLeft) == retry_count) return;
    s.put(var::kRetriesLeft, retry_count);
    // The last `execute` left status 0 here; the record needs the failure that was overcome.
    s.put(var::kStatus, s.get(var::kFirstFailure));
    m.sys().set_byte(sys::kErrorStatus, s.get(var::kFirstFailure));
    // Replaces the caller's continue point, so the run resumes behind the request and does not
    // skip the rest of the position.
    m.set_continue(after);
    hdd_retry_record(m);
}

void report_status(Module& m) { m.report(State(m).fields()); }

void hdd_error(Module& m) { stub(m, false); }
void hdd_retry_record(Module& m) { stub(m, true); }

} // namespace groups::harddisk
