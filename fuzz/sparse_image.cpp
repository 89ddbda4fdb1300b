/*
 * Builds the disk image a target mounts from a fuzz input, and reads little-endian fields as 0
 * where they would run past its end.
 */
#include "fuzz/sparse_image.h"

#include <algorithm>

namespace fuzz {

void image_of(Input data, std::size_t full_bytes, std::vector<std::uint8_t>& image)
{
    image.assign(data.begin(), data.end());
    if (image.size() % 512 == 0) return;
    // The part sector is dropped first: 700 bytes with 1024 declared give 512 kept and 512 zeros.
    image.resize(image.size() / 512 * 512);
    image.resize(std::max(image.size(), std::min(full_bytes / 512 * 512, kLargestImage)), 0);
}

std::uint32_t le16(Input data, std::size_t at)
{
    return at + 2 <= data.size() ? std::uint32_t(data[at] | data[at + 1] << 8) : 0;
}

std::uint32_t le32(Input data, std::size_t at)
{
    return at + 4 <= data.size() ? le16(data, at) | le16(data, at + 2) << 16 : 0;
}

} // namespace fuzz
