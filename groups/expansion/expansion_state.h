// The EXPANSION TEST's module variables: the slot answer kept across the passes of a run, the slot and step in
// test, the registers a slot's test put back, the resume addresses a failure replaced, the words of the last
// comparison, the file test's name and open handle, and the record the module fills before it draws a text.
// Offsets from the start of the variables.
#pragma once

#include <cstdint>

#include "framework/module/module.h"
#include "framework/program/model_program.h"
#include "groups/expansion/expansion_form.h"
#include "groups/expansion/pcmcia_steps.h"

namespace groups::expansion {

namespace var {
inline constexpr std::uint16_t kSlotAnswer = 0;  // '0' both, '1' slot 0, '2' slot 1: kept for the later passes
inline constexpr std::uint16_t kSlot = 1;        // the slot in test, 0 or 1
inline constexpr std::uint16_t kBoth = 2;        // 1: slot 1 follows slot 0
inline constexpr std::uint16_t kStep = 3;        // the step in test, 1-5 (0 while powering on)
inline constexpr std::uint16_t kIndex = 4;       // the address step, data word or WAIT cycle in test
inline constexpr std::uint16_t kKept05 = 5;      // 2: register 05h of each slot as found at its power-on
inline constexpr std::uint16_t kSaved = 7;       // bit per slot: its registers are saved and due to go back
inline constexpr std::uint16_t kMakerSaved = 8;  // 1: the maker's registers are saved
inline constexpr std::uint16_t kSavedMaker = 9;  // 4: 66h, 67h, 20h, 21h
inline constexpr std::uint16_t kSavedSlot0 = 13; // 22: the controller registers of slot 0, then of slot 1
inline constexpr std::uint16_t kSavedSlot1 = 35;
inline constexpr std::uint16_t kGood = 57;       // word: expected
inline constexpr std::uint16_t kBad = 59;        // word: read
inline constexpr std::uint16_t kSavedContinue = 61; // word: the step's CONTINUE a failure replaced
inline constexpr std::uint16_t kSavedRetry = 63;    // word: its RETRY
inline constexpr std::uint16_t kWindowOffset = 65;  // word: the window offset of the step's last card access
inline constexpr std::uint16_t kPowered = 67;    // bit per slot: powered by this run and not yet put down
inline constexpr std::uint16_t kHandle = 68;     // word: the file test's open handle, FFFFh none
inline constexpr std::uint16_t kFileName = 70;   // "D:\PCMCIAHD.DAT", zero-ended
inline constexpr std::uint16_t kFileNameMax = 16;
inline constexpr std::uint16_t kText = 86;       // one `ScreenRecord`, then an empty one that ends the list
inline constexpr std::uint16_t kTextMax = 60;
inline constexpr std::uint16_t kSize = kText + 3 + kTextMax + 3;
} // namespace var

// Status codes of the group.
inline constexpr std::uint8_t kAddressLineError = 0xC1;
inline constexpr std::uint8_t kCe1LineError = 0xC3;
inline constexpr std::uint8_t kCe2LineError = 0xC4;
inline constexpr std::uint8_t kDataLineError = 0xC5;
inline constexpr std::uint8_t kWaitLineError = 0xC6;
inline constexpr std::uint8_t kBusyLineError = 0xC7;
inline constexpr std::uint8_t kBvd1LineError = 0xC8;
inline constexpr std::uint8_t kNoPcmcia = 0xCD;
inline constexpr std::uint8_t kCardFileError = 0xCE;
inline constexpr std::uint8_t kDataCompareError = 0xFF;

// The resume points of the module, by index into its definition's points.
enum Point : std::size_t {
    kPowerOnAgain,   // the slot's power-on again, without saving anything (RETRY of a power-on failure)
    kAddressLines,   // step 1: the address lines
    kCardEnable,     // step 1: CE1# and CE2#
    kDataLines,      // step 2
    kSpeaker,        // step 3
    kWaitLine,       // step 4
    kBusyLines,      // step 5: BSY# and BVD1
    kSlotDone,       // the slot's end: the next slot, or the test's end
    kResumeContinue, // after a failure: the slot powered on again, then the step's CONTINUE
    kResumeRetry,    // the same, then its RETRY
    kWriteFile,      // the file test's write step
    kAfterWrite,     // where the write step (or the critical-error handler during it) comes back
    kReadFile,
    kAfterRead,
    kFileEnd,
    kPointCount
};

using framework::module::Module;

// The module variables and the form, read as the sub-tests use them.
struct State {
    State(Module& m, const ExpansionForm& f) : v(m.variables()), module(m), form(f) {}

    std::uint8_t get(std::uint16_t at) { return v.byte(at); }
    void put(std::uint16_t at, unsigned value) { v.set_byte(at, static_cast<std::uint8_t>(value)); }
    std::uint16_t word(std::uint16_t at) { return v.word(at); }
    void put_word(std::uint16_t at, unsigned value) { v.set_word(at, static_cast<std::uint16_t>(value)); }
    machine::Machine& machine() { return module.machine(); }

    std::uint8_t slot() { return get(var::kSlot); }
    std::uint8_t step() { return get(var::kStep); }
    // Where a variable lies in the image, as the services are handed addresses.
    std::uint16_t image_offset(std::uint16_t at)
    {
        return static_cast<std::uint16_t>(v.base() - (std::uint32_t{module.program().segment()} << 4) + at);
    }

    // What the current sub-test number runs.
    SubTest subtest()
    {
        const unsigned n = module.sub_test() & 0x0Fu;
        return n >= 1 && n <= form.subtests.size() ? form.subtests[n - 1] : SubTest::None;
    }
    // The registers of slot `slot` in the current sub-test.
    Socket socket(std::uint8_t slot)
    {
        switch (form.sockets) {
        case SocketMap::ChipPerSlot: return {static_cast<std::uint16_t>(0x3E0 + 2 * slot), 0x00};
        case SocketMap::OneChip: return {0x3E0, static_cast<std::uint8_t>(0x40 * slot)};
        case SocketMap::ChipPerSubTest: {
            const bool second = subtest() == SubTest::WrapAroundSecondChip;
            return {static_cast<std::uint16_t>(second ? 0x3E2 : 0x3E0), static_cast<std::uint8_t>(0x40 * slot)};
        }
        }
        return {};
    }
    Socket socket() { return socket(slot()); }

    machine::RecordView v;
    Module& module;
    const ExpansionForm& form;
};

} // namespace groups::expansion
