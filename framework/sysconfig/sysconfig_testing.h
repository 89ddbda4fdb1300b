// For the configuration page's tests: a reader run inside the reference program, a page of any form laid where
// the program finds it, and stand-in boards (a system controller with the micom mailboxes, a plain register pair,
// a port that answers one byte) for the board forms the machine does not have. Included by tests only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "framework/image/variables.h"
#include "framework/program/model_program.h"
#include "framework/program/program_testing.h"
#include "framework/sysconfig/page_layouts.h"
#include "machine/assembly/machine.h"
#include "machine/core/port_bus.h"
#include "machine/devices/key_words.h"
#include "testkit/session.h"

namespace framework::sysconfig::testing {

// A 6-character field of the test's own: the screen service's input buffer, unused while a reader runs.
inline std::uint16_t scratch_field(ModelProgram& p)
{
    return static_cast<std::uint16_t>(p.layout().variables + vars::kInputBuffer);
}

// `body` on the reference program on `profile`; the session ends with the body.
inline void run_in_program(const machine::Profile& profile, std::function<void(ModelProgram&)> body)
{
    static const ModelData model = framework::testing::reference_model();
    auto s = framework::testing::start_body(model, profile, std::move(body));
    s->run_until_idle();
    ASSERT_TRUE(s->ended()) << s->fault();
}

// Far inside the image, past everything the builder placed.
inline constexpr std::uint16_t kLaidPageAt = 0x8000;

// The page of `form` at kLaidPageAt, kept as the program's page as if the image had been laid with it.
inline void lay_page(ModelProgram& p, const ConfigurationPage& form)
{
    std::uint16_t at = kLaidPageAt;
    for (const PageLine& l : page_lines(form)) {
        machine::RecordView r = p.image(at);
        r.set_byte(0, l.row);
        r.set_byte(1, l.column);
        r.set_byte(2, static_cast<std::uint8_t>(l.text.size()));
        r.set_text(3, l.text);
        at = static_cast<std::uint16_t>(at + 3 + l.text.size());
    }
    p.image(at).set_byte(2, 0);
    p.vars().set_word(vars::kSysConfigPage, kLaidPageAt);
}

// The reference program's main menu, and item 8 chosen from it.
inline std::unique_ptr<testkit::Session> open_page(const ModelData& model, const machine::Profile& profile)
{
    auto s = framework::testing::start_program(model, profile);
    s->run_until_idle();
    for (int i = 0; i < 7; ++i) {
        s->press(machine::keys::kDown);
        s->run_until_idle();
    }
    s->press(machine::keys::kEnter);
    s->run_until_idle();
    return s;
}

// An index/data pair of plain byte registers.
class RegisterPair : public machine::PortDevice {
public:
    explicit RegisterPair(std::uint16_t index_port) : index_port_(index_port) {}
    std::uint8_t in8(std::uint16_t port) override { return port == index_port_ ? index_ : registers[index_]; }
    void out8(std::uint16_t port, std::uint8_t value) override
    {
        if (port == index_port_) index_ = value;
        else registers[index_] = value;
    }
    std::array<std::uint8_t, 256> registers{};

private:
    std::uint16_t index_port_;
    std::uint8_t index_ = 0;
};

// A port that answers `value` while `gate` says so, FFh otherwise.
class AnswerPort : public machine::PortDevice {
public:
    std::uint8_t in8(std::uint16_t) override { return !gate || gate() ? value : 0xFF; }
    void out8(std::uint16_t, std::uint8_t) override {}
    std::uint8_t value = 0;
    std::function<bool()> gate;
};

// A system controller whose registers 40h-45h and 30h-3Ah lead to a micom. Each command stays busy for
// `busy_reads` reads of its status register, then answers; the faults keep it busy or give the wrong echo.
class MailboxBoard : public machine::PortDevice {
public:
    std::string text40 = "V1.20 ";    // what addresses B0h-B5h hold
    std::uint8_t battery_bit = 0x00;   // bit 6 of the battery answer
    std::uint8_t major = 0x1, minor = 0x23;
    std::uint8_t echo_register = 0x3A, result_register = 0x39;
    int busy_reads = 2;
    bool stuck_busy = false;
    bool wrong_echo = false;
    // Changes the minor digits with every version read (each major command), for the agreeing reader.
    int drifting_reads = 0;
    int version_reads = 0;
    std::array<std::uint8_t, 256> registers{};
    // Where the registers outside the two mailboxes go (nothing: they are plain bytes here).
    machine::PortDevice* rest = nullptr;

    std::uint8_t in8(std::uint16_t port) override
    {
        if (rest && (port == 0xE4 || !in_mailbox())) return rest->in8(port);
        if (port == 0xE4) return index_;
        if ((index_ == 0x40 || index_ == 0x30) && busy_left_ > 0) {
            --busy_left_;
            if (busy_left_ == 0 && !stuck_busy) finish();
            return static_cast<std::uint8_t>(registers[index_] | 0x80);
        }
        return registers[index_];
    }
    void out8(std::uint16_t port, std::uint8_t value) override
    {
        if (rest && (port == 0xE4 || !in_mailbox())) rest->out8(port, value);
        if (port == 0xE4) {
            index_ = value;
            return;
        }
        if (!in_mailbox() && rest) return;
        registers[index_] = value;
        if ((index_ == 0x40 && value == 0x80) || (index_ == 0x30 && value == 0x81)) start(index_);
    }

private:
    bool in_mailbox() const { return (index_ >= 0x30 && index_ <= 0x3A) || (index_ >= 0x40 && index_ <= 0x45); }
    void start(std::uint8_t status)
    {
        pending_ = status;
        registers[status] = 0x00;
        busy_left_ = stuck_busy ? 1 << 30 : busy_reads;
        if (busy_left_ == 0) finish();
    }
    void finish()
    {
        if (pending_ == 0x40) {
            const std::uint8_t command = registers[0x41], parameter = registers[0x42];
            registers[0x44] = command;
            if (command == 0x02 && parameter >= 0xB0 && parameter < 0xB0 + text40.size())
                registers[0x45] = static_cast<std::uint8_t>(text40[parameter - 0xB0]);
            if (command == 0x00 && parameter == 0x0A) registers[0x45] = battery_bit;
            registers[0x40] = 0x01;
            return;
        }
        const std::uint8_t command = registers[0x31];
        registers[echo_register] = wrong_echo ? static_cast<std::uint8_t>(command ^ 0x0F) : command;
        if (command == 0x30) {
            ++version_reads;
            registers[result_register] = major;
        } else {
            const int drift = version_reads <= drifting_reads ? version_reads : 0;
            registers[result_register] = static_cast<std::uint8_t>(minor + drift);
        }
        registers[0x30] = 0x00;
    }

    std::uint8_t index_ = 0;
    std::uint8_t pending_ = 0;
    int busy_left_ = 0;
};

// `device` in place of whatever answers `first`..`last` while the scope lasts.
class PortsTaken {
public:
    PortsTaken(machine::Machine& m, std::uint16_t first, std::uint16_t last, machine::PortDevice* device)
        : m_(m), first_(first), last_(last), before_(m.ports().owner(first))
    {
        m_.ports().release(first, last);
        m_.ports().claim(first, last, device);
    }
    ~PortsTaken()
    {
        m_.ports().release(first_, last_);
        if (before_) m_.ports().claim(first_, last_, before_);
    }
    PortsTaken(const PortsTaken&) = delete;
    PortsTaken& operator=(const PortsTaken&) = delete;

private:
    machine::Machine& m_;
    std::uint16_t first_, last_;
    machine::PortDevice* before_;
};

} // namespace framework::sysconfig::testing
