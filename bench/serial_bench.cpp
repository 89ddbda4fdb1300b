// Host cost of HURVEL's point-to-point sub-tests between two machines at 9600 bit/s: 03 on one, 04 on the
// other, both with TEST LOOP on, their COM1s joined by the launcher's cable (the link over a loopback socket),
// each machine run on its own thread; timed per pass of both. The target is under 1 s of host time a pass.
#include <benchmark/benchmark.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <chrono>
#include <thread>

#include "console/serial_socket.h"
#include "framework/program/program_testing.h"
#include "machine/assembly/serial_board.h"
#include "machine/devices/key_words.h"
#include "machine/devices/serial_link.h"
#include "models/HURVEL/hurvel.h"

namespace {

namespace keys = machine::keys;
using namespace std::chrono_literals;

void press(testkit::Session& s, std::uint16_t key)
{
    s.press(key);
    s.run_until_idle();
}

// ASYNC TEST, sub-test `n` with TEST LOOP on, the channel question answered with Enter.
void start_loop(testkit::Session& s, int n)
{
    press(s, keys::kEnter);
    for (int i = 1; i < 7; ++i) press(s, keys::kDown);
    press(s, keys::kEnter);
    for (int i = 1; i < n; ++i) press(s, keys::kDown);
    press(s, keys::kEnter);
    press(s, keys::kEnter); // the form as it stands: TEST LOOP and ERROR STOP on
    s.press(keys::kEnter);  // channel 1
}

int passes(testkit::Session& s) { return std::stoi(s.screen().line(4).substr(12, 5)); }

struct Machine {
    explicit Machine(std::unique_ptr<console::SocketLink> socket)
        : session(framework::testing::start_program(models::hurvel::model(), profile())), transport(std::move(socket)),
          link(session->machine().clock(), *transport)
    {
        session->run_until_idle();
        link.connect(session->machine().serial().plug_in(0, link));
    }
    ~Machine()
    {
        link.hang_up();
        session->machine().serial().plug_out(0);
    }
    static machine::Profile profile()
    {
        machine::Profile p = models::hurvel::default_machine();
        p.serial.com[0] = machine::Profile::Serial::Attached::Nothing;
        return p;
    }
    std::unique_ptr<testkit::Session> session;
    std::unique_ptr<console::SocketLink> transport;
    machine::SerialLink link;
};

std::uint16_t bench_port() { return static_cast<std::uint16_t>(30000 + ::getpid() % 20000); }

void BM_HurvelPointToPointPass(benchmark::State& state)
{
    const std::uint16_t port = bench_port();
    std::string error;
    auto listening = std::async(std::launch::async, [&] { return console::SocketLink::listen(port, 10s, error); });
    std::unique_ptr<console::SocketLink> second = console::SocketLink::connect(port, 10s, error);
    std::unique_ptr<console::SocketLink> first = listening.get();
    if (!first || !second) {
        state.SkipWithError(("no loopback socket: " + error).c_str());
        return;
    }
    Machine sender(std::move(first)), receiver(std::move(second));
    // Each machine runs on its own thread from its start to the end: a machine whose host stops running it holds
    // its clock, and the other's with it. A side stops by hanging up, which lets the other run free to its own
    // stop. Their passes are counted as they go.
    std::atomic<bool> stop{false};
    std::atomic<int> sent{-1}, received{-1};
    const auto keep_running = [&](Machine& m, int sub_test, std::atomic<int>& count) {
        start_loop(*m.session, sub_test);
        while (!stop) {
            m.session->advance(10 * machine::kMillisecond);
            count = passes(*m.session);
        }
        m.link.hang_up();
    };
    std::thread sending([&] { keep_running(sender, 3, sent); });
    std::thread receiving([&] { keep_running(receiver, 4, received); });
    while (sent < 0 || received < 0) std::this_thread::sleep_for(1ms);

    int timed = 0;
    bool stuck = false;
    for (auto _ : state) {
        const int before_send = sent, before_receive = received;
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        while ((sent <= before_send || received <= before_receive) && !stuck) {
            std::this_thread::sleep_for(100us);
            stuck = std::chrono::steady_clock::now() > deadline;
        }
        ++timed;
    }
    stop = true;
    sending.join();
    receiving.join();
    if (stuck) state.SkipWithError("a side did not count a pass");
    if (!sender.session->screen().contains("ERROR COUNT: 00000")) state.SkipWithError("the loop met an error");
    state.counters["passes"] = timed;
}
BENCHMARK(BM_HurvelPointToPointPass)->Unit(benchmark::kMillisecond);

} // namespace
