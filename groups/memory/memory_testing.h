// For the MEMORY TEST's tests: HURVEL on a machine, driven from its menus into a memory sub-test, with what the
// error entry hands the log and checksums of the simulated memory taken from outside the program.
// Included by tests only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/image/sys_parameter.h"
#include "framework/program/program_testing.h"
#include "framework/subtest/subtest_select.h"
#include "machine/devices/key_words.h"
#include "models/HURVEL/hurvel.h"
#include "groups/memory/memory_module.h"

namespace groups::memory::testing {

namespace keys = machine::keys;

inline constexpr std::uint16_t kKey1 = 0x0231, kKey2 = 0x0332, kKey3 = 0x0433;

// HURVEL's model with the RAM record as the reference program has it (start segment 0, the INT 12H end, the
// parity check on), and with `form` in place of its memory module's.
inline framework::ModelData memory_model(const MemoryForm& form = MemoryForm{},
                                         framework::MemoryRecord record = {.parity_check_select = 'y'})
{
    framework::ModelData d = models::hurvel::model();
    for (framework::HeaderField& f : d.header) {
        if (f.slot == framework::HeaderSlot::Ram) f.value = framework::record_bytes(record);
    }
    for (framework::module::ModuleDefinition& definition : d.modules)
        if (definition.group == 2) definition = memory_module(form);
    return d;
}

// What a log record the error entry wrote carried: the report fields of SYS_PARAMATER at that moment.
struct Logged {
    std::uint8_t sub_test, status, unit, address_high;
    std::uint16_t address_word;
    std::uint8_t write_data, read_data;
    friend bool operator==(const Logged&, const Logged&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Logged& l)
{
    return os << "{sub-test " << int(l.sub_test) << " status " << int(l.status) << " unit " << int(l.unit)
              << " high " << int(l.address_high) << " word " << l.address_word << " write " << int(l.write_data)
              << " read " << int(l.read_data) << "}";
}

struct MemoryRun {
    // `enter` runs in the program once it is laid (default: on to TASK SELECT).
    explicit MemoryRun(machine::Profile profile = models::hurvel::default_machine(),
                       framework::ModelData m = memory_model(),
                       std::function<void(MemoryRun&)> enter = [](MemoryRun& r) {
                           r.program->jump(framework::Routine::TaskSelect);
                       })
        : model(std::move(m))
    {
        session = framework::testing::start_body(model, profile, [this, enter](framework::ModelProgram& p) {
            program = &p;
            p.on_log_record([this](framework::ModelProgram& q) {
                machine::RecordView s = q.sys();
                namespace sys = framework::sys;
                logged.push_back(Logged{s.byte(sys::kSubTest), s.byte(sys::kErrorStatus), s.byte(sys::kTestUnit),
                                        s.byte(sys::kAddressHigh), s.word(sys::kAddressWord),
                                        s.byte(sys::kWriteData), s.byte(sys::kReadData)});
            });
            enter(*this);
        });
        session->run_until_idle();
    }
    void press(std::initializer_list<std::uint16_t> words)
    {
        for (const std::uint16_t w : words) session->press(w);
        session->run_until_idle();
    }
    // DIAGNOSTIC TEST, MEMORY TEST, sub-test `n` of the menu, TEST LOOP and ERROR STOP as asked, up to the
    // Enter that starts the run.
    void choose(int n, bool loop = false, bool stop = true)
    {
        press({keys::kEnter, keys::kDown, keys::kEnter});
        for (int i = 1; i < n; ++i) press({keys::kDown});
        press({keys::kEnter});
        if (!loop) press({keys::kRight});
        if (!stop) press({keys::kDown, keys::kRight});
    }
    // The run, to its end (or its first wait for a key), with the run's last screen held on show.
    void start(int n, bool loop = false, bool stop = true)
    {
        hold_at_subtest_select();
        choose(n, loop, stop);
        press({keys::kEnter});
    }
    // SUB-TEST SEL, when a run comes back to it, as a place that waits with the run's last screen on show.
    void hold_at_subtest_select()
    {
        framework::ModelProgram* p = program;
        p->machine().code().map(p->address(framework::Routine::SubTestSel), "held SUB-TEST SEL",
                                [p](machine::Registers&) {
                                    if (p->sys().byte(framework::sys::kMenuLevel) != framework::sys::kLevelSubTestSel)
                                        framework::subtest::run_subtest_select(*p);
                                    machine::Registers k;
                                    k.ah = 0x00;
                                    p->interrupt(0x16, k);
                                    p->jump(framework::Routine::TaskSelect);
                                },
                                p->owner());
    }
    // Virtual time in steps of `step` until the screen shows `text` (true) or the run waits for a key.
    bool advance_until(const std::string& text, machine::Nanos step = 200 * machine::kMicrosecond)
    {
        for (;;) {
            if (shows(text)) return true;
            if (session->advance(step) != machine::RunStop::Deadline) return shows(text);
        }
    }
    // Where the memory module's variables lie in physical memory.
    std::uint32_t module_variables()
    {
        for (const framework::ModulePlace& place : program->layout().modules)
            if (place.group == 2) return (std::uint32_t{program->segment()} << 4) + place.variables;
        return 0;
    }
    std::string at(int row, int column, int length) { return session->screen().line(row).substr(column, length); }
    std::string run_state() { return at(0, 18, 11); }
    std::string message() { return at(7, 5, 30); }
    std::string address_field() { return at(6, 12, 8); }
    bool halted() { return at(8, 55, 20) == "[[ HALT OPERATION ]]"; }
    bool shows(const std::string& text) { return session->screen().contains(text); }
    machine::Machine& machine() { return session->machine(); }

    framework::ModelData model;
    framework::ModelProgram* program = nullptr;
    std::vector<Logged> logged;
    std::uint64_t sum = 0; // a checksum a test takes inside the program's start
    std::unique_ptr<testkit::Session> session;
};

// A checksum of physical memory from `first` up to `end`, from outside the program.
inline std::uint64_t checksum(machine::Machine& m, std::uint32_t first, std::uint32_t end)
{
    const auto raw = m.memory().raw();
    std::uint64_t sum = 1469598103934665603ull;
    for (std::uint32_t a = first; a < end && a < raw.size(); ++a) sum = (sum ^ raw[a]) * 1099511628211ull;
    return sum;
}

// A page of RAM that notes every byte a program writes at one address of it.
struct WatchedPage : machine::MemoryDevice {
    WatchedPage(machine::Machine& m, std::uint32_t address)
        : memory(m.memory()), base(address & ~0xFFFu), watched(address)
    {
        for (std::uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = memory.peek(base + i);
        memory.map_device(base, 0x1000, this);
    }
    ~WatchedPage() override { memory.unmap_device(base, 0x1000); }
    WatchedPage(const WatchedPage&) = delete;
    WatchedPage& operator=(const WatchedPage&) = delete;
    std::uint8_t mem_read(std::uint32_t a) override { return bytes[a - base]; }
    void mem_write(std::uint32_t a, std::uint8_t v) override
    {
        bytes[a - base] = v;
        if (a == watched) written.push_back(v);
    }
    machine::Memory& memory;
    std::array<std::uint8_t, 0x1000> bytes{};
    std::uint32_t base, watched;
    std::vector<std::uint8_t> written;
};

inline machine::Profile with_faults(std::vector<machine::Fault> faults,
                                    machine::Profile p = models::hurvel::default_machine())
{
    for (machine::Fault& f : faults) p.faults.push_back(std::move(f));
    return p;
}

} // namespace groups::memory::testing
