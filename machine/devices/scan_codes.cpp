#include "machine/devices/scan_codes.h"

#include <array>

namespace machine::scan {

namespace {

// The four words of one key; 0 where the layer gives none.
struct Words {
    std::uint16_t plain, shift, ctrl, alt;

    std::uint16_t in(Layer layer) const
    {
        switch (layer) {
        case Layer::Plain: return plain;
        case Layer::Shift: return shift;
        case Layer::Ctrl: return ctrl;
        case Layer::Alt: return alt;
        }
        return 0;
    }
};

// Make codes 00h-58h of the main block, the function keys and the numeric keypad (Num Lock off: the keypad's
// Plain words are its cursor functions, its Shift words the digits).
constexpr std::array<Words, kHighestMake + 1> kMain{{
    {0, 0, 0, 0},                          // 00
    {0x011B, 0x011B, 0x011B, 0x0100},      // 01 Esc
    {0x0231, 0x0221, 0, 0x7800},           // 02 1 !
    {0x0332, 0x0340, 0x0300, 0x7900},      // 03 2 @
    {0x0433, 0x0423, 0, 0x7A00},           // 04 3 #
    {0x0534, 0x0524, 0, 0x7B00},           // 05 4 $
    {0x0635, 0x0625, 0, 0x7C00},           // 06 5 %
    {0x0736, 0x075E, 0x071E, 0x7D00},      // 07 6 ^
    {0x0837, 0x0826, 0, 0x7E00},           // 08 7 &
    {0x0938, 0x092A, 0, 0x7F00},           // 09 8 *
    {0x0A39, 0x0A28, 0, 0x8000},           // 0A 9 (
    {0x0B30, 0x0B29, 0, 0x8100},           // 0B 0 )
    {0x0C2D, 0x0C5F, 0x0C1F, 0x8200},      // 0C - _
    {0x0D3D, 0x0D2B, 0, 0x8300},           // 0D = +
    {0x0E08, 0x0E08, 0x0E7F, 0x0E00},      // 0E Backspace
    {0x0F09, 0x0F00, 0x9400, 0xA500},      // 0F Tab
    {0x1071, 0x1051, 0x1011, 0x1000},      // 10 q
    {0x1177, 0x1157, 0x1117, 0x1100},      // 11 w
    {0x1265, 0x1245, 0x1205, 0x1200},      // 12 e
    {0x1372, 0x1352, 0x1312, 0x1300},      // 13 r
    {0x1474, 0x1454, 0x1414, 0x1400},      // 14 t
    {0x1579, 0x1559, 0x1519, 0x1500},      // 15 y
    {0x1675, 0x1655, 0x1615, 0x1600},      // 16 u
    {0x1769, 0x1749, 0x1709, 0x1700},      // 17 i
    {0x186F, 0x184F, 0x180F, 0x1800},      // 18 o
    {0x1970, 0x1950, 0x1910, 0x1900},      // 19 p
    {0x1A5B, 0x1A7B, 0x1A1B, 0x1A00},      // 1A [ {
    {0x1B5D, 0x1B7D, 0x1B1D, 0x1B00},      // 1B ] }
    {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},      // 1C Enter
    {0, 0, 0, 0},                          // 1D Ctrl
    {0x1E61, 0x1E41, 0x1E01, 0x1E00},      // 1E a
    {0x1F73, 0x1F53, 0x1F13, 0x1F00},      // 1F s
    {0x2064, 0x2044, 0x2004, 0x2000},      // 20 d
    {0x2166, 0x2146, 0x2106, 0x2100},      // 21 f
    {0x2267, 0x2247, 0x2207, 0x2200},      // 22 g
    {0x2368, 0x2348, 0x2308, 0x2300},      // 23 h
    {0x246A, 0x244A, 0x240A, 0x2400},      // 24 j
    {0x256B, 0x254B, 0x250B, 0x2500},      // 25 k
    {0x266C, 0x264C, 0x260C, 0x2600},      // 26 l
    {0x273B, 0x273A, 0, 0x2700},           // 27 ; :
    {0x2827, 0x2822, 0, 0x2800},           // 28 ' "
    {0x2960, 0x297E, 0, 0x2900},           // 29 ` ~
    {0, 0, 0, 0},                          // 2A left Shift
    {0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},      // 2B \ |
    {0x2C7A, 0x2C5A, 0x2C1A, 0x2C00},      // 2C z
    {0x2D78, 0x2D58, 0x2D18, 0x2D00},      // 2D x
    {0x2E63, 0x2E43, 0x2E03, 0x2E00},      // 2E c
    {0x2F76, 0x2F56, 0x2F16, 0x2F00},      // 2F v
    {0x3062, 0x3042, 0x3002, 0x3000},      // 30 b
    {0x316E, 0x314E, 0x310E, 0x3100},      // 31 n
    {0x326D, 0x324D, 0x320D, 0x3200},      // 32 m
    {0x332C, 0x333C, 0, 0x3300},           // 33 , <
    {0x342E, 0x343E, 0, 0x3400},           // 34 . >
    {0x352F, 0x353F, 0, 0x3500},           // 35 / ?
    {0, 0, 0, 0},                          // 36 right Shift
    {0x372A, 0x372A, 0x9600, 0x3700},      // 37 keypad *
    {0, 0, 0, 0},                          // 38 Alt
    {0x3920, 0x3920, 0x3920, 0x3920},      // 39 Space
    {0, 0, 0, 0},                          // 3A Caps Lock
    {0x3B00, 0x5400, 0x5E00, 0x6800},      // 3B F1
    {0x3C00, 0x5500, 0x5F00, 0x6900},      // 3C F2
    {0x3D00, 0x5600, 0x6000, 0x6A00},      // 3D F3
    {0x3E00, 0x5700, 0x6100, 0x6B00},      // 3E F4
    {0x3F00, 0x5800, 0x6200, 0x6C00},      // 3F F5
    {0x4000, 0x5900, 0x6300, 0x6D00},      // 40 F6
    {0x4100, 0x5A00, 0x6400, 0x6E00},      // 41 F7
    {0x4200, 0x5B00, 0x6500, 0x6F00},      // 42 F8
    {0x4300, 0x5C00, 0x6600, 0x7000},      // 43 F9
    {0x4400, 0x5D00, 0x6700, 0x7100},      // 44 F10
    {0, 0, 0, 0},                          // 45 Num Lock
    {0, 0, 0, 0},                          // 46 Scroll Lock
    {0x4700, 0x4737, 0x7700, 0},           // 47 keypad 7 Home
    {0x4800, 0x4838, 0x8D00, 0},           // 48 keypad 8 Up
    {0x4900, 0x4939, 0x8400, 0},           // 49 keypad 9 PgUp
    {0x4A2D, 0x4A2D, 0x8E00, 0x4A00},      // 4A keypad -
    {0x4B00, 0x4B34, 0x7300, 0},           // 4B keypad 4 Left
    {0, 0x4C35, 0x8F00, 0},                // 4C keypad 5
    {0x4D00, 0x4D36, 0x7400, 0},           // 4D keypad 6 Right
    {0x4E2B, 0x4E2B, 0x9000, 0x4E00},      // 4E keypad +
    {0x4F00, 0x4F31, 0x7500, 0},           // 4F keypad 1 End
    {0x5000, 0x5032, 0x9100, 0},           // 50 keypad 2 Down
    {0x5100, 0x5133, 0x7600, 0},           // 51 keypad 3 PgDn
    {0x5200, 0x5230, 0x9200, 0},           // 52 keypad 0 Ins
    {0x5300, 0x532E, 0x9300, 0},           // 53 keypad . Del
    {0, 0, 0, 0},                          // 54 SysReq
    {0, 0, 0, 0},                          // 55
    {0x565C, 0x567C, 0, 0},                // 56 the 102nd key \ |
    {0x8500, 0x8700, 0x8900, 0x8B00},      // 57 F11
    {0x8600, 0x8800, 0x8A00, 0x8C00},      // 58 F12
}};

// The grey keys after E0h. Their words carry E0h where the keypad's carry a character, so a program asking for
// extended keys can tell them apart.
struct GreyKey {
    std::uint8_t make;
    Words words;
};

constexpr GreyKey kGrey[] = {
    {0x1C, {0xE00D, 0xE00D, 0xE00A, 0xA600}}, // keypad Enter
    {0x35, {0xE02F, 0xE02F, 0x9500, 0xA400}}, // keypad /
    {0x47, {0x47E0, 0x47E0, 0x77E0, 0x9700}}, // Home
    {0x48, {0x48E0, 0x48E0, 0x8DE0, 0x9800}}, // Up
    {0x49, {0x49E0, 0x49E0, 0x84E0, 0x9900}}, // PgUp
    {0x4B, {0x4BE0, 0x4BE0, 0x73E0, 0x9B00}}, // Left
    {0x4D, {0x4DE0, 0x4DE0, 0x74E0, 0x9D00}}, // Right
    {0x4F, {0x4FE0, 0x4FE0, 0x75E0, 0x9F00}}, // End
    {0x50, {0x50E0, 0x50E0, 0x91E0, 0xA000}}, // Down
    {0x51, {0x51E0, 0x51E0, 0x76E0, 0xA100}}, // PgDn
    {0x52, {0x52E0, 0x52E0, 0x92E0, 0xA200}}, // Ins
    {0x53, {0x53E0, 0x53E0, 0x93E0, 0xA300}}, // Del
};

constexpr Layer kLayers[] = {Layer::Plain, Layer::Shift, Layer::Ctrl, Layer::Alt};

std::optional<std::uint16_t> word_or_none(std::uint16_t w)
{
    return w ? std::optional<std::uint16_t>(w) : std::nullopt;
}

} // namespace

std::optional<std::uint16_t> key_word(std::uint8_t make, bool extended, Layer layer)
{
    if (!extended) return make < kMain.size() ? word_or_none(kMain[make].in(layer)) : std::nullopt;
    for (const GreyKey& k : kGrey)
        if (k.make == make) return word_or_none(k.words.in(layer));
    return std::nullopt;
}

bool is_letter(std::uint8_t make)
{
    return (make >= 0x10 && make <= 0x19) || (make >= 0x1E && make <= 0x26) || (make >= 0x2C && make <= 0x32);
}

bool is_keypad_digit(std::uint8_t make)
{
    return make >= 0x47 && make <= 0x53 && make != 0x4A && make != 0x4E;
}

std::optional<std::uint8_t> keypad_digit(std::uint8_t make)
{
    constexpr std::uint8_t kDigits[] = {7, 8, 9, 0xFF, 4, 5, 6, 0xFF, 1, 2, 3, 0};
    if (make < 0x47 || make > 0x52 || kDigits[make - 0x47] == 0xFF) return std::nullopt;
    return kDigits[make - 0x47];
}

std::optional<Stroke> stroke_for(std::uint16_t word)
{
    if (word == 0) return std::nullopt;
    for (const Layer layer : kLayers) {
        for (std::uint8_t make = 1; make < kMain.size(); ++make)
            if (kMain[make].in(layer) == word) return Stroke{make, false, layer};
        for (const GreyKey& k : kGrey)
            if (k.words.in(layer) == word) return Stroke{k.make, true, layer};
    }
    return std::nullopt;
}

} // namespace machine::scan
