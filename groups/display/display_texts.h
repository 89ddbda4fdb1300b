// The DISPLAY TEST's screen texts, byte for byte, with the row and column each is drawn at. The module keeps one
// `ScreenRecord` in its variables, fills it and draws it, as its texts are laid out among its code.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace groups::display::text {

// The text is a view onto a string literal, so it is constant and lives for the whole program.
// Code that has to change a character copies it into a `std::string` first, as `draw_colour_set`
// and `patched` do. Rows and columns count from 0.
struct Placed {
    std::uint8_t row;
    std::uint8_t column;
    std::string_view text;
};

// The shared records.
inline constexpr Placed kStepPlaneOrBank{10, 0, "[ Step = n , Plane/bank = n  ]"};
inline constexpr Placed kStepPlane{10, 0, "[ Step = n , Plane = n ]"};
// Counted from the start of the text, not from the screen's column 0. The two Step lines are alike
// up to "Plane", so one index serves both.
inline constexpr std::size_t kStepDigit = 9;   // in both
// Characters 26 and 27, the "n " before the last blank: plane 2 gives "[ Step = 0 , Plane/bank =
// 02 ]".
inline constexpr std::size_t kPlaneDigits = 26; // two in the first, one at 21 in the second
inline constexpr std::size_t kPlaneDigit = 21;
inline constexpr Placed kPressEnter{24, 0, "PRESS [Enter] KEY "};
inline constexpr std::uint8_t kPressRow = 24;
// The last of 30 rows counted from 0, as 24 is the last of 25. `graphics_640_high` and `h_pattern`
// put it in `kPressRow` of the variables just before the wait and put 24 back right after, or
// later screens of 25 rows would draw their key line below the screen.
inline constexpr std::uint8_t kPressRowOf30 = 29; // while a 30-line screen is shown
// The pen model's long wait and its tap labels.
inline constexpr Placed kTapEnter{24, 0, "TAP [Enter] KEY   "};
inline constexpr std::string_view kTapBreakLabel = "Break";
inline constexpr std::string_view kTapEnterLabel = "Enter";
// Each label has five characters, so it ends at column 78 of 80, or 38 of 40, and leaves the last
// column free.
inline constexpr std::uint8_t kTapColumn = 74, kTapColumn40 = 34;

// Sub-test 02.
inline constexpr Placed kAttributesTitle{0, 0, "CHARACTER ATTRIBUTES"};
// In the table each sample row is the one below its caption. The attributes are variations of 07h:
// 0Fh adds the intensity bit 3, 70h swaps foreground and background, and 87h adds the blink bit 7.
struct SampleLine {
    Placed caption;
    std::uint8_t row; // of the 30 samples, from column 5
    char character;
    std::uint8_t attribute;
};
inline constexpr std::array<SampleLine, 4> kSampleLines{{
    {{2, 2, "NEXT LINE SHOWS NORMAL DISPLAY."}, 3, 'N', 0x07},
    {{5, 2, "NEXT LINE SHOWS INTENSIFIED DISPLAY."}, 6, 'I', 0x0F},
    {{8, 2, "NEXT LINE SHOWS REVERSE DISPLAY."}, 9, 'R', 0x70},
    {{11, 2, "NEXT LINE SHOWS BLINKING DISPLAY."}, 12, 'B', 0x87},
}};
inline constexpr std::uint8_t kSampleColumn = 5;
inline constexpr std::uint16_t kSampleCount = 30;
// The intense attribute is the normal one plus 8, as in 04h and 0Ch for red. The label spells both
// values out as text, so a changed attribute needs its label changed too.
struct ColourBars {
    std::uint8_t normal, intense;
    std::string_view label;
};
// Rows 14 to 21 from column 2.
inline constexpr std::array<ColourBars, 8> kColourBars{{
    {0x00, 0x08, " 00 08 : BLACK  "},
    {0x01, 0x09, " 01 09 : BLUE   "},
    {0x04, 0x0C, " 04 0C : RED    "},
    {0x05, 0x0D, " 05 0D : MAGENTA"},
    {0x02, 0x0A, " 02 0A : GREEN  "},
    {0x03, 0x0B, " 03 0B : CYAN   "},
    {0x06, 0x0E, " 06 0E : YELLOW "},
    {0x07, 0x0F, " 07 0F : WHITE  "},
}};
// The table's index is added to this: red, entry 2, is on row 16. The order is that of the screen,
// not of the colour numbers.
inline constexpr std::uint8_t kColourBarRow = 14;
// The seven colour rows of the plasma and colour-graphics form: rows 15 to 21 from column 2.
struct ColourBlockRow {
    std::uint8_t normal, intense;
    std::string_view name;
};
inline constexpr std::array<ColourBlockRow, 7> kColourBlockRows{{
    {0x01, 0x09, "BLUE   "},
    {0x04, 0x0C, "RED    "},
    {0x05, 0x0D, "MAGENTA"},
    {0x02, 0x0A, "GREEN  "},
    {0x03, 0x0B, "CYAN   "},
    {0x06, 0x0E, "YELLOW "},
    {0x07, 0x0F, "WHITE  "},
}};
// One below `kColourBarRow`, because this table has no black entry; each colour so keeps the row
// it has in `kColourBars`.
inline constexpr std::uint8_t kColourBlockRow = 15;

// The 16 colours of mode 13h (sub-test 02 and the System Configuration Test).
inline constexpr Placed kColour320Title{0, 0, "320*200 GRAPHICS DISPLAY [ 13 ]"};
// The index is the colour number: entry 4 is red and entry 12, 4 + 8, is light red. Each name is
// padded to 16 characters.
inline constexpr std::array<std::string_view, 16> kColourNames{
    " BLACK          ", " BLUE           ", " GREEN          ", " CYAN           ",
    " RED            ", " MAGENTA        ", " BROWN          ", " WHITE          ",
    " GRAY           ", " LIGHT   BLUE   ", " LIGHT   GREEN  ", " LIGHT   CYAN   ",
    " LIGHT   RED    ", " LIGHT   MAGENTA", " YELLOW         ", " INTENSE WHITE  ",
};
inline constexpr std::uint8_t kColourNameRow = 4;
inline constexpr std::uint8_t kColourBlockColumn = 5;
inline constexpr std::uint16_t kColourBlocks = 15;
// Fifteen blocks from column 5 end at column 19, which leaves column 20 empty. A name of 16
// characters then ends at column 36, within the 40 columns of the mode.
inline constexpr std::uint8_t kColourNameColumn = 21;

// Sub-test 03.
inline constexpr Placed kCharacterSetTitle{0, 0, "CHARACTER SET IN 40*25"};

// Sub-test 04.
inline constexpr Placed kText80x25Title{0, 0, "80*25 CHARACTER DISPLAY"};
inline constexpr Placed kText80x30Title{0, 0, "80*30 CHARACTER DISPLAY [ 12 ]"};

// Sub-test 05.
inline constexpr Placed kGraphics320Title{0, 0, "320*200 GRAPHICS DISPLAY"};
inline constexpr Placed kColourSet{2, 0, "COLOR SET 0 : [4]"};
inline constexpr std::size_t kColourSetDigit = 10;
// Filled from `kGraphicsModeChar`, '4' or 'D', each time the line is drawn, so that variable must
// be set before `draw_colour_set` is called.
inline constexpr std::size_t kColourSetMode = 15;
// The names start at columns 7, 17 and 26, over the blocks of colours 1, 2 and 3, which start at
// columns 5, 15 and 25. The blocks are drawn once; choosing set 1 only changes their colours, so
// both rows of names stay on the screen.
inline constexpr Placed kColourSet0Names{5, 7, "GREEN     RED      BROWN"};
inline constexpr Placed kColourSet1Names{6, 7, "CYAN      MAGENTA  WHITE"};

// Sub-tests 06 and 07.
inline constexpr Placed kGraphics200Title{0, 0, "640*200 GRAPHICS DISPLAY : [6]"};
inline constexpr std::size_t kGraphics200Mode = 28;
// `show_dot_screen` takes the row and column of `kGraphics200Title` for this title as well, so a
// move of one must be made in both.
inline constexpr Placed kGraphicsHighTitle{0, 0, "640*350 GRAPHICS DISPLAY : [0F]"};
// `patched` overwrites as many characters as it is given: "480" here replaces "350" exactly, and
// the mode needs two digits, as in "10", or part of "0F" stays.
inline constexpr std::size_t kGraphicsHighLines = 4;
inline constexpr std::size_t kGraphicsHighMode = 28;
// The labels are 20 columns apart, like the bars of 20 bytes that `draw_dot_pattern` starts at
// byte 10. Each label so begins five columns inside its bar: 15, 35 and 55 against 10, 30 and 50.
inline constexpr Placed kDotLabels{2, 15, "EVEN DOTS           ODD DOTS            ALL DOTS"};
inline constexpr Placed kDotDriven{3, 15, "DRIVEN              DRIVEN              DRIVEN"};
// The palette screen of the colour-graphics form.
inline constexpr Placed kPaletteColour{5, 1, "Color"};
// In the order of the low hex digits of `kColours` in `show_palette_screen`, where 80h, 81h, 84h
// give 0, 1, 4. Both lists must be reordered together, or a bar gets the wrong name.
inline constexpr std::string_view kPaletteDigits = "014586293CD7ABEF";
// Four columns of 8 dots are one bar width of 32. The first digit covers dots 64 to 71, near the
// middle of the first bar, which runs from 50 to 81.
inline constexpr std::uint8_t kPaletteDigitsColumn = 8; // every fourth column from here, on the same row

// Sub-test 08.
inline constexpr Placed kDisplayPage{0, 0, "DISPLAY PAGE 0"};
inline constexpr std::size_t kDisplayPageDigit = 13;

// Sub-test 09.
inline constexpr Placed kColourCrtQuestion{14, 20, " Setting the color CRT (1:yes/2:no) ? "};
// The seven presses are the keys `border_colours` reads, one for each colour from 7 down to 1.
inline constexpr Placed kBorderTest{14, 10, " [ Border color test ( 7 times press [Enter] key ) ]"};

// Sub-test 10.
inline constexpr std::uint8_t kLedPromptRow = 4; // every second row from here, column 2
inline constexpr std::uint8_t kLedPromptColumn = 2;
inline constexpr Placed kLedOn{10, 0, "LED ON  test => Press [Enter] key !"};
inline constexpr Placed kLedOff{12, 0, "LED OFF test => Press [Enter] key !"};
inline constexpr Placed kSpeedLow{14, 0, "[CPU Speed] LED Low  test => Press [Enter] key !"};
inline constexpr Placed kSpeedHigh{16, 0, "[CPU Speed] LED High test => Press [Enter] key !"};
inline constexpr Placed kDacCheck{20, 0, "[ DAC pallet W-R-CMP test ] = "};
// One column is left free after the 30 characters of `kDacCheck`; `kLatchOk` follows its 27
// characters in the same way. A longer check text needs its "OK" moved.
inline constexpr Placed kDacOk{20, 31, "OK"};
inline constexpr Placed kLatchCheck{20, 0, "[ Processor latch test ] = "};
inline constexpr Placed kLatchOk{20, 28, "OK"};
// With "2" the cycles go on without another wait, and errors are counted in `kLatchErrors` instead
// of halting the test.
inline constexpr Placed kLatchQuestion{22, 0, "Processor latch test (1:256 times,2:endless) ? "};
inline constexpr Placed kLatchErrors{24, 0, "* Processor latch test error count = 00000 *"};
// Five digits, at 37 to 41, stand before the closing " *", so the field holds counts up to 99999.
inline constexpr std::size_t kLatchErrorDigits = 37;

// The status indicator panel check.
inline constexpr Placed kIndicatorTitle{0, 0, "[ Status Indicator Panel display ]"};
inline constexpr Placed kIndicatorsOn{10, 0, "Status Indicator Panel ALL ON"};
inline constexpr Placed kIndicatorsOff{12, 0, "Status Indicator Panel ALL OFF"};

// The bit-block check.
inline constexpr Placed kBitBlockTitle{15, 20, "WD90C24A/A2 VRAM-VRAM BitBlt Test"};
inline constexpr Placed kBitBlockFailed{16, 16, "Error occur. This VGA Chip is NG!"};

// The connector check.
inline constexpr Placed kConnectorOn{22, 0, "F.Z connecter switch ON !!"};
inline constexpr Placed kConnectorOff{22, 0, "F.Z connecter switch OFF !!"};

// The special attribute test of the older programs.
inline constexpr Placed kKeyTest{0, 0, "KB Test = "};
// The name follows the 10 characters of `kKeyTest`. Names are padded to four characters, so a
// shorter one wipes out the one before it, and one blank is left before the code.
inline constexpr std::uint8_t kKeyNameColumn = 10, kKeyCodeColumn = 15;
// The code is the BIOS key word, scan code high and ASCII low: "3" is 04h and 33h, while F1 has no
// character and a low byte of 0. The letters are the lower-case ones, so 'R' gives another code.
struct CheckedKey {
    std::string_view name;
    std::uint16_t code;
};
inline constexpr std::array<CheckedKey, 10> kCheckedKeys{{
    {"Esc ", 0x011B},
    {"F1  ", 0x3B00},
    {"F2  ", 0x3C00},
    {"3   ", 0x0433},
    {"r   ", 0x1372},
    {"u   ", 0x1675},
    {"j   ", 0x246A},
    {";   ", 0x273B},
    {"/   ", 0x352F},
    {"Ins ", 0x5200},
}};
inline constexpr Placed kExternalFddTitle{0, 0, "[ EXT FDD select SW test ]"};
inline constexpr Placed kExternalFddSwitch{8, 5, "Change \"EXT FDD\" SW ! = [[[     ]]]"};
inline constexpr Placed kPrinterFddTitle{0, 0, "[ PRT/FDD select SW test ]"};
inline constexpr Placed kPrinterFddSwitch{8, 5, "Change \"PRT/FDD\" SW ! = [[[     ]]]"};
// This index holds for both switch lines because "EXT FDD" and "PRT/FDD" are equally long. A
// state's four characters fill 28 to 31, right up to the closing brackets.
inline constexpr std::size_t kSwitchState = 28; // the four characters after the first blank in the brackets
inline constexpr std::array<std::string_view, 4> kExternalFddStates{"OFF ", " A  ", " B  ", "??? "};
inline constexpr std::array<std::string_view, 4> kPrinterFddStates{"PRT ", " A  ", " B  ", "??? "};
inline constexpr Placed kFontTitle{0, 0, "[ FONT change test ]"};
inline constexpr Placed kFontPrompt{8, 5, "Press [ Fn + -> ] key ! "};
inline constexpr Placed kPressEnterCapitals{24, 0, "PRESS [ENTER] KEY "};
inline constexpr Placed kMemoryTestError{20, 0, "*** Memory test error ***"};
inline constexpr Placed kAttributeTitle{0, 0, "[ Attribute special test ]"};
inline constexpr Placed kMeasurementWaveform{0, 0, "Measurement waveform"};
// The eight characters end at column 78.
inline constexpr std::uint8_t kTimeOfDayColumn = 71; // "hh:mm:ss" on row 0
// The attributes fit the cases the lines name: 03h has background 0, 63h has foreground 3 on
// background 6, and 33h has 3 for both.
struct AttributeLine {
    Placed line;
    std::uint8_t attribute;
};
inline constexpr std::array<AttributeLine, 3> kAttributeLines{{
    {{5, 0, "(1) FG(non-zero) ,  BG(zero)    , R18(bit1,0) ... "}, 0x03},
    {{10, 0, "(2) FG(non-zero) NE BG(non-zero), R18(bit3,2) ... "}, 0x63},
    {{15, 0, "(3) FG(non-zero) =  BG(non-zero)"}, 0x33},
}};
// All four are 16 characters wide, so one drawn over another leaves nothing of it behind.
inline constexpr std::array<std::string_view, 4> kAttributeLooks{"Double          ", "Double & reverse",
                                                                 "Single          ", "Single & reverse"};

} // namespace groups::display::text
