/*
 * Runs two command protocols over the system controller's indexed registers and writes the answers
 * as text into the image. In both, a command is written with its parameter, a start value sets it
 * going, and polling decides when the result may be read. ask40 and ask30 carry out one exchange
 * and return nothing on a time-out; the public readers string exchanges together and put a
 * placeholder in the field when one fails. Time-outs also leave FFh in error flags among the
 * program's variables.
 */
#include "framework/sysconfig/micom_mailboxes.h"

#include <array>
#include <optional>
#include <string_view>

#include "framework/image/variables.h"
#include "framework/program/model_program.h"
#include "framework/sysconfig/reader_calls.h"
#include "framework/sysconfig/sys_registers.h"

namespace framework::sysconfig {

namespace {

constexpr std::uint16_t kVersionLength = 5;

// --- mailbox 40h-45h ---

constexpr std::uint8_t kStatus40 = 0x40, kCommand41 = 0x41, kParameter42 = 0x42, kResult45 = 0x45;
constexpr std::uint8_t kStart40 = 0x80;
constexpr std::string_view kSixPlaceholder = "VX.XX ";
constexpr std::string_view kBatteryTexts[] = {"Ni-MH", "NI-Cd", "XXXXX"};

// Polls until the masked bits are non-zero (`set` true) or all clear (`set` false). The flag is
// cleared on entry and becomes FFh only when the polls run out. With a gap of 0 the polls follow
// one another without a wait.
bool wait_register(ModelProgram& p, std::uint8_t reg, std::uint8_t mask, bool set, int polls,
                   std::uint32_t gap_us, std::uint16_t flag)
{
    p.vars().set_byte(flag, 0x00);
    for (int i = 0; i < polls; ++i) {
        if (((read_sys_register(p, reg) & mask) != 0) == set) return true;
        if (gap_us) bios_wait(p, gap_us);
    }
    p.vars().set_byte(flag, 0xFF);
    return false;
}

// The start value goes last, since writing it sets the command going and the command and parameter
// must be in place by then.
void start40(ModelProgram& p, std::uint8_t command, std::uint8_t parameter)
{
    write_sys_register(p, kCommand41, command);
    write_sys_register(p, kParameter42, parameter);
    write_sys_register(p, kStatus40, kStart40);
}

std::optional<std::uint8_t> ask40(ModelProgram& p, std::uint8_t command, std::uint8_t parameter)
{
    // At most 30 polls with 10 ms gaps, about 300 ms; the wait for the answer below allows 100
    // polls with 1 ms gaps, about 100 ms.
    if (!wait_register(p, kStatus40, 0x80, false, 30, 10000, vars::kMicomBusyError)) return std::nullopt;
    start40(p, command, parameter);
    if (!wait_register(p, kStatus40, 0x01, true, 100, 1000, vars::kMicomReadyError)) return std::nullopt;
    return read_sys_register(p, kResult45);
}

// --- mailbox 30h-3Ah ---

constexpr std::uint8_t kStatus30 = 0x30, kCommand31 = 0x31, kParameter32 = 0x32;
constexpr std::uint8_t kStart30 = 0x81;
// The original waits on these registers without end (one board's program gives up after 65536 polls and goes
// on with what it has); every wait here gives up there and the version shows its placeholder.
constexpr int kMailbox30Polls = 65536;

void access_delay(ModelProgram& p, const Mailbox30Form& form)
{
    // With access_loops at 0 there is no delay at all.
    for (std::uint8_t i = 0; i < form.access_loops; ++i) p.machine().busy_loop(0x10000);
}

void write30(ModelProgram& p, const Mailbox30Form& form, std::uint8_t reg, std::uint8_t value)
{
    write_sys_register(p, reg, value);
    access_delay(p, form);
}

bool wait_echo(ModelProgram& p, const Mailbox30Form& form, std::uint8_t command)
{
    for (int i = 0; i < kMailbox30Polls; ++i)
        if (read_sys_register(p, form.echo_register) == command) return true;
    return false;
}

std::uint8_t read_result(ModelProgram& p, const Mailbox30Form& form)
{
    // Index and data ports are driven by hand so that the form's delay can fall between them.
    // Interrupts stay off across the pair, so that no handler can select another register before
    // the data is read.
    const InterruptsOff cli(p);
    p.machine().out8(kSysIndexPort, form.result_register);
    access_delay(p, form);
    return p.machine().in8(kSysDataPort);
}

// Busy is awaited twice: before the registers are written, so that a running command is not
// disturbed, and after the start, for this command to finish. The echo must then match before the
// result counts as this command's answer.
std::optional<std::uint8_t> ask30(ModelProgram& p, const Mailbox30Form& form, std::uint8_t parameter,
                                  std::uint8_t command)
{
    if (!wait_register(p, kStatus30, 0x80, false, kMailbox30Polls, 0, vars::kMicomBusyError)) return std::nullopt;
    for (std::uint8_t i = 0; i < form.delays_after_busy; ++i) access_delay(p, form);
    write30(p, form, kParameter32, parameter);
    write30(p, form, kCommand31, command);
    write30(p, form, kStatus30, kStart30);
    if (!wait_register(p, kStatus30, 0x80, false, kMailbox30Polls, 0, vars::kMicomBusyError)) return std::nullopt;
    if (!wait_echo(p, form, command)) {
        p.vars().set_byte(vars::kMicomReadyError, 0xFF);
        return std::nullopt;
    }
    return read_result(p, form);
}

// A failure on the second command leaves "V", the major digit and the point already written, so
// callers must replace or ignore the field when this returns false. A minor byte of 0Bh is split
// into its nibbles and gives "0B".
bool read_mailbox30_once(ModelProgram& p, const Mailbox30Form& form, std::uint16_t field)
{
    const std::optional<std::uint8_t> major = ask30(p, form, 0xD0, 0x30);
    if (!major) return false;
    machine::RecordView f = p.image(field);
    f.set_byte(0, 'V');
    f.set_byte(1, static_cast<std::uint8_t>(hex_digit(p, *major)));
    f.set_byte(2, '.');
    const std::optional<std::uint8_t> minor = ask30(p, form, 0xCF, 0x31);
    if (!minor) return false;
    f.set_byte(3, static_cast<std::uint8_t>(hex_digit(p, static_cast<std::uint8_t>(*minor >> 4))));
    f.set_byte(4, static_cast<std::uint8_t>(hex_digit(p, *minor)));
    return true;
}

} // namespace

bool read_mailbox40_version(ModelProgram& p, std::uint16_t field)
{
    // Only started, its result is not fetched; the busy wait in the first ask40 holds the next
    // command back until this one is done.
    start40(p, 0x01, 0x3F);
    for (std::uint8_t address = 0xB0; address <= 0xB5; ++address) {
        const std::optional<std::uint8_t> c = ask40(p, 0x02, address);
        if (!c) {
            put_text(p, field, kSixPlaceholder);
            return false;
        }
        // The low nibble of the address is the offset in the field: B3h writes character 3. A
        // time-out part way overwrites the characters already placed.
        p.image(field).set_byte(address & 0x0F, *c);
    }
    return true;
}

void read_battery_type(ModelProgram& p, std::uint16_t field)
{
    const std::optional<std::uint8_t> answer = ask40(p, 0x00, 0x0A);
    // No answer is a type of its own, 2, which also picks "XXXXX"; an answer of 40h gives 1,
    // "NI-Cd".
    const std::uint8_t type = !answer ? 2 : (*answer & 0x40) ? 1 : 0;
    p.vars().set_byte(vars::kBatteryType, type);
    put_text(p, field, kBatteryTexts[type]);
}

bool read_mailbox30_version(ModelProgram& p, const Mailbox30Form& form, std::uint16_t field)
{
    if (read_mailbox30_once(p, form, field)) return true;
    put_text(p, field, kVersionPlaceholder);
    return false;
}

bool read_agreeing_mailbox30_version(ModelProgram& p, const Mailbox30Form& form, std::uint16_t field)
{
    // Three slots of five characters side by side, at 0, 5 and 10 from kMicomReads. The result is
    // relative to the variables, so their base is added below to get an image offset.
    const auto buffer = [](std::uint16_t k) {
        return static_cast<std::uint16_t>(vars::kMicomReads + k * kVersionLength);
    };
    for (std::uint8_t round = 0; round < 3; ++round) {
        p.vars().set_byte(vars::kMicomRound, round);
        bool all_read = true;
        std::array<std::string, 3> reads;
        for (std::uint16_t k = 0; k < 3; ++k) {
            const auto at = static_cast<std::uint16_t>(p.layout().variables + buffer(k));
            put_text(p, at, kVersionPlaceholder);
            // The read stands left of && so that it is made even after an earlier one in the round
            // has failed.
            all_read = read_mailbox30_once(p, form, at) && all_read;
            reads[k] = field_text(p, at, kVersionLength);
        }
        // Equal texts alone are not enough: three failed reads can leave the same placeholder or
        // the same partial text.
        if (all_read && reads[0] == reads[1] && reads[1] == reads[2]) {
            put_text(p, field, reads[0]);
            return true;
        }
    }
    put_text(p, field, kVersionPlaceholder);
    return false;
}

} // namespace framework::sysconfig
