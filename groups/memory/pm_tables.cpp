/*
 * Builds the descriptor and interrupt tables that a switch to protected mode runs on. Limits and
 * access bytes are laid first, with only the two text screens given a base. The run-time bases and
 * the gates follow before each switch, and the tested block's base comes last, once in protected
 * mode. Laying the table again wipes the run-time bases, so a switch after that needs them set
 * anew.
 */
#include "groups/memory/pm_tables.h"

#include <array>
#include <vector>

#include "framework/image/sys_parameter.h"

namespace groups::memory {

namespace {

constexpr std::uint8_t kData = 0x93, kCode = 0x9B;
// Both are 16-bit gates; a trap gate leaves the interrupt flag as it was, an interrupt gate clears
// it on entry.
constexpr std::uint8_t kTrapGate = 0x87, kInterruptGate = 0x86;
constexpr std::uint16_t kGates = 256, kExceptionGates = 32;

struct Descriptor {
    std::uint16_t selector;
    std::uint16_t limit;
    std::uint8_t access;
};

constexpr Descriptor kTable[] = {
    {sel::kTable, 0x0058, kData}, {sel::kIdt, 0x0800, kData},    {sel::kData, 0xFFFF, kData},
    {sel::kWindow, 0xFFFF, kData}, {sel::kStack, 0x0200, kData}, {sel::kCode, 0xFFFF, kCode},
    {sel::kMono, 0x1000, kData},  {sel::kColour, 0x4000, kData}, {sel::kSave, 0xFFFF, kData},
};

// The base is split around the access byte at 5, which stays untouched: B8000h becomes 8000h at 2,
// 0Bh at 4 and 00h at 7.
void put_base(machine::RecordView d, std::uint32_t base)
{
    d.set_word(2, static_cast<std::uint16_t>(base));
    d.set_byte(4, static_cast<std::uint8_t>(base >> 16));
    d.set_byte(7, static_cast<std::uint8_t>(base >> 24));
}

} // namespace

PmPlaces pm_places(State& s)
{
    const std::uint32_t program = std::uint32_t{s.module.program().segment()} << 4;
    const std::uint32_t work = std::uint32_t{s.module.sys().word(framework::sys::kBufferSegment)} << 4;
    // With the work segment at 3000h, the gates lie at 40000h and the save area at 50000h.
    const std::uint32_t idt = work + 0x10000;
    return PmPlaces{.program = program, .table = s.v.base() + var::kGdt, .idt = idt, .save = idt + 0x10000};
}

void lay_descriptor_table(State& s)
{
    // Entry 38h has no row in kTable, so this clearing is what leaves it zero.
    for (std::uint16_t i = 0; i < var::kGdtBytes; ++i) s.put(static_cast<std::uint16_t>(var::kGdt + i), 0);
    for (const Descriptor& d : kTable) {
        // A selector with its low three bits clear is also the byte offset of its entry.
        const auto at = static_cast<std::uint16_t>(var::kGdt + d.selector);
        s.put_word(at, d.limit);
        s.put(static_cast<std::uint16_t>(at + 5), d.access);
    }
    const machine::RecordView table = s.v.at(var::kGdt);
    put_base(table.at(sel::kMono), 0xB0000);
    put_base(table.at(sel::kColour), 0xB8000);
}

void prepare_switch(State& s)
{
    const PmPlaces at = pm_places(s);
    const machine::RecordView table = s.v.at(var::kGdt);
    put_base(table.at(sel::kTable), at.table);
    put_base(table.at(sel::kIdt), at.idt);
    put_base(table.at(sel::kData), at.program);
    put_base(table.at(sel::kWindow), at.idt + 0x20000); // until the first block is set
    put_base(table.at(sel::kStack), at.program);
    put_base(table.at(sel::kCode), at.program);
    put_base(table.at(sel::kSave), at.save);

    // The gates name the code selector, where the handlers are: a gate that named a data selector could not be
    // used, and the exception would become a shutdown that leaves the block in test as the test left it.
    std::vector<std::uint8_t> gates(kGates * 8u, 0);
    for (std::uint16_t v = 0; v < kGates; ++v) {
        const std::uint16_t handler =
            v < kExceptionGates ? s.point_offset(kException0 + v) : s.code_offset(code::kPlainReturn);
        std::uint8_t* g = gates.data() + v * 8u;
        g[0] = static_cast<std::uint8_t>(handler);
        g[1] = static_cast<std::uint8_t>(handler >> 8);
        g[2] = static_cast<std::uint8_t>(sel::kCode);
        g[3] = 0;
        g[4] = 0x01; // word count
        g[5] = v < kExceptionGates ? kTrapGate : kInterruptGate;
    }
    s.module.machine().memory().write_block(at.idt, gates);
}

// Block 0123h gives base 01230000h: 23h at byte 4, 01h at byte 7.
void set_window(State& s, std::uint16_t block)
{
    machine::Machine& m = s.module.machine();
    const std::uint32_t d = m.address(sel::kTable, sel::kWindow, 8);
    machine::Memory& mem = m.memory();
    mem.write16(d + 2, 0);
    mem.write8(d + 4, static_cast<std::uint8_t>(block));
    mem.write8(d + 7, static_cast<std::uint8_t>(block >> 8));
}

} // namespace groups::memory
