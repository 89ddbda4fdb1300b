/*
 * Builds the record lists of the main menu, the key help and the test menu and places them in the
 * image. The order of the records matters: the title, version and heading come first, so the first
 * item is record 3, where the menu code looks for it, and the items follow without a gap.
 */
#include <string>

#include "framework/image/image_builder.h"
#include "framework/menus/task_select.h"
#include "framework/model/model_data.h"

namespace framework::menus {

namespace {

// Fills up with blanks but never cuts: a text longer than `width` stays whole. Equal widths make
// the highlight bar the same length on each item.
std::string padded(std::string text, std::size_t width)
{
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

const char* const kMainItems[10] = {
    "1 - DIAGNOSTIC TEST", "2 - HARD DISK FORMAT", "3 -",       "4 - HEAD CLEANING",
    "5 - LOG UTILITIES",   "6 - RUNNING  TEST",    "7 - FDD UTILITIES", "8 - SYSTEM CONFIGURATION",
    "9 - EXIT TO MS-DOS",  "0 - SETUP",
};

} // namespace

RecordList title_lines(const ModelData& model)
{
    return {
        {0, 0, "KELDANO Personal Computer Txxxxxxx DIAGNOSTICS"},
        {1, 0, padded("Version 1.00" + model.title_notice, 48)},
    };
}

void place_texts(ImageBuilder& b, const ModelData& model)
{
    RecordList main = title_lines(model);
    main.push_back({3, 0, "DIAGNOSTICS MENU :"});
    for (std::uint8_t i = 0; i < 10; ++i) main.push_back({static_cast<std::uint8_t>(5 + i), 2, padded(kMainItems[i], 24)});
    // The key help ends the main menu's list and is a list of its own for the other menus.
    b.place_list(Text::MainMenu, main, false);
    b.place_list(Text::KeyHelp, {
                                    {22, 60, "\x18\x19\x1A\x1B : Select items"},
                                    {23, 60, "Enter: Specify"},
                                    {24, 60, "Esc  : Exit"},
                                });

    RecordList test = title_lines(model);
    test.push_back({3, 0, "DIAGNOSTIC TEST MENU :"});
    const std::size_t items = model.test_menu_items.size();
    for (std::size_t i = 0; i < items; ++i) {
        test.push_back({static_cast<std::uint8_t>(5 + i), 2, padded(model.test_menu_items[i], 29)});
    }
    // The label goes beside the last item but one, the retry count: with 13 items that is row 16.
    // It is added after the items, so it does not break their run. With fewer than two items the
    // row would fall above the first item.
    if (items >= 2) test.push_back({static_cast<std::uint8_t>(5 + items - 2), 31, model.retry_label});
    b.place_list(Text::TestMenu, test);
}

} // namespace framework::menus
