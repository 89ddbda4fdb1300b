// For the screen service's tests: calls of INT 51H from a test body, a free stretch of the image for texts and
// buffers, and a screen filled so that what a service leaves alone stays visible. Included by tests only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "framework/program/model_program.h"
#include "framework/program/program_testing.h"
#include "framework/screen/screen_service.h"
#include "machine/bios/data_area.h"
#include "machine/devices/text_screen.h"

namespace framework::screen::testing {

inline constexpr std::uint8_t kFillCharacter = '.';
inline constexpr std::uint8_t kFillAttribute = 0x1E;

// Past the code the builder placed: nothing of the image lives there.
inline std::uint16_t scratch(const ModelProgram& p)
{
    return static_cast<std::uint16_t>((p.layout().code_end + 0x10Fu) & ~0xFu);
}

inline machine::Registers call(ModelProgram& p, machine::Registers r)
{
    p.interrupt(kVector, r);
    return r;
}

// Text mode `mode` with every cell '.' on yellow-on-blue and the cursor at `row`, `column`.
inline void fill_screen(ModelProgram& p, std::uint8_t row = 12, std::uint8_t column = 40, std::uint8_t mode = 3)
{
    machine::Registers r;
    r.ax = mode;
    p.interrupt(0x10, r);
    r = {};
    r.ah = 0x09;
    r.al = kFillCharacter;
    r.bl = kFillAttribute;
    r.cx = 80 * 25;
    p.interrupt(0x10, r);
    r = {};
    r.ah = 0x02;
    r.dh = row;
    r.dl = column;
    p.interrupt(0x10, r);
}

inline machine::TextScreen screen(ModelProgram& p) { return machine::TextScreen::active(p.machine().video()); }

inline std::string screen_text(ModelProgram& p, int row, int column, std::size_t length)
{
    return screen(p).line(row).substr(static_cast<std::size_t>(column), length);
}

struct Cursor {
    int row = 0;
    int column = 0;
    friend bool operator==(const Cursor&, const Cursor&) = default;
};

inline Cursor cursor(ModelProgram& p)
{
    const std::uint16_t w = p.machine().view(machine::bda::kSegment, machine::bda::kCursorPositions).word(0);
    return {w >> 8, w & 0xFF};
}

// Runs `body` as the program on `profile` (the reference machine by default) and checks that it ran to its end
// without needing a key. `model` must outlive the call.
inline void run_to_end(const ModelData& model, std::function<void(ModelProgram&)> body,
                       const machine::Profile& profile = framework::testing::reference_machine())
{
    bool finished = false;
    auto s = framework::testing::start_body(model, profile, [&](ModelProgram& p) {
        body(p);
        finished = true;
    });
    s->run_until_idle();
    EXPECT_TRUE(s->ended()) << s->fault();
    EXPECT_TRUE(finished);
}

} // namespace framework::screen::testing
