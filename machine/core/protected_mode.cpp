// The processor's protected-mode addressing and exception delivery, as far as the programs' protected-mode
// steps need them: descriptors with 32-bit bases and byte or page granular limits in the GDT, gates in the IDT
// whose handlers are code of the program, and the shutdown that a fault nothing can handle ends in.
#include <cstdio>

#include "machine/core/core.h"
#include "machine/core/signals.h"

namespace machine {

namespace {

constexpr std::uint8_t kDoubleFault = 0x08;
constexpr std::uint8_t kGeneralProtection = 0x0D;

constexpr std::uint8_t kPresent = 0x80;
constexpr std::uint8_t kCodeOrData = 0x10; // the descriptor is a segment, not a system descriptor or gate
constexpr std::uint8_t kCode = 0x08;

bool is_gate(std::uint8_t access)
{
    switch (access & 0x1F) {
    case 0x06: // 286 interrupt gate
    case 0x07: // 286 trap gate
    case 0x0E: // 386 interrupt gate
    case 0x0F: // 386 trap gate
        return true;
    default:
        return false;
    }
}

std::string hex2(unsigned v)
{
    char s[8];
    std::snprintf(s, sizeof s, "%02Xh", v & 0xFF);
    return s;
}

} // namespace

std::uint32_t Core::address(std::uint16_t segment, std::uint32_t offset, std::uint32_t length)
{
    if (!cpu_.protected_mode()) return memory_.real(segment, static_cast<std::uint16_t>(offset));
    const std::uint32_t index = segment & 0xFFF8u;
    const TableRegister& gdt = cpu_.gdtr;
    const auto bad = [&] {
        processor_exception(kGeneralProtection);
        // A handler that returns restarts the faulting access, which faults again for ever.
        throw MachineFault("selector " + hex2(segment >> 8) + hex2(segment) + " offset " + std::to_string(offset) +
                           ": the protection fault's handler returned into the access that faults again");
    };
    if (index == 0 || index + 7 > gdt.limit) bad();
    const std::uint8_t access = memory_.read8(gdt.base + index + 5);
    if (!(access & kPresent) || !(access & kCodeOrData)) bad();
    const std::uint32_t limit = cpu_.descriptor_limit(memory_, segment);
    if (length == 0 || offset > limit || length - 1 > limit - offset) bad();
    const std::uint32_t a = cpu_.descriptor_base(memory_, segment) + offset;
    return memory_.a20() ? a : a & ~0x100000u;
}

void Core::processor_exception(std::uint8_t vector)
{
    if (!cpu_.protected_mode()) {
        Registers r;
        interrupt(vector, r);
        return;
    }
    struct Handler {
        CodeAddress at;
        bool interrupt_gate; // clears IF on the way in, where a trap gate keeps it
    };
    // The handler a gate leads to, or nothing when the processor cannot use the gate.
    const auto handler = [this](std::uint8_t v) -> std::optional<Handler> {
        const TableRegister& idt = cpu_.idtr;
        if (v * 8u + 7 > idt.limit) return std::nullopt;
        const std::uint32_t gate = idt.base + v * 8u;
        if (!(memory_.read8(gate + 5) & kPresent) || !is_gate(memory_.read8(gate + 5))) return std::nullopt;
        const std::uint16_t selector = memory_.read16(gate + 2);
        const std::uint32_t index = selector & 0xFFF8u;
        if (index == 0 || index + 7 > cpu_.gdtr.limit) return std::nullopt;
        const std::uint8_t access = memory_.read8(cpu_.gdtr.base + index + 5);
        if ((access & (kPresent | kCodeOrData | kCode)) != (kPresent | kCodeOrData | kCode)) return std::nullopt;
        const std::uint32_t at = cpu_.descriptor_base(memory_, selector) + memory_.read16(gate);
        return Handler{{static_cast<std::uint16_t>(at >> 4), static_cast<std::uint16_t>(at & 0x0F)},
                       (memory_.read8(gate + 5) & 0x01) == 0};
    };
    std::optional<Handler> h = handler(vector);
    if (!h) h = handler(kDoubleFault);
    if (!h) reset_processor(); // shutdown: the board turns it into a processor reset
    Registers r;
    ++activity_;
    clock_.advance_quietly(kInterruptCost);
    if (h->interrupt_gate) cpu_.cli();
    code_.call(h->at, r, "processor exception " + hex2(vector));
}

} // namespace machine
