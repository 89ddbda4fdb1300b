// For the factory modes' tests: the test program of the group bench with the running test and the factory modes
// in a chosen form, the MEMORY and FLOPPY DISK modules, and a SYSTEM group of steps whose time and outcome the test
// chooses; started from DOS with a command tail ("2", "3", "3 1") as an operator starts it, driven by keys and
// virtual time, read as the operator reads it (the screen, the printer port, the floppy log on the disk). Included
// by tests only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "factory/factory_form.h"
#include "factory/factory_modes.h"
#include "framework/errorlog/log_header.h"
#include "framework/image/reference_header.h"
#include "framework/image/sys_parameter.h"
#include "framework/program/program_testing.h"
#include "groups/floppy/floppy_testing.h"
#include "groups/memory/memory_testing.h"
#include "machine/devices/key_words.h"
#include "testkit/group_bench.h"

namespace factory::testing {

namespace keys = machine::keys;
using machine::kHour;
using machine::kMinute;
using machine::kSecond;

inline constexpr std::uint16_t kF1 = keys::function_key(1), kF4 = keys::function_key(4),
                               kF5 = keys::function_key(5), kF6 = keys::function_key(6),
                               kF7 = keys::function_key(7), kF8 = keys::function_key(8),
                               kF9 = keys::function_key(9), kF10 = keys::function_key(10),
                               kF11 = keys::function_key(11);
inline constexpr std::uint16_t kShiftR = 0x1352;

// The SYSTEM group of steps: sub-test 01 passes after `kSteps` steps of a minute each, each step a progress
// report, with vector 60h changed meanwhile (the frame puts it back on every way out); 02 fails once (status 01h)
// and goes on to its end; 03 logs a retry record and ends; 04 ends at once.
inline constexpr std::uint8_t kSteps = 10;
inline constexpr std::uint8_t kStepFailure = 0x01;
inline constexpr std::uint8_t kStepsItem = 0x11, kFailingItem = 0x12, kRetryItem = 0x13, kQuickItem = 0x14;
inline constexpr std::uint8_t kChangedVector = 0x60;
inline constexpr machine::CodeAddress kStepsVector{0x1234, 0x5678};

inline void wait_a_minute(framework::module::Module& m)
{
    machine::Registers r;
    r.ah = 0x86;
    const std::uint32_t us = 60'000'000;
    r.cx = static_cast<std::uint16_t>(us >> 16);
    r.dx = static_cast<std::uint16_t>(us);
    m.program().interrupt(0x15, r);
}

inline void run_steps(framework::module::Module& m)
{
    for (;;) {
        const std::uint8_t step = m.variables().byte(0);
        if (step >= kSteps) m.normal_end();
        wait_a_minute(m);
        m.variables().set_byte(0, static_cast<std::uint8_t>(step + 1));
        m.report({.address_word = step});
    }
}

inline testkit::GroupPlug steps_plug()
{
    framework::module::ModuleDefinition d;
    d.group = 1;
    d.subtests = {
        [](framework::module::Module& m) {
            m.keep_vector(kChangedVector);
            m.machine().set_vector(kChangedVector, kStepsVector);
            m.variables().set_byte(0, 0);
            run_steps(m);
        },
        [](framework::module::Module& m) {
            m.set_resume_to_normal_end();
            m.error(kStepFailure, {.address_word = 0x1234});
        },
        [](framework::module::Module& m) {
            m.set_resume_to_normal_end();
            m.retry_record(kStepFailure, {.address_word = 0x5678});
        },
        [](framework::module::Module& m) { m.normal_end(); },
    };
    return {.group = {.group = 1,
                      .title = "SYSTEM TEST",
                      .items = {"01 - Steps", "02 - Fails", "03 - Retried", "04 - Quick"},
                      .errors = {{kStepFailure, "ROM - STEP FAILURE"}}},
            .module = d};
}

// The lists of the test program's header, by run, and the header values the runs read.
struct Lists {
    std::vector<std::uint8_t> running{kStepsItem, kQuickItem}; // ITEM-LST, the running test
    std::vector<std::uint8_t> counted{kStepsItem};             // list C: F4 and F7
    std::vector<std::uint8_t> timed{kStepsItem};               // list B: F8 and F9
    std::vector<std::uint8_t> pcb{kStepsItem, kQuickItem};
    std::vector<std::vector<std::uint8_t>> boards{{kQuickItem}};
    std::array<std::uint16_t, 3> times_set{0x0001, 0x0023, 0x0000}; // the F8 and F9 hours (hh, mm bytes)
    std::uint8_t pc_se = 1;
    std::string loop = "1211";
};

inline framework::ModelData factory_program(const Lists& lists)
{
    framework::ReferenceHeader h = framework::testing::reference_header();
    groups::floppy::testing::floppy_plug().records(h);
    h.item_list = lists.running;
    h.unit_list_a = lists.counted;
    h.unit_list_b = lists.timed;
    h.unit_list_c = lists.counted;
    h.unit_counts = {static_cast<std::uint8_t>(lists.counted.size()), static_cast<std::uint8_t>(lists.timed.size()),
                     static_cast<std::uint8_t>(lists.timed.size())};
    h.pcb_list = lists.pcb;
    h.times_set = lists.times_set;
    h.pc_se = lists.pc_se;
    h.loop = lists.loop;
    for (std::size_t b = 0; b < 8; ++b) h.pcb_boards[b] = b < lists.boards.size() ? lists.boards[b] : std::vector<std::uint8_t>{};
    const auto count = static_cast<std::uint8_t>(lists.running.size());
    h.item_counts = {count, count, static_cast<std::uint8_t>(lists.counted.size()),
                     static_cast<std::uint8_t>(lists.pcb.size())};
    framework::ModelData d = framework::testing::reference_model(h);
    const testkit::GroupPlug plugs[] = {steps_plug(), groups::memory::testing::memory_plug(),
                                        groups::floppy::testing::floppy_plug()};
    for (const testkit::GroupPlug& plug : plugs) {
        d.groups.push_back(plug.group);
        d.modules.push_back(plug.module);
    }
    return d;
}

// A form with boards for the part-number line.
inline FactoryForm test_form()
{
    FactoryForm f = canonical_form();
    f.export_boards = {{{"TP10E01-A01", 0}, {"TP10E02-A01", 1}}, {"TP1000M", "TP1000C"}};
    f.domestic_boards = {{{"TP10J01-A01", 0}}, {"TP1000J"}};
    return f;
}

class FactoryBench {
public:
    explicit FactoryBench(FactoryForm form = test_form(), const Lists& lists = {},
                          machine::Profile profile = testkit::test_machine())
        : modes(std::make_unique<Modes>(std::move(form))), model(factory_program(lists)), profile(std::move(profile))
    {
        model.factory_modes = modes.get();
    }

    // The program from DOS with `tail`, up to its first wait (or `cap` of its run: a run resumed without a key
    // never waits).
    void start(const std::string& tail, machine::Nanos cap = 48 * kHour)
    {
        session = framework::testing::start_info(
            framework::testing::test_program_info(model, profile,
                                                  [this](framework::ModelProgram& p) {
                                                      program = &p;
                                                      ++starts;
                                                      p.run();
                                                  }),
            profile, tail);
        if (trace_from_start) session->trace_ports(true);
        session->runner().run_until_idle(cap);
    }
    // Each key pressed once the program waits for it, and taken before the next, as an operator types. (A run
    // of time that stopped at its end leaves the program short of its wait: it is run on to the wait first.)
    void keys(std::initializer_list<std::uint16_t> words)
    {
        for (const std::uint16_t w : words) {
            session->run_until_idle();
            session->press(w);
            session->run_until_idle();
        }
    }
    void type(const std::string& text)
    {
        for (const char c : text) {
            session->run_until_idle();
            session->type(std::string(1, c));
            session->run_until_idle();
        }
    }
    // A key pressed while the program is busy (the end alarm beeps and never waits), then `time` passes.
    void press_now(std::uint16_t word, machine::Nanos time = 2 * kSecond)
    {
        session->press(word);
        session->advance(time);
    }
    void advance(machine::Nanos time) { session->advance(time); }
    // Virtual time in small steps until the screen shows `text` (true), or `limit` has passed.
    bool advance_until(const std::string& text, machine::Nanos limit = kMinute)
    {
        for (machine::Nanos passed = 0; passed < limit && !shows(text); passed += 100 * machine::kMillisecond)
            session->advance(100 * machine::kMillisecond);
        return shows(text);
    }
    // The key that starts a list run (the run never waits), up to its first item.
    void start_run(std::uint16_t word = keys::kEnter)
    {
        session->press(word);
        advance_until("IN PROGRESS");
    }
    // A row without its trailing blanks.
    std::string line(int row)
    {
        std::string l = session->screen().line(row);
        l.erase(l.find_last_not_of(' ') + 1);
        return l;
    }
    std::string at(int row, int column, int length) { return session->screen().line(row).substr(column, length); }
    bool shows(const std::string& text) { return session->screen().contains(text); }
    std::string text() { return session->screen().text(); }
    bool ended() { return session->ended(); }

    // The `LogHeader` in memory and on drive A's floppy (cylinder 39 in the line test, 79 otherwise).
    machine::RecordView log_header() { return framework::errorlog::working_header(*program); }
    std::vector<std::uint8_t> floppy_log(unsigned cylinder)
    {
        std::vector<std::uint8_t> bytes;
        for (unsigned s = 1; s <= 8; ++s) {
            const auto sector = session->floppy_sector(0, cylinder, 1, s);
            bytes.insert(bytes.end(), sector.begin(), sector.end());
        }
        return bytes;
    }
    std::uint8_t video_mode() { return session->peek(0x40, 0x49); }
    // The display blanked by a timed run (the "DSPOFF" state on).
    bool display_off() { return program->header(framework::HeaderSlot::DspOff).word(2) != 0; }
    // The end alarm's white screen: video mode 12h with the display no longer blanked.
    bool alarm_sounds() { return video_mode() == 0x12 && !display_off(); }
    // Software interrupt `vector` of the program running now goes through `hook`, which hands the registers on
    // with `pass_on`.
    void intercept(std::uint8_t vector, testkit::GroupBench::Hook hook)
    {
        machine::Machine& m = program->machine();
        const machine::CodeAddress was = m.vector(vector);
        const machine::CodeAddress at{program->segment(), static_cast<std::uint16_t>(0xFF00 + vector)};
        m.code().map(at, "test hook of INT " + std::to_string(vector), [&m, was, hook](machine::Registers& r) {
            hook(r, [&m, was](machine::Registers& regs) { m.call(was, regs, "test hook"); });
        }, program->owner());
        m.set_vector(vector, at);
    }
    std::uint8_t hard_disk_count() { return session->peek(0x40, 0x75); }

    std::unique_ptr<Modes> modes;
    framework::ModelData model;
    machine::Profile profile;
    std::unique_ptr<testkit::Session> session;
    framework::ModelProgram* program = nullptr;
    int starts = 0;                // the program's starts from DOS: one a boot
    bool trace_from_start = false; // the port trace from power-on
};

// `LogHeader` fields the tests read.
inline constexpr std::uint16_t kFunction = framework::errorlog::kLineTestFunction;
inline constexpr std::uint16_t kPasses = framework::errorlog::kPassCount;
inline constexpr std::uint16_t kElapsed = framework::errorlog::kFdTotalCount;
inline constexpr std::uint16_t kBoardIndex = 29;

inline std::uint16_t word_at(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8);
}

} // namespace factory::testing
