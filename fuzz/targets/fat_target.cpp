#include "fuzz/fat_walk.h"
#include "fuzz/fuzz_targets.h"
#include "fuzz/sparse_image.h"
#include "machine/dos/block_device.h"

namespace fuzz {

int fat_volume(Input data)
{
    // The boot sector's total sectors: the 16-bit field, or the 32-bit one when it is 0.
    const std::uint32_t sectors = le16(data, 0x13) ? le16(data, 0x13) : le32(data, 0x20);
    static machine::MemoryBlockDevice device(0);
    image_of(data, std::size_t{sectors} * 512, device.bytes());
    walk_volume(device);
    return 0;
}

} // namespace fuzz
