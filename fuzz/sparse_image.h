// How the disk targets take their input, so that a seed of a large standard image stays small in the corpus:
// an input of whole sectors is the image as it is (a truncated image among them); an input with a part sector at
// its end is the start of an image whose rest is blank, zeros up to `full_bytes` (what its boot sector or
// partition table declares, at most kLargestImage).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_targets.h"

namespace fuzz {

inline constexpr std::size_t kLargestImage = 5 << 19; // 2.5 MB: a FAT16 volume of the fewest clusters fits

// Into `image`, whose memory is kept from one run to the next: a fresh allocation of megabytes each run would
// cost the fuzzer more than the parser does.
void image_of(Input data, std::size_t full_bytes, std::vector<std::uint8_t>& image);

// Little-endian fields of a boot sector or partition entry, for the declared sizes.
std::uint32_t le16(Input data, std::size_t at);
std::uint32_t le32(Input data, std::size_t at);

} // namespace fuzz
