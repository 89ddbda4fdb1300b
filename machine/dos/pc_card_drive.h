// The PC Card hard disk as DOS sees it: the DOS partition of the hard disk card's medium, found at each boot while
// the card is seated, is drive D (E when a second hard disk already holds D). Its sectors go through the card's
// socket, so a card pulled out or one that does not answer fails them as not ready, which DOS takes to INT 24H.
//
// The machine makes the card's disk as the factory prepares it for the file test: a 10 MB card (306 cylinders, 4
// heads, 17 sectors) with one FAT12 partition from its second track, holding D:\PCMCIAHD.DAT, 8 KB of zeros,
// unless the profile says the file is not there.
#pragma once

#include <memory>

#include "machine/dos/block_device.h"

namespace machine {
class DiskImage;
class PcCardController;
} // namespace machine

namespace machine::dos {

class Dos;

inline constexpr char kPcCardTestFile[] = "PCMCIAHD.DAT";
inline constexpr std::uint32_t kPcCardTestFileBytes = 8192;

std::unique_ptr<DiskImage> make_pc_card_disk(bool test_file);

class PcCardDrive {
public:
    explicit PcCardDrive(PcCardController& cards);
    ~PcCardDrive();
    PcCardDrive(const PcCardDrive&) = delete;
    PcCardDrive& operator=(const PcCardDrive&) = delete;

    // After each DOS load: the card's partition attached, when a seated card answers and holds one.
    void attach(Dos& dos);

private:
    class CardSectors;
    std::unique_ptr<CardSectors> sectors_;
    std::unique_ptr<BlockWindow> partition_;
};

} // namespace machine::dos
