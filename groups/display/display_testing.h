// For the DISPLAY TEST's tests: the group on the test program's bench (testkit/group_bench.h) with the module in a
// chosen form and the reference sub-test menu, driven from the menus into a display sub-test; the screen's
// characters as a graphics mode draws them; and the pictures of the graphics screens against reviewed golden
// PNG files. Included by tests only.
#pragma once

#include <gtest/gtest.h>

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/image/sys_parameter.h"
#include "groups/display/display_module.h"
#include "machine/bios/video_font.h"
#include "machine/devices/key_words.h"
#include "machine/devices/video_picture.h"
#include "testkit/golden.h"
#include "testkit/group_bench.h"

namespace groups::display::testing {

namespace keys = machine::keys;
using testkit::with_faults;

inline constexpr std::uint8_t kDisplayGroup = 4;

inline std::vector<std::string> reference_items()
{
    return {"01 - VRAM read/write",
            "02 - Character attributes",
            "03 - Character set",
            "04 - 80*25/30 Character display",
            "05 - 320 * 200 Graphics display",
            "06 - 640 * 200 Graphics display",
            "07 - 640*350/480 Graphics display",
            "08 - Display page",
            "09 - \"H\" pattern display/Border color",
            "10 - LED/DAC pallet",
            "11 - Color display"};
}

// The test program's DISPLAY TEST group: the module in form `form` and the reference menu, with a line for each
// further sub-test of the form (no error table: the group reports only FFh).
inline testkit::GroupPlug display_plug(const DisplayForm& form = generation4_form())
{
    std::vector<std::string> items = reference_items();
    for (std::size_t n = items.size() + 1; n <= form.subtests.size(); ++n)
        items.push_back(std::to_string(n) + " - Sub-test " + std::to_string(n));
    return {.group = {.group = kDisplayGroup, .title = "DISPLAY TEST", .items = items},
            .module = display_module(form)};
}

inline framework::ModelData display_model(const DisplayForm& form = generation4_form())
{
    return testkit::test_program(display_plug(form));
}

// What a log record the error entry wrote carried.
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

// One INT 10H call as it reached the video BIOS, and when.
struct VideoCall {
    machine::Nanos at;
    std::uint16_t ax, bx, cx, dx;
};

struct DisplayRun : testkit::GroupBench {
    explicit DisplayRun(machine::Profile profile = testkit::test_machine(), framework::ModelData m = display_model())
        : GroupBench(std::move(m), std::move(profile))
    {
    }
    // DIAGNOSTIC TEST, DISPLAY TEST, sub-test `n` of the menu, TEST LOOP and ERROR STOP as asked, up to the
    // Enter that starts the run.
    void choose(int n, bool loop = false, bool stop = true) { GroupBench::choose(kDisplayGroup, n, loop, stop); }
    // From TASK SELECT: the run of sub-test `n`, to its first wait for a key.
    void start(int n, bool loop = false, bool stop = true)
    {
        start_body();
        choose(n, loop, stop);
        start_run(loop);
    }
    // Enter at each wait until the run is back in the sub-test menu (at most `most` of them); the count pressed.
    int enter_to_end(int most = 32)
    {
        for (int i = 0; i < most; ++i) {
            if (session->ended() || in_subtest_menu()) return i;
            keys({keys::kEnter});
        }
        return most;
    }
    std::vector<Logged> logged() const
    {
        std::vector<Logged> out;
        for (const testkit::LogEntry& e : log_entries)
            out.push_back({e.sub_test, e.status, e.unit, e.address_high, e.address_word, e.write_data, e.read_data});
        return out;
    }
    std::uint8_t video_mode() { return session->peek(0x40, 0x49); }
    // Every INT 10H call from now on, in `video_calls`.
    void trace_video()
    {
        intercept(0x10, [this](machine::Registers& r, const PassOn& pass_on) {
            video_calls.push_back({machine().clock().now(), r.ax, r.bx, r.cx, r.dx});
            pass_on(r);
        });
    }
    // The modes set (AH=00h) in the calls traced, in order.
    std::vector<std::uint8_t> modes_set() const
    {
        std::vector<std::uint8_t> modes;
        for (const VideoCall& c : video_calls)
            if (c.ax >> 8 == 0x00) modes.push_back(static_cast<std::uint8_t>(c.ax));
        return modes;
    }
    std::uint32_t module_variables() const { return GroupBench::module_variables(kDisplayGroup); }

    std::vector<VideoCall> video_calls;
};

// Whether `modes` holds `run`, one after the other; and the modes as a line for a failure's message.
inline bool holds(const std::vector<std::uint8_t>& modes, const std::vector<std::uint8_t>& run)
{
    return std::search(modes.begin(), modes.end(), run.begin(), run.end()) != modes.end();
}

inline std::string listed(const std::vector<std::uint8_t>& modes)
{
    std::string s;
    for (const std::uint8_t m : modes) s += std::to_string(m) + " ";
    return s;
}

// The writes a port trace holds to the index/data pair at `index_port`, as (index, value): a byte to the index
// port chooses the register for the bytes written to the data port after it, a word to the index port is both.
// With `bytes_only` the word writes (the video BIOS's) are left out.
inline std::vector<std::pair<std::uint8_t, std::uint8_t>> register_writes(const std::vector<machine::PortAccess>& trace,
                                                                          std::uint16_t index_port,
                                                                          bool bytes_only = true)
{
    std::vector<std::pair<std::uint8_t, std::uint8_t>> writes;
    std::uint8_t index = 0;
    for (const machine::PortAccess& a : trace) {
        if (!a.write) continue;
        if (a.port == index_port && a.width == 16) {
            index = static_cast<std::uint8_t>(a.value);
            if (!bytes_only) writes.emplace_back(index, static_cast<std::uint8_t>(a.value >> 8));
        } else if (a.port == index_port) {
            index = static_cast<std::uint8_t>(a.value);
        } else if (a.port == index_port + 1) {
            writes.emplace_back(index, static_cast<std::uint8_t>(a.value));
        }
    }
    return writes;
}

// The values written to register `index` of the pair.
inline std::vector<std::uint8_t> values_of(const std::vector<std::pair<std::uint8_t, std::uint8_t>>& writes,
                                           std::uint8_t index)
{
    std::vector<std::uint8_t> values;
    for (const auto& [i, v] : writes)
        if (i == index) values.push_back(v);
    return values;
}

// The characters a graphics mode shows in character row `row`, recognised from the dots by the BIOS's shapes
// (40 or 80 columns, cells of `height` lines, any dot not of colour 0 set); blanks where no shape matches.
inline std::string graphics_row(machine::Machine& m, int row, int columns, int height)
{
    const std::optional<machine::Picture> p = machine::take_picture(m.video(), m.memory());
    if (!p) return {};
    const int cell = p->width / columns;
    const int step = cell / 8; // a 320-dot mode's characters are 8 dots wide too
    std::string text;
    for (int c = 0; c < columns; ++c) {
        char found = ' ';
        for (int code = 0x20; code < 0x7F && found == ' '; ++code) {
            bool same = true;
            for (int line = 0; line < height && same; ++line) {
                const std::uint8_t bits = machine::video_font::cell_line(static_cast<std::uint8_t>(code), line, height);
                for (int i = 0; i < 8 && same; ++i) {
                    const bool on = p->dot(c * cell + i * step, row * height + line) != 0;
                    same = on == ((bits & (0x80 >> i)) != 0);
                }
            }
            if (same && code != ' ') found = static_cast<char>(code);
        }
        text += found;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A PNG read back as 8-bit RGB.
struct Rgb {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bytes;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline std::optional<Rgb> read_png(const std::filesystem::path& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    Rgb rgb{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    rgb.bytes.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.bytes.data(), 0, nullptr)) return std::nullopt;
    return rgb;
}

// The picture of the screen `m` shows against the reviewed golden groups/display/testdata/NAME.png. A golden
// that is missing fails; so does a difference, and then the picture taken is left in the test's own folder for
// review (regenerate a golden only by hand, after looking at it).
inline void expect_picture(machine::Machine& m, const std::string& name)
{
    // A folder of the process's own: ctest runs the tests side by side, and other builds run them too.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("pcdiag-display-pictures-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path taken = dir / (name + ".png");
    ASSERT_TRUE(machine::save_picture(m.video(), m.memory(), taken)) << name << ": no graphics screen to save";
    const std::string golden = "groups/display/testdata/" + name + ".png";
    if (!testkit::golden_exists(golden)) {
        ADD_FAILURE() << "golden picture " << testkit::source_path(golden) << " is missing; the picture taken is "
                      << taken;
        return;
    }
    const std::optional<Rgb> want = read_png(testkit::source_path(golden));
    const std::optional<Rgb> got = read_png(taken);
    ASSERT_TRUE(want) << "golden picture " << golden << " is unreadable";
    ASSERT_TRUE(got);
    EXPECT_TRUE(*want == *got) << name << " differs from its golden picture; the picture taken is " << taken;
    if (*want == *got) std::filesystem::remove_all(dir);
}

} // namespace groups::display::testing
