// The register set handed across a software-interrupt or call boundary, as the real programs pass it.
//
// The 8-bit halves alias the 16-bit registers the way the processor's do (AL is the low byte of AX); the union
// form keeps `r.ah = 0x02; r.al = n;` as terse as the original register code.
#pragma once

#include <cstdint>

namespace machine {

// The 32-bit register holds the 16-bit one in its low half (the 386 programs use EAX..EDX for PCI and memory
// work); `e##_high` is the upper half alone.
#define MACHINE_REG_QUAD(e, x, l, h)      \
    union {                               \
        std::uint32_t e;                  \
        struct {                          \
            union {                       \
                std::uint16_t x;          \
                struct {                  \
                    std::uint8_t l, h;    \
                };                        \
            };                            \
            std::uint16_t e##_high;       \
        };                                \
    }

struct Registers {
    MACHINE_REG_QUAD(eax, ax, al, ah);
    MACHINE_REG_QUAD(ebx, bx, bl, bh);
    MACHINE_REG_QUAD(ecx, cx, cl, ch);
    MACHINE_REG_QUAD(edx, dx, dl, dh);
    std::uint16_t si = 0, di = 0, bp = 0, sp = 0;
    std::uint16_t cs = 0, ds = 0, es = 0, ss = 0;
    std::uint16_t flags = 0x0002; // bit 1 always reads as set

    static constexpr std::uint16_t kCarry = 0x0001;
    static constexpr std::uint16_t kZero = 0x0040;
    static constexpr std::uint16_t kSign = 0x0080;
    static constexpr std::uint16_t kInterrupt = 0x0200;
    static constexpr std::uint16_t kDirection = 0x0400;

    Registers() : eax(0), ebx(0), ecx(0), edx(0) {}

    bool cf() const { return flags & kCarry; }
    bool zf() const { return flags & kZero; }
    bool sf() const { return flags & kSign; }
    bool iflag() const { return flags & kInterrupt; }
    bool df() const { return flags & kDirection; }
    void set_cf(bool on) { set_flag(kCarry, on); }
    void set_zf(bool on) { set_flag(kZero, on); }
    void set_sf(bool on) { set_flag(kSign, on); }
    void set_iflag(bool on) { set_flag(kInterrupt, on); }
    void set_df(bool on) { set_flag(kDirection, on); }

private:
    void set_flag(std::uint16_t bit, bool on) { flags = on ? (flags | bit) : (flags & ~bit); }
};

#undef MACHINE_REG_QUAD

} // namespace machine
