// For COM FILE LOAD's tests: a model program started from A:\DIAG\ of its diagnostics floppy, with small test
// programs registered under the auxiliary programs' file names beside it, each noting what it was started with.
// Included by tests only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/program/program_testing.h"
#include "machine/dos/diagnostics_floppy.h"
#include "machine/dos/dos_testing.h"
#include "machine/dos/fat_testing.h"

namespace framework::comload::testing {

// What an auxiliary test program found at its start.
struct Start {
    std::string file;
    std::uint16_t psp = 0;
    std::uint16_t parent = 0;
    std::uint16_t environment = 0;
    std::vector<std::uint8_t> tail; // PSP:80h, two bytes
    std::vector<std::uint8_t> fcb1; // PSP:5Ch, drive and name
    std::vector<std::uint8_t> fcb2; // PSP:6Ch
    std::string path;               // its own path, from its environment
    std::string first_variable;     // the environment's first string
};

using Behaviour = std::function<void(machine::Machine&, machine::Registers&)>;

struct Auxiliary {
    std::string file;     // "MEKROL.COM"
    Behaviour also = {};  // what it does before it ends with exit code 3
    bool on_floppy = true;
};

inline std::vector<std::uint8_t> bytes_at(machine::Machine& m, std::uint16_t seg, std::uint16_t off, std::size_t n)
{
    std::vector<std::uint8_t> out(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = m.read8(seg, static_cast<std::uint16_t>(off + i));
    return out;
}

// The blank control block an EXEC with "???????????" hands over: drive 0 and eleven '?'.
inline std::vector<std::uint8_t> wildcard_fcb()
{
    std::vector<std::uint8_t> f(12, '?');
    f[0] = 0;
    return f;
}

inline std::string dos_text(machine::Machine& m, std::uint16_t seg, std::uint16_t off)
{
    return machine::dos::testing::text_at(m, seg, off);
}

class Bench {
public:
    // `body` empty: the program's real start, to TASK SELECT.
    Bench(ModelData m, std::vector<Auxiliary> programs, std::function<void(ModelProgram&)> body = {},
          machine::Profile profile = framework::testing::reference_machine())
        : model(std::move(m)), starts(std::make_shared<std::vector<Start>>())
    {
        auto run = body ? std::function<void(ModelProgram&)>([body](ModelProgram& p) { p.run_body(body); })
                        : std::function<void(ModelProgram&)>([](ModelProgram& p) { p.run(); });
        machine::ProgramInfo info = framework::testing::test_program_info(model, profile, run);
        machine::ProgramRegistry registry;
        std::vector<std::string> files{model.file_name};
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const std::string name = "AUX" + std::to_string(i);
            registry.add(recorder(name, programs[i]));
            if (programs[i].on_floppy) {
                info.floppy_programs.push_back(name);
                files.push_back(programs[i].file);
            }
        }
        registry.add(info);
        const std::vector<std::uint8_t> floppy = in_directory(
            machine::dos::make_diagnostics_floppy(registry, *registry.find(model.name)), files);
        profile.start.command = "A:\\DIAG\\" + model.file_name;
        session = std::make_unique<testkit::Session>(profile, std::move(registry), model.name);
        session->machine().floppy(0).insert(machine::dos::floppy_medium(floppy), false);
        session->run_until_idle();
    }

    void keys(std::initializer_list<std::uint16_t> words)
    {
        for (const std::uint16_t w : words) session->press(w);
        session->run_until_idle();
    }
    std::string line(int row) { return session->screen().line(row); }
    // The one row of `first`..`first + count - 1` highlighted at `column` (-1 none, -2 several).
    int highlighted(int first, int count, int column = 2)
    {
        int found = -1;
        for (int r = first; r < first + count; ++r) {
            if (session->screen().attribute(r, column) == 0x70) {
                if (found >= 0) return -2;
                found = r;
            }
        }
        return found;
    }

    ModelData model;
    std::shared_ptr<std::vector<Start>> starts;
    std::unique_ptr<testkit::Session> session;

private:
    machine::ProgramInfo recorder(const std::string& name, const Auxiliary& a)
    {
        auto seen = starts;
        const std::string file = a.file;
        const Behaviour also = a.also;
        return machine::dos::testing::program(
            name,
            [seen, file, also](machine::Machine& m, machine::Registers& entry) {
                namespace psp = machine::dos::psp;
                const std::uint16_t at = entry.ds;
                const std::uint16_t env = m.read16(at, psp::kEnvironment);
                seen->push_back({.file = file,
                                 .psp = at,
                                 .parent = m.read16(at, psp::kParent),
                                 .environment = env,
                                 .tail = bytes_at(m, at, psp::kCommandTail, 2),
                                 .fcb1 = bytes_at(m, at, psp::kFcb1, 12),
                                 .fcb2 = bytes_at(m, at, psp::kFcb2, 12),
                                 .path = machine::dos::testing::own_path(m, at),
                                 .first_variable = dos_text(m, env, 0)});
                if (also) also(m, entry);
                machine::dos::testing::dos(m, [](machine::Registers& r) { r.ax = 0x4C03; });
            },
            file);
    }

    // Every file of the floppy moved from the root into A:\DIAG.
    static std::vector<std::uint8_t> in_directory(std::vector<std::uint8_t> bytes,
                                                  const std::vector<std::string>& files)
    {
        machine::fat_testing::Disk disk(std::move(bytes));
        EXPECT_EQ(disk.volume->make_directory("DIAG"), machine::FatError::none);
        for (const std::string& f : files) {
            const std::vector<std::uint8_t> data = disk.read_file(f);
            disk.write_file("DIAG\\" + f, data);
            EXPECT_EQ(disk.volume->remove(f), machine::FatError::none) << f;
        }
        return disk.device.bytes();
    }
};

} // namespace framework::comload::testing
