/*
 * Writes the factory modes' texts, glyphs, board tables and working variables into the program
 * image and finds them again at run time. A table of words, one for each `FactoryText`, comes
 * first; as each item is appended, its image offset is stored in its word. The table's own offset
 * goes into the layout as the `FactoryTexts` block, which `factory_text` reads. The image must
 * therefore be built by `place_factory_texts` before any lookup.
 */
#include "factory/factory_texts.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "factory/factory_form.h"
#include "factory/sysconfig/configuration_texts.h"
#include "framework/image/image_builder.h"
#include "framework/program/model_program.h"

namespace factory {

namespace {

using framework::ImageBuilder;
using framework::RecordList;

constexpr std::string_view kLabel = "* FACTORY MODES ";
constexpr std::uint8_t kMenuFirstRow = 2, kMenuColumn = 2;
constexpr std::uint16_t kKeyNameWidth = 4; // "  F4", " F10"
constexpr std::string_view kKeyTextGap = ". ";
constexpr std::uint8_t kGlyphRow = 8, kFirstGlyphColumn = 10, kSecondGlyphColumn = 20;

// The scan code is the key word's high byte: 3E00h gives 3Eh - 3Bh + 1 = 4, "F4", and 8500h gives
// "F11". A scan code outside both ranges gives "F0".
std::string key_name(std::uint16_t key)
{
    const std::uint8_t scan = static_cast<std::uint8_t>(key >> 8);
    int number = 0;
    if (scan >= 0x3B && scan <= 0x44) number = scan - 0x3B + 1; // F1-F10
    if (scan == 0x85 || scan == 0x86) number = scan - 0x85 + 11; // F11, F12
    return "F" + std::to_string(number);
}

// Text already at the width or beyond is returned whole, not cut. "F4" becomes "  F4" at width 4,
// which puts the row texts of F4 and F10 in the same column.
std::string right_aligned(const std::string& s, std::size_t width)
{
    return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// Cuts as well as fills, so the result has exactly `width` characters and table entries keep one
// length.
std::string padded(std::string s, std::size_t width)
{
    s.resize(width, ' ');
    return s;
}

// A glyph takes ten bytes: row, column, then its eight bytes of pattern.
void put_glyph(ImageBuilder& b, std::uint8_t column, std::array<std::uint8_t, 8> bits)
{
    b.put_bytes({kGlyphRow, column});
    b.put_bytes({bits.begin(), bits.end()});
}

// Writes two tables, each a count byte followed by entries of equal length: part number and
// display index for the boards, then the model names. It fills both words of the offset table
// itself, each before the count byte is written, so that the word points at the count.
void put_boards(ImageBuilder& b, const BoardTable& t, std::uint16_t table, FactoryText boards, FactoryText names)
{
    b.set_word(static_cast<std::uint16_t>(table + 2 * static_cast<std::uint16_t>(boards)), b.here());
    b.put_bytes({static_cast<std::uint8_t>(std::min<std::size_t>(t.boards.size(), 255))});
    for (const Board& board : t.boards) {
        b.put(padded(board.part_number, kPartNumberLength));
        b.put_bytes({board.model_name});
    }
    b.set_word(static_cast<std::uint16_t>(table + 2 * static_cast<std::uint16_t>(names)), b.here());
    b.put_bytes({static_cast<std::uint8_t>(std::min<std::size_t>(t.model_names.size(), 255))});
    for (const std::string& name : t.model_names) b.put(padded(name, kModelNameLength));
}

// The menu's rows; the image offset of the F9 row's hour digits, or 0. A key without a text ends the rows: the
// keys after it and the key prompt are not shown (they are served all the same).
RecordList menu_records(const FactoryForm& form, std::size_t& hours_record)
{
    // The title takes index 0, which leaves 0 free to mean "no F9 row" in `hours_record`.
    RecordList menu{{0, 0, "Txxxxxxx Line test menu"}};
    hours_record = 0;
    std::uint8_t row = kMenuFirstRow;
    for (const LineKey& k : form.keys) {
        if (k.text.empty()) return menu;
        // Taken before the row is added, so the size is the index the row is about to get: 6 in
        // the canonical form, after the title and five keys.
        if (k.action == LineAction::LongRun) hours_record = menu.size();
        menu.push_back({row++, kMenuColumn, right_aligned(key_name(k.key), kKeyNameWidth) + std::string(kKeyTextGap) +
                                                k.text});
    }
    // An empty key list has no front or back to name in the prompt.
    if (!form.keys.empty()) {
        // `row` is already one past the last key row, so adding 1 leaves a blank line: with seven
        // keys in rows 2 to 8 the prompt stands in row 10. It names the first and last keys of the
        // list as ordered, "[F4]-[F10]".
        menu.push_back({static_cast<std::uint8_t>(row + 1), 0,
                        "Press [" + key_name(form.keys.front().key) + "]-[" + key_name(form.keys.back().key) +
                            "] key "});
    }
    return menu;
}

RecordList edit_key(const FactoryForm& form)
{
    RecordList key{{0, 67, "[ TEST LIST ]"}};
    std::uint8_t row = 2;
    for (const std::string& entry : form.edit_key) {
        key.push_back({row, 70, entry});
        // Every second row: the canonical eleven entries fill rows 2 to 22.
        row = static_cast<std::uint8_t>(row + 2);
    }
    return key;
}

} // namespace

// Returns the item's image offset, not its contents. For `LongRunHours` the offset leads to a word
// that in turn holds the offset of the digits, or 0, so a reader has one more step to take.
std::uint16_t factory_text(framework::ModelProgram& p, FactoryText t)
{
    const std::uint16_t table = p.layout().block(framework::Block::FactoryTexts);
    return p.image(static_cast<std::uint16_t>(table + 2 * static_cast<std::uint16_t>(t))).word(0);
}

// The variables lie in the image itself, in the zeroed bytes that `place_factory_texts` sets
// aside.
machine::RecordView factory_vars(framework::ModelProgram& p) { return p.image(factory_text(p, FactoryText::Variables)); }

void place_factory_texts(ImageBuilder& b, const FactoryForm& form)
{
    b.put(kLabel);
    const std::uint16_t table = b.here();
    b.layout().blocks[static_cast<std::size_t>(framework::Block::FactoryTexts)] = table;
    // The whole table is reserved before the first item, since everything after it is appended and
    // only the words are filled in later.
    b.zeros(2 * static_cast<std::uint16_t>(FactoryText::Count));
    // Must be called just before an item is written: it records the current end of the image as
    // the item's start.
    const auto here_is = [&b, table](FactoryText t) {
        b.set_word(static_cast<std::uint16_t>(table + 2 * static_cast<std::uint16_t>(t)), b.here());
    };
    // Places a list under its table word and returns the offset of its first record. The walk over
    // the records counts three bytes ahead of each text, so a name at the start of the first
    // record's text lies at the list's offset + 3.
    const auto list = [&](FactoryText t, const RecordList& records) {
        here_is(t);
        const std::uint16_t at = b.place_list(records);
        // The model name goes over the placeholder at start, as in the menus' titles.
        std::uint16_t record = at;
        for (const framework::TextRecord& r : records) {
            const std::size_t found = r.text.find("Txxxxxxx");
            if (found != std::string::npos) {
                b.layout().name_places.push_back(static_cast<std::uint16_t>(record + 3 + found));
            }
            record = static_cast<std::uint16_t>(record + 3 + r.text.size());
        }
        return at;
    };

    std::size_t hours_record = 0;
    const RecordList menu = menu_records(form, hours_record);
    const std::uint16_t menu_at = list(FactoryText::LineMenu, menu);
    std::uint16_t hours_at = 0;
    if (hours_record != 0) {
        std::uint16_t record = menu_at;
        // Steps over the records before the F9 row; the title, for one, takes 3 + 23 = 26 bytes.
        for (std::size_t i = 0; i < hours_record; ++i) record = static_cast<std::uint16_t>(record + 3 + menu[i].text.size());
        // Skips the three leading bytes, the four-character key name and ". ", so the digits of
        // "23H RUNNING" lie 9 bytes into the record. The row's text must therefore begin with the
        // hour digits, and a change to the key name's width or the gap must go through the
        // constants.
        hours_at = static_cast<std::uint16_t>(record + 3 + kKeyNameWidth + kKeyTextGap.size());
    }
    here_is(FactoryText::LongRunHours);
    // The word is written even when it is 0, so the table entry points at a real word in forms
    // without an F9 row.
    b.put_word(hours_at);

    list(FactoryText::MotorTest, {{12, 0, "[[[ FDD MOTOR ON TEST ]]] start ==> press any key (test end)"}});
    list(FactoryText::NoRunStored, {{11, 0, "No line test run is stored on the diagnostics disk."},
                                    {12, 0, "Press any key to return to MS-DOS."}});
    list(FactoryText::PcbQuestion, {{22, 0, "Machine type OK ? (Press [Enter] key). "}});

    // The glyphs come in pairs, the first letter at column 10 and the second at column 20, so that
    // U and S, J and P, O and K, N and G can stand side by side.
    here_is(FactoryText::GlyphU);
    put_glyph(b, kFirstGlyphColumn, {0xE7, 0x42, 0x42, 0x42, 0x42, 0x42, 0x66, 0x3C});
    here_is(FactoryText::GlyphS);
    put_glyph(b, kSecondGlyphColumn, {0x38, 0x44, 0x40, 0x70, 0x38, 0x0C, 0x44, 0x38});
    here_is(FactoryText::GlyphJ);
    put_glyph(b, kFirstGlyphColumn, {0x0E, 0x04, 0x04, 0x04, 0x04, 0x44, 0x68, 0x30});
    here_is(FactoryText::GlyphP);
    put_glyph(b, kSecondGlyphColumn, {0x7C, 0x22, 0x22, 0x3C, 0x20, 0x20, 0x20, 0x70});
    here_is(FactoryText::GlyphO);
    put_glyph(b, kFirstGlyphColumn, {0x3C, 0x42, 0xC3, 0xC3, 0xC3, 0xC3, 0x42, 0x3C});
    here_is(FactoryText::GlyphK);
    put_glyph(b, kSecondGlyphColumn, {0xC6, 0xCC, 0xD8, 0xF0, 0xF0, 0xD8, 0xCC, 0xC6});
    here_is(FactoryText::GlyphN);
    put_glyph(b, kFirstGlyphColumn, {0xC3, 0xE3, 0xF3, 0xFB, 0xDF, 0xCF, 0xC7, 0xC3});
    here_is(FactoryText::GlyphG);
    put_glyph(b, kSecondGlyphColumn, {0x3C, 0x42, 0xC1, 0xC0, 0xCF, 0xC6, 0xC6, 0x7C});

    // "[ " part number " ] ....." and two blanks before the model name: 30 characters.
    list(FactoryText::ResultLine, {{22, 0, "[ " + std::string(kPartNumberLength, ' ') + " ] .....  " +
                                               std::string(kModelNameLength, ' ')}});
    put_boards(b, form.export_boards, table, FactoryText::ExportBoards, FactoryText::ExportNames);
    put_boards(b, form.domestic_boards, table, FactoryText::DomesticBoards, FactoryText::DomesticNames);

    list(FactoryText::PrinterQuestion, {{20, 0, "Printer  wrap around test (Y/N) ? "}});
    list(FactoryText::SerialQuestion, {{21, 0, "Serial#A wrap around test (Y/N) ? "}});
    // Placed for every form, including one whose `running_test` does not ask the floppy question;
    // the table has the same entries whatever the form.
    list(FactoryText::FddQuestion, {{22, 0, "FDD test  (R:read/W:read-Write) ? "}});
    list(FactoryText::MountNotice, {{20, 0, "Mount the work disk(s) on the drive(s),"},
                                    {21, 0, "then press [Enter] key."},
                                    {23, 0, "[ Warning : The contents of the disk(s)"},
                                    {24, 10, "will be destroyed ]"}});
    list(FactoryText::EmptyList, {{22, 0, "*** The test list holds no items ***"}});
    list(FactoryText::NothingToRun, {{22, 0, "*** No item of the test list can be run ***"}});

    list(FactoryText::EditMenu, {{0, 0, "[ Running test edit ]"},
                                 {1, 4, "1.List display"},
                                 {2, 4, "2.List change"},
                                 {3, 4, "9.end"},
                                 {4, 0, "Press [1]-[9] key "}});
    list(FactoryText::EditLine, {{0, 0, "00 test =          , sub number = 00 (xx)"}});
    list(FactoryText::EditPrompt, {{24, 0, "Press [Enter] key ! "}});
    list(FactoryText::EditKey, edit_key(form));
    list(FactoryText::EditCountQuestion, {{0, 0, "Test items (dd:max.24) ? "}});

    // The position in this list is the group number, so the order is fixed: "FDD" is entry 5,
    // matching "FDD=5X" in the canonical edit key. Each name is filled to eight characters to keep
    // the entries equally long.
    here_is(FactoryText::GroupNames);
    // Codes of groups 0Dh to 0Fh have no name of their own: they show blanks, as group 0Ch does.
    for (const char* name : {"********", "System  ", "Memory  ", "Keyboard", "Display ", "FDD     ", "Printer ",
                             "Async   ", "HDD     ", "Realtime", "NDP     ", "EXP     ", "        ", "        ",
                             "        ", "        "}) {
        b.put(name);
    }

    here_is(FactoryText::Variables);
    b.zeros(fvars::kSize);

    // The entry is set first, so it marks where the configuration texts begin;
    // `place_configuration_texts` then appends them with the same builder and form.
    here_is(FactoryText::Configuration);
    place_configuration_texts(b, form);
}

} // namespace factory
