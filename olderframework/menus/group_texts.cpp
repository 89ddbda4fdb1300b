/*
 * Supplies the wording of the test groups from one table and formats numbered menu lines. A
 * group's number is its index in the table, and a sub-test's number is its place in the group's
 * list plus one. subtest_menu in menu_texts.cpp reads the names from here and passes them through
 * numbered_item, so a change of order here renumbers the items on the screen.
 */
#include "olderframework/menus/group_texts.h"

#include <cstdio>

namespace olderframework {

const std::array<GroupTexts, kGroups + 1>& group_texts()
{
    // Built on the first call and kept until the program ends, so the reference returned stays
    // valid. The empty row 0 lets a group number index directly: row 5 is the floppy test and row
    // 8 the hard disk test, the numbers parameter_window switches on. Moving a row would part the
    // names from those cases.
    static const std::array<GroupTexts, kGroups + 1> texts = {{
        {"", "", "", {}},
        {"          [ SYSTEM TEST ]", "SYSTEM TEST         ", "ROM",
         {"ROM checksum", "HW status", "Power off test", "Kanji ROM CRC test"}},
        {"         [ MEMORY TEST ]", "MEMORY TEST         ", "RAM",
         {"RAM constant data", "RAM address pattern data", "RAM refresh", "Protected mode",
          "Protected mode (2MB-max)", "Extra memory", "Inside LIM", "Current LIM"}},
        {"         [ KEYBOARD TEST ]", "KEYBOARD TEST       ", "KBD",
         {"Pressed key display", "Pressed key code display", "Key lock", "Keyboard LED test"}},
        {"           [ DISPLAY TEST ]", "DISPLAY TEST        ", "CRT",
         {"VRAM W/R/C", "Character attributes", "Character set", "80 * 25 Character display",
          "320 * 200 Graphics dispaly", "640 * 200 Graphics display", "640 * 400 Graphics display", "Display page",
          "\"H\" pattern display", "Video DAC register W/R/C"}},
        {"        [ FLOPPY DISK TEST ]", "FLOPPY DISK TEST    ", "FDD",
         {"Sequential read", "Sequential read/write", "Random address/data", "Write specified address",
          "Read specified address", "DMA extend test"}},
        {"          [ PRINTER TEST ]", "PRINTER TEST        ", "PRT", {"Ripple pattern", "Function", "Wrap around"}},
        {"          [ ASYNC TEST ]", "ASYNC TEST          ", "RSC",
         {"Wrap around (channel-1)", "Wrap around (channel-2)", "Wrap around (channel-3)", "Wrap around (channel-4)",
          "Point to point (send)", "Point to point (receive)", "Card modem loopback", "Card modem on-line test",
          "Dial tester test", "SIO Dipswitch"}},
        {"         [ HARD DISK TEST ]", "HARD DISK TEST      ", "HDD",
         {"Sequential read", "Address uniquence", "Random address/data", "Cross talk & peek shift",
          "Write/read/compare(CE)", "Write specified address", "Read  specified address",
          "ECC circuit (CE cylinder)", "Sequential write", "W-R-C specified address"}},
        {"     [ REAL TIME CLOCK TEST ]", "REAL TIME CLOCK TEST", "RTM",
         {"Real time test", "Backup memory test", "Real time carry test"}},
        {"           [ NPX TEST ]", "NPX TEST            ", "NPX", {"NPX(i80387) test", "NPX(WTL3167) test"}},
        {"             [ EXPANSION TEST ]", "EXPANSION TEST      ", "EXP",
         {"XT(8bit)bus slot wrap around test", "AT(16bit)bus slot wrap around test",
          "HS(32bit)bus slot wrap around test", "KORVANI-bus slot wrap around test",
          "FDD(expantion)<->PRT port wrap around test", "SCSI<->PRT port wrap around test", "HDD wrap around test"}},
        {"          [ CACHE TEST ]", "CACHE TEST          ", "CAH",
         {"Constant data test", "Address pattern test", "Increment/Decrement test", "Bit shift pattern test",
          "Write disturb test", "Checker board test", "Marching test", "Working data test", "Cacheing data test"}},
        {"           [ SCSI TEST ]", "SCSI TEST           ", "SCS",
         {"Diagnostic test", "Direct access device", "Sequential access device", "Printer device", "Processor device",
          "Worm device", "Read only device", "INQUIRY (ID Number 0-6)"}},
        {"          [ CMT TEST ]", "CMT TEST            ", "CMT",
         {"Command test 1", "Command test 2", "Data write read compare test", "Data read only test",
          "Command test (ID Number 0-6)"}},
        {"", "                    ", "C17", {}},
    }};
    return texts;
}

std::string numbered_item(int n, const std::string& name, std::size_t width)
{
    // Room for seven characters and the closing zero, which is enough for numbers of up to four
    // digits; one and two digits both take five characters, as in " 01. " and " 99. ".
    char number[8];
    std::snprintf(number, sizeof number, " %02d. ", n);
    std::string text = number + name;
    // Short lines are filled with blanks, longer ones are left whole and not cut. "ROM checksum"
    // as item 1 has 17 characters, so a width of 34 adds 17 blanks, while a width of 10 changes
    // nothing.
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

} // namespace olderframework
