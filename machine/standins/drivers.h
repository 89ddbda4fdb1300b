// The drivers FERVASK.COM and COLVREM.COM (CD-ROM, INT 78H) and LIMBRASK.COM (infrared, INT 80H): each points
// its software interrupt at a handler in its own block and stays resident (INT 21H AH=31h) with no more than its
// PSP and image, its environment given back. The handler answers AH=00h (the installation check) with AX=0000h
// and the carry clear; every other function with AH=01h and the carry set, until the devices' own functions come.
// A driver that finds itself installed already (AH=00h answered) says so and ends without staying.
#pragma once

#include <cstdint>

#include "machine/core/registers.h"

namespace machine::standins {

class Screen;

inline constexpr std::uint8_t kCdromVector = 0x78;
inline constexpr std::uint8_t kInfraredVector = 0x80;
// What a driver keeps: its PSP and its image.
inline constexpr std::uint16_t kDriverImageParagraphs = 0x10;
inline constexpr std::uint16_t kDriverResidentParagraphs = 0x10 + kDriverImageParagraphs;

// Returns only when the driver does not stay.
std::uint8_t run_driver(Screen& screen, const Registers& entry, std::uint8_t vector);

} // namespace machine::standins
