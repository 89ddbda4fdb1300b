// The hard disk card's file test: D:\PCMCIAHD.DAT (opened, never created) gets 4096 bytes of 46h at its start,
// which are read back into the read buffer and compared. Before each of its two file steps the sub-test clears
// the critical-error flag of the programs that have it and registers the point right after the step as
// CONTINUE, where a critical MS-DOS error comes back with the flag set.
#include <vector>

#include "framework/image/sys_parameter.h"
#include "groups/expansion/card_file_steps.h"
#include "groups/expansion/expansion_texts.h"
#include "groups/expansion/subtests.h"
#include "machine/assembly/machine.h"

namespace groups::expansion {

namespace {

namespace sys = framework::sys;

constexpr std::uint16_t kFileBytes = 4096;
constexpr std::uint8_t kFill = 0x46; // 'F'

bool has_error_flag(State& s) { return s.module.program().variants().card_file_error_flag; }

void clear_error_flag(State& s)
{
    if (has_error_flag(s)) s.module.sys().set_byte(sys::kCardFileErrorFlag, 0);
}

// The flag the critical-error handler set, taken.
bool take_error_flag(State& s)
{
    if (!has_error_flag(s) || !s.module.sys().byte(sys::kCardFileErrorFlag)) return false;
    s.module.sys().set_byte(sys::kCardFileErrorFlag, 0);
    return true;
}

FarBuffer name(State& s) { return {s.module.program().segment(), s.image_offset(var::kFileName)}; }
FarBuffer buffer(State& s, std::uint16_t field) { return {s.module.sys().word(sys::kBufferSegment), s.module.sys().word(field)}; }

HandleNote note(State& s)
{
    return [v = s.v](std::uint16_t handle) mutable { v.set_word(var::kHandle, handle); };
}

// A handle a critical error left open is closed before the test goes on.
void close_left_handle(State& s)
{
    const std::uint16_t handle = s.word(var::kHandle);
    if (handle == kNoHandle) return;
    s.put_word(var::kHandle, kNoHandle);
    close_file(s.machine(), handle);
}

// CEh; the test goes on at `next` (RETRY stays the failed step's start).
[[noreturn]] void file_error(State& s, std::uint16_t dos_error, std::size_t next)
{
    s.module.set_continue(next);
    s.module.error(kCardFileError, {.read_data = static_cast<std::uint8_t>(dos_error)});
}

} // namespace

void card_file(State& s)
{
    std::string path(text::kCardFile);
    path.push_back('\0');
    s.v.set_text(var::kFileName, path);
    s.put_word(var::kHandle, kNoHandle);
    write_card_file(s);
}

void write_card_file(State& s)
{
    s.module.set_retry(kWriteFile);
    s.module.set_continue(kAfterWrite);
    clear_error_flag(s);
    const FarBuffer out = buffer(s, sys::kWriteBuffer);
    machine::Machine& m = s.machine();
    m.memory().fill(m.memory().real(out.segment, out.offset), kFileBytes, kFill);
    const FileOutcome written = write_file_start(m, name(s), out, kFileBytes, note(s));
    if (!written.ok) file_error(s, written.error, kReadFile);
    after_write(s);
}

void after_write(State& s)
{
    close_left_handle(s);
    if (take_error_flag(s)) file_error(s, 0, kReadFile);
    read_card_file(s);
}

void read_card_file(State& s)
{
    s.module.set_retry(kReadFile);
    s.module.set_continue(kAfterRead);
    clear_error_flag(s);
    const FileOutcome read = read_file_start(s.machine(), name(s), buffer(s, sys::kReadBuffer), kFileBytes, note(s));
    if (!read.ok) file_error(s, read.error, kFileEnd);
    after_read(s);
}

void after_read(State& s)
{
    close_left_handle(s);
    if (take_error_flag(s)) file_error(s, 0, kFileEnd);
    s.module.set_retry(kWriteFile);
    s.module.set_continue(kFileEnd);
    machine::Machine& m = s.machine();
    const FarBuffer written = buffer(s, sys::kWriteBuffer), read = buffer(s, sys::kReadBuffer);
    std::vector<std::uint8_t> expected(kFileBytes), found(kFileBytes);
    m.memory().read_block(m.memory().real(written.segment, written.offset), expected);
    m.memory().read_block(m.memory().real(read.segment, read.offset), found);
    for (std::uint16_t i = 0; i < kFileBytes; ++i) {
        if (expected[i] == found[i]) continue;
        s.module.error(kDataCompareError,
                       {.address_high = 0, .address_word = i, .write_data = expected[i], .read_data = found[i]});
    }
    s.module.normal_end();
}

} // namespace groups::expansion
