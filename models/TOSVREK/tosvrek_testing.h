// Test support for TOSVREK: a session on its default machine (or a changed one), keys typed and the screen read.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/screen_text.h"
#include "machine/devices/key_words.h"
#include "machine/standins/older_standins.h"
#include "machine/standins/standins.h"
#include "models/TOSVREK/tosvrek.h"
#include "testkit/session.h"

namespace models::tosvrek::tosvrek_testing {

namespace keys = machine::keys;

// The file names are added before info is moved into the registry, as its contents are gone
// afterwards. A test with its own child passes both arguments: {probe} registers the program,
// {"PROBE"} adds its name to the floppy's programs.
inline machine::ProgramRegistry registry(std::vector<machine::ProgramInfo> extra = {},
                                         std::vector<std::string> more_files = {})
{
    machine::ProgramRegistry r;
    machine::ProgramInfo info = program();
    for (std::string& f : more_files) info.floppy_programs.push_back(std::move(f));
    r.add(std::move(info));
    for (machine::ProgramInfo& e : extra) r.add(std::move(e));
    machine::standins::add_standins(r);
    machine::standins::add_older_standins(r);
    return r;
}

// Construction and each key run the session until idle, so a screen read sees the finished
// reaction. The unique_ptr lets a helper return it by value but rules out copies.
struct Machine {
    std::unique_ptr<testkit::Session> s;

    explicit Machine(const machine::Profile& profile, std::string_view tail = "",
                 machine::ProgramRegistry programs = registry())
        : s(std::make_unique<testkit::Session>(profile, std::move(programs), "TOSVREK", tail))
    {
        s->run_until_idle();
    }
    explicit Machine(std::string_view tail = "") : Machine(default_machine(), tail) {}

    void key(std::uint16_t k)
    {
        s->press(k);
        s->run_until_idle();
    }
    void type(std::string_view text)
    {
        // Each character is handled before the next is sent: in "01" the 1 meets whatever the 0
        // has brought up.
        for (const char c : text) {
            s->type(std::string(1, c));
            s->run_until_idle();
        }
    }
    std::string row(int r) const { return s->screen().line(r); }
    // Row `r` as the screen dump prints it (UTF-8, trailing blanks cut).
    std::string text_row(int r) const
    {
        const std::string d = dump();
        std::size_t at = 0;
        // Steps past one line end per row, so r = 2 starts after the second.
        for (int i = 0; i < r && at != std::string::npos; ++i) at = d.find('\n', at) + 1;
        // On a last row without a line end, find gives npos and substr cuts the oversized count at
        // the dump's end.
        return d.substr(at, d.find('\n', at) - at);
    }
    std::string dump() const { return console::dump_screen(s->screen()); }
    // The dump keeps its line ends, so text that runs over two rows is not found.
    bool shows(std::string_view text) const { return dump().find(text) != std::string::npos; }
};

} // namespace models::tosvrek::testing
