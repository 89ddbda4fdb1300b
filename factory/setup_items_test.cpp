/*
 * Checks the setup-item routines in two ways against a simulated machine: by the exact sequence of
 * BIOS calls they make, and by the item values left in the store afterwards. Each case builds its
 * own booted machine with a chosen item 0105h and CMOS register 3Eh, runs one routine and
 * compares, so no case inherits items from the one before.
 */
#include "factory/setup_items.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "machine/assembly/machine.h"
#include "machine/bios/bios.h"
#include "machine/bios/setup_items.h"
#include "machine/bios/system_bios.h"

namespace factory {
namespace {

using machine::SetupItems;

// A setup call as the trace shows it, without its answer.
struct Made {
    std::uint16_t function;
    std::uint16_t item;
    std::uint16_t value;
    // Lets EXPECT_EQ compare whole vectors, so a missing, extra or reordered call fails the case.
    friend bool operator==(const Made&, const Made&) = default;
};

// GoogleTest uses this to print a mismatch: a write of 1 to item 0105h reads as "44F4 0105 0001".
std::ostream& operator<<(std::ostream& os, const Made& c)
{
    char s[40];
    std::snprintf(s, sizeof s, "%04X %04X %04X", c.function, c.item, c.value);
    return os << s;
}

// The machine's name for the fifth call tells what it does there: it loads the defaults.
constexpr std::uint16_t kOpen = SetupItems::kOpen, kClose = SetupItems::kClose, kRead = SetupItems::kRead,
                        kWrite = SetupItems::kWrite, kBefore = SetupItems::kLoadDefaults;

// A booted machine whose item 0105h holds `item_0105` (absent: the machine has no such item) and whose CMOS
// register 3Eh holds `cmos_3e`.
struct Prepared {
    // The profile function is static because it runs before any member of the object exists.
    Prepared(std::optional<std::uint16_t> item_0105, std::uint8_t cmos_3e)
        : machine(std::make_unique<machine::Machine>(profile(item_0105))), m(*machine)
    {
        m.post();
        // Index port first, then data port: the value goes to whichever register was selected
        // last.
        m.out8(0x70, 0x3E);
        m.out8(0x71, cmos_3e);
        // Drops whatever was traced up to now, so that the trace holds the routine's own calls.
        items().clear_trace();
    }
    static machine::Profile profile(std::optional<std::uint16_t> item_0105)
    {
        machine::Profile p;
        p.firmware.setup_items = machine::shipped_setup_items();
        auto& list = p.firmware.setup_items;
        // Removing the shipped entry first gives the machine without the item when no value is
        // passed, and avoids two entries of the same number when one is.
        std::erase_if(list, [](const auto& i) { return i.number == 0x0105; });
        if (item_0105) list.push_back({0x0105, *item_0105});
        return p;
    }
    SetupItems& items() { return m.bios().system().setup_items(); }
    std::vector<Made> made()
    {
        std::vector<Made> out;
        for (const SetupItems::Call& c : items().trace()) out.push_back({c.function, c.item, c.value});
        return out;
    }
    std::unique_ptr<machine::Machine> machine; // too large for the stack
    // Must stay declared after the pointer: members are initialised in declaration order, and this
    // reference binds to what the pointer owns.
    machine::Machine& m;
};

struct Case {
    const char* name;
    std::function<void(machine::Machine&)> routine;
    std::optional<std::uint16_t> item_0105;
    std::uint8_t cmos_3e;
    // The full expected sequence, open and close included; an empty list means the routine must
    // make no call at all.
    std::vector<Made> calls;
};

TEST(SetupPreparations, CallsInOrder)
{
    // The lambdas give all routines one signature; a default argument is not part of a function's
    // type, so the forms with an extra parameter could not be stored directly.
    const auto only_0105 = [](machine::Machine& m) { prepare_setup_for_line_run_0105_only(m); };
    const auto by_cmos = [](machine::Machine& m) { prepare_setup_for_line_run_by_cmos(m); };
    const auto by_cmos_0102 = [](machine::Machine& m) {
        prepare_setup_for_line_run_by_cmos(m, CmosPreparation::AlsoItem0102);
    };
    const auto clear_011f = [](machine::Machine& m) { prepare_setup_for_line_run_clear_011f(m); };
    const auto line_run = [](machine::Machine& m) { prepare_setup_for_line_run(m); };
    const auto line_run_0102 = [](machine::Machine& m) { prepare_setup_for_line_run(m, LineRunItems::AlsoItem0102); };
    const auto full = [](machine::Machine& m) { prepare_setup_for_line_run_full(m); };
    const auto after_long_run = [](machine::Machine& m) { restore_setup_after_long_run(m); };
    const auto after_pcb_run = [](machine::Machine& m) { set_setup_after_pcb_run(m); };
    // The trace shows a read with the value it returned (0 when it failed).
    const auto read = [](std::uint16_t value) { return Made{kRead, 0x0105, value}; };
    // The sequence of a routine that finds 0105h at 1 and has nothing to write.
    const auto open_read_close = [&](std::uint16_t value) {
        return std::vector<Made>{{kOpen, 0, 0}, read(value), {kClose, 0, 0}};
    };
    // The value passed is what the read returns, not what is written. With 0101h the low byte
    // alone is 01h, so this case proves that the whole word is compared with 1.
    const auto bring_0105 = [&](std::uint16_t value) {
        return std::vector<Made>{{kOpen, 0, 0}, read(value), {kBefore, 0, 0}, {kWrite, 0x0105, 1}, {kClose, 0, 0}};
    };
    // Neither a read nor a 44F5h call appears: the CMOS form is driven by the request bits alone,
    // even when 0105h already holds 1.
    const std::vector<Made> cmos_writes{{kOpen, 0, 0}, {kWrite, 0x0101, 0}, {kWrite, 0x0105, 1}, {kClose, 0, 0}};
    // The CMOS cases set bits 0, 1 and 2 one at a time, and F8h sets every other bit, so a mask
    // too narrow or too wide is caught.
    const Case cases[] = {
        {"0105 only, already 1", only_0105, 1, 0x00, open_read_close(1)},
        {"0105 only, 0", only_0105, 0, 0x00, bring_0105(0)},
        {"0105 only, any value but 1", only_0105, 0x0101, 0x00, bring_0105(0x0101)},
        // The read fails with CX = 0, which is not 1: the writes follow and fail in turn.
        {"0105 only, no such item", only_0105, std::nullopt, 0x00, bring_0105(0)},
        {"cmos, bits 0-2 clear", by_cmos, 0, 0xF8, {}},
        {"cmos, bit 0", by_cmos, 0, 0x01, cmos_writes},
        {"cmos, bit 2, items already as written", by_cmos, 1, 0x04, cmos_writes},
        {"cmos with 0102", by_cmos_0102, 0, 0x02,
         {{kOpen, 0, 0}, {kWrite, 0x0101, 0}, {kWrite, 0x0105, 1}, {kWrite, 0x0102, 0x0021}, {kClose, 0, 0}}},
        {"cmos with 0102, bits clear", by_cmos_0102, 0, 0x00, {}},
        {"clear 011f, 0105 already 1", clear_011f, 1, 0x00,
         {{kOpen, 0, 0}, {kWrite, 0x011F, 0}, read(1), {kClose, 0, 0}}},
        {"clear 011f, 0105 not 1", clear_011f, 2, 0x00,
         {{kOpen, 0, 0}, {kWrite, 0x011F, 0}, read(2), {kBefore, 0, 0}, {kWrite, 0x0101, 0},
          {kWrite, 0x0105, 1}, {kClose, 0, 0}}},
        {"line run, 0105 already 1", line_run, 1, 0x00, open_read_close(1)},
        {"line run, 0105 not 1", line_run, 0, 0x00,
         {{kOpen, 0, 0}, read(0), {kBefore, 0, 0}, {kWrite, 0x0101, 0}, {kWrite, 0x0105, 1}, {kClose, 0, 0}}},
        {"line run with 0102, 0105 not 1", line_run_0102, 0, 0x00,
         {{kOpen, 0, 0}, read(0), {kBefore, 0, 0}, {kWrite, 0x0101, 0}, {kWrite, 0x0105, 1}, {kWrite, 0x0102, 1},
          {kClose, 0, 0}}},
        {"line run with 0102, 0105 already 1", line_run_0102, 1, 0x00, open_read_close(1)},
        {"full, no read", full, 1, 0x00,
         {{kOpen, 0, 0}, {kBefore, 0, 0}, {kWrite, 0x0100, 1}, {kWrite, 0x0101, 0}, {kWrite, 0x0102, 1},
          {kWrite, 0x0104, 0}, {kWrite, 0x0105, 1}, {kWrite, 0x0106, 1}, {kWrite, 0x0110, 1}, {kWrite, 0x0115, 0},
          {kWrite, 0x0122, 0}, {kClose, 0, 0}}},
        {"after a long run", after_long_run, 0, 0x00, {{kOpen, 0, 0}, {kBefore, 0, 0}, {kClose, 0, 0}}},
        {"after a PCB run", after_pcb_run, 0, 0x00, {{kOpen, 0, 0}, {kWrite, 0x0100, 1}, {kClose, 0, 0}}},
    };
    for (const Case& c : cases) {
        Prepared p(c.item_0105, c.cmos_3e);
        c.routine(p.m);
        EXPECT_EQ(p.made(), c.calls) << c.name;
        // Guards the CMOS routine above all, which turns interrupts off and must turn them on
        // again even when it makes no setup call.
        EXPECT_TRUE(p.m.cpu().interrupts_enabled()) << c.name;
        EXPECT_FALSE(p.items().is_open()) << c.name << ": every sequence ends with the close";
    }
}

// What the routines leave in the machine's store, read from outside. The machine's 44F5h puts every item back to
// its shipped value, so after it the items a routine does not write are the shipped ones (0102h = 1), and without
// it they keep what they held.
TEST(SetupPreparations, ItemsAsLeft)
{
    // The last four numbers of a row are the expected items 0101h, 0102h, 0105h and 011Fh. In the
    // "cmos" row they are 0, 7, 1, 7: two items written, and two still at the seeded 7 because no
    // defaults were loaded.
    const struct {
        const char* name;
        std::function<void(machine::Machine&)> routine;
        std::uint8_t cmos_3e;
        std::uint16_t item_0101, item_0102, item_0105, item_011f;
    } cases[] = {
        {"0105 only", [](machine::Machine& m) { prepare_setup_for_line_run_0105_only(m); }, 0, 0, 1, 1, 0},
        {"cmos", [](machine::Machine& m) { prepare_setup_for_line_run_by_cmos(m); }, 1, 0, 7, 1, 7},
        {"cmos with 0102",
         [](machine::Machine& m) { prepare_setup_for_line_run_by_cmos(m, CmosPreparation::AlsoItem0102); }, 1, 0,
         0x21, 1, 7},
        {"clear 011f", [](machine::Machine& m) { prepare_setup_for_line_run_clear_011f(m); }, 0, 0, 1, 1, 0},
        {"cmos, bits clear", [](machine::Machine& m) { prepare_setup_for_line_run_by_cmos(m); }, 0, 7, 7, 0, 7},
    };
    for (const auto& c : cases) {
        // Item 0105h starts at 0, so the routines that read it first take their writing path.
        Prepared p(0, c.cmos_3e);
        // Items changed from their shipped values since, so each write (and each 44F5h) shows.
        SetupItems& items = p.items();
        items.open();
        // 7 differs from every value the routines write and from the shipped values expected here,
        // so an untouched item cannot pass for a written one.
        for (const std::uint16_t item : {0x0101, 0x0102, 0x011F}) items.write(item, 7);
        items.close();
        // The seeding has its own open and close, so the routine starts with the store closed, as
        // it would in a run.
        c.routine(p.m);
        EXPECT_EQ(items.value(0x0101), c.item_0101) << c.name;
        EXPECT_EQ(items.value(0x0102), c.item_0102) << c.name;
        EXPECT_EQ(items.value(0x0105), c.item_0105) << c.name;
        EXPECT_EQ(items.value(0x011F), c.item_011f) << c.name;
    }
}

} // namespace
} // namespace factory
