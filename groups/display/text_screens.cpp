// Sub-tests 02 character attributes, 03 character set, 04 80*25/30 character display and 08 display page: screens
// the operator judges by eye, each ending with its wait.
#include <string>

#include "groups/display/display_screens.h"
#include "groups/display/display_subtests.h"

namespace groups::display {

namespace {

constexpr std::uint8_t kFullBlock = 0xDB;
constexpr std::uint8_t kPlainAttribute = 0x07;
constexpr std::uint8_t kBarLength = 8;
constexpr std::uint8_t kBarColumn = 2, kSecondBarColumn = 11, kLabelColumn = 19;
constexpr std::uint8_t kColumns40 = 40, kColumns80 = 80;
// Ticks a display page stays up outside a running test; at about 55 ms a tick, 32 of them last
// roughly 1.8 s.
constexpr std::uint16_t kPageTicks = 32;

// Makes `page` the visible one through BIOS video function 05h. The call starts from the program's
// current registers and changes only AX.
void set_page(State& s, std::uint8_t page)
{
    machine::Registers r = s.program().regs();
    r.ah = 0x05;
    r.al = page;
    s.program().interrupt(0x10, r);
}

// Page 0 is chosen after the mode because character_attributes and character_set write to page 0,
// which must be the page on show.
void set_text_mode(State& s, std::uint8_t mode)
{
    set_video_mode(s, mode);
    set_page(s, 0);
}

// The column ruler and the lines of 80 characters from the sequence 20h-9Fh, each a character later than the
// one above, from row 2 up to `end_row`.
void draw_character_rows(State& s, std::uint8_t end_row)
{
    std::string ruler;
    for (int i = 0; i < kColumns80; ++i) ruler += static_cast<char>('0' + i % 10);
    draw(s, 1, 0, ruler);
    // `end_row` is exclusive: 23 fills rows 2 to 22 and 28 fills rows 2 to 27, leaving the rows
    // below free.
    for (std::uint8_t row = 2; row < end_row; ++row) {
        std::string line;
        // Row 2 starts at 20h and row 27 at 39h. The largest sum the two calls reach is 25 + 79 =
        // 104, which gives 88h, so the wrap at 80h matters only for longer screens.
        for (int i = 0; i < kColumns80; ++i) line += static_cast<char>(0x20 + (row - 2 + i) % 0x80);
        draw(s, row, 0, line);
    }
}

// Each colour's row: four blanks on it, four blocks in it and four in its intensified form, five columns apart,
// and its name in the intensified colour.
void draw_colour_blocks(State& s)
{
    constexpr std::uint8_t kBlocks = 4, kApart = 5;
    for (std::uint8_t i = 0; i < text::kColourBlockRows.size(); ++i) {
        const text::ColourBlockRow& c = text::kColourBlockRows[i];
        const auto row = static_cast<std::uint8_t>(text::kColourBlockRow + i);
        // A blank shows only its background, so the colour moves to the attribute's high nibble: 4
        // becomes 40h. The three groups start at columns 2, 7 and 12, and the name at 17.
        bios_write(s, 0, row, kBarColumn, ' ', static_cast<std::uint8_t>(c.normal << 4), kBlocks, true);
        bios_write(s, 0, row, kBarColumn + kApart, kFullBlock, c.normal, kBlocks, true);
        bios_write(s, 0, row, kBarColumn + 2 * kApart, kFullBlock, c.intense, kBlocks, true);
        // One call repeats a single character, so the name goes out letter by letter.
        for (std::uint8_t k = 0; k < c.name.size(); ++k)
            bios_write(s, 0, row, static_cast<std::uint8_t>(kBarColumn + 3 * kApart + k),
                       static_cast<std::uint8_t>(c.name[k]), c.intense, 1, true);
    }
}

} // namespace

// Draws and returns without waiting, with mode 13h still set; the wait is left to the caller.
void show_320x200_color_screen(State& s)
{
    set_video_mode(s, 0x13);
    draw(s, text::kColour320Title);
    for (std::uint8_t c = 0; c < text::kColourNames.size(); ++c) {
        const auto row = static_cast<std::uint8_t>(text::kColourNameRow + c);
        bios_write(s, 0, row, text::kColourBlockColumn, kFullBlock, c, text::kColourBlocks, true);
        draw(s, row, text::kColourNameColumn, text::kColourNames[c]);
    }
}

void character_attributes(State& s)
{
    set_text_mode(s, 0x01);
    draw(s, text::kAttributesTitle);
    for (const text::SampleLine& l : text::kSampleLines) {
        draw(s, l.caption);
        bios_write(s, 0, l.row, text::kSampleColumn, static_cast<std::uint8_t>(l.character), l.attribute,
                   text::kSampleCount, true);
    }
    // This form has no mode 13h screen. end_subtest does not come back, which keeps the bars below
    // from being drawn over these rows.
    if (s.form.colour_rows == ColourRows::BlanksAndBlocks) {
        draw_colour_blocks(s);
        wait_display_ack(s);
        end_subtest(s);
    }
    // Eight blocks from column 2 reach column 9 and eight from column 11 reach column 18, so the
    // label at 19 follows directly.
    for (std::uint8_t i = 0; i < text::kColourBars.size(); ++i) {
        const text::ColourBars& bars = text::kColourBars[i];
        const auto row = static_cast<std::uint8_t>(text::kColourBarRow + i);
        bios_write(s, 0, row, kBarColumn, kFullBlock, bars.normal, kBarLength, true);
        bios_write(s, 0, row, kSecondBarColumn, kFullBlock, bars.intense, kBarLength, true);
        draw(s, row, kLabelColumn, bars.label);
    }
    wait_display_ack(s);
    show_320x200_color_screen(s);
    wait_display_ack(s);
    end_subtest(s);
}

void character_set(State& s)
{
    set_text_mode(s, 0x01);
    draw(s, text::kCharacterSetTitle);
    // The 320 cells make eight lines of 40 on rows 2, 4 and so on to 16. Code FFh lands on row 14,
    // column 15; the 64 blanks fill the rest of that line and all of row 16.
    for (int i = 0; i < 256 + 64; ++i) {
        const auto row = static_cast<std::uint8_t>(2 + 2 * (i / kColumns40));
        const auto column = static_cast<std::uint8_t>(i % kColumns40);
        const auto code = static_cast<std::uint8_t>(i < 256 ? i : ' ');
        bios_write(s, 0, row, column, code, kPlainAttribute, 1, false);
    }
    wait_display_ack(s);
    end_subtest(s);
}

void character_display(State& s)
{
    set_text_mode(s, 0x03);
    draw(s, text::kText80x25Title);
    draw_character_rows(s, 23);
    wait_display_ack(s);

    set_video_mode(s, 0x12);
    draw(s, text::kText80x30Title);
    draw_character_rows(s, 28);
    // The prompt's row is a module variable, moved for the 30-line screen alone. It must be put
    // back before end_subtest, after which nothing here runs.
    s.put(var::kPressRow, text::kPressRowOf30);
    wait_display_ack(s);
    s.put(var::kPressRow, text::kPressRow);
    end_subtest(s);
}

void display_page(State& s)
{
    set_video_mode(s, 0x00);
    for (std::uint8_t page = 0; page < 8; ++page) {
        set_page(s, page);
        const auto digit = static_cast<std::uint8_t>('0' + page);
        std::string title(text::kDisplayPage.text);
        title[text::kDisplayPageDigit] = static_cast<char>(digit);
        for (std::uint8_t i = 0; i < title.size(); ++i)
            bios_write(s, page, text::kDisplayPage.row, static_cast<std::uint8_t>(text::kDisplayPage.column + i),
                       static_cast<std::uint8_t>(title[i]), kPlainAttribute, 1, false);
        bios_write(s, page, 2, 0, digit, kPlainAttribute, kColumns40, false);
        bios_write(s, page, 22, 0, digit, kPlainAttribute, kColumns40, false);
        // Columns 0 and 39 close the frame between the full lines on rows 2 and 22.
        for (std::uint8_t row = 3; row <= 21; ++row) {
            bios_write(s, page, row, 0, digit, kPlainAttribute, 1, false);
            bios_write(s, page, row, kColumns40 - 1, digit, kPlainAttribute, 1, false);
        }
        // No key is awaited here: the pages change by time alone, and a running test takes its own
        // tick count from the form.
        wait_ticks(s, running_test(s) ? s.form.running_page_ticks : kPageTicks);
    }
    set_page(s, 0);
    set_video_mode(s, 0x01);
    end_subtest(s);
}

} // namespace groups::display
