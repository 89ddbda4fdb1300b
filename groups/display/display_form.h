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
    None,                 // an empty item: ends normally
    VramReadWrite,        // the planar, text and banked video memory compared
    CharacterAttributes,  // normal, intensified, reverse and blinking lines and the colour rows (`colour_rows`)
    CharacterSet,         // the 256 codes in 40 columns
    CharacterDisplay,     // 80 by 25 in mode 3, 80 by 30 in mode 12h
    Graphics320x200,      // modes 4 and 0Dh with the colour sets
    Graphics640x200,      // modes 6 and 0Eh with the dot pattern
    Graphics640High,      // the taller 640-dot modes with the dot pattern (`high_screens`)
    DisplayPage,          // the eight pages of mode 0
    HPattern,             // the screen of 'H's in mode 12h, then the border colours on a colour CRT (`border_test`)
    LedDacPalette,        // the lamps (`lamp_check`), the DAC read-back and the processor latches
    ColourDisplay,        // colour bars and the DAC's ramps (`colour_phases`)
    Sequence,             // the sub-tests of `sequence` in turn, each ending into the next
    StatusIndicatorPanel, // the maker's indicator panel all on, then all off (system register 8Ch)
    BitBlockCopy,         // a square copied by the display chip's bit-block engine and compared
    ConnectorCheck,       // the background colour through the palette's levels while a connector switch is on
    SvgaModes,            // the maker's 640 x 400 and 1024 x 768 modes filled through their banks, and the ramps
    SpecialAttributes,    // the older programs' page of switch, font, lamp and attribute checks (`special`)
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
    BoardCodeBelow2,    // the same with the memory board code (system register E1h bits 0-2) below 2
};

// The maker's register a bank of the 256-colour memory is chosen through.
enum class BankRegister {
    Extended10, // extended register 10h (3D6h/3D7h) := bank x 10h, the window offset in 4 KB units
    Extended0E, // extended register 0Eh := the bank number, the window offset in 64 KB units
};

// What each bank of the banked part is filled with.
enum class BankFill {
    WordPatterns, // FFFFh, AAAAh, 5555h, 0000h over 32768 words, then the counting words in a second round
    BytePatterns, // AAh and 55h over 65536 bytes, no counting round
};

// The banked part of sub-test 01.
struct BankedPart {
    bool present = true;
    std::uint8_t mode = 0x7C;
    BankRegister bank_register = BankRegister::Extended10;
    // 0: as extended register 04h says (bit 0 set: 9 banks, clear: 16); otherwise this many.
    std::uint8_t banks = 0;
    BankFill fill = BankFill::WordPatterns;
    DisplaySetting setting = DisplaySetting::ModelVariantBelow2;
};

// The parts of sub-test 01.
struct VramParts {
    bool planar = true; // skipped in the PCB test in any case
    bool text = true;
};

// One screen of sub-test 07: its mode, the line count and mode digits patched into "640*350 GRAPHICS DISPLAY :
// [0F]", and the memory rows of the dot pattern.
struct HighScreen {
    std::uint8_t mode = 0x10;
    std::string lines = "350";
    std::string mode_digits = "10";
    std::uint16_t first_row = 80;
    std::uint16_t end_row = 320;
    bool display_type_0_only = false; // shown only on the display type 0 (INT 10H AH=72h)
};

// Whether sub-test 07 shows its screens at all.
enum class HighScreensGate {
    Always,
    DisplayTypeOrSwitch, // on the display type 0, or the adapter's switch setting 2, 3, 8 or 9; else it ends
};

// Sub-test 02's colour part.
enum class ColourRows {
    BarsWithCodes,   // eight rows of two bars and the codes and name, then the 16 colours of mode 13h
    BlanksAndBlocks, // seven rows (blue to white) of a background block, the normal and the intensified blocks
                     // and the name in the intensified colour; no mode 13h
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
    // Shown after the others in the line test only (empty: none).
    std::string line_test_prompt{};
    // In the PCB test the module lights the lamps through the keyboard controller and switches the CPU-speed
    // lamp by bit 1 of this system register (ports E4h/E5h); false: the PCB test shows the page too.
    bool pcb_drives_lamps = true;
    std::uint8_t speed_register = 0xB5;
};

// What sub-test 10 checks before the DAC.
enum class LampCheck {
    Page,        // the lamp page (`leds`)
    None,        // no lamps: the DAC and the latches only
    LineScreens, // no lamps; two screens of mode 12h with every third dot row white, from row 0 and from row 1
};

// How the processor latch test treats the later passes of a TEST LOOP run.
enum class LatchPasses {
    KeepAnswer, // later passes keep the first pass's count; a break in endless cycles of a run that would start
                // again ends the run; "OK" at the end
    Repeat256,  // later passes run 256 cycles; a break ends the endless cycles and the run goes on; the error
                // count shown at the end
};

// The operator's wait at the end of a viewing screen.
enum class ViewingWait {
    PressEnter, // "PRESS [Enter] KEY " at row 24 (29 on a 30-line screen)
    TapLabels,  // the pen model's: "TAP [Enter] KEY   " at row 24 with the tap labels "Break" (row 0) and "Enter"
                // (the wait's row) at column 74, or 34 in the 40-column modes
};

// A colour screen of sub-test 11 after the 64 bars of mode 13h and their ramps.
struct ColourPhase {
    enum class Kind {
        BankedLines, // the 480 lines of 640 dots in colours 0, 1, 2 ... through the 64 KB banks, then the ramps
                     // of all 256 registers
        WideBars,    // 64 bars 10 dots wide over the 480 lines in colours 0 to 63, then the ramps of 0 to 63
    };
    Kind kind = Kind::BankedLines;
    std::uint8_t mode = 0x79;
};

// The older programs' special attribute test, in its parts.
struct SpecialAttributes {
    // The PCB test's key check ("KB Test = ") before everything else.
    bool pcb_key_check = false;
    // The switch test's page: none, the external floppy drive's switch, or the printer/floppy switch.
    enum class Switch { None, ExternalFdd, PrinterFdd };
    Switch switch_test = Switch::None;
    // The machine ID byte (FFFF:000Ah) of the model that reads the external drive's switch from the floppy
    // controller's digital input register; the other model reads port 62h.
    std::uint8_t register_switch_model = 0x2D;
    bool font_page = false;
    // The lamp page the operator works through, with the memory kept busy until Enter; `lamp_models` names the
    // machine ID bytes that have it (empty: every model).
    LedPage lamps{.title = "[ Speed/CRT LED test ]",
                  .prompts = {"(1) Press [ Fn + Pgdn ] key ! ... Speed (red)",
                              "(2) Press [ Fn + Pgup ] key ! ... Speed (green)",
                              "(3) Press [ Num  lock ] key ! ... Num   (on/off)",
                              "(4) Press [ Fn + End  ] key ! ... CRT   (on)",
                              "(5) Press [ Fn + Home ] key ! ... CRT   (off)"},
                  .pcb_drives_lamps = false};
    std::vector<std::uint8_t> lamp_models{};
    // A lamp page of its own for the model with this machine ID byte; the others show `lamps`.
    struct ModelLamps {
        std::uint8_t machine_id;
        LedPage page;
    };
    std::vector<ModelLamps> model_lamps{};
    // The key check, the switch page and the font page only on the models that are not AT-class (BIOS model
    // byte at F000:FFFEh other than FCh).
    bool switch_pages_off_at = false;
    bool memory_loop = true; // the busy memory compare while the lamp page waits
    bool attribute_test = true;
    // Last, the maker's mode 74h all dots on, "Measurement waveform" and the time of day until Enter.
    bool measurement_waveform = false;
};

struct DisplayForm {
    // By sub-test number from 01.
    std::vector<SubTest> subtests{SubTest::VramReadWrite,    SubTest::CharacterAttributes, SubTest::CharacterSet,
                                  SubTest::CharacterDisplay, SubTest::Graphics320x200,     SubTest::Graphics640x200,
                                  SubTest::Graphics640High,  SubTest::DisplayPage,         SubTest::HPattern,
                                  SubTest::LedDacPalette,    SubTest::ColourDisplay};
    // The sub-test numbers a `Sequence` entry runs in turn.
    std::vector<std::uint8_t> sequence{};
    // The handler ends the group at once when the adapter's switch setting (INT 10H AH=12h BL=10h) is 4, 5, 0Ah
    // or 0Bh: the display the programs do not test.
    bool switch_setting_gate = false;
    ViewingWait viewing_wait = ViewingWait::PressEnter;
    StepRecord step_record = StepRecord::PlaneOrBank;
    // The plane registers of sub-test 01 and the latch test's register pairs written with interrupts off.
    bool quiet_register_pairs = false;
    PlanarFill planar_fill = PlanarFill::Bytes;
    VramParts parts{};
    BankedPart banked{};
    ColourRows colour_rows = ColourRows::BarsWithCodes;
    std::vector<HighScreen> high_screens{{}, {.mode = 0x12, .lines = "480", .mode_digits = "12", .end_row = 450}};
    HighScreensGate high_screens_gate = HighScreensGate::Always;
    // After sub-test 07's screens, the palette screen of the 16 colours drawn by exclusive or (mode 10h).
    bool palette_screen = false;
    BorderTest border_test = BorderTest::Asked;
    LampCheck lamp_check = LampCheck::Page;
    LedPage leds{};
    LatchPasses latch_passes = LatchPasses::KeepAnswer;
    // Sub-test 08's look at each page in the running test (32 ticks otherwise).
    std::uint16_t running_page_ticks = 64;
    std::vector<ColourPhase> colour_phases{ColourPhase{}};
    // The connector check keeps the attribute controller's 20 registers and writes them back after its levels.
    bool connector_keeps_palette = false;
    SpecialAttributes special{};
};

// The named forms, with the programs that carry each. A program's sub-test menu is its own data; where a form's
// list of sub-tests differs from the menu the program sets `subtests` on top.
// HURVEL and the other generation-4 programs: the reference form.
DisplayForm generation4_form();
// The generation-3 programs: the one-digit plane record, sub-test 07 with the 400-line screen of mode 74h between
// the 350- and the 480-line screens, and a "64 color display" of mode 13h alone.
DisplayForm generation3_form();
// OSTAVIN, JURNAK and the generation-3 programs with a TFT or VGA colour screen: the generation-3 form with the
// colour display's second phase of wide bars in the panel's mode (5Fh unless the program names another).
DisplayForm generation3_panel_form(std::uint8_t panel_mode = 0x5F);
// The generation-2 VGA programs: sub-tests 01 to 10 of generation 4, sub-test 07 with the 400-line screen.
DisplayForm vga_generation2_form();
// YASTEL, the pen model: the tap-label waits, the planar part in words and no banked part, the 'H' screen
// without the border test, sub-test 10 with its dot-row screens and no lamps.
DisplayForm pen_model_form();
// CESTRAL: the group ended on an untested display, the seven colour rows, sub-test 07 only on the displays it
// fits (350 lines; 400 on the display type 0; then the palette screen), the 'H' screen without the border test,
// sub-test 11 running 01 again and 12 running 03, 02, 05, 06 and 07 in turn.
DisplayForm colour_graphics_form();
// MAVRELK, the generation-1 colour-graphics program: CESTRAL's sub-test 07 without the palette screen, and the
// lamp page of its model as sub-test 10 (`lamps`, or the page `model_lamps` gives the model's machine ID; the
// pages' texts are the program's).
DisplayForm generation1_colour_form(const LedPage& lamps, std::vector<SpecialAttributes::ModelLamps> model_lamps = {});
// ADLEMO: sub-test 09 the special attribute test (the PCB key check, the external drive's switch, the font page,
// the second model's lamp page with the memory kept busy, the attribute test).
DisplayForm two_model_xt_form();
// KORVANI: sub-test 10 the special attribute test: on the models that are not AT-class the PCB key check, the
// printer/floppy switch and the font page; on every model the lamp page (`lamps`, or the page `model_lamps` gives
// the model; the texts are the program's) and the attribute test; with `measurement_waveform` (the program's
// header flag) the waveform screen last.
DisplayForm printer_switch_form(const LedPage& lamps, std::vector<SpecialAttributes::ModelLamps> model_lamps = {},
                                bool measurement_waveform = false);
// The generation-3 programs with the LCD indicator page (MENDRAK, TUVRASK, ULBRIN, BRESMOL, NOLVASK, VORSK): the
// "[ Caps/Arrow/Num/Scroll LCD test ]" page, its fifth prompt in the line test, the TFT colour display in the
// panel's mode, and sub-test 12 the status indicator panel (13 the bit-block check where the program has it).
DisplayForm lcd_indicator_form(std::uint8_t panel_mode = 0x5F, bool bit_block = false);
// The generation-4 programs of the older framework's line (MORVISK, ZORBREL, BROLVAN, ILTREV, DREVASK, GESMAR,
// SARVENU): the banked part of 16 banks under the board code's rule with the register pairs written quietly, the
// reference lamp page, and in the PCB test the lamps driven with the speed lamp on system register BEh (BROLVAN
// and GESMAR; `pcb_lamps` false: the page in the PCB test too).
DisplayForm board_code_form(bool pcb_lamps = true);
// OLVRASK, whose other display sub-tests are auxiliary programs: sub-test 01 alone, its banked part in the maker's
// 800 x 600 mode with the 29 banks chosen by number through extended register 0Eh, under the display setting
// found (the program saved none, so it has none to put back).
DisplayForm bank_number_form();
// SELVARK and PELMORV: the F.Z connector check as sub-test 12; SELVARK's 13 the SVGA modes and 14 the sequence of
// 02, 05, 06, 07, 09, 11 and 12.
DisplayForm connector_form(bool svga);

} // namespace groups::display
