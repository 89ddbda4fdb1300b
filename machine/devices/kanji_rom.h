// The Kanji ROM board of the older machines: a 32 KB window at E0000h onto one bank of the character ROM. A
// write anywhere in the window selects the bank (the value written); reads give the bank's bytes. Bank 80h
// holds the board's identification at offset 0070h (2Ch FEh 38h 44h). The character data is the ROM's own:
// here a fixed pattern of the bank and offset, the same on every machine.
//
// Life cycle: reset() selects bank 0; the ROM itself does not change.
#pragma once

#include <cstdint>
#include <vector>

#include "machine/core/device.h"
#include "machine/core/memory.h"

namespace machine {

class KanjiRom : public MemoryDevice, public Device {
public:
    static constexpr std::uint32_t kBase = 0xE0000;
    static constexpr std::uint32_t kSize = 0x8000;
    static constexpr std::uint8_t kIdentificationBank = 0x80;
    static constexpr std::uint16_t kIdentification = 0x0070;

    std::vector<MemoryWindow> windows() const override { return {{kBase, kSize}}; }
    void reset() override { bank_ = 0; }

    std::uint8_t mem_read(std::uint32_t address) override;
    void mem_write(std::uint32_t, std::uint8_t value) override { bank_ = value; }

    // The byte of a bank at an offset of the window, as the ROM holds it.
    static std::uint8_t rom_byte(std::uint8_t bank, std::uint16_t offset);

private:
    std::uint8_t bank_ = 0;
};

} // namespace machine
