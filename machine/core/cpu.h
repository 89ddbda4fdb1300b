// The processor state that programs can see or change besides the registers of a call: the interrupt flag,
// CR0 (protection enable, cache disable, not write-through), the descriptor-table registers, and whether the
// machine runs the program in virtual-8086 mode.
#pragma once

#include <cstdint>

namespace machine {

class Memory;

struct TableRegister {
    std::uint32_t base = 0;
    std::uint16_t limit = 0;
};

class Cpu {
public:
    static constexpr std::uint32_t kPe = 1u << 0;  // protection enable
    static constexpr std::uint32_t kNw = 1u << 29; // not write-through
    static constexpr std::uint32_t kCd = 1u << 30; // cache disable

    bool interrupts_enabled() const { return if_; }
    void sti() { if_ = true; }
    void cli() { if_ = false; }
    void set_interrupts(bool on) { if_ = on; }

    std::uint32_t cr0() const { return cr0_; }
    bool protected_mode() const { return cr0_ & kPe; }
    bool cache_enabled() const { return !(cr0_ & kCd); }

    // A program in virtual-8086 mode sees PE set in the machine status word while it thinks it is in real mode.
    void set_v86(bool on) { v86_ = on; }
    bool v86() const { return v86_; }
    std::uint16_t machine_status_word() const
    {
        return static_cast<std::uint16_t>(cr0_ | (v86_ ? kPe : 0));
    }

    TableRegister gdtr, idtr;

    // WBINVD and INVD: the model keeps no cache lines, so nothing is written back or lost; counted, so that a
    // test sees a program flush before it switches the cache.
    void invalidate_cache() { ++cache_invalidations_; }
    std::uint64_t cache_invalidations() const { return cache_invalidations_; }

    // The 32-bit base of the descriptor `selector` names in the GDT (the protected-mode windows address memory
    // through these).
    std::uint32_t descriptor_base(Memory& memory, std::uint16_t selector) const;
    std::uint32_t descriptor_limit(Memory& memory, std::uint16_t selector) const;

    // Processor reset: real mode, interrupts off, caches on.
    void reset()
    {
        if_ = false;
        cr0_ = 0;
        gdtr = idtr = TableRegister{};
    }

private:
    friend class Core; // CR0 writes go through the core, which re-prices memory accesses
    bool if_ = false;
    std::uint32_t cr0_ = 0;
    bool v86_ = false;
    std::uint64_t cache_invalidations_ = 0;
};

} // namespace machine
