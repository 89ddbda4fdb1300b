#include "machine/devices/kanji_rom.h"

namespace machine {

std::uint8_t KanjiRom::rom_byte(std::uint8_t bank, std::uint16_t offset)
{
    static constexpr std::uint8_t kId[] = {0x2C, 0xFE, 0x38, 0x44};
    if (bank == kIdentificationBank && offset >= kIdentification && offset < kIdentification + 4)
        return kId[offset - kIdentification];
    return static_cast<std::uint8_t>((bank * 0x3B) ^ (offset * 0x07) ^ (offset >> 8));
}

std::uint8_t KanjiRom::mem_read(std::uint32_t address)
{
    return rom_byte(bank_, static_cast<std::uint16_t>((address - kBase) & 0x7FFF));
}

} // namespace machine
