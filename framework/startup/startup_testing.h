// For the start-up's tests: the program started from drive A under a file name of the test's choosing, with a
// hook that prepares the machine once MS-DOS is loaded, a log of the program's disk-service calls, and the
// machine state MS-DOS hands a program (what a start that refuses, and every exit, must leave). Included by
// tests only.
#pragma once

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/image/layout.h"
#include "framework/model/model_data.h"
#include "framework/program/model_program.h"
#include "framework/program/program_image.h"
#include "framework/program/program_testing.h"
#include "machine/bios/data_area.h"
#include "machine/dos/program_registry.h"
#include "testkit/session.h"

namespace framework::startup::testing {

// Low memory no one else uses while the program starts: a prepared hard-disk table and the disk-call recorder.
inline constexpr std::uint16_t kScratchSegment = 0x0060;
inline constexpr std::uint16_t kRecorderOffset = 0x0080;

struct DiskCall {
    std::uint16_t ax;
    std::uint8_t dl;
    friend bool operator==(const DiskCall&, const DiskCall&) = default;
};

struct StartOptions {
    std::string tail{};
    std::string file_name{}; // the program's file on drive A; empty: the model's own
    // Runs once MS-DOS is loaded, before the program starts.
    std::function<void(machine::Machine&)> before_start{};
    // Records every INT 13H call from the program's start on (DOS's loading of the file included).
    bool record_disk_calls = false;
};

struct Started {
    std::unique_ptr<testkit::Session> session;
    std::shared_ptr<std::vector<DiskCall>> disk_calls = std::make_shared<std::vector<DiskCall>>();
};

// `program` on drive A, started once MS-DOS is loaded and the options' preparations are made; run until it waits
// or ends.
inline Started start_registered(machine::ProgramInfo program, const machine::Profile& profile,
                                const StartOptions& options)
{
    Started started;
    auto session = std::make_shared<testkit::Session*>(nullptr);
    const std::string name = program.name;
    machine::ProgramRegistry registry;
    registry.add(std::move(program));
    machine::dos::DosBootSetup setup;
    setup.attach_drives = [session, options, calls = started.disk_calls](machine::dos::Dos&) {
        machine::Machine& m = (*session)->machine();
        if (options.before_start) options.before_start(m);
        if (!options.record_disk_calls) return;
        const machine::CodeAddress bios = m.vector(0x13);
        const machine::CodeAddress recorder{kScratchSegment, kRecorderOffset};
        m.code().map(recorder, "test INT 13H recorder", [&m, bios, calls](machine::Registers& r) {
            calls->push_back({r.ax, r.dl});
            m.call(bios, r, "test INT 13H recorder");
        });
        m.set_vector(0x13, recorder);
    };
    started.session = std::make_unique<testkit::Session>(profile, std::move(registry), name, options.tail,
                                                         std::move(setup));
    *session = started.session.get();
    started.session->run_until_idle();
    return started;
}

// A model's program as `start_program` starts it, with the options.
inline Started start(const ModelData& model, const machine::Profile& profile, StartOptions options = {})
{
    machine::ProgramInfo info = framework::testing::test_program_info(model, profile, [](ModelProgram& p) { p.run(); });
    if (!options.file_name.empty()) info.file_name = options.file_name;
    return start_registered(std::move(info), profile, options);
}

// The vector table and the fixed-disk control byte.
struct MachineState {
    std::vector<std::uint8_t> vectors;
    std::uint8_t fixed_disk_control = 0;
    friend bool operator==(const MachineState&, const MachineState&) = default;
};

inline MachineState state_of(testkit::Session& s)
{
    MachineState state;
    for (std::uint16_t i = 0; i < 0x400; ++i) state.vectors.push_back(s.peek(0, i));
    state.fixed_disk_control = s.peek(0x40, machine::bda::kHardDiskControl);
    return state;
}

// What differs between two states, one vector or byte a line; empty when nothing does.
inline std::string differences(const MachineState& got, const MachineState& want)
{
    std::string out;
    char line[64];
    const auto far = [](const MachineState& s, int n) {
        const auto w = [&](int at) {
            const auto i = static_cast<std::size_t>(at);
            return s.vectors[i] | s.vectors[i + 1] << 8;
        };
        return std::pair<int, int>{w(4 * n + 2), w(4 * n)};
    };
    for (int n = 0; n < 256; ++n) {
        const auto [gs, go] = far(got, n);
        const auto [ws, wo] = far(want, n);
        if (gs == ws && go == wo) continue;
        std::snprintf(line, sizeof line, "INT %02XH %04X:%04X, not %04X:%04X\n", n, gs, go, ws, wo);
        out += line;
    }
    if (got.fixed_disk_control != want.fixed_disk_control) {
        std::snprintf(line, sizeof line, "40:76h %02X, not %02X\n", got.fixed_disk_control, want.fixed_disk_control);
        out += line;
    }
    return out;
}

// What MS-DOS leaves after a program that changes nothing, on the same machine prepared the same way.
inline MachineState dos_state(const machine::Profile& profile, StartOptions options = {})
{
    machine::ProgramInfo nothing{.name = "NOTHING",
                                 .summary = "test",
                                 .default_profile = [profile] { return profile; },
                                 .main = [](machine::Core&, machine::Registers&) {},
                                 .file_name = "NOTHING.EXE",
                                 .image_paragraphs = 0x100};
    options.tail.clear();
    options.file_name.clear();
    Started started = start_registered(std::move(nothing), profile, options);
    return state_of(*started.session);
}

// The image segment of a program that installed its services.
inline std::uint16_t image_segment(testkit::Session& s) { return s.peek16(0, 4 * 0x50 + 2); }

// The row whose text begins with `text`, or -1.
inline int row_of(testkit::Session& s, const std::string& text)
{
    const machine::TextScreen screen = s.screen();
    for (int row = 0; row < screen.rows(); ++row) {
        if (screen.line(row).compare(0, text.size(), text) == 0) return row;
    }
    return -1;
}

// Where the model's image puts everything.
inline ImageLayout layout_of(const ModelData& model) { return build_program_image(model).layout; }

} // namespace framework::startup::testing
