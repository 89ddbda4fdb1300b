// The display adapter: a VGA-compatible controller with the maker's extensions, on ports 3B0h-3DFh.
//
//   3B4h/3B5h, 3D4h/3D5h  CRT controller index/data: 3D4h while miscellaneous output bit 0 is set (colour
//                         addressing), 3B4h while it is clear (mode 7); the other pair floats
//   3B8h, 3D8h, 3D9h      mode control and colour select of the older colour adapter, kept for the programs
//   3BAh, 3DAh            input status 1 (read): bit 0 display disabled, bit 3 vertical retrace, both running
//                         with virtual time; the read also resets the attribute flip-flop
//   3C0h/3C1h             attribute controller: index and data through one flip-flop; index bit 5 turns the
//                         palette over to the display (clear: screen blanked)
//   3C2h                  miscellaneous output (write), input status 0 (read); 3CCh reads the output back
//   3C4h/3C5h             sequencer: 01h clocking (bit 5 screen off), 02h map mask, 04h memory mode (bit 3
//                         chain-4); the maker's 05h is kept as written
//   3C6h-3C9h             DAC: pixel mask, read index (write) / state (read), write index, data (three 6-bit
//                         components per register, red first)
//   3CEh/3CFh             graphics controller: 00h-08h as VGA; the maker's 09h (window offset, 4 KB units) to
//                         0Eh (80h after a reset: the panel's normal operation; the programs clear it while they
//                         drive an external CRT) are written only while 0Fh holds the unlock value 05h
//   3D6h/3D7h             the maker's extended registers: 04h (read only: bit 0 set with 512 KB of memory), 0Eh
//                         (window offset, 64 KB units), 10h (window offset, 4 KB units), the rest kept as written
//   23C0h/23C2h           the maker's bit-block engine, word ports: 23C0h selects a register block (0001h the
//                         copy registers), 23C2h takes the register number in bits 12-15 and a 12-bit value; a
//                         start (register 0, bit 11) copies the rectangle in linear memory at once, so the busy
//                         bit a program polls always reads clear
//
// Memory: four planes, a quarter of the profile's video memory each (256 KB of the default 1 MB). While the graphics
// controller's memory map select (06h bits 2-3) is 0 or 1 the window A0000h-AFFFFh belongs to this device: planar
// access through the latches with write modes 0-3 and read modes 0-1, or, with chain-4, bytes spread over the planes by
// their two low address bits at the window offset (the 256-colour modes, banked beyond 64 KB). Text and the older
// graphics modes live in plain RAM at B0000h and B8000h: that memory is the board's, and the device only reads it when
// a picture is made.
// No interrupt line: the vertical retrace interrupt is not wired on the boards the programs run on.
// Power-on: every register 0, memory cleared, the DAC black; the video BIOS programs a mode at its start. A reset
// alone leaves the memory as it was.
// Faults (the profile's video kinds): a stuck bit of a plane byte (named by plane or by 64 KB bank of the linear
// memory) and a stuck bit of a DAC component. Each holds in the stored bits, so every reader sees it: the program
// through the ports and the window, the video BIOS, the picture.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "machine/core/clock.h"
#include "machine/core/device.h"
#include "machine/core/memory.h"
#include "machine/core/port_bus.h"
#include "machine/profile/profile.h"

namespace machine {

class Video : public PortDevice, public MemoryDevice, public Device {
public:
    static constexpr std::uint32_t kWindowBase = 0xA0000;
    static constexpr std::uint32_t kWindowSize = 0x10000;
    static constexpr std::uint8_t kUnlockValue = 0x05; // graphics controller 0Fh
    static constexpr std::uint8_t kExtMemoryConfig = 0x04; // bit 0: 512 KB of video memory
    // One scan line at the 31.5 kHz line rate of the panel and the monitors the adapter drives.
    static constexpr Nanos kLineTime = 31'778;

    // The maker's extended registers that the video BIOS keeps its settings in.
    static constexpr std::uint8_t kExtOutputSelect = 0x31; // bit 1 LCD, bit 3 external CRT
    static constexpr std::uint8_t kExtStateLow = 0x32;     // the double-byte display state word
    static constexpr std::uint8_t kExtStateHigh = 0x33;

    struct DacEntry {
        std::uint8_t red = 0, green = 0, blue = 0; // 6 bits each
    };

    Video(const Clock& clock, Memory& memory, const Profile& profile);
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    std::vector<PortRange> ports() const override { return {{0x3B0, 0x3DF}, {0x23C0, 0x23C3}}; }
    // Every register 0, the window closed, the panel's output as the profile fits it; the memory stays.
    void reset() override;
    // The planes and the RAM under the window are lost as well.
    void power_cycle() override;

    std::uint8_t in8(std::uint16_t port) override;
    void out8(std::uint16_t port, std::uint8_t value) override;
    std::uint8_t mem_read(std::uint32_t address) override;
    void mem_write(std::uint32_t address, std::uint8_t value) override;

    // --- what the picture and the video BIOS read (free, no side effects) ---
    bool graphics_mode() const { return attr_[0x10] & 0x01; }
    bool colour_addressing() const { return misc_output_ & 0x01; }
    bool window_mapped() const { return window_mapped_; }
    std::uint8_t crtc(std::uint8_t index) const { return crtc_[index]; }
    std::uint8_t sequencer(std::uint8_t index) const { return seq_[index & 7]; }
    std::uint8_t graphics(std::uint8_t index) const { return gc_[index & 0x0F]; }
    std::uint8_t attribute(std::uint8_t index) const { return index < attr_.size() ? attr_[index] : 0; }
    std::uint8_t extended(std::uint8_t index) const { return ext_[index]; }
    std::uint8_t pixel_mask() const { return pel_mask_; }
    std::uint8_t mode_control() const { return mode_control_; }
    const DacEntry& dac(std::uint8_t index) const { return dac_[index]; }
    std::uint32_t window_offset() const { return window_offset_; }
    // The board's memory, where the text pages and the older adapter's graphics lie.
    const Memory& memory() const { return memory_; }
    // The scan lines the CRT controller displays (vertical display end + 1).
    int displayed_lines() const;

    // --- the planes, as the video BIOS's own drawing reaches them (no latches, no registers) ---
    std::uint32_t plane_size() const { return plane_size_; }
    std::uint8_t plane_byte(int plane, std::uint32_t offset) const { return planes_[plane_index(plane, offset)]; }
    void set_plane_byte(int plane, std::uint32_t offset, std::uint8_t value)
    {
        const std::uint32_t i = plane_index(plane, offset);
        planes_[i] = stuck_.empty() ? value : held(i, value);
    }
    // A byte of the 256-colour modes' linear memory: the planes taken four bytes at a time.
    std::uint8_t linear_byte(std::uint32_t address) const { return plane_byte(address & 3, address >> 2); }
    void set_linear_byte(std::uint32_t address, std::uint8_t value)
    {
        set_plane_byte(address & 3, address >> 2, value);
    }
    void clear_planes();

private:
    // A stuck bit of the stored memory: the byte at `index` of the planes keeps `and_mask`/`or_mask`.
    struct StuckByte {
        std::uint32_t index;
        std::uint8_t and_mask = 0xFF, or_mask = 0x00;
    };
    struct StuckComponent {
        std::uint8_t entry, component;
        std::uint8_t and_mask = 0x3F, or_mask = 0x00;
    };

    std::uint32_t plane_index(int plane, std::uint32_t offset) const
    {
        return static_cast<std::uint32_t>(plane & 3) * plane_size_ + (offset & (plane_size_ - 1));
    }
    std::uint8_t held(std::uint32_t index, std::uint8_t value) const;
    void add_faults();
    void hold_stuck_bits();
    void set_dac_component(std::uint8_t entry, int component, std::uint8_t value);
    std::uint8_t status1();
    std::uint8_t read_window(std::uint32_t offset);
    void write_window(std::uint32_t offset, std::uint8_t value);
    std::uint8_t planar_read(std::uint32_t offset);
    void planar_write(std::uint32_t offset, std::uint8_t value);
    void write_attribute(std::uint8_t value);
    void write_graphics(std::uint8_t value);
    void write_extended(std::uint8_t value);
    std::uint8_t read_dac();
    void write_dac(std::uint8_t value);
    void update_window();
    bool crtc_port(std::uint16_t port) const;
    std::uint8_t blt_in(std::uint16_t port) const;
    void blt_out(std::uint16_t port, std::uint8_t value);
    void blt_register(std::uint16_t word);
    void blt_copy();

    const Clock& clock_;
    Memory& memory_;
    const Profile& profile_;

    std::uint8_t misc_output_ = 0;
    std::uint8_t feature_control_ = 0;
    std::uint8_t mode_control_ = 0; // 3D8h / 3B8h
    std::uint8_t colour_select_ = 0; // 3D9h
    std::array<std::uint8_t, 256> crtc_{};
    std::uint8_t crtc_index_ = 0;
    std::array<std::uint8_t, 8> seq_{};
    std::uint8_t seq_index_ = 0;
    std::array<std::uint8_t, 16> gc_{};
    std::uint8_t gc_index_ = 0;
    std::array<std::uint8_t, 0x15> attr_{};
    std::uint8_t attr_index_ = 0; // with bit 5, the palette address source
    bool attr_data_next_ = false; // the flip-flop: the next 3C0h write is data
    std::array<std::uint8_t, 256> ext_{};
    std::uint8_t ext_index_ = 0;

    std::array<DacEntry, 256> dac_{};
    std::uint8_t pel_mask_ = 0xFF;
    std::uint8_t dac_write_index_ = 0;
    std::uint8_t dac_read_index_ = 0;
    int dac_component_ = 0;
    bool dac_reading_ = false; // which index was set last (the DAC state at 3C7h)

    std::uint16_t blt_select_ = 0; // 23C0h
    std::uint8_t blt_low_ = 0;     // the low byte of a word written to 23C2h, waiting for its high byte
    std::array<std::uint16_t, 16> blt_{}; // 0 control, 2/3 source, 4/5 destination, 6 width, 7 height, 8 pitch

    std::uint32_t plane_size_;
    std::vector<std::uint8_t> planes_; // plane p at p * plane_size_
    std::vector<StuckByte> stuck_;
    std::vector<StuckComponent> stuck_dac_;
    std::array<std::uint8_t, 4> latch_{};
    std::uint32_t window_offset_ = 0; // bytes of linear memory before the window's first byte (chain-4)
    bool window_mapped_ = false;
};

} // namespace machine
