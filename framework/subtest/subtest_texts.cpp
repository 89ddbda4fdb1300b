/*
 * Lays the sub-test screens into the image as record lists of row, column and text. Each group of
 * the model gets its own menu list, whose address, first item and line count go into the layout
 * under the group number. The labels, questions and notices are the same for every model and are
 * placed under their `Text` names.
 */
#include <string>

#include "framework/image/image_builder.h"
#include "framework/image/variables.h"
#include "framework/model/model_data.h"
#include "framework/subtest/subtest_select.h"

namespace framework::subtest {

namespace {

constexpr std::uint8_t kFirstItemRow = 10;
constexpr std::size_t kTitleLength = 14;

void place_menu(ImageBuilder& b, const GroupData& g)
{
    ImageLayout& l = b.layout();
    std::string title = g.title;
    // Padded or cut to 14 characters so that the first item's offset is the same in every menu;
    // "FLOPPY DISK" gains three spaces.
    title.resize(kTitleLength, ' ');
    RecordList screen{{0, 0, title}};
    std::uint8_t row = kFirstItemRow;
    for (const std::string& item : g.items) screen.push_back({row++, 0, item});
    // Seven items fill rows 10 to 16, so this line lands on row 17 and the count below is 8.
    screen.push_back({row, 0, "99 - Exit to DIAGNOSTIC TEST MENU"});
    const std::uint16_t at = b.place_list(screen);
    l.subtest_menus.at(g.group) = at;
    // Steps over the title record: 3 bytes besides its 14 characters, 17 in all.
    l.subtest_first_items.at(g.group) = static_cast<std::uint16_t>(at + 3 + kTitleLength);
    l.subtest_counts.at(g.group) = static_cast<std::uint8_t>(g.items.size() + 1);
}

} // namespace

void place_texts(ImageBuilder& b, const ModelData& model)
{
    b.place_list(Text::SubTestMenuLabel, {{8, 0, "SUB-TEST MENU :"}});
    for (const GroupData& g : model.groups) place_menu(b, g);
    b.place_list(Text::LoopStopLabels, {{23, 0, "TEST  LOOP     : "}, {24, 0, "ERROR STOP     : "}});
    b.place_list(Text::LoopStopItems, {{23, 17, "YES   "}, {24, 17, "YES   "}});
    b.place_list(Text::FloppyDriveQuestion, {{19, 0, "Test drive number select (1:FDD#1,2:FDD#2,0:FDD1&2) ? "}});
    b.place_list(Text::StartTrackQuestion, {{22, 0, "Test start track         (Enter:0/dd:00-79) ? "}});
    b.place_list(Text::HardDiskDriveQuestion, {{19, 0, "Test drive number select (1:HDD#1,2:HDD#2,0:HDD1&2) ? "}});
    b.place_list(Text::HdcRetryQuestion, {{20, 0, "HDC F/W error retry      (1:yes,2:no) ? "}});
    b.place_list(Text::CompareDumpQuestion, {{21, 0, "Data compare error dump  (1:no,2:yes) ? "}});
    b.place_list(Text::DetailStatusQuestion, {{22, 0, "Detail status display    (1:no,2:yes) ? "}});
    b.place_list(Text::RetryCountQuestion, {{20, 0, "FDD & HDD Error retry count =     ? "}});
    b.place_list(Text::DestroyNotice, {{10, 0, "[ The hard disk will be destroyed. ]"}});
    b.place_list(Text::TestNotAvailable, {{16, 45, "*** Test not available ***"}});
}

} // namespace framework::subtest
