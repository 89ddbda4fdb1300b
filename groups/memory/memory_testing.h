// For the MEMORY TEST's tests: the group on the test program's bench (testkit/group_bench.h) with the module in
// a chosen form and a RAM record, driven from the menus into a memory sub-test; what the error entry hands the
// log, and checksums of the simulated memory taken from outside the program. Included by tests only.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "framework/image/sys_parameter.h"
#include "groups/memory/memory_module.h"
#include "machine/devices/key_words.h"
#include "testkit/group_bench.h"

namespace groups::memory::testing {

namespace keys = machine::keys;
using testkit::with_faults;

inline constexpr std::uint8_t kMemoryGroup = 2;
inline constexpr std::uint16_t kKey1 = 0x0231, kKey2 = 0x0332, kKey3 = 0x0433;

// The test program's MEMORY TEST group: the module in form `form`, the six items of the reference menu, the
// texts of the codes the module reports, and the RAM record `record` (by default from segment 0 to the INT 12H
// end, the parity check on).
inline testkit::GroupPlug memory_plug(const MemoryForm& form = MemoryForm{},
                                      framework::MemoryRecord record = {.parity_check_select = 'y'})
{
    return {.group = {.group = kMemoryGroup,
                      .title = "MEMORY TEST",
                      .items = {"01 - RAM constant data", "02 - RAM address pattern data", "03 - RAM refresh",
                                "04 - Protected mode", "05 - Memory module", "06 - Cache memory"},
                      .errors = {{0x01, "RAM - PARITY ERROR"},
                                 {0x02, "RAM - PROTECTED MODE NO CHANGE"},
                                 {0xDD, "RAM - CACHE MEMORY ERROR"}}},
            .module = memory_module(form),
            .records = [record](framework::ReferenceHeader& h) { h.ram = record; }};
}

inline framework::ModelData memory_model(const MemoryForm& form = MemoryForm{},
                                         framework::MemoryRecord record = {.parity_check_select = 'y'})
{
    return testkit::test_program(memory_plug(form, record));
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

struct MemoryRun : testkit::GroupBench {
    // `enter` runs in the program once it is laid (default: on to TASK SELECT).
    explicit MemoryRun(machine::Profile profile = testkit::test_machine(), framework::ModelData m = memory_model(),
                       std::function<void(MemoryRun&)> enter = [](MemoryRun& r) {
                           r.program->jump(framework::Routine::TaskSelect);
                       })
        : GroupBench(std::move(m), std::move(profile))
    {
        start_body([this, enter](framework::ModelProgram&) { enter(*this); });
    }
    // The keys pressed together, then the program runs to its next wait.
    void press(std::initializer_list<std::uint16_t> words)
    {
        for (const std::uint16_t w : words) session->press(w);
        session->run_until_idle();
    }
    // DIAGNOSTIC TEST, MEMORY TEST, sub-test `n` of the menu, TEST LOOP and ERROR STOP as asked, up to the
    // Enter that starts the run.
    void choose(int n, bool loop = false, bool stop = true) { GroupBench::choose(kMemoryGroup, n, loop, stop); }
    // The run, to its end (back in the sub-test menu with its result on show) or its first wait for a key.
    void start(int n, bool loop = false, bool stop = true)
    {
        choose(n, loop, stop);
        start_run(loop);
    }
    // Where the memory module's variables lie in physical memory.
    std::uint32_t module_variables() const { return GroupBench::module_variables(kMemoryGroup); }
    std::vector<Logged> logged() const
    {
        std::vector<Logged> out;
        for (const testkit::LogEntry& e : log_entries)
            out.push_back({e.sub_test, e.status, e.unit, e.address_high, e.address_word, e.write_data, e.read_data});
        return out;
    }

    std::uint64_t sum = 0; // a checksum a test takes inside the program's start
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

} // namespace groups::memory::testing
