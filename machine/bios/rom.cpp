#include "machine/bios/rom.h"

#include <algorithm>

namespace machine::rom {

namespace {

void put(std::vector<std::uint8_t>& image, std::uint16_t at, std::uint8_t v) { image[at] = v; }

void put_word(std::vector<std::uint8_t>& image, std::uint16_t at, std::uint16_t v)
{
    image[at] = static_cast<std::uint8_t>(v);
    image[at + 1u] = static_cast<std::uint8_t>(v >> 8);
}

void put_text(std::vector<std::uint8_t>& image, std::uint16_t at, const std::string& text, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i)
        image[at + i] = static_cast<std::uint8_t>(i < text.size() ? text[i] : ' ');
}

} // namespace

std::vector<std::uint8_t> build_image(const Profile& profile)
{
    const auto& id = profile.identity;
    std::vector<std::uint8_t> image(kSize, 0xFF);

    // Native handlers are placed here; an IRET byte at each keeps the bytes honest for anyone who looks.
    std::fill(image.begin() + kCodeStart, image.begin() + kCodeEnd, 0xCF);

    put_text(image, kVersionText, id.bios_version, 5);
    put_word(image, kSetupPointer, kSetupProgram);
    put_word(image, kSetupPointer + 2, 0xF000);
    put(image, kSetupEntry, 0xCB);
    put(image, kSetupProgram, 0xCB);
    put(image, kCpuType, static_cast<std::uint8_t>(id.cpu_type << 4));

    // The configuration table: length of what follows, model, submodel, revision, five feature bytes (bit 5 of
    // the first: a real-time clock; bit 6: a second interrupt controller), then the maker's block.
    put_word(image, kConfigTable, 0x11);
    put(image, kConfigTable + 2, id.model_byte);
    put(image, kConfigTable + 3, id.submodel_byte);
    put(image, kConfigTable + 4, 0x00);
    put(image, kConfigTable + 5, 0x70);
    for (std::uint16_t i = 6; i < kConfigMakerName; ++i) put(image, kConfigTable + i, 0x00);
    put_text(image, kConfigTable + kConfigMakerName, id.maker, 7);
    put_word(image, kConfigTable + kConfigInfoOffset, kMakerInfoBlock);

    for (std::uint16_t i = 0; i < 0x20; ++i) put(image, kMakerInfoBlock + i, 0x00);
    put(image, kMakerInfoBlock + kInfoMarket, id.info_market & 0x0F);
    put(image, kMakerInfoBlock + kInfoFlags, id.info_flags);
    put(image, kMakerInfoBlock + kInfo19, id.info_19);
    put(image, kMakerInfoBlock + kInfo1A, id.info_1a);

    // The reset vector: a far jump to the start, as the processor finds it.
    put(image, kResetVector, 0xEA);
    put_text(image, 0xFFF5, "01/02/95", 8);
    put(image, kMachineId, id.machine_id);
    put(image, kModelByte, id.model_byte);
    put(image, 0xFFFF, 0x00);
    return image;
}

} // namespace machine::rom
