// For the FLOPPY DISK TEST's tests: the group on the test program's bench (testkit/group_bench.h) with the module
// in a chosen form, its sub-test menu and error table, and a unit record for two 1.44 MB drives; driven from the
// menus or with one item run straight from TEST CONTROL, every diskette call seen on the way. A model program
// (HURVEL with its own record and questions) runs on the same bench. Included by tests only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/image/sys_parameter.h"
#include "groups/floppy/floppy_module.h"
#include "groups/floppy/floppy_state.h"
#include "machine/devices/key_words.h"
#include "machine/disk/disk_image.h"
#include "machine/disk/floppy_drive.h"
#include "testkit/group_bench.h"

namespace groups::floppy::testing {

namespace keys = machine::keys;
namespace sys = framework::sys;

inline constexpr std::uint8_t kFloppyGroup = 5;

// One diskette call as it reached the BIOS, with its answer and the parameter table's sectors-per-track and
// format-gap bytes during the call.
struct DiskCall {
    std::uint8_t ah, al, ch, cl, dh, dl;
    std::uint8_t status;
    std::uint8_t table_sectors, table_gap;
};

using testkit::Logged;

// The test program's FLOPPY DISK group: the module in form `v`, the menu of five sub-tests, the texts of the
// codes the tests meet, and a record for both drives with 2HD media over 80 tracks of two heads, 3 retries.
inline testkit::GroupPlug floppy_plug(const FloppyVariant& v = generation4_form())
{
    return {.group = {.group = kFloppyGroup,
                      .title = "FLOPPY DISK",
                      .items = {"01 - Sequential read", "02 - Sequential read/write", "03 - Random address/data",
                                "04 - Write specified address", "05 - Read specified address"},
                      .errors = {{0x02, "FDD - ADDRESS MARK NOT FOUND"},
                                 {0x03, "FDD - WRITE PROTECTED"},
                                 {0x06, "FDD - MEDIA REMOVED"},
                                 {0x10, "FDD - CRC ERROR"},
                                 {0x40, "FDD - SEEK ERROR"},
                                 {0x80, "FDD - TIME OUT ERROR"},
                                 {0xEE, "FDD - WRITE BUFFER ERROR"}}},
            .module = floppy_module(v),
            .records = [](framework::ReferenceHeader& h) {
                h.fdd = {.drive_selection = '0',
                         .last_track = 79,
                         .heads = 2,
                         .sectors_per_track = 9,
                         .retry_count = 3,
                         .drive_sectors_per_track = {9, 9},
                         .end_track = {79, 79},
                         .hd_sectors_per_track = {18, 18},
                         .media_type = {3, 3}};
            }};
}

inline std::unique_ptr<machine::DiskImage> blank_medium(machine::FloppyType type, std::uint8_t fill = 0xF6)
{
    return machine::DiskImage::blank(*machine::DiskImage::floppy_geometry(type), fill);
}

class Bench : public testkit::GroupBench {
public:
    explicit Bench(const FloppyVariant& v = generation4_form(), machine::Profile profile = testkit::test_machine())
        : GroupBench(testkit::test_program(floppy_plug(v)), std::move(profile))
    {
    }
    // A model program on the bench, with its own record and questions.
    Bench(framework::ModelData model, machine::Profile profile) : GroupBench(std::move(model), std::move(profile)) {}

    void start_from_menus()
    {
        GroupBench::start_from_menus();
        watch_disk_calls();
    }
    // One item straight from TEST CONTROL (see GroupBench::start_item); `set` shapes the FDD record and
    // SYS_PARAMATER first.
    void start_item(std::uint8_t item, char mode = '0', bool loop = false, bool stop = true,
                    std::function<void(framework::ModelProgram&)> set = {})
    {
        GroupBench::start_item(item, {.mode = mode, .loop = loop, .stop = stop, .set = [this, set](framework::ModelProgram& p) {
                                          if (set) set(p);
                                          watch_disk_calls();
                                      }});
    }
    // FDD record byte `at` in the header (what the module copies at its init).
    void set_record(framework::ModelProgram& p, std::uint16_t at, std::uint8_t value)
    {
        p.header(framework::HeaderSlot::Fdd).set_byte(at, value);
    }
    // From the main menu: FLOPPY DISK TEST with drive `drive`, 2HD media in the 1.44 MB mode and start track
    // `start_track`, then `subtest` with TEST LOOP and ERROR STOP as asked, and the run started. A sub-test that
    // asks questions of its own stops there; a loop is not run (the caller moves its time on).
    void choose(char drive, const std::string& start_track, int subtest, bool loop = false, bool stop = true)
    {
        GroupBench::choose(kFloppyGroup, subtest, loop, stop,
                           {{"Test drive number select", std::string(1, drive)},
                            {"Media in drive#", "3"},
                            {"2HD Media mode", "2"},
                            {"Test start track", start_track}});
        start_run(loop);
    }

    std::vector<std::uint8_t> sector(int unit, unsigned cylinder, unsigned head, unsigned sector_number)
    {
        return session->floppy_sector(unit, cylinder, head, sector_number);
    }
    std::vector<DiskCall> calls_of(std::uint8_t ah) const
    {
        std::vector<DiskCall> out;
        for (const DiskCall& c : calls)
            if (c.ah == ah) out.push_back(c);
        return out;
    }
    std::uint8_t variable(std::uint16_t at)
    {
        return session->machine().memory().peek(module_variables(kFloppyGroup) + at);
    }
    std::size_t floppy_module_index() const
    {
        for (std::size_t i = 0; i < program->layout().modules.size(); ++i)
            if (program->layout().modules[i].group == kFloppyGroup) return i;
        return 0;
    }

    std::vector<DiskCall> calls;
    // Answers a diskette call in the BIOS's place when it gives a status.
    std::function<std::optional<std::uint8_t>(const machine::Registers&)> answer_call;
    // Runs after each diskette call the BIOS answered.
    std::function<void(framework::ModelProgram&, const machine::Registers& in)> after_call;

private:
    void watch_disk_calls()
    {
        intercept(0x13, [this](machine::Registers& r, const PassOn& pass_on) {
            machine::Machine& m = program->machine();
            const machine::Registers in = r;
            const machine::CodeAddress t = m.vector(0x1E);
            const std::uint8_t sectors = m.memory().peek(t.linear() + 4), gap = m.memory().peek(t.linear() + 7);
            const std::optional<std::uint8_t> answered = answer_call ? answer_call(in) : std::nullopt;
            if (answered) {
                r.ah = *answered;
                r.set_cf(*answered != 0);
            } else {
                pass_on(r);
            }
            if (in.dl < 0x80) calls.push_back({in.ah, in.al, in.ch, in.cl, in.dh, in.dl, r.ah, sectors, gap});
            if (!answered && after_call) after_call(*program, in);
        });
    }
};

// Every byte of a sector is `value`.
inline bool all_of(const std::vector<std::uint8_t>& bytes, std::uint8_t value)
{
    if (bytes.empty()) return false;
    for (const std::uint8_t b : bytes)
        if (b != value) return false;
    return true;
}

} // namespace groups::floppy::testing
