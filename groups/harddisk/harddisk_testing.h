// For the HARD DISK TEST's tests: the group on the test program's bench (testkit/group_bench.h) with the module
// in a chosen form, its sub-test menu and error table and a record for drive 80h; driven from the menus or with
// one item run straight from TEST CONTROL, every fixed-disk call seen on the way. A model program (HURVEL with
// its own record) runs on the same bench. Included by tests only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/image/sys_parameter.h"
#include "framework/image/variables.h"
#include "framework/startup/disks.h"
#include "groups/harddisk/harddisk_module.h"
#include "groups/harddisk/harddisk_state.h"
#include "machine/devices/ata.h"
#include "machine/devices/key_words.h"
#include "machine/disk/disk_image.h"
#include "testkit/group_bench.h"

namespace groups::harddisk::testing {

namespace keys = machine::keys;
namespace sys = framework::sys;

inline constexpr std::uint8_t kHardDiskGroup = 8;

// One fixed-disk call as it reached the BIOS, with its answer.
struct DiskCall {
    std::uint8_t ah, al, ch, cl, dh, dl;
    std::uint8_t status;
    unsigned cylinder() const { return ch | (cl >> 6) << 8; }
    unsigned sector() const { return cl & 0x3F; }
};

using testkit::Logged;

// The report's address word of cylinder, sector.
constexpr std::uint16_t address(unsigned cylinder, unsigned sector)
{
    return static_cast<std::uint16_t>((cylinder & 0xFF) | (((cylinder >> 8) & 3) << 6 | sector) << 8);
}

inline std::vector<std::string> subtest_menu()
{
    return {"01 - Sequential read",         "02 - Address uniqueness",      "03 - Random address/data",
            "04 - Cross talk & peak shift", "05 - Write/read/compare(CE)",  "06 - Write specified address",
            "07 - Read  specified address", "08 - ECC circuit",             "09 - Sequential write",
            "10 - W-R-C specified address"};
}

// The test program's HARD DISK group: the module in form `v`, the menu of ten sub-tests, the texts of the codes
// the tests meet, and a record for drive 80h with 3 retries from cylinder 0.
inline testkit::GroupPlug harddisk_plug(const HardDiskVariant& v = generation4_form())
{
    return {.group = {.group = kHardDiskGroup,
                      .title = "HARD DISK TEST",
                      .items = subtest_menu(),
                      .errors = {{0x01, "HDD - BAD COMMAND ERROR"},
                                 {0x04, "HDD - RECORD NOT FOUND ERROR"},
                                 {0x08, "HDD - OVERRUN ERROR (DRQ ON)"},
                                 {0x0A, "HDD - BAD SECTOR"},
                                 {0x0B, "HDD - BAD TRACK ERROR"},
                                 {0x10, "HDD - ECC ERROR"},
                                 {0x11, "HDD - ECC RECOVER ENABLE"},
                                 {0x40, "HDD - SEEK ERROR"},
                                 {0xAA, "HDD - DRIVE NOT READY"},
                                 {0xCC, "HDD - WRITE FAULT"},
                                 {0xEE, "HDD - ACCESS TIME ERROR"},
                                 {0xF0, "HDD - NOT SENSE ERROR"}}},
            .module = harddisk_module(v),
            .records = [](framework::ReferenceHeader& h) {
                h.hdd = {.drive_selection = '1', .retry_count = 3};
                h.fdd.retry_count = 3;
            }};
}

// The options TEST SELECT asks for the group: the drive, the firmware retries ('1' yes), the dump and the
// detail status ('2' yes).
struct Options {
    char drive = '1';
    char firmware_retry = '1';
    char dump = '1';
    char detail = '1';
};

class Bench : public testkit::GroupBench {
public:
    explicit Bench(const HardDiskVariant& v = generation4_form(), machine::Profile profile = testkit::test_machine())
        : GroupBench(testkit::test_program(harddisk_plug(v)), std::move(profile))
    {
    }
    // A model program on the bench, with its own record and questions.
    Bench(framework::ModelData model, machine::Profile profile) : GroupBench(std::move(model), std::move(profile)) {}

    void start_from_menus()
    {
        GroupBench::start_from_menus();
        watch_disk_calls();
    }
    // One item straight from TEST CONTROL (see GroupBench::start_item), with the hard disks counted as the
    // start-up counts them; `set` shapes the record and SYS_PARAMATER first.
    void start_item(std::uint8_t item, char mode = '0', bool loop = false, bool stop = true,
                    std::function<void(framework::ModelProgram&)> set = {})
    {
        GroupBench::start_item(item, {.mode = mode, .loop = loop, .stop = stop, .set = [this, set](framework::ModelProgram& p) {
                                          framework::startup::count_hard_disks(p);
                                          if (set) set(p);
                                          watch_disk_calls();
                                      }});
    }
    // From the main menu: HARD DISK TEST with `options`, then `subtest` with TEST LOOP and ERROR STOP as asked,
    // and the run started. A sub-test that asks questions of its own stops there; a loop is not run.
    void choose(int subtest, const Options& o = {}, bool loop = false, bool stop = true)
    {
        GroupBench::choose(kHardDiskGroup, subtest, loop, stop,
                           {{"Test drive number select", std::string(1, o.drive)},
                            {"HDC F/W error retry", std::string(1, o.firmware_retry)},
                            {"Data compare error dump", std::string(1, o.dump)},
                            {"Detail status display", std::string(1, o.detail)}});
        start_run(loop);
    }

    machine::DiskImage& image(int unit = 0) { return *session->machine().ata().drive(unit).image(); }
    std::vector<std::uint8_t> sector(unsigned cylinder, unsigned head, unsigned sector_number, int unit = 0)
    {
        return image(unit).sector(cylinder, head, sector_number);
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
        return session->machine().memory().peek(module_variables(kHardDiskGroup) + at);
    }
    // The floppy log on the diagnostics floppy: drive A, head 1, sectors 1 to 8 of `cylinder`.
    std::string floppy_log(unsigned cylinder = 39)
    {
        std::string log;
        for (unsigned s = 1; s <= 8; ++s) {
            const auto bytes = session->floppy_sector(0, cylinder, 1, s);
            log.append(bytes.begin(), bytes.end());
        }
        return log;
    }

    std::vector<DiskCall> calls;
    // Answers a fixed-disk call in the BIOS's place when it gives a status.
    std::function<std::optional<std::uint8_t>(const machine::Registers&)> answer_call;
    // Runs after each fixed-disk call the BIOS answered, with what the call was given.
    std::function<void(const machine::Registers& in)> after_call;

private:
    void watch_disk_calls()
    {
        intercept(0x13, [this](machine::Registers& r, const PassOn& pass_on) {
            const machine::Registers in = r;
            const std::optional<std::uint8_t> answered = answer_call ? answer_call(in) : std::nullopt;
            if (answered) {
                r.ah = *answered;
                r.set_cf(*answered != 0);
            } else {
                pass_on(r);
            }
            if (in.dl < 0x80) return;
            calls.push_back({in.ah, in.al, in.ch, in.cl, in.dh, in.dl, r.ah});
            if (!answered && after_call) after_call(in);
        });
    }
};

inline std::vector<std::uint8_t> filled(std::uint8_t value, std::size_t bytes = 512)
{
    return std::vector<std::uint8_t>(bytes, value);
}

} // namespace groups::harddisk::testing
