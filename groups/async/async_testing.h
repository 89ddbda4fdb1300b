// For the ASYNC TEST's tests: the group on the test program's bench (testkit/group_bench.h) with the module in a
// chosen form, a sub-test menu for that form, the RSC error table and an RS232C record; machines with what the
// operator fits to the serial connectors; and two benches joined by a serial link in one process, each driven on
// its own thread, for the point-to-point sub-tests. Included by tests only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "groups/async/async_module.h"
#include "machine/assembly/serial_board.h"
#include "machine/devices/key_words.h"
#include "machine/devices/serial_link.h"
#include "testkit/group_bench.h"
#include "testkit/serial_pair.h"

namespace groups::async::testing {

namespace keys = machine::keys;
using Attached = machine::Profile::Serial::Attached;

inline constexpr std::uint8_t kAsyncGroup = 7;
inline constexpr std::uint8_t k9600 = 0x07;

inline std::string menu_text(int number, SubTest kind)
{
    static const char* const names[] = {"",
                                        "Wrap around (board)",
                                        "Board(#1) <=> board(#2)",
                                        "Point to point (send)",
                                        "Point to point (receive)",
                                        "Interrupt test",
                                        "Wrap around (channel-1)",
                                        "Wrap around (channel-2)",
                                        "Card modem loopback",
                                        "Card modem on-line test",
                                        "Dial tester test"};
    const std::string n = (number < 10 ? "0" : "") + std::to_string(number);
    return kind == SubTest::None ? n + " -" : n + " - " + names[static_cast<int>(kind)];
}

inline testkit::GroupPlug async_plug(const AsyncForm& form = generation4_form(), std::uint8_t rate = k9600)
{
    framework::GroupData group{.group = kAsyncGroup, .title = "ASYNC TEST"};
    for (std::size_t i = 0; i < form.subtests.size(); ++i)
        group.items.push_back(menu_text(static_cast<int>(i + 1), form.subtests[i]));
    group.errors = {{0x01, "RS232C - [DTR ON] TIME OUT"},   {0x02, "RS232C - [CTS ON] TIME OUT"},
                    {0x04, "RS232C - [RX READY] TIME OUT"}, {0x08, "RS232C - [TX FULL] TIME OUT"},
                    {0x10, "RS232C - PARITY ERROR"},        {0x20, "RS232C - FRAMING ERROR"},
                    {0x40, "RS232C - OVERRUN ERROR"},       {0x80, "RS232C - LINE STATUS ERROR"},
                    {0x88, "RS232C - MODEM STATUS ERROR"},  {0x33, "RS232C - NO CARRIER   (MODEM)"},
                    {0x34, "RS232C - ERROR        (MODEM)"}, {0x36, "RS232C - NO DIAL TONE (MODEM)"}};
    return {.group = std::move(group),
            .module = async_module(form),
            .records = [rate](framework::ReferenceHeader& h) { h.rs232c = {.baud_rate_code = rate}; }};
}

inline framework::ModelData async_model(const AsyncForm& form = generation4_form(), std::uint8_t rate = k9600)
{
    return testkit::test_program(async_plug(form, rate));
}

// The bench's machine with COM1 (and COM2, COM3 where asked) and what hangs on them.
inline machine::Profile serial_machine(Attached com1, Attached com2 = Attached::Nothing, bool second_port = false,
                                       std::vector<machine::Fault> faults = {})
{
    machine::Profile p = testkit::with_faults(std::move(faults));
    p.ports.com2 = second_port || com2 != Attached::Nothing;
    p.serial.com = {com1, com2, Attached::Nothing};
    return p;
}

// What a record the error entry wrote carried.
struct Logged {
    std::uint8_t sub_test, status, unit, write_data, read_data;
    friend bool operator==(const Logged&, const Logged&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Logged& l)
{
    return os << "{sub-test " << int(l.sub_test) << " status " << int(l.status) << " unit " << int(l.unit)
              << " write " << int(l.write_data) << " read " << int(l.read_data) << "}";
}

struct AsyncRun : testkit::GroupBench {
    explicit AsyncRun(machine::Profile p = serial_machine(Attached::WrapPlug), framework::ModelData m = async_model())
        : GroupBench(std::move(m), std::move(p))
    {
        start_from_menus();
    }
    // DIAGNOSTIC TEST, ASYNC TEST, sub-test `n`, once (or in a loop, which never waits: the caller moves its
    // time on), with ERROR STOP; the run started and, when the channel question comes, `channel` typed (empty:
    // Enter alone).
    void run(int n, const std::string& channel = "", bool loop = false)
    {
        choose(kAsyncGroup, n, loop);
        session->press(keys::kEnter);
        session->run_until_idle();
        if (prompt_line().find("Select the channel number") == std::string::npos) return;
        for (const char c : channel) {
            session->type(std::string(1, c));
            session->run_until_idle();
        }
        session->press(keys::kEnter);
        if (!loop) session->run_until_idle();
    }
    std::vector<Logged> logged() const
    {
        std::vector<Logged> out;
        for (const testkit::LogEntry& e : log_entries)
            out.push_back({e.sub_test, e.status, e.unit, e.write_data, e.read_data});
        return out;
    }
    std::uint32_t variables() const { return module_variables(kAsyncGroup); }
};

// Two benches on one serial cable: COM1 of each joined to the other's through the in-process link pair.
struct CabledPair {
    explicit CabledPair(machine::Profile first = serial_machine(Attached::Nothing),
                        machine::Profile second = serial_machine(Attached::Nothing),
                        framework::ModelData model = async_model())
        : a(std::move(first), model), b(std::move(second), model),
          link_a(a.machine().clock(), pair.first()), link_b(b.machine().clock(), pair.second())
    {
        link_a.connect(a.machine().serial().plug_in(0, link_a));
        link_b.connect(b.machine().serial().plug_in(0, link_b));
    }
    ~CabledPair()
    {
        link_a.hang_up();
        link_b.hang_up();
        a.machine().serial().plug_out(0);
        b.machine().serial().plug_out(0);
    }
    // Each side's operator at the same time; a side that is done hangs up, so the other is not kept waiting.
    void operate(const std::function<void(AsyncRun&)>& on_a, const std::function<void(AsyncRun&)>& on_b)
    {
        std::thread first([&] {
            on_a(a);
            link_a.hang_up();
        });
        on_b(b);
        link_b.hang_up();
        first.join();
    }

    testkit::LinkPair pair;
    AsyncRun a, b;
    machine::SerialLink link_a, link_b;
};

} // namespace groups::async::testing
