#include "framework/sysconfig/micom_ports.h"

#include <optional>
#include <string_view>

#include "framework/image/variables.h"
#include "framework/program/model_program.h"
#include "framework/sysconfig/reader_calls.h"
#include "framework/sysconfig/sys_registers.h"

namespace framework::sysconfig {

namespace {

constexpr std::uint16_t kCommandPort = 0xE8;
constexpr std::uint16_t kStatusPort = 0xE9;
constexpr std::uint8_t kAttention = 0x5A;
constexpr std::uint8_t kBusy = 0x80;
constexpr std::uint8_t kReady = 0x40;
constexpr std::uint8_t kGoodAnswer = 0x40;
constexpr std::uint32_t kPollGapUs = 5000;
constexpr int kBusyPolls = 30;
constexpr int kReadyPolls = 200;
// The original reads the answer port until it stops floating and asks the same digit again for as long as the
// answer is not good: a controller that never answers held the program there for good. Both have a bound; past
// it the attempt has failed.
constexpr int kAnswerReads = 16;
constexpr std::uint8_t kRepeats = 10;

bool wait_status(ModelProgram& p, std::uint8_t mask, bool set, int polls, std::uint16_t flag)
{
    for (int i = 0; i < polls; ++i) {
        const bool on = (p.machine().in8(kStatusPort) & mask) != 0;
        if (on == set) {
            p.vars().set_byte(flag, 0x00);
            return true;
        }
        bios_wait(p, kPollGapUs);
    }
    p.vars().set_byte(flag, 0xFF);
    return false;
}

std::optional<std::uint8_t> read_answer(ModelProgram& p)
{
    for (int i = 0; i < kAnswerReads; ++i) {
        const std::uint8_t a = p.machine().in8(kCommandPort);
        if (a != 0xFF) return a;
    }
    return std::nullopt;
}

// One command and its good answer, asked again while the answer is not good; nothing on a time-out.
std::optional<std::uint8_t> ask(ModelProgram& p, const CommandPortsForm& form, std::uint8_t code)
{
    p.vars().set_byte(vars::kMicomRepeats, 0);
    for (;;) {
        if (!wait_micom_not_busy(p)) return std::nullopt;
        const InterruptsOff cli(p);
        p.machine().out8(kCommandPort, kAttention);
        p.machine().out8(kStatusPort, code);
        if (!wait_micom_ready(p)) return std::nullopt;
        bios_wait(p, form.settle_ms * 1000u);
        const std::optional<std::uint8_t> answer = read_answer(p);
        if (!answer) return std::nullopt;
        if (*answer & kGoodAnswer) return answer;
        const auto repeats = static_cast<std::uint8_t>(p.vars().byte(vars::kMicomRepeats) + 1);
        p.vars().set_byte(vars::kMicomRepeats, repeats);
        if (repeats >= kRepeats) return std::nullopt;
    }
}

// Digit i goes behind the "V" and then behind the point.
std::uint16_t digit_position(std::uint8_t i) { return i == 0 ? 1 : static_cast<std::uint16_t>(i + 2); }

bool read_digits(ModelProgram& p, const CommandPortsForm& form, std::uint16_t field)
{
    machine::RecordView f = p.image(field);
    f.set_byte(0, 'V');
    f.set_byte(2, '.');
    for (std::uint8_t i = 0; i < form.digits; ++i) {
        const std::optional<std::uint8_t> answer = ask(p, form, static_cast<std::uint8_t>(form.first_command + i));
        if (!answer) return false;
        f.set_byte(digit_position(i), static_cast<std::uint8_t>(hex_digit(p, *answer)));
        bios_wait(p, form.gap_ms * 1000u);
    }
    return true;
}

} // namespace

bool wait_micom_not_busy(ModelProgram& p)
{
    return wait_status(p, kBusy, false, kBusyPolls, vars::kMicomBusyError);
}

bool wait_micom_ready(ModelProgram& p) { return wait_status(p, kReady, true, kReadyPolls, vars::kMicomReadyError); }

bool read_ps_micom_version(ModelProgram& p, const CommandPortsForm& form, std::uint16_t field)
{
    p.vars().set_byte(vars::kMicomAttempts, 0);
    for (;;) {
        if (read_digits(p, form, field)) return true;
        const auto attempts = static_cast<std::uint8_t>(p.vars().byte(vars::kMicomAttempts) + 1);
        p.vars().set_byte(vars::kMicomAttempts, attempts);
        if (attempts >= kMicomAttempts) break;
    }
    put_text(p, static_cast<std::uint16_t>(field + 1), kVersionPlaceholder.substr(1, form.digits + 1u));
    return false;
}

} // namespace framework::sysconfig
