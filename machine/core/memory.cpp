#include "machine/core/memory.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace machine {

namespace {

constexpr std::uint32_t kVideoStart = 0xA0000;
constexpr std::uint32_t kUpperStart = 0xC0000;

// Compares memory against a repeated pattern through a host buffer of whole pattern copies, so the inner loop
// is memcmp on both sides. The buffer is no longer than the compare needs and is laid by doubling what is laid
// already: a 256-byte block test must not pay for 16 KB of pattern or a division per byte.
struct PatternChunk {
    std::span<const std::uint8_t> bytes;
    PatternChunk(std::span<const std::uint8_t> pattern, std::size_t length)
    {
        thread_local std::vector<std::uint8_t> buffer;
        const std::size_t n = pattern.size();
        const std::size_t wanted = std::min<std::size_t>(std::max<std::size_t>(length, 1), 16384);
        const std::size_t size = std::max<std::size_t>(1, (wanted + n - 1) / n) * n;
        if (buffer.size() < size) buffer.resize(size);
        std::memcpy(buffer.data(), pattern.data(), n);
        for (std::size_t laid = n; laid < size;) {
            const std::size_t more = std::min(laid, size - laid);
            std::memcpy(buffer.data() + laid, buffer.data(), more);
            laid += more;
        }
        bytes = std::span<const std::uint8_t>(buffer.data(), size);
    }
};

constexpr std::uint32_t kRowBytes = 256; // a block test's block: one row serves it whole

// A pattern of 1, 2, 4 or 8 bytes as one host word of whole copies, so fills and compares go a word at a time
// without a buffer to lay first.
std::optional<std::uint64_t> repeated_word(std::span<const std::uint8_t> pattern)
{
    const std::size_t n = pattern.size();
    if (n == 0 || n > 8 || 8 % n != 0) return std::nullopt;
    // Built in a register: laying it through a byte buffer stalls on the read-back.
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < n; ++i) word |= std::uint64_t{pattern[i]} << (8 * i);
    for (std::size_t laid = 8 * n; laid < 64; laid *= 2) word |= word << laid;
    return word;
}

} // namespace

Memory::Memory(Layout layout)
    : base_bytes_(std::min<std::uint32_t>(layout.base_kb, 640) * 1024),
      extended_bytes_(layout.extended_kb * 1024),
      size_(kOneMegabyte + extended_bytes_),
      bytes_(size_, 0),
      kinds_(size_ / kPageSize, PageKind::Open),
      fast_(size_ / kPageSize, 0),
      devices_(size_ / kPageSize, nullptr)
{
    set_pages(0, base_bytes_, PageKind::Ram);
    set_pages(kVideoStart, kUpperStart - kVideoStart, PageKind::Ram);
    set_pages(kOneMegabyte, extended_bytes_, PageKind::Ram);
    // The bus floats above installed base memory and in the empty upper memory area.
    std::fill(bytes_.begin() + base_bytes_, bytes_.begin() + kVideoStart, 0xFF);
    std::fill(bytes_.begin() + kUpperStart, bytes_.begin() + kOneMegabyte, 0xFF);
}

void Memory::set_pages(std::uint32_t address, std::uint32_t length, PageKind kind)
{
    if (length == 0) return;
    const std::size_t first = address / kPageSize;
    const std::size_t last = std::min<std::size_t>((static_cast<std::size_t>(address) + length - 1) / kPageSize,
                                                   kinds_.size() - 1);
    for (std::size_t p = first; p <= last && p < kinds_.size(); ++p) {
        kinds_[p] = kind;
        refresh_fast(p);
    }
}

void Memory::refresh_fast(std::size_t page)
{
    fast_[page] = kinds_[page] == PageKind::Ram || kinds_[page] == PageKind::Rom;
}

Memory::PageKind Memory::ram_kind_for(std::uint32_t address) const
{
    if (address < base_bytes_) return PageKind::Ram;
    if (address >= kVideoStart && address < kUpperStart) return PageKind::Ram;
    if (address >= kOneMegabyte && address < size_) return PageKind::Ram;
    return PageKind::Open;
}

std::uint8_t Memory::read_slow(std::uint32_t address)
{
    if (address >= size_) return 0xFF;
    switch (kinds_[address / kPageSize]) {
    case PageKind::Ram:
    case PageKind::Rom: return bytes_[address];
    case PageKind::Open: return 0xFF;
    case PageKind::Device: return devices_[address / kPageSize]->mem_read(address);
    case PageKind::Faulty: return read_faulty(address);
    case PageKind::Alias: {
        // The cells answering lie on a page of plain RAM or of faulty cells, never on another alias.
        const std::uint32_t cell = alias_target(address);
        return kinds_[cell / kPageSize] == PageKind::Faulty ? read_faulty(cell) : bytes_[cell];
    }
    }
    return 0xFF;
}

std::uint8_t Memory::read_faulty(std::uint32_t address)
{
    const auto it = stuck_.find(address);
    const std::uint8_t v = bytes_[address];
    if (it == stuck_.end()) return v;
    if (it->second.bad_parity && parity_error) parity_error();
    return static_cast<std::uint8_t>((v & it->second.and_mask) | it->second.or_mask);
}

std::uint32_t Memory::alias_target(std::uint32_t address) const
{
    return alias_pages_.at(address / kPageSize) * kPageSize + address % kPageSize;
}

void Memory::write_slow(std::uint32_t address, std::uint8_t value)
{
    if (address >= size_) return;
    switch (kinds_[address / kPageSize]) {
    case PageKind::Ram:
    case PageKind::Faulty: bytes_[address] = value; break;
    case PageKind::Alias: bytes_[alias_target(address)] = value; break;
    case PageKind::Device: devices_[address / kPageSize]->mem_write(address, value); break;
    case PageKind::Rom:
    case PageKind::Open: break;
    }
}

std::uint16_t Memory::read16_slow(std::uint32_t address)
{
    if (device_word(address)) {
        pending_cost_ += 2 * per_access_;
        return devices_[address / kPageSize]->mem_read16(address);
    }
    const std::uint8_t lo = read8(address);
    return static_cast<std::uint16_t>(lo | read8(address + 1) << 8);
}

std::uint32_t Memory::read32(std::uint32_t address)
{
    const std::uint16_t lo = read16(address);
    return lo | static_cast<std::uint32_t>(read16(address + 2)) << 16;
}

// Both bytes of a word on one page of a device: the device takes the word cycle.
bool Memory::device_word(std::uint32_t address) const
{
    return (address & (kPageSize - 1)) != kPageSize - 1 && address < size_ &&
           kinds_[address / kPageSize] == PageKind::Device;
}

void Memory::write16_slow(std::uint32_t address, std::uint16_t value)
{
    if (device_word(address)) {
        pending_cost_ += 2 * per_access_;
        devices_[address / kPageSize]->mem_write16(address, value);
        return;
    }
    write8(address, static_cast<std::uint8_t>(value));
    write8(address + 1, static_cast<std::uint8_t>(value >> 8));
}

void Memory::write32(std::uint32_t address, std::uint32_t value)
{
    write16(address, static_cast<std::uint16_t>(value));
    write16(address + 2, static_cast<std::uint16_t>(value >> 16));
}

bool Memory::all_ram(std::uint32_t address, std::uint32_t length) const
{
    if (length == 0) return true;
    const std::uint64_t end = static_cast<std::uint64_t>(address) + length;
    if (end > size_) return false;
    for (std::size_t p = address / kPageSize; p <= (end - 1) / kPageSize; ++p)
        if (kinds_[p] != PageKind::Ram) return false;
    return true;
}

bool Memory::all_readable(std::uint32_t address, std::uint32_t length) const
{
    if (length == 0) return true;
    const std::uint64_t end = static_cast<std::uint64_t>(address) + length;
    if (end > size_) return false;
    for (std::size_t p = address / kPageSize; p <= (end - 1) / kPageSize; ++p)
        if (!fast_[p]) return false;
    return true;
}

void Memory::fill(std::uint32_t address, std::uint32_t length, std::uint8_t value)
{
    const std::uint8_t pattern[1] = {value};
    fill_pattern(address, length, pattern);
}

void Memory::fill_pattern(std::uint32_t address, std::uint32_t length, std::span<const std::uint8_t> pattern)
{
    if (pattern.empty() || length == 0) return;
    if (!all_ram(address, length)) {
        for (std::uint32_t i = 0; i < length; ++i) write8(address + i, pattern[i % pattern.size()]);
        return;
    }
    pending_cost_ += per_access_ * length;
    std::uint8_t* out = bytes_.data() + address;
    if (std::all_of(pattern.begin(), pattern.end(), [&](std::uint8_t b) { return b == pattern[0]; })) {
        std::memset(out, pattern[0], length); // FFFFh, AAAAh, 5555h, 0101h: the usual test words
        return;
    }
    // Lay the first copies, then double what is laid: memcpy speed for any pattern length.
    std::size_t laid = std::min<std::size_t>(pattern.size(), length);
    if (const std::optional<std::uint64_t> word = repeated_word(pattern)) {
        laid = std::min<std::size_t>(kRowBytes, length);
        std::size_t i = 0;
        for (; i + 8 <= laid; i += 8) std::memcpy(out + i, &*word, 8);
        std::memcpy(out + i, &*word, laid - i);
    } else {
        std::memcpy(out, pattern.data(), laid);
    }
    while (laid < length) {
        const std::size_t n = std::min<std::size_t>(laid - laid % pattern.size(), length - laid);
        std::memcpy(out + laid, out, n);
        laid += n;
    }
}

std::optional<std::uint32_t> Memory::compare(std::uint32_t address, std::uint32_t length, std::uint8_t value)
{
    const std::uint8_t pattern[1] = {value};
    return compare_pattern(address, length, pattern);
}

std::optional<std::uint32_t> Memory::compare_pattern(std::uint32_t address, std::uint32_t length,
                                                     std::span<const std::uint8_t> pattern)
{
    if (pattern.empty() || length == 0) return std::nullopt;
    if (!all_readable(address, length)) {
        for (std::uint32_t i = 0; i < length; ++i)
            if (read8(address + i) != pattern[i % pattern.size()]) return address + i;
        return std::nullopt;
    }
    pending_cost_ += per_access_ * length;
    const std::uint8_t* in = bytes_.data() + address;
    if (const std::optional<std::uint64_t> word = repeated_word(pattern)) {
        // A short pattern: one row of copies on the stack, compared row by row.
        std::uint64_t row[kRowBytes / 8];
        std::fill(std::begin(row), std::end(row), *word);
        const auto* expected = reinterpret_cast<const std::uint8_t*>(row);
        for (std::uint32_t done = 0; done < length; done += kRowBytes) {
            const std::uint32_t n = std::min(kRowBytes, length - done);
            if (std::memcmp(in + done, expected, n) == 0) continue;
            for (std::uint32_t i = 0;; ++i)
                if (in[done + i] != expected[i]) return address + done + i;
        }
        return std::nullopt;
    }
    const PatternChunk chunk(pattern, length);
    for (std::size_t done = 0; done < length;) {
        const std::size_t n = std::min<std::size_t>(chunk.bytes.size(), length - done);
        if (std::memcmp(in + done, chunk.bytes.data(), n) != 0) {
            for (std::size_t i = 0; i < n; ++i)
                if (in[done + i] != chunk.bytes[i]) return static_cast<std::uint32_t>(address + done + i);
        }
        done += n; // chunk length is a whole number of patterns, so the phase stays at 0
    }
    return std::nullopt;
}

void Memory::copy(std::uint32_t destination, std::uint32_t source, std::uint32_t length)
{
    if (all_readable(source, length) && all_ram(destination, length)) {
        pending_cost_ += 2 * per_access_ * length;
        std::memmove(bytes_.data() + destination, bytes_.data() + source, length);
        return;
    }
    std::vector<std::uint8_t> tmp(length);
    read_block(source, tmp);
    write_block(destination, tmp);
}

void Memory::read_block(std::uint32_t address, std::span<std::uint8_t> out)
{
    const auto length = static_cast<std::uint32_t>(out.size());
    if (all_readable(address, length)) {
        pending_cost_ += per_access_ * length;
        if (length) std::memcpy(out.data(), bytes_.data() + address, length);
        return;
    }
    for (std::uint32_t i = 0; i < length; ++i) out[i] = read8(address + i);
}

void Memory::write_block(std::uint32_t address, std::span<const std::uint8_t> data)
{
    const auto length = static_cast<std::uint32_t>(data.size());
    if (all_ram(address, length)) {
        pending_cost_ += per_access_ * length;
        if (length) std::memcpy(bytes_.data() + address, data.data(), length);
        return;
    }
    for (std::uint32_t i = 0; i < length; ++i) write8(address + i, data[i]);
}

void Memory::load_rom(std::uint32_t address, std::uint32_t length, std::span<const std::uint8_t> image)
{
    if (static_cast<std::uint64_t>(address) + length > size_ || address % kPageSize || length % kPageSize)
        throw std::logic_error("ROM region must be whole pages inside memory");
    set_pages(address, length, PageKind::Rom);
    std::fill(bytes_.begin() + address, bytes_.begin() + address + length, 0xFF);
    std::copy_n(image.begin(), std::min<std::size_t>(image.size(), length), bytes_.begin() + address);
}

void Memory::map_device(std::uint32_t address, std::uint32_t length, MemoryDevice* device)
{
    if (static_cast<std::uint64_t>(address) + length > size_ || address % kPageSize || length % kPageSize)
        throw std::logic_error("device window must be whole pages inside memory");
    set_pages(address, length, PageKind::Device);
    for (std::size_t p = address / kPageSize; p < (address + length) / kPageSize; ++p) devices_[p] = device;
}

void Memory::unmap_device(std::uint32_t address, std::uint32_t length)
{
    for (std::uint32_t a = address; a < address + length && a < size_; a += kPageSize) {
        devices_[a / kPageSize] = nullptr;
        set_pages(a, kPageSize, ram_kind_for(a));
    }
}

void Memory::add_stuck_bit(std::uint32_t address, int bit, bool value)
{
    if (address >= size_ || ram_kind_for(address) != PageKind::Ram) return; // no chip there to fail
    StuckBits& s = stuck_[address];
    const auto mask = static_cast<std::uint8_t>(1u << (bit & 7));
    if (value) s.or_mask |= mask;
    else s.and_mask &= static_cast<std::uint8_t>(~mask);
    // An aliased page has no cells of its own to fail.
    if (kinds_[address / kPageSize] != PageKind::Alias) set_pages(address, 1, PageKind::Faulty);
}

void Memory::add_parity_error(std::uint32_t address)
{
    if (address >= size_ || ram_kind_for(address) != PageKind::Ram) return;
    stuck_[address].bad_parity = true;
    if (kinds_[address / kPageSize] != PageKind::Alias) set_pages(address, 1, PageKind::Faulty);
}

void Memory::add_alias(std::uint32_t address, std::uint32_t length, std::uint32_t alias_of)
{
    for (std::uint64_t off = 0; off + kPageSize <= length; off += kPageSize) {
        const std::uint64_t from = static_cast<std::uint64_t>(address) + off;
        const std::uint64_t to = static_cast<std::uint64_t>(alias_of) + off;
        if (from % kPageSize || to % kPageSize || from + kPageSize > size_ || to + kPageSize > size_) return;
        const auto page = static_cast<std::uint32_t>(from / kPageSize);
        const auto target = static_cast<std::uint32_t>(to / kPageSize);
        if (page == target || kinds_[page] != PageKind::Ram) continue;
        const bool cells_there = ram_kind_for(static_cast<std::uint32_t>(to)) == PageKind::Ram;
        if (!cells_there || kinds_[target] == PageKind::Alias) continue;
        alias_pages_[page] = target;
        kinds_[page] = PageKind::Alias;
        refresh_fast(page);
    }
}

void Memory::clear_ram()
{
    for (std::size_t p = 0; p < kinds_.size(); ++p) {
        if (kinds_[p] == PageKind::Ram || kinds_[p] == PageKind::Faulty || kinds_[p] == PageKind::Alias)
            std::memset(bytes_.data() + p * kPageSize, 0, kPageSize);
    }
}

std::string RecordView::text(std::uint32_t offset, std::uint32_t length) const
{
    std::string s(length, '\0');
    for (std::uint32_t i = 0; i < length; ++i) s[i] = static_cast<char>(byte(offset + i));
    return s;
}

void RecordView::set_text(std::uint32_t offset, std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i)
        set_byte(offset + static_cast<std::uint32_t>(i), static_cast<std::uint8_t>(text[i]));
}

} // namespace machine
