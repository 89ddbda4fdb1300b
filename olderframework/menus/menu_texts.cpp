/*
 * Defines the menus and question windows in C++ form and turns them into the byte layout used in
 * the data segment. Small builders work out positions and sizes from the texts, menu_definitions
 * collects their results together with windows whose coordinates are written out, and lay_menus
 * writes the list one after another from a base offset. The returned MenuLayout maps a menu to its
 * offset, so code finds a window through it and not by a fixed address. An item is known by its
 * position from 1, which need not be the number printed in its text.
 */
#include <algorithm>
#include <stdexcept>

#include "olderframework/menus/group_texts.h"
#include "olderframework/menus/menu_layout.h"

namespace olderframework {

namespace {

using u8 = std::uint8_t;

// Stacks the texts one per row from `row` downwards in a single column. The attribute stays 0, so
// lay_menus gives these records the window's own.
std::vector<MenuRecord> column(u8 row, u8 col, std::vector<std::string> texts)
{
    std::vector<MenuRecord> items;
    for (std::string& t : texts) items.push_back({row++, col, std::move(t)});
    return items;
}

// A window around a title and its items: title on the row below the top line, the items after a blank row,
// one blank row and the bottom line below them.
MenuDefinition boxed(Menu id, u8 top, u8 left, u8 attribute, std::string title, std::vector<std::string> items)
{
    // The widest text, title or item, sets the width.
    std::size_t width = title.size();
    for (const std::string& i : items) width = std::max(width, i.size());
    // Example: the full diagnostics menu has top 6, left 2, nine items and width 26, so the title
    // is at row 7, column 4, the items are on rows 9 to 17, the bottom line on row 19 and the
    // right one in column 31. The members are initialised in order, so the bottom reads
    // items.size() before the items are moved away.
    MenuDefinition d{.id = id, .top = top, .left = left,
                     .bottom = static_cast<u8>(top + items.size() + 4), .right = static_cast<u8>(left + width + 3),
                     .attribute = attribute, .title = {static_cast<u8>(top + 1), static_cast<u8>(left + 2), title},
                     .items = column(static_cast<u8>(top + 3), static_cast<u8>(left + 2), std::move(items))};
    return d;
}

// A question: its title and answers, each in its own window.
MenuDefinition question(Menu id, u8 top, u8 left, u8 attribute, std::string title, std::vector<std::string> answers)
{
    return boxed(id, top, left, attribute, std::move(title), std::move(answers));
}

std::vector<std::string> diagnostics_items(bool user, bool exit)
{
    // The order must match the action tables in diagnostics_menu.cpp, which are indexed by
    // position.
    std::vector<std::string> items =
        user ? std::vector<std::string>{" 01. DIAGNOSTIC TEST      ", " 02. SYSTEM CONFIGURATION ",
                                        " 03. SETUP                "}
             : std::vector<std::string>{" 01. DIAGNOSTIC TEST      ", " 02. RUNNING TEST         ",
                                        " 03. DISK UTILITIES       ", " 04. LOG UTILITIES        ",
                                        " 05. SYSTEM CONFIGURATION ", " 06. SETUP                ",
                                        " 07. DISPLAY ADJUST       ", " 08. OPTION               "};
    // EXIT has to come last, since action_of recognises it by its position being the item count: 4
    // in the user menu, 9 in the full one.
    if (exit) items.push_back(" 99. EXIT                 ");
    return items;
}

MenuDefinition diagnostics(Menu id, bool user, bool exit)
{
    MenuDefinition d = boxed(id, 6, 2, 0x1F, "   [ DIAGNOSTICS MENU ]   ", diagnostics_items(user, exit));
    return d;
}

MenuDefinition test_menu(Menu id, bool insert)
{
    // Ten items fill the left column, rows 13 to 22, and take positions 1 to 10.
    const std::vector<std::string> left = {
        " 01. SYSTEM TEST                  ", " 02. MEMORY TEST                  ", " 03. KEYBOARD TEST                ",
        " 04. DISPLAY TEST                 ", " 05. FLOPPY DISK TEST             ", " 06. PRINTER TEST                 ",
        " 07. ASYNC TEST                   ", " 08. HARD DISK TEST               ", " 09. REAL TIMER CLOCK TEST        ",
        " 10. NPX TEST                     "};
    std::vector<std::string> right = {" 11. EXPANSION TEST                  ", " 12. CACHE MEMORY TEST               ",
                                      " 13. SCSI TEST                       ", " 14. STREAMER MT TEST                "};
    // The exit's position depends on the variant: 15 in the editor's menu, 16 in the normal one,
    // where 15 is the retry count. Both print 99.
    if (insert) {
        right.push_back(" 99. EXIT                            ");
    } else {
        right.push_back(" 15. FDD & HDD ERROR RETRY COUNT SET ");
        right.push_back(" 99. EXIT TO DIAGNOSTICS MENU        ");
    }
    MenuDefinition d{.id = id, .top = 10, .left = 2, .bottom = 24, .right = 77, .attribute = 0x2F,
                     .title = {11, 28, "[ DIAGNOSTIC TEST MENU ]"}, .items = column(13, 4, left)};
    // The right column starts again at row 13 but is appended to the same list, so its first item
    // is number 11.
    for (MenuRecord& r : column(13, 39, right)) d.items.push_back(std::move(r));
    return d;
}

// A group's sub-test menu: its items numbered, then the way back; `all` keeps the system test's item 04,
// which only item lists run.
MenuDefinition subtest_menu(int group, bool all)
{
    const GroupTexts& g = group_texts()[static_cast<std::size_t>(group)];
    std::vector<const char*> names = g.subtests;
    // Works by position: item 04 must stay the last name of group 1, or another test would vanish
    // from the menu.
    if (group == 1 && !all) names.pop_back();
    std::size_t width = std::string(" 99. Exit to DIAGNOSTIC TEST MENU ").size();
    // Six more than the name: five characters of number and one blank at the end. The exit line,
    // 34 characters long, is the least width.
    for (const char* n : names) width = std::max(width, std::string(n).size() + 6);
    std::vector<std::string> items;
    for (std::size_t i = 0; i < names.size(); ++i) items.push_back(numbered_item(static_cast<int>(i + 1), names[i], width));
    items.push_back(numbered_item(99, "Exit to DIAGNOSTIC TEST MENU", width));
    // Centres the window: width 34 gives left 19 and right 56, and the longest expansion name, 42
    // characters and so width 48, gives left 12 and right 63. This holds as long as no title is
    // wider than the items, because boxed would then widen the window to the right only.
    const auto left = static_cast<u8>(38 - (width + 4) / 2);
    return boxed((all ? Menu::SubTestFull : Menu::SubTest) + group, 4, left, 0x3F, g.menu_title, std::move(items));
}

// The TEST PARAMETER window of a group; its value texts are filled in when it opens.
MenuDefinition parameter_window(int group)
{
    // Items 02 and 03 are common to the groups; the switch adds those that only some tests have.
    std::vector<std::string> items = {" 02. Test Loop    : YES ", " 03. Error Stop   : YES "};
    switch (group) {
    case 5:
        items.push_back(" 04. Test Drive number         : 1     ");
        items.push_back(" 05. Media mode                : 2DD   ");
        items.push_back(" 06. Test minimum track number : 00    ");
        break;
    case 8:
        items.push_back(" 04. Test Drive number   : 1   ");
        items.push_back(" 05. HDC F/W error retry : YES ");
        items.push_back(" 06. Compare error dump  : YES ");
        items.push_back(" 07. HDC status display  : YES ");
        break;
    case 13:
        items.push_back(" 04. SCSI ID number      : 0     ");
        items.push_back(" 05. Logical unit number : 0     ");
        break;
    case 14:
        items.push_back(" 04. CMT ID number       : 0     ");
        items.push_back(" 05. Logical unit number : 0     ");
        items.push_back(" 06. Tape capacity       :  40MB ");
        break;
    default: break;
    }
    // 24 is the length of the bare title, so a group without items of its own gets a window from
    // column 18 to column 45.
    std::size_t width = 24;
    for (const std::string& i : items) width = std::max(width, i.size());
    std::string title = "   [ TEST PARAMETER ]   ";
    title.resize(width, ' ');
    // Put in front only now, so that positions agree with the printed numbers: index 1 is item 02
    // and index 2 is item 03.
    items.insert(items.begin(), " 01. Go to Test");
    // Padding to one width also fixes how many bytes each text occupies once laid, which is the
    // room a value has when it is filled in place.
    for (std::string& i : items) i.resize(width, ' ');
    MenuDefinition d = boxed(Menu::Parameters + group, 6, 18, 0x5F, title, std::move(items));
    // For the keyboard test, items 02 and 03 get an attribute of their own, with the window's
    // background but another foreground colour. Being non-zero, it wins over the window's 5Fh in
    // lay_menus.
    if (group == 3) d.items[1].attribute = d.items[2].attribute = 0x5C;
    return d;
}

} // namespace

std::vector<MenuDefinition> menu_definitions()
{
    std::vector<MenuDefinition> m;
    m.push_back(diagnostics(Menu::Diagnostics, false, true));
    m.push_back(diagnostics(Menu::DiagnosticsShort, false, false));
    m.push_back(diagnostics(Menu::DiagnosticsUser, true, true));
    m.push_back(diagnostics(Menu::DiagnosticsUserShort, true, false));
    // Coordinates are written out where a window departs from boxed: here the text starts three
    // columns inside the left line instead of two.
    m.push_back({.id = Menu::Option, .top = 7, .left = 20, .bottom = 15, .right = 55, .attribute = 0x2F,
                 .title = {8, 23, "          [ OPTION ]          "},
                 .items = column(10, 23, {" 01. OPTION TEST              ", " 02. CHILD PROCESS            ",
                                          " 03. TEST ITEM EDIT           ", " 99. EXIT TO DIAGNOSTICS MENU "})});
    m.push_back({.id = Menu::TestItemEdit, .top = 13, .left = 36, .bottom = 21, .right = 61, .attribute = 0x3F,
                 .title = {14, 39, " [ TEST ITEM EDIT ] "},
                 .items = column(16, 39, {" 01. RUNNING TEST   ", " 02. UNIT MODE      ", " 03. PCB MODE       ",
                                          " 99. EXIT           "})});
    m.push_back(test_menu(Menu::TestMenu, false));
    m.push_back(test_menu(Menu::TestMenuInsert, true));
    m.push_back({.id = Menu::DiskUtilities, .top = 12, .left = 20, .bottom = 21, .right = 55, .attribute = 0x2F,
                 .title = {13, 23, "      [ DISK UTILITIES ]      "},
                 .items = column(15, 23, {" 01. FDD FORMAT               ", " 02. FDD COPY                 ",
                                          " 03. HARD DISK FORMAT         ", " 04. HEAD CLEANING            ",
                                          " 99. EXIT TO DIAGNOSTICS MENU "})});
    // The title sits two rows below the top line here, and the answers two rows below the title.
    m.push_back({.id = Menu::HaltOperation, .top = 7, .left = 46, .bottom = 15, .right = 71, .attribute = 0x4F,
                 .title = {9, 49, " [ HALT OPERATION ] "},
                 .items = column(11, 49, {"    1. Test end     ", "    2. Continue     ", "    3. Retry        "})});
    // By boxed, the 15-character title and two answers give a window from row 12 to 18 and column
    // 44 to 62. YES is answer 1 and N O answer 2.
    m.push_back(question(Menu::TestLoop, 12, 44, 0x1F, "   TEST LOOP   ", {" YES ", " N O "}));
    m.push_back(question(Menu::ErrorStop, 12, 44, 0x1F, "   ERROR STOP  ", {" YES ", " N O "}));
    // The answer is not the drive number: 1 means both drives, 2 means drive 1 and 3 means drive
    // 2.
    m.push_back(question(Menu::DriveNumber, 12, 44, 0x1F, " [ DRIVE NUMBER ] ", {"1&2", " 1 ", " 2 "}));
    // Here the positions 1, 2 and 3 do equal the media type numbers that derive_media takes.
    m.push_back(question(Menu::MediaType, 12, 44, 0x1F, "  [ MEDIA TYPE ]  ", {" 2D ", " 2DD ", " 2HD "}));
    m.push_back(question(Menu::FirmwareRetry, 12, 44, 0x1F, " [ HDC F/W ERROR RETRY ] ", {" YES ", " N O "}));
    m.push_back(question(Menu::CompareDump, 12, 44, 0x1F, " [ DATA COMPARE ERROR DUMP ] ", {" YES ", " N O "}));
    m.push_back(question(Menu::DetailStatus, 12, 44, 0x1F, " [ DETAIL STATUS DISPLAY ] ", {" YES ", " N O "}));
    // The list starts at 0, so the answer is one more than the ID: answer 1 is ID 0 and answer 7
    // is ID 6. The logical unit menu below counts the same way, up to 7.
    m.push_back(question(Menu::IdNumber, 8, 50, 0x1F, " [ ID NUMBER ] ",
                         {" 0 ", " 1 ", " 2 ", " 3 ", " 4 ", " 5 ", " 6 "}));
    m.push_back(question(Menu::LogicalUnit, 8, 50, 0x1F, " [ LOGICAL UNIT NUMBER ] ",
                         {" 0 ", " 1 ", " 2 ", " 3 ", " 4 ", " 5 ", " 6 ", " 7 "}));
    // An empty title still needs its record, because the title is laid ahead of the first item; it
    // takes four bytes.
    m.push_back({.id = Menu::EditorErrorStop, .top = 4, .left = 61, .bottom = 10, .right = 71, .attribute = 0x2F,
                 .title = {5, 63, ""}, .items = column(7, 63, {" YES ", " N O "})});
    m.push_back({.id = Menu::SaveData, .top = 13, .left = 23, .bottom = 21, .right = 55, .attribute = 0x6F,
                 .title = {14, 29, " Do you save data ? "},
                 .items = column(16, 31, {" Save to disk   ", " Save to memory ", " Do not save    "})});
    m.push_back({.id = Menu::SaveParameters, .top = 9, .left = 21, .bottom = 16, .right = 57, .attribute = 0x6F,
                 .title = {10, 24, " Do you save Parameter data ? "},
                 .items = column(12, 28, {"   Save to disk   ", "   Do not save    "})});
    // Both answers are on row 17, side by side, so they are listed singly; column would put them
    // on separate rows.
    m.push_back({.id = Menu::DiskWriteError, .top = 13, .left = 20, .bottom = 19, .right = 57, .attribute = 0x4F,
                 .title = {15, 28, "Disk Write Error(XXXX)"},
                 .items = {{17, 26, " Retry "}, {17, 43, "  End  "}}});
    m.push_back({.id = Menu::RunningOptions, .top = 9, .left = 16, .bottom = 15, .right = 57, .attribute = 0x2F,
                 .title = {10, 19, "         [ TEST PARAMETER ]        "},
                 .items = column(12, 19, {" 01. Go to Test                    ", " 02. HDD drive number        : 1   "})});
    m.push_back(question(Menu::RunningDrive, 12, 44, 0x3F, " [ DRIVE NUMBER ] ", {"1&2", " 1 ", " 2 "}));
    m.push_back({.id = Menu::UserOptions, .top = 10, .left = 16, .bottom = 18, .right = 45, .attribute = 0x2F,
                 .title = {11, 19, "   [ TEST PARAMETER ]   "},
                 .items = column(13, 19, {" 01. Go to Test         ", " 02. FDD Test     : YES ",
                                          " 03. HDD Test     : YES ", " 04. Printer Test : YES "})});
    m.push_back(question(Menu::UserFdd, 12, 44, 0x3F, " [ FDD TEST ] ", {" YES ", " N O "}));
    m.push_back(question(Menu::UserHdd, 12, 44, 0x3F, " [ HDD TEST ] ", {" YES ", " N O "}));
    m.push_back(question(Menu::UserPrinter, 12, 44, 0x3F, " [ PRINTER TEST ] ", {" YES ", " N O "}));
    m.push_back({.id = Menu::IbmPrinter, .top = 11, .left = 40, .bottom = 17, .right = 78, .attribute = 0x5F,
                 .title = {12, 43, "  Compatible with IBM printer ? "}, .items = column(14, 55, {" YES ", " N O "})});
    // Group 15 has no sub-tests and gets no menu here, while the next loop does give it a
    // parameter window. The two menus of a group are identical except for group 1, whose full one
    // keeps item 04.
    for (int group = 1; group <= 14; ++group) {
        m.push_back(subtest_menu(group, false));
        m.push_back(subtest_menu(group, true));
    }
    for (int group = 1; group <= kGroups; ++group) m.push_back(parameter_window(group));
    return m;
}

MenuLayout lay_menus(std::vector<std::uint8_t>& data, std::uint16_t base, std::uint16_t end)
{
    MenuLayout layout;
    // Wider than the 16-bit offsets, so it cannot wrap to 0 before the check against `end` stops
    // it.
    std::size_t at = base;
    const auto put = [&](std::uint8_t b) {
        // Checked before each byte; `end` itself is not written. The vector must already have its
        // size, as it is not grown, and bytes laid before the exception stay in it.
        if (at >= end || at >= data.size()) throw std::logic_error("the menus do not fit their area");
        data[at++] = b;
    };
    // A record takes its text's length plus four bytes: row, column, attribute, the text and a
    // closing zero. An attribute of 0 is replaced by the window's.
    const auto put_record = [&](const MenuRecord& r, std::uint8_t window_attribute) {
        put(r.row);
        put(r.column);
        put(r.attribute ? r.attribute : window_attribute);
        for (const char c : r.text) put(static_cast<std::uint8_t>(c));
        put(0);
    };
    for (const MenuDefinition& d : menu_definitions()) {
        const auto window = static_cast<std::uint16_t>(at);
        layout.windows[static_cast<int>(d.id)] = window;
        put(d.top);
        put(d.left);
        put(d.bottom);
        put(d.right);
        put(d.attribute);
        // The pointer to the first item depends on the title's length, so two zero bytes hold its
        // place at offset 5 until the title is laid.
        const std::size_t items_word = at;
        put(0);
        put(0);
        // Positions count from 1, so a menu starts on its first item.
        put(1); // the current item
        put_record(d.title, d.attribute);
        const auto first_item = static_cast<std::uint16_t>(at);
        // Low byte first, as the PC reads words. With TestLoop's window at 1000h, the title record
        // starts at 1008h and takes 19 bytes, so the first item is at 101Bh and the bytes stored
        // are 1Bh, 10h. put has already checked both places.
        data[items_word] = static_cast<std::uint8_t>(first_item);
        data[items_word + 1] = static_cast<std::uint8_t>(first_item >> 8);
        for (const MenuRecord& r : d.items) put_record(r, d.attribute);
        // Stands where the next record's row would be; its value, 36, lies beyond the last screen
        // row, 24, so it cannot be mistaken for one.
        put('$');
    }
    return layout;
}

} // namespace olderframework
