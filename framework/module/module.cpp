#include "framework/module/module.h"

#include "framework/control/test_control.h"
#include "framework/image/sys_parameter.h"
#include "framework/module/restore.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"
#include "machine/core/trampoline.h"
#include "machine//core/signals.h"

namespace framework::module {

namespace {
enum Stub : std::size_t { kErrorStub, kNormalEnd, kAbort, kBackToTestSelect };
}

machine::Machine& Module::machine() { return p_.machine(); }
machine::RecordView Module::variables() { return p_.image(place_.variables); }
machine::RecordView Module::sys() { return p_.sys(); }
std::uint8_t Module::sub_test() { return p_.sys().byte(sys::kSubTest); }
std::uint16_t Module::pass() { return p_.sys().word(sys::kPassCopy); }
char Module::run_mode() { return static_cast<char>(p_.sys().byte(sys::kRunModeCopy)); }
std::uint16_t Module::unit_record() { return control::unit_record(p_); }
std::uint16_t Module::code_start() const { return place_.code_start; }
std::uint16_t Module::code_length() const { return static_cast<std::uint16_t>(place_.code_end - place_.code_start); }

void Module::set_retry(std::size_t point) { p_.sys().set_word(sys::kRetryAddress, place_.points.at(point)); }
void Module::set_continue(std::size_t point) { p_.sys().set_word(sys::kContinueAddress, place_.points.at(point)); }

void Module::set_resume_to_normal_end()
{
    p_.sys().set_word(sys::kRetryAddress, place_.stubs[kNormalEnd]);
    p_.sys().set_word(sys::kContinueAddress, place_.stubs[kNormalEnd]);
}

void Module::fill(const Report& f, std::uint8_t status)
{
    machine::RecordView s = p_.sys();
    s.set_byte(sys::kErrorStatus, status);
    s.set_byte(sys::kTestUnit, f.unit);
    s.set_byte(sys::kAddressHigh, f.address_high);
    s.set_word(sys::kAddressWord, f.address_word);
    s.set_byte(sys::kWriteData, f.write_data);
    s.set_byte(sys::kReadData, f.read_data);
}

void Module::report(const Report& fields, std::uint8_t status)
{
    fill(fields, status);
    machine::Registers r = p_.regs();
    r.ah = 0x02;
    p_.interrupt(0x50, r);
}

void Module::show_text(std::uint16_t at, std::uint16_t room, std::uint8_t row, std::uint8_t column,
                       std::string_view text)
{
    const std::string_view shown = text.substr(0, room);
    const auto length = static_cast<std::uint16_t>(shown.size());
    machine::RecordView v = variables();
    v.set_byte(at, row);
    v.set_byte(at + 1u, column);
    v.set_byte(at + 2u, static_cast<std::uint8_t>(length));
    v.set_text(at + 3u, shown);
    v.set_byte(at + 3u + length + 2u, 0); // the end record's length
    screen::show(p_, static_cast<std::uint16_t>(place_.variables + at));
}

void Module::stub(std::size_t which) { machine::jump_to({p_.segment(), place_.stubs[which]}); }

void Module::error(std::uint8_t status, const Report& fields)
{
    fill(fields, status);
    p_.sys().set_byte(sys::kRetryFlag, 0);
    stub(kErrorStub);
}

void Module::retry_record(std::uint8_t first_status, const Report& fields)
{
    fill(fields, first_status);
    p_.sys().set_byte(sys::kRetryFlag, 1);
    stub(kErrorStub);
}

void Module::normal_end() { stub(kNormalEnd); }
void Module::abort_to_menu() { stub(kAbort); }
void Module::back_to_test_select() { stub(kBackToTestSelect); }

void Module::keep_vector(std::uint8_t number)
{
    machine::Machine& m = p_.machine();
    const machine::CodeAddress was = m.vector(number);
    register_change(p_, [&m, number, was] { m.set_vector(number, was); });
}

void Module::keep_port(std::uint16_t port)
{
    machine::Machine& m = p_.machine();
    const std::uint8_t was = m.in8(port);
    register_change(p_, [&m, port, was] { m.out8(port, was); });
}

void Module::keep_interrupt_masks()
{
    keep_port(0x21);
    keep_port(0xA1);
}

void Module::keep(std::function<void()> put_back) { register_change(p_, std::move(put_back)); }

} // namespace framework::module
