#include "machine/dos/dos_kernel.h"

#include "machine/bios/data_area.h"
#include "machine/core/core.h"
#include "machine/core/signals.h"
#include "machine/dos/dos_layout.h"
#include "machine/profile/profile.h"

namespace machine::dos {

namespace {

int from_bcd(std::uint8_t v) { return (v >> 4) * 10 + (v & 0x0F); }

// AH=59h's class, suggested action and locus for an error code.
struct ErrorInfo {
    std::uint8_t error_class, action, locus;
};

ErrorInfo info_for(std::uint16_t code)
{
    switch (code) {
    case error::file_not_found:
    case error::path_not_found:
    case error::no_more_files: return {0x08, 0x03, 0x02};
    case error::too_many_open_files:
    case error::insufficient_memory: return {0x01, 0x04, 0x01};
    case error::access_denied: return {0x03, 0x03, 0x02};
    case error::arena_destroyed: return {0x04, 0x05, 0x05};
    default: return {0x07, 0x04, 0x01};
    }
}

} // namespace

DosKernel::DosKernel(Core& core, const Profile& profile, const ProgramRegistry& programs)
    : core_(core), profile_(profile), programs_(programs), arena_(core.memory()),
      drives_(
          core, {profile.floppy[0].type != FloppyType::None, profile.floppy[1].type != FloppyType::None},
          [this](const CriticalError& e) { return critical_error(e); }, [this] { return now(); })
{
}

RecordView DosKernel::vars() { return core_.view(kKernelSegment, 0); }

std::uint16_t DosKernel::current_psp() { return vars().word(kernel::kCurrentPsp); }
void DosKernel::set_current_psp(std::uint16_t psp) { vars().set_word(kernel::kCurrentPsp, psp); }

CodeAddress DosKernel::dta()
{
    const RecordView v = vars();
    return CodeAddress{v.word(kernel::kDta + 2), v.word(kernel::kDta)};
}

void DosKernel::set_dta(CodeAddress at)
{
    RecordView v = vars();
    v.set_word(kernel::kDta, at.offset);
    v.set_word(kernel::kDta + 2, at.segment);
}

std::uint8_t DosKernel::current_drive() { return vars().byte(kernel::kCurrentDrive); }
void DosKernel::set_current_drive(std::uint8_t drive) { vars().set_byte(kernel::kCurrentDrive, drive); }

void DosKernel::fail(Registers& r, std::uint16_t code)
{
    r.set_cf(true);
    r.ax = code;
    RecordView v = vars();
    const ErrorInfo info = info_for(code);
    v.set_word(kernel::kLastError, code);
    v.set_byte(kernel::kLastErrorClass, info.error_class);
    v.set_byte(kernel::kLastErrorAction, info.action);
    v.set_byte(kernel::kLastErrorLocus, info.locus);
}

// --- calls in progress ------------------------------------------------------------------------------------------

DosKernel::Call::Call(DosKernel& kernel) : kernel_(kernel), outer_(kernel.call_)
{
    kernel_.drives_.drop_read_ahead();
    kernel_.call_ = this;
    RecordView v = kernel_.vars();
    v.set_byte(kernel::kInDos, static_cast<std::uint8_t>(v.byte(kernel::kInDos) + 1));
}

DosKernel::Call::~Call()
{
    kernel_.call_ = outer_;
    RecordView v = kernel_.vars();
    if (const std::uint8_t depth = v.byte(kernel::kInDos))
        v.set_byte(kernel::kInDos, static_cast<std::uint8_t>(depth - 1));
}

void DosKernel::Call::finish()
{
    if (held_) {
        const std::exception_ptr held = held_;
        held_ = nullptr;
        abort_ = false;
        std::rethrow_exception(held);
    }
    if (abort_) {
        abort_ = false;
        kernel_.end_program(0, exit_type::critical_error);
    }
}

CriticalAnswer DosKernel::critical_error(const CriticalError& e)
{
    Call* call = call_;
    RecordView v = vars();
    // A call on its way out, or an error inside the handler itself, fails at once.
    if ((call && (call->held_ || call->abort_)) || v.byte(kernel::kInCriticalError)) return CriticalAnswer::fail;

    Registers r;
    constexpr std::uint8_t kFailRetryIgnoreAllowed = 0x38;
    r.ah = static_cast<std::uint8_t>((e.write ? 0x01 : 0x00) | (e.area & 0x03) << 1 | kFailRetryIgnoreAllowed |
                                     (e.character_device ? 0x80 : 0x00));
    r.al = e.drive;
    r.di = e.code;
    r.bp = kKernelSegment;
    r.si = kernel::kBlockDeviceHeader;
    v.set_byte(kernel::kInCriticalError, 1);
    try {
        core_.interrupt(0x24, r);
    } catch (...) {
        v.set_byte(kernel::kInCriticalError, 0);
        if (!call) throw;
        call->held_ = std::current_exception();
        return CriticalAnswer::fail;
    }
    v.set_byte(kernel::kInCriticalError, 0);
    const CriticalAnswer answer = r.al <= 3 ? static_cast<CriticalAnswer>(r.al) : CriticalAnswer::fail;
    if (answer == CriticalAnswer::abort) {
        if (call) call->abort_ = true;
        return CriticalAnswer::fail;
    }
    return answer;
}

void DosKernel::ctrl_c(const Registers& entry)
{
    for (const char c : {'^', 'C', '\r', '\n'}) put_char(static_cast<std::uint8_t>(c));
    Registers r = entry;
    r.set_cf(false);
    core_.interrupt(0x23, r);
    if (r.cf()) end_program(0, exit_type::ctrl_c);
}

CodeAddress DosKernel::place_code(std::string name, NativeFn fn)
{
    if (next_code_ + 4 > kCodeEnd) throw MachineFault("the DOS layer ran out of code space");
    const CodeAddress at{kCodeSegment, next_code_};
    next_code_ = static_cast<std::uint16_t>(next_code_ + 4);
    core_.code().map(at, std::move(name), std::move(fn));
    return at;
}

// --- the BIOS -----------------------------------------------------------------------------------------------------

DosStamp DosKernel::now()
{
    Registers date;
    date.ah = 0x04;
    core_.interrupt(0x1A, date);
    Registers time;
    time.ah = 0x02;
    core_.interrupt(0x1A, time);
    if (date.cf() || time.cf()) return DosStamp{};
    const int year = from_bcd(date.ch) * 100 + from_bcd(date.cl);
    if (year < 1980 || year > 2107) return DosStamp{};
    return DosStamp::of(year, from_bcd(date.dh), from_bcd(date.dl), from_bcd(time.ch), from_bcd(time.cl),
                        from_bcd(time.dh));
}

void DosKernel::put_char(std::uint8_t c)
{
    Registers r;
    r.ah = 0x0E;
    r.al = c;
    r.bh = core_.read8(bda::kSegment, bda::kActivePage);
    r.bl = 0x07;
    core_.interrupt(0x10, r);
}

} // namespace machine::dos
