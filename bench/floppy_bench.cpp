// Host cost of HURVEL's FLOPPY DISK TEST: sub-test 01 (sequential read) over both 1.44 MB drives, chosen from
// the menus with TEST LOOP on, timed per pass of the loop, headless. The target is under 50 ms a pass.
#include <benchmark/benchmark.h>

#include <string>

#include "framework/program/program_testing.h"
#include "machine/devices/key_words.h"
#include "models/HURVEL/hurvel.h"

namespace {

namespace keys = machine::keys;

void press(testkit::Session& s, std::uint16_t key)
{
    s.press(key);
    s.run_until_idle();
}

void answer(testkit::Session& s, char c)
{
    s.type(std::string(1, c));
    s.run_until_idle();
    press(s, keys::kEnter);
}

// FLOPPY DISK TEST, both drives, 2HD media in the 1.44 MB mode, track 0 on, sub-test 01 with TEST LOOP on.
void start_loop(testkit::Session& s)
{
    for (const std::uint16_t k : {keys::kEnter, keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kEnter})
        press(s, k);
    for (int question = 0; question < 8; ++question) {
        const std::string line = s.screen().line(s.peek(0x40, 0x51));
        if (line.find("Test drive number select") != std::string::npos) answer(s, '0');
        else if (line.find("Media in drive#") != std::string::npos) answer(s, '3');
        else if (line.find("2HD Media mode") != std::string::npos) answer(s, '2');
        else if (line.find("Test start track") != std::string::npos) {
            press(s, keys::kEnter);
            break;
        }
    }
    press(s, keys::kEnter); // sub-test 01
    s.press(keys::kEnter);  // the form as it stands: TEST LOOP and ERROR STOP on
}

int passes(testkit::Session& s) { return std::stoi(s.screen().line(4).substr(12, 5)); }

void BM_HurvelSequentialReadPass(benchmark::State& state)
{
    auto session = framework::testing::start_program(models::hurvel::model(), models::hurvel::default_machine());
    session->run_until_idle();
    start_loop(*session);
    session->advance(machine::kSecond);
    const machine::Nanos started = session->machine().clock().now();
    int counted = passes(*session), timed = 0;
    bool stuck = false;
    for (auto _ : state) {
        const int before = passes(*session);
        for (int step = 0; passes(*session) == before && !stuck; ++step) {
            session->advance(machine::kSecond);
            stuck = step > 3600 || session->ended();
        }
        ++timed;
    }
    if (stuck) state.SkipWithError("the loop did not count a pass");
    counted = passes(*session) - counted;
    state.counters["virtual_s_per_pass"] =
        static_cast<double>(session->machine().clock().now() - started) / machine::kSecond / std::max(counted, 1);
    state.counters["passes"] = timed;
}
BENCHMARK(BM_HurvelSequentialReadPass)->Unit(benchmark::kMillisecond);

} // namespace
