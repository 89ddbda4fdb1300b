// For the stand-ins' tests: a session whose program PARENT starts one stand-in from drive A by EXEC, as a model
// program's COM FILE LOAD does (its block shrunk, an empty tail, both FCBs "???????????"), with every stand-in
// registered and the stand-in's file on the diagnostics floppy. Included by tests only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "machine/devices/key_words.h"
#include "machine/dos/dos_testing.h"
#include "machine/standins/standin_screen.h"
#include "machine/standins/standins.h"
#include "testkit/session.h"

namespace machine::standins::testing {

// What the parent saw of the stand-in's run.
struct Started {
    bool exec_failed = true;
    std::uint16_t exit_word = 0xFFFF; // INT 21H AH=4Dh after the EXEC: how it ended, and its code
    bool parent_went_on = false;
    std::uint8_t exit_code() const { return static_cast<std::uint8_t>(exit_word); }
    bool stayed_resident() const { return exit_word >> 8 == dos::exit_type::resident; }
};

using Step = std::function<void(Machine&, Registers& entry)>;

// `before` runs in the parent before the EXEC, `after` once it came back.
inline std::unique_ptr<testkit::Session> start(const std::string& name, Started& seen, Profile profile = {},
                                               Step before = {}, Step after = {})
{
    ProgramRegistry programs;
    add_standins(programs);
    programs.add(dos::testing::program(
        "PARENT",
        [&seen, name, before, after](Machine& m, Registers& entry) {
            if (before) before(m, entry);
            dos::testing::shrink(m, entry.ds);
            seen.exec_failed = dos::testing::exec(m, entry.ds, "A:\\" + name + ".COM").cf();
            seen.exit_word = dos::testing::dos(m, [](Registers& r) { r.ah = 0x4D; }).ax;
            if (after) after(m, entry);
            seen.parent_went_on = true;
        },
        "PARENT.EXE", {name}));
    return std::make_unique<testkit::Session>(profile, std::move(programs), "PARENT");
}

// A screen row without its trailing blanks.
inline std::string trimmed(std::string line) { return line.erase(line.find_last_not_of(' ') + 1); }
inline std::string row(testkit::Session& s, int r) { return trimmed(s.screen().line(r)); }

// Presses `key` and lets the machine run until it waits again or ends.
inline void press(testkit::Session& s, std::uint16_t key)
{
    s.press(key);
    s.run_until_idle();
}

// Types `text` and Enter.
inline void enter(testkit::Session& s, std::string_view text)
{
    s.type(text);
    s.press(keys::kEnter);
    s.run_until_idle();
}

} // namespace machine::standins::testing
