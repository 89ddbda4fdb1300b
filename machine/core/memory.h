// Physical memory of the simulated PC, byte-addressed from 0.
//
//   00000h-9FFFFh  base memory (up to 640 KB installed; above the installed size the bus floats and reads FFh)
//   A0000h-BFFFFh  video memory window (plain RAM until a video device maps itself there)
//   C0000h-FFFFFh  upper memory area: open bus, except the ROM regions the BIOS loads (read-only to programs)
//   100000h-...    extended memory, as much as the profile installs
//
// The A20 gate decides whether a real-mode address above 1 MB wraps to 0, as on the PC. Program accesses cost
// virtual time per byte (the machine drains that cost at its poll points and lowers it with the cache on); host
// accesses (`peek`, `poke`, `load_rom`) are free, ignore ROM protection and faults, and never disturb the machine.
// Injected faults (a stuck bit, a bad parity bit, a broken address line) live in the pages they touch, so the fast
// block operations stay fast elsewhere.
//
// Lines: the parity-check line (`parity_error`), raised when a program reads a byte whose parity bit is bad.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "machine/core/clock.h"

namespace machine {

// A device that answers memory cycles in a window of pages (a video card's planar memory, a mapped boot ROM).
class MemoryDevice {
public:
    virtual ~MemoryDevice() = default;
    virtual std::uint8_t mem_read(std::uint32_t address) = 0;
    virtual void mem_write(std::uint32_t address, std::uint8_t value) = 0;
    // A word cycle at `address`, whose two bytes lie on one of the device's pages. A device on an 8-bit bus
    // sees it as two byte cycles, low byte first; one that tells a word from two bytes (a PC Card's card-enable
    // lines) takes it whole.
    virtual std::uint16_t mem_read16(std::uint32_t address)
    {
        const std::uint8_t lo = mem_read(address);
        return static_cast<std::uint16_t>(lo | mem_read(address + 1) << 8);
    }
    virtual void mem_write16(std::uint32_t address, std::uint16_t value)
    {
        mem_write(address, static_cast<std::uint8_t>(value));
        mem_write(address + 1, static_cast<std::uint8_t>(value >> 8));
    }
};

class Memory {
public:
    static constexpr std::uint32_t kPageSize = 4096;
    static constexpr std::uint32_t kOneMegabyte = 0x100000;

    struct Layout {
        std::uint32_t base_kb = 640;
        std::uint32_t extended_kb = 0;
    };

    explicit Memory(Layout layout);

    std::uint32_t base_bytes() const { return base_bytes_; }
    std::uint32_t extended_bytes() const { return extended_bytes_; }
    // One past the last installed byte of extended memory (1 MB when there is none).
    std::uint32_t extended_top() const { return kOneMegabyte + extended_bytes_; }

    // --- real-mode addressing ---
    void set_a20(bool enabled) { a20_ = enabled; }
    bool a20() const { return a20_; }
    std::uint32_t real(std::uint16_t segment, std::uint16_t offset) const
    {
        const std::uint32_t a = (static_cast<std::uint32_t>(segment) << 4) + offset;
        return a20_ ? a : a & 0xFFFFF;
    }

    // --- program accesses: ROM is read-only, faults apply, each byte costs virtual time ---
    std::uint8_t read8(std::uint32_t address)
    {
        pending_cost_ += per_access_;
        if (address < size_ && fast_[address / kPageSize]) return bytes_[address];
        return read_slow(address);
    }
    void write8(std::uint32_t address, std::uint8_t value)
    {
        pending_cost_ += per_access_;
        if (address < size_ && kinds_[address / kPageSize] == PageKind::Ram) bytes_[address] = value;
        else write_slow(address, value);
    }
    std::uint16_t read16(std::uint32_t address)
    {
        // Both bytes on one page of RAM or ROM, the common case, in one step.
        if ((address & (kPageSize - 1)) != kPageSize - 1 && address < size_ && fast_[address / kPageSize]) {
            pending_cost_ += 2 * per_access_;
            return static_cast<std::uint16_t>(bytes_[address] | bytes_[address + 1] << 8);
        }
        return read16_slow(address);
    }
    std::uint32_t read32(std::uint32_t address);
    void write16(std::uint32_t address, std::uint16_t value)
    {
        if ((address & (kPageSize - 1)) != kPageSize - 1 && address < size_ &&
            kinds_[address / kPageSize] == PageKind::Ram) {
            pending_cost_ += 2 * per_access_;
            bytes_[address] = static_cast<std::uint8_t>(value);
            bytes_[address + 1] = static_cast<std::uint8_t>(value >> 8);
            return;
        }
        write16_slow(address, value);
    }
    void write32(std::uint32_t address, std::uint32_t value);

    // Block operations at host speed over plain RAM, byte by byte through the slow path elsewhere, so ROM, open
    // bus, devices and faults behave exactly as single accesses would.
    void fill(std::uint32_t address, std::uint32_t length, std::uint8_t value);
    // Writes `pattern` repeated from `address` on (the pattern's first byte lands at `address`).
    void fill_pattern(std::uint32_t address, std::uint32_t length, std::span<const std::uint8_t> pattern);
    // The first address whose byte differs from the repeated pattern, or nothing when all match.
    std::optional<std::uint32_t> compare(std::uint32_t address, std::uint32_t length, std::uint8_t value);
    std::optional<std::uint32_t> compare_pattern(std::uint32_t address, std::uint32_t length,
                                                 std::span<const std::uint8_t> pattern);
    void copy(std::uint32_t destination, std::uint32_t source, std::uint32_t length);
    void read_block(std::uint32_t address, std::span<std::uint8_t> out);
    void write_block(std::uint32_t address, std::span<const std::uint8_t> data);

    // --- host accesses: free, raw, see through faults and protection ---
    std::uint8_t peek(std::uint32_t address) const { return address < size_ ? bytes_[address] : 0xFF; }
    void poke(std::uint32_t address, std::uint8_t value)
    {
        if (address < size_) bytes_[address] = value;
    }
    std::span<const std::uint8_t> raw() const { return {bytes_.data(), bytes_.size()}; }

    // --- the board's regions ---
    // Marks the pages as ROM and loads `image` into them (the whole region, image may be shorter).
    void load_rom(std::uint32_t address, std::uint32_t length, std::span<const std::uint8_t> image = {});
    void map_device(std::uint32_t address, std::uint32_t length, MemoryDevice* device);
    void unmap_device(std::uint32_t address, std::uint32_t length);

    // A bit that always reads as `value`, whatever is written (a failed memory chip).
    void add_stuck_bit(std::uint32_t address, int bit, bool value);
    // A byte whose parity bit is bad: each program read of it raises the parity-check line.
    void add_parity_error(std::uint32_t address);
    // The whole pages from `address` on, `length` bytes, answer for the pages from `alias_of` (a broken address
    // line). Pages that are not installed RAM on either side are left alone.
    void add_alias(std::uint32_t address, std::uint32_t length, std::uint32_t alias_of);

    std::function<void()> parity_error; // the parity-check line to system port B

    // Power cut: RAM (base, video, extended) reads as zero again; ROM keeps its contents.
    void clear_ram();

    // --- cost of program accesses, drained by the machine at its poll points ---
    void set_access_cost(Nanos per_byte) { per_access_ = per_byte; }
    Nanos access_cost() const { return per_access_; }
    Nanos take_pending_cost()
    {
        const Nanos c = pending_cost_;
        pending_cost_ = 0;
        return c;
    }

private:
    enum class PageKind : std::uint8_t { Ram, Rom, Open, Device, Faulty, Alias };
    std::uint16_t read16_slow(std::uint32_t address);
    void write16_slow(std::uint32_t address, std::uint16_t value);
    bool device_word(std::uint32_t address) const;
    struct StuckBits {
        std::uint8_t and_mask = 0xFF;
        std::uint8_t or_mask = 0x00;
        bool bad_parity = false;
    };

    std::uint8_t read_slow(std::uint32_t address);
    void write_slow(std::uint32_t address, std::uint8_t value);
    std::uint8_t read_faulty(std::uint32_t address);
    std::uint32_t alias_target(std::uint32_t address) const;
    void set_pages(std::uint32_t address, std::uint32_t length, PageKind kind);
    void refresh_fast(std::size_t page);
    bool all_ram(std::uint32_t address, std::uint32_t length) const;
    bool all_readable(std::uint32_t address, std::uint32_t length) const;
    PageKind ram_kind_for(std::uint32_t address) const;

    std::uint32_t base_bytes_;
    std::uint32_t extended_bytes_;
    std::uint32_t size_;
    bool a20_ = false;
    std::vector<std::uint8_t> bytes_;
    std::vector<PageKind> kinds_;
    std::vector<std::uint8_t> fast_; // 1 where a read may come straight from bytes_ (RAM or ROM)
    std::vector<MemoryDevice*> devices_;
    std::unordered_map<std::uint32_t, StuckBits> stuck_;
    std::unordered_map<std::uint32_t, std::uint32_t> alias_pages_; // page number -> the page it answers for
    Nanos per_access_ = 0;
    Nanos pending_cost_ = 0;
};

// A record at a fixed address in simulated memory, read and written by offset: `view.word(+0x0A)`.
// Accesses go through the program path, so protection, faults and cost apply as they would to the program.
class RecordView {
public:
    RecordView(Memory& memory, std::uint32_t base) : memory_(&memory), base_(base) {}

    std::uint32_t base() const { return base_; }
    std::uint8_t byte(std::uint32_t offset) const { return memory_->read8(base_ + offset); }
    std::uint16_t word(std::uint32_t offset) const { return memory_->read16(base_ + offset); }
    std::uint32_t dword(std::uint32_t offset) const { return memory_->read32(base_ + offset); }
    void set_byte(std::uint32_t offset, std::uint8_t v) { memory_->write8(base_ + offset, v); }
    void set_word(std::uint32_t offset, std::uint16_t v) { memory_->write16(base_ + offset, v); }
    void set_dword(std::uint32_t offset, std::uint32_t v) { memory_->write32(base_ + offset, v); }
    // `length` bytes as text (code page 437 bytes, unconverted).
    std::string text(std::uint32_t offset, std::uint32_t length) const;
    void set_text(std::uint32_t offset, std::string_view text);
    RecordView at(std::uint32_t offset) const { return RecordView(*memory_, base_ + offset); }

private:
    Memory* memory_;
    std::uint32_t base_;
};

} // namespace machine
