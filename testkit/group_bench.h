// The bench every device test group is tested on: a neutral generation-4 test program (TESTPROG, with the
// reference framework and test menu) into which a group plugs its sub-test menu, error table, module and unit
// record, on the healthy machine made for it. A test starts the program from its menus or runs one item
// straight from TEST CONTROL, plays the operator (the group's questions, the sub-test, the TEST LOOP / ERROR STOP
// form, HALT OPERATION) and reads what the operator would: the screen, the error log, the media. It also sees
// what the operator cannot: every record handed to the log with the report behind it, and the calls of a
// software interrupt (the diskette calls of a disk group). Nothing here changes the program's paths.
//
// A test that depends on a model program's own data (its records, its questions, its screens) runs that program
// on the same bench instead. Included by tests only.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "framework/errorlog/log_header.h"
#include "framework/image/reference_header.h"
#include "framework/image/sys_parameter.h"
#include "framework/model/model_data.h"
#include "framework/program/model_program.h"
#include "framework/program/program_testing.h"
#include "machine/devices/key_words.h"
#include "testkit/session.h"

namespace testkit {

// A question TEST SELECT asks before the sub-test menu (the cursor's line shows `prompt`) and what to type
// for it; Enter follows.
struct Answer {
    std::string prompt;
    std::string typed;
};

// What a group brings into the test program.
struct GroupPlug {
    framework::GroupData group;                 // sub-test menu and error table
    framework::module::ModuleDefinition module; // what runs behind the items
    // The group's unit record in the test program's header, filled by name.
    std::function<void(framework::ReferenceHeader&)> records{};
};

// The test program with `plug` in it (its test menu lists every group; only the plugged one has a module).
inline framework::ModelData test_program(const GroupPlug& plug)
{
    framework::ReferenceHeader h = framework::testing::reference_header();
    if (plug.records) plug.records(h);
    framework::ModelData d = framework::testing::reference_model(h);
    d.groups = {plug.group};
    d.modules = {plug.module};
    return d;
}

// The healthy machine the test program is made for: two 1.44 MB drives, 640 KB and 7 MB of memory.
inline machine::Profile test_machine() { return framework::testing::reference_machine(); }

inline machine::Profile with_faults(std::vector<machine::Fault> faults, machine::Profile p = test_machine())
{
    for (machine::Fault& f : faults) p.faults.push_back(std::move(f));
    return p;
}

// What a record the error entry handed to the log was made of: SYS_PARAMATER's report at that moment.
struct LogEntry {
    std::uint8_t group, sub_test, status, unit, address_high;
    std::uint16_t address_word;
    std::uint8_t write_data, read_data;
    bool retry;
};

// The report fields of a record as a test compares them: the status, unit, head (the address's high byte),
// address word, write and read data, and the retry mark.
struct Logged {
    std::uint8_t status, unit, head;
    std::uint16_t address;
    std::uint8_t write_data, read_data;
    bool retry;
    friend bool operator==(const Logged&, const Logged&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Logged& l)
{
    return os << "{status " << int(l.status) << " unit " << int(l.unit) << " head " << int(l.head) << " address "
              << l.address << " wd " << int(l.write_data) << " rd " << int(l.read_data) << (l.retry ? " R}" : "}");
}

// How a bench runs one item straight from TEST CONTROL.
struct ItemRun {
    char mode = '0'; // the run mode, also the header's TYPE
    bool loop = false;
    bool stop = true;
    std::function<void(framework::ModelProgram&)> set{}; // shapes the state before TEST CONTROL
};

class GroupBench {
public:
    using Program = framework::ModelProgram;
    // Software interrupt calls through a test's hook: `pass_on` hands the registers to what the vector held.
    using PassOn = std::function<void(machine::Registers&)>;
    using Hook = std::function<void(machine::Registers&, const PassOn& pass_on)>;

    GroupBench(framework::ModelData model, machine::Profile profile)
        : model(std::move(model)), profile(std::move(profile))
    {
    }
    GroupBench(const GroupBench&) = delete;
    GroupBench& operator=(const GroupBench&) = delete;

    // --- the start ---
    // The program's real start, up to its first wait (TASK SELECT on a healthy machine).
    void start_from_menus()
    {
        start([](Program& p) { p.run(); }, true);
    }
    // The program laid and its services in, then `enter` in place of the start-up (default: TASK SELECT), up
    // to its first wait.
    void start_body(std::function<void(Program&)> enter = [](Program& p) {
        p.jump(framework::Routine::TaskSelect);
    })
    {
        start([enter](Program& q) { q.run_body(enter); }, true);
    }
    // One item straight from TEST CONTROL, in the state the menus or a list run would have left: the run mode,
    // DIAGNOSTIC TEST, TEST LOOP and ERROR STOP as asked, the menu level of SUB-TEST SEL; `set` shapes the rest
    // (a record, SYS_PARAMATER) first. A loop never waits for the operator, so it is not run here: the caller
    // moves its time on.
    void start_item(std::uint8_t item, const ItemRun& how = {})
    {
        start(
            [item, how](Program& q) {
                q.run_body([item, how](Program& p) {
                    namespace sys = framework::sys;
                    p.header(framework::HeaderSlot::Type).set_byte(0, static_cast<std::uint8_t>(how.mode));
                    machine::RecordView s = p.sys();
                    s.set_byte(sys::kRunModeCopy, static_cast<std::uint8_t>(how.mode));
                    s.set_byte(sys::kMenuItemChar, '1');
                    s.set_byte(sys::kTestLoop, how.loop ? '1' : '2');
                    s.set_byte(sys::kErrorStop, how.stop ? '1' : '2');
                    s.set_byte(sys::kTestGroup, static_cast<std::uint8_t>(item >> 4));
                    s.set_byte(sys::kMenuLevel, sys::kLevelSubTestSel);
                    machine::RecordView tc = p.tc();
                    tc.set_byte(framework::tc::kItemList, item);
                    tc.set_byte(framework::tc::kItemCount, 1);
                    if (how.set) how.set(p);
                    p.jump(framework::Routine::TestControl);
                });
            },
            !how.loop);
    }

    // --- the operator ---
    // Each key taken before the next is pressed, as an operator types.
    void keys(std::initializer_list<std::uint16_t> words)
    {
        for (const std::uint16_t w : words) {
            session->press(w);
            session->run_until_idle();
        }
    }
    // An answer typed key by key, then Enter.
    void answer(const std::string& text)
    {
        for (const char c : text) {
            session->type(std::string(1, c));
            session->run_until_idle();
        }
        keys({machine::keys::kEnter});
    }
    // The line the cursor waits on.
    std::string prompt_line() { return session->screen().line(session->peek(0x40, 0x51)); }
    // DIAGNOSTIC TEST from the main menu, TEST SELECT's item `group`, its questions answered from `answers` until
    // none of them is asked, sub-test `sub_test`, and the form with TEST LOOP and ERROR STOP as asked: everything
    // but the Enter that starts the run.
    void choose(std::uint8_t group, int sub_test, bool loop = false, bool stop = true,
                const std::vector<Answer>& answers = {})
    {
        using namespace machine::keys;
        keys({kEnter});
        for (int i = 1; i < group; ++i) keys({kDown});
        keys({kEnter});
        answer_questions(answers);
        for (int i = 1; i < sub_test; ++i) keys({kDown});
        keys({kEnter});
        if (!loop) keys({kRight});
        if (!stop) keys({kDown, kRight});
    }
    // The Enter that starts the run chosen; the run goes on to its next wait for a key (its end, a halt, a
    // question). A loop never waits: the caller moves its time on.
    void start_run(bool loop = false)
    {
        session->press(machine::keys::kEnter);
        if (!loop) session->run_until_idle();
    }
    void run(std::uint8_t group, int sub_test, bool loop = false, bool stop = true)
    {
        choose(group, sub_test, loop, stop);
        start_run(loop);
    }
    // Virtual time in steps of `step` until the screen shows `text` (true), or the program waits for a key or
    // ends first, or `limit` has passed.
    bool advance_until(const std::string& text, machine::Nanos step = 200 * machine::kMicrosecond,
                       machine::Nanos limit = 10 * 60 * machine::kSecond)
    {
        for (machine::Nanos passed = 0; passed < limit; passed += step) {
            if (shows(text)) return true;
            if (session->advance(step) != machine::RunStop::Deadline) return shows(text);
        }
        return shows(text);
    }

    // --- what the operator sees ---
    std::string at(int row, int column, int length) { return session->screen().line(row).substr(column, length); }
    bool shows(const std::string& text) { return session->screen().contains(text); }
    std::string run_state() { return at(0, 18, 11); }
    std::string message() { return at(7, 5, 30); }
    std::string address_field() { return at(6, 12, 8); }
    bool halted() { return at(8, 55, 20) == "[[ HALT OPERATION ]]"; }
    bool in_subtest_menu() { return shows("SUB-TEST MENU :"); }
    // The records of the error log as the program holds them (the lines LOG UTILITIES shows).
    std::vector<std::string> log_lines()
    {
        namespace log = framework::errorlog;
        const std::uint16_t count = log::working_header(*program).word(log::kRecordCount);
        std::vector<std::string> lines;
        for (std::uint16_t i = 0; i < count && i < log::kSlots; ++i) {
            const auto slot = static_cast<std::uint16_t>(log::first_slot(*program) + log::kRecordLength * i);
            lines.push_back(log::log_view(*program, slot).text(0, log::kRecordLength));
        }
        return lines;
    }

    // --- what only a test sees ---
    // The records handed to the log, as their report fields.
    std::vector<Logged> logged() const
    {
        std::vector<Logged> out;
        for (const LogEntry& e : log_entries)
            out.push_back({e.status, e.unit, e.address_high, e.address_word, e.write_data, e.read_data, e.retry});
        return out;
    }
    // Software interrupt `vector` goes through `hook` from now on.
    void intercept(std::uint8_t vector, Hook hook)
    {
        Program& p = *program;
        machine::Machine& m = p.machine();
        const machine::CodeAddress was = m.vector(vector);
        // Beyond the image, where nothing of the program lies.
        const machine::CodeAddress at{p.segment(), static_cast<std::uint16_t>(0xFF00 + vector)};
        m.code().map(at, "test hook of INT " + std::to_string(vector), [&m, was, hook](machine::Registers& r) {
            hook(r, [&m, was](machine::Registers& regs) { m.call(was, regs, "test hook"); });
        }, p.owner());
        m.set_vector(vector, at);
    }
    machine::Machine& machine() { return session->machine(); }
    // Where the module of `group` lies, and its variables in physical memory.
    const framework::ModulePlace& module_place(std::uint8_t group) const
    {
        for (const framework::ModulePlace& place : program->layout().modules)
            if (place.group == group) return place;
        return program->layout().modules.at(0);
    }
    std::uint32_t module_variables(std::uint8_t group) const
    {
        return (std::uint32_t{program->segment()} << 4) + module_place(group).variables;
    }

    framework::ModelData model;
    machine::Profile profile;
    std::unique_ptr<Session> session;
    Program* program = nullptr;
    std::vector<LogEntry> log_entries;

private:
    void start(std::function<void(Program&)> run, bool until_idle)
    {
        session = framework::testing::start_info(
            framework::testing::test_program_info(model, profile,
                                                  [this, run](Program& p) {
                                                      program = &p;
                                                      p.on_log_record([this](Program& q) { note(q); });
                                                      run(p);
                                                  }),
            profile, "");
        if (until_idle) session->run_until_idle();
    }

    void note(Program& p)
    {
        namespace sys = framework::sys;
        machine::RecordView s = p.sys();
        log_entries.push_back({s.byte(sys::kTestGroup), s.byte(sys::kSubTest), s.byte(sys::kErrorStatus),
                               s.byte(sys::kTestUnit), s.byte(sys::kAddressHigh), s.word(sys::kAddressWord),
                               s.byte(sys::kWriteData), s.byte(sys::kReadData), s.byte(sys::kRetryFlag) != 0});
    }

    void answer_questions(const std::vector<Answer>& answers)
    {
        // No group asks more than a handful; a question that keeps coming back is asked again for a refused
        // answer, which the test gave on purpose.
        for (int guard = 0; guard < 8; ++guard) {
            const std::string line = prompt_line();
            const Answer* found = nullptr;
            for (const Answer& a : answers)
                if (!found && line.find(a.prompt) != std::string::npos) found = &a;
            if (!found) return;
            answer(found->typed);
        }
    }
};

} // namespace testkit
