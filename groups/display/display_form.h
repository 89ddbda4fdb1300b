// The forms in which the programs' DISPLAY TEST modules differ, named by what they do. A model's data picks one of
// the named forms at the end (or builds its own); the module reads the form and never asks which program it runs
// in. The default is the reference form of generation 4.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace groups::display {

// What a sub-test number of the group runs.
enum class SubTest {
    None,                // an empty item: ends normally
    VramReadWrite,       // the planar, text and banked video memory compared
    CharacterAttributes, // normal, intensified, reverse and blinking lines, the colour bars, the 256-colour list
    CharacterSet,        // the 256 codes in 40 columns
    CharacterDisplay,    // 80 by 25 in mode 3, 80 by 30 in mode 12h
    Graphics320x200,     // modes 4 and 0Dh with the colour sets
    Graphics640x200,     // modes 6 and 0Eh with the dot pattern
    Graphics640High,     // the taller 640-dot modes with the dot pattern (`high_screens`)
    DisplayPage,         // the eight pages of mode 0
    HPattern,            // the screen of 'H's in mode 12h, then the border colours on a colour CRT (`border_test`)
    LedDacPalette,       // the lamps, the DAC read-back and the processor latches
    ColourDisplay,       // colour bars and the DAC's ramps (`colour_phases`)
};

// The Step line of a video memory error.
enum class StepRecord {
    PlaneOrBank, // "[ Step = n , Plane/bank = n  ]": the plane 00-03 or the bank in two hexadecimal digits
    Plane,       // "[ Step = n , Plane = n ]": the plane as one digit counted from 1
};

// How sub-test 01 fills each plane of mode 10h.
enum class PlanarFill {
    Bytes, // FFh, AAh, 55h, 00h over 65536 bytes, then byte i := i modulo 256
    Words, // FFFFh, AAAAh, 5555h, 0000h over 32768 words, then word i := i
};

// Which display setting the banked part of sub-test 01 works under.
enum class DisplaySetting {
    Kept,               // the setting found
    ModelVariantBelow2, // with the model variant (system register DAh bits 0-1) 0 or 1: the setting kept by
                        // AX=5F50h, setting 0 chosen (AX=5F51h BL=0) for the test and the kept one put back
};

// The maker's register a bank of the 256-colour memory is chosen through.
enum class BankRegister {
    Extended10, // extended register 10h (3D6h/3D7h) := bank x 10h, the window offset in 4 KB units
    Extended0E, // extended register 0Eh := the bank number, the window offset in 64 KB units
};

// The banked part of sub-test 01.
struct BankedPart {
    bool present = true;
    std::uint8_t mode = 0x7C;
    BankRegister bank_register = BankRegister::Extended10;
    // 0: as extended register 04h says (bit 0 set: 9 banks, clear: 16); otherwise this many.
    std::uint8_t banks = 0;
    DisplaySetting setting = DisplaySetting::ModelVariantBelow2;
};

// One screen of sub-test 07: its mode, the line count and mode digits patched into "640*350 GRAPHICS DISPLAY :
// [0F]", and the memory rows of the dot pattern.
struct HighScreen {
    std::uint8_t mode = 0x10;
    std::string lines = "350";
    std::string mode_digits = "10";
    std::uint16_t first_row = 80;
    std::uint16_t end_row = 320;
};

// What sub-test 09 does after the 'H' screen.
enum class BorderTest {
    Asked, // the colour-CRT question, and on '1' the seven border colours of mode 12h
    None,  // the screen's wait, and the end
};

// The lamp page of sub-test 10 the operator works through, and the lamps the PCB test drives itself.
struct LedPage {
    std::string title = "[ Caps/Num/Overlay LED test ]";
    // From row 4, every second row, column 2.
    std::vector<std::string> prompts{"(1) Press [ Caps Lock     ] key ! ... Caps   (on/off)",
                                     "(2) Press [ Fn + F10      ] key ! ... Arrow  (on/off)",
                                     "(3) Press [ Fn + F11      ] key ! ... Num    (on/off)"};
    // In the PCB test the module lights the lamps through the keyboard controller and switches the CPU-speed
    // lamp by bit 1 of this system register (ports E4h/E5h); false: the PCB test shows the page too.
    bool pcb_drives_lamps = true;
    std::uint8_t speed_register = 0xB5;
};

// The colour screens of sub-test 11 after the 64 bars of mode 13h and their ramps.
enum class ColourPhase {
    BankedLines79, // mode 79h, the 480 lines in colours 0, 1, 2 ... through the 64 KB banks, then the ramps of
                   // all 256 registers
};

struct DisplayForm {
    // By sub-test number from 01.
    std::vector<SubTest> subtests{SubTest::VramReadWrite,    SubTest::CharacterAttributes, SubTest::CharacterSet,
                                  SubTest::CharacterDisplay, SubTest::Graphics320x200,     SubTest::Graphics640x200,
                                  SubTest::Graphics640High,  SubTest::DisplayPage,         SubTest::HPattern,
                                  SubTest::LedDacPalette,    SubTest::ColourDisplay};
    StepRecord step_record = StepRecord::PlaneOrBank;
    // The plane registers of sub-test 01 and the latch test's register pairs written with interrupts off.
    bool quiet_register_pairs = false;
    PlanarFill planar_fill = PlanarFill::Bytes;
    BankedPart banked{};
    std::vector<HighScreen> high_screens{{}, {.mode = 0x12, .lines = "480", .mode_digits = "12", .end_row = 450}};
    BorderTest border_test = BorderTest::Asked;
    LedPage leds{};
    std::vector<ColourPhase> colour_phases{ColourPhase::BankedLines79};
};

// The named forms, with the programs that carry each.
// HURVEL and the other generation-4 programs: the reference form.
DisplayForm generation4_form();

} // namespace groups::display
