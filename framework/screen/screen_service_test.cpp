/*
 * Tests the screen service through its register interface, mostly from one table with a row for
 * each call. `check_case` prepares image, input buffer and screen from a row, makes the call, and
 * then compares registers, memory, cells, cursor and BIOS data with what the row expects. Memory
 * and screen hold known fill values beforehand, so writes past the expected end show up too. A
 * second test takes function numbers at or above the service count and requires that nothing at
 * all changes.
 */
#include "framework/screen/screen_service.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/image/variables.h"
#include "framework/program/program_testing.h"
#include "framework/screen/screen_testing.h"

namespace framework::screen {
namespace {

using testing::Cursor;
using testing::kFillAttribute;

// A run of cells expected on the screen; the cell behind it must still hold the fill.
struct Cells {
    int row;
    int column;
    std::string text;
    // One value for the whole run; `kFillAttribute` here means that the service must keep the
    // cells' attributes.
    std::uint8_t attribute;
};

// A byte of the BIOS data area, compared after masking: with mask 1Fh only the low five bits of
// the byte count.
struct BdaByte {
    std::uint16_t offset;
    std::uint8_t mask;
    std::uint8_t value;
};

// One call of the service. BX addresses area A of the image (holding `source`) unless `bx` says otherwise; DX
// is taken as given, or addresses area B. The input buffer holds `input` when it is set.
struct ServiceCase {
    const char* what;
    std::uint8_t ah;
    std::uint8_t al = 0;
    std::optional<std::uint16_t> bx{};
    std::uint16_t cx = 0;
    std::uint16_t dx = 0;
    // Needed because area B's address is known only once the program runs, so the table cannot
    // hold it in `dx`.
    bool dx_at_b = false;
    std::string source{};
    // Unset leaves buffer and length as they are, while an empty string sets the length to 0,
    // which is a case of its own for the decimal conversion.
    std::optional<std::string> input{};
    // Makes the equipment word report a 40-column colour screen, which halves the count of AH=09h.
    bool forty_columns = false;
    ClearArea clear_area = ClearArea::Attribute;
    // What comes out.
    std::optional<std::uint8_t> al_out{};
    // For results that need the whole register; a row sets this or `al_out`, or neither when AX is
    // not looked at.
    std::optional<std::uint16_t> ax_out{};
    std::optional<bool> cf{};     // unset: the caller's flags come back
    // An empty string compares no bytes, so a row that leaves it out makes no claim about the
    // area. A trailing EEh claims that the service stopped there.
    std::string at_a{};           // bytes expected at A
    std::string at_b{};           // bytes expected at B
    std::vector<Cells> runs{};
    std::optional<Cursor> cursor{};
    std::optional<BdaByte> bda{};
};

constexpr std::uint8_t kUntouched = 0xEE; // the areas' bytes before the call

// Texts with zero bytes inside carry an explicit size. DX packs row and column: 050Ah is row 5,
// column 10, and 0644h is row 6, column 68. The wrap cases start two cells before their limit: the
// record at column 4Eh = 78 puts "ab" in 78 and 79 and "cd" on the next row from column 0, and the
// text run fills 68 and 69 before it wraps at 70. The decimal 70000 comes back as 70000 - 65536 =
// 4464. Cursor 12, 40 is the starting position, so it stands for "not moved".
const ServiceCase kCases[] = {
    // 00h
    {.what = "records drawn by teletype keep the cells' attributes",
     .ah = 0x00,
     .source = std::string("\x02\x05\x02" "AB" "\x03\x00\x03" "xyz" "\x00\x00\x00", 14),
     .runs = {{2, 5, "AB", kFillAttribute}, {3, 0, "xyz", kFillAttribute}},
     .cursor = Cursor{3, 3}},
    {.what = "a list whose first record is empty draws nothing",
     .ah = 0x00,
     .source = std::string("\x02\x05\x00" "\x03\x00\x03" "xyz" "\x00\x00\x00", 12),
     .runs = {{2, 5, "..", kFillAttribute}, {3, 0, "...", kFillAttribute}},
     .cursor = Cursor{12, 40}},
    // 01h
    {.what = "border colour", .ah = 0x01, .bx = 0x0004, .bda = BdaByte{0x66, 0x1F, 0x04}},
    // 03h
    {.what = "hex digit 7", .ah = 0x03, .al = '7', .al_out = 7, .cf = false},
    {.what = "hex digit B", .ah = 0x03, .al = 'B', .al_out = 0x0B, .cf = false},
    {.what = "hex digit f", .ah = 0x03, .al = 'f', .al_out = 0x0F, .cf = false},
    {.what = "G is no hex digit", .ah = 0x03, .al = 'G', .al_out = 0x00, .cf = true},
    {.what = "a colon is no hex digit", .ah = 0x03, .al = ':', .al_out = 0x03, .cf = true},
    // 04h
    {.what = "an input of 5 digits converts two bytes",
     .ah = 0x04,
     .input = "12aB5",
     .cf = false,
     .at_a = "\x12\xAB\xEE"},
    {.what = "a bad hex digit is stored as folded and reported",
     .ah = 0x04,
     .input = "1G",
     .cf = true,
     .at_a = std::string("\x10\xEE", 2)},
    {.what = "a bad odd last digit is reported", .ah = 0x04, .input = "12x", .cf = true, .at_a = "\x12\xEE"},
    {.what = "an input of 1 digit stores nothing", .ah = 0x04, .input = "7", .cf = false, .at_a = "\xEE"},
    // 05h
    {.what = "nibble 9", .ah = 0x05, .al = 0x09, .al_out = '9'},
    {.what = "nibble A from the low half", .ah = 0x05, .al = 0x3A, .al_out = 'A'},
    {.what = "nibble F", .ah = 0x05, .al = 0xFF, .al_out = 'F'},
    // 06h
    {.what = "bytes to hex, high nibble first",
     .ah = 0x06,
     .cx = 3,
     .dx_at_b = true,
     .source = "\x01\xAB\xFF",
     .at_b = "01ABFF\xEE"},
    {.what = "a count of 0 writes nothing", .ah = 0x06, .cx = 0, .dx_at_b = true, .source = "\x01", .at_b = "\xEE"},
    // 07h
    {.what = "decimal 12345", .ah = 0x07, .input = "12345", .ax_out = 12345, .cf = false},
    {.what = "an empty input gives 0", .ah = 0x07, .input = "", .ax_out = 0, .cf = false},
    {.what = "decimal kept in 16 bits", .ah = 0x07, .input = "70000", .ax_out = 70000 % 65536, .cf = false},
    {.what = "a letter in a number is reported", .ah = 0x07, .input = "1a", .ax_out = 11, .cf = true},
    // 08h
    {.what = "8000h gives 00000", .ah = 0x08, .dx = 0x8000, .at_a = "00000\xEE"},
    {.what = "12345", .ah = 0x08, .dx = 12345, .at_a = "12345\xEE"},
    {.what = "7 with leading zeros", .ah = 0x08, .dx = 7, .at_a = "00007\xEE"},
    {.what = "FFFFh keeps the low 15 bits", .ah = 0x08, .dx = 0xFFFF, .at_a = "32767\xEE"},
    // 09h
    {.what = "blanks with attribute 07h, the cursor stays",
     .ah = 0x09,
     .cx = 5,
     .dx = 0x050A,
     .runs = {{5, 10, "     ", 0x07}},
     .cursor = Cursor{5, 10}},
    {.what = "80 cells on a 40-column colour screen are 40",
     .ah = 0x09,
     .cx = 80,
     .dx = 0x0600,
     .forty_columns = true,
     .runs = {{6, 0, std::string(40, ' '), 0x07}, {7, 0, ".", kFillAttribute}}},
    {.what = "blanks by teletype keep the attributes and the cursor ends behind",
     .ah = 0x09,
     .cx = 5,
     .dx = 0x050A,
     .clear_area = ClearArea::Teletype,
     .runs = {{5, 10, "     ", kFillAttribute}},
     .cursor = Cursor{5, 15}},
    // 0Bh, 0Ch
    {.what = "cursor shape lines 8 to 8", .ah = 0x0B, .bda = BdaByte{0x60, 0xFF, 0x08}},
    {.what = "clear screen sets mode 3",
     .ah = 0x0C,
     .runs = {{0, 0, "    ", 0x07}},
     .cursor = Cursor{0, 0},
     .bda = BdaByte{0x49, 0xFF, 0x03}},
    // 0Dh
    {.what = "a record with attribute 07h, the cursor on its last cell",
     .ah = 0x0D,
     .al = 0,
     .source = "\x03\x02\x02Hi",
     .runs = {{3, 2, "Hi", 0x07}},
     .cursor = Cursor{3, 3}},
    {.what = "a record with the attribute in DL",
     .ah = 0x0D,
     .al = 1,
     .dx = 0x0070,
     .source = "\x03\x02\x02Hi",
     .runs = {{3, 2, "Hi", 0x70}}},
    {.what = "a record wraps at column 80",
     .ah = 0x0D,
     .al = 1,
     .dx = 0x001F,
     .source = "\x04\x4E\x04" "abcd",
     .runs = {{4, 78, "ab", 0x1F}, {5, 0, "cd", 0x1F}},
     .cursor = Cursor{5, 1}},
    {.what = "a text run wraps at column 70",
     .ah = 0x0D,
     .al = 2,
     .cx = 4,
     .dx = 0x0644,
     .source = "wxyz",
     .runs = {{6, 68, "wx", 0x07}, {7, 0, "yz", 0x07}}},
    {.what = "any other AL draws nothing",
     .ah = 0x0D,
     .al = 3,
     .cx = 4,
     .dx = 0x0644,
     .source = "\x03\x02\x02Hi",
     .runs = {{3, 2, "..", kFillAttribute}, {6, 68, "....", kFillAttribute}},
     .cursor = Cursor{12, 40}},
};

// Changes only bits 4-5 of the equipment word, to 01b, since `scr_clear_area` takes the width from
// there and not from the current video mode.
void set_forty_columns(ModelProgram& p)
{
    machine::RecordView bda = p.machine().view(machine::bda::kSegment, 0);
    const std::uint16_t equipment = bda.word(machine::bda::kEquipment);
    bda.set_word(machine::bda::kEquipment, static_cast<std::uint16_t>((equipment & ~0x30) | 0x10));
}

void check_case(ModelProgram& p, const ServiceCase& c)
{
    const std::uint16_t a = testing::scratch(p);
    // Both areas lie within the 80h bytes filled below: A has the first 40h, B the rest.
    const auto b = static_cast<std::uint16_t>(a + 0x40);
    machine::RecordView image = p.image();
    // The fill comes before the source text, which then overwrites only its own bytes.
    for (std::uint16_t i = 0; i < 0x80; ++i) image.set_byte(static_cast<std::uint16_t>(a + i), kUntouched);
    image.set_text(a, c.source);
    if (c.input) {
        p.vars().set_text(vars::kInputBuffer, *c.input);
        // The converters take the number of digits from this word, so it is set together with the
        // text.
        p.vars().set_word(vars::kInputLength, static_cast<std::uint16_t>(c.input->size()));
    }
    testing::fill_screen(p, 12, c.forty_columns ? 20 : 40, c.forty_columns ? 1 : 3);
    if (c.forty_columns) set_forty_columns(p);
    // A guard on the table itself: FAIL leaves the function, so such a row stops before the call
    // is made.
    if (c.forty_columns && c.cursor) FAIL() << "cursor expectations are for 80 columns";

    machine::Registers in = p.regs();
    in.ah = c.ah;
    in.al = c.al;
    in.bx = c.bx.value_or(a);
    in.cx = c.cx;
    in.dx = c.dx_at_b ? b : c.dx;
    // Three different values, so that a register lost or swapped with another is noticed.
    in.si = 0x5151;
    in.di = 0x5252;
    in.bp = 0x5353;
    // Carry goes in set. A service that does not report through it must hand it back set, and a
    // converter has to clear it to report success.
    in.set_cf(true);
    const machine::Registers out = testing::call(p, in);

    // The interface promises callers that everything but AX and the flags comes back as it went
    // in, so this is checked for every row and not only where a service uses the register.
    EXPECT_EQ(out.bx, in.bx);
    EXPECT_EQ(out.cx, in.cx);
    EXPECT_EQ(out.dx, in.dx);
    EXPECT_EQ(out.si, in.si);
    EXPECT_EQ(out.di, in.di);
    EXPECT_EQ(out.bp, in.bp);
    EXPECT_EQ(out.ds, in.ds);
    EXPECT_EQ(out.es, in.es);
    if (c.al_out) {
        EXPECT_EQ(out.al, *c.al_out);
    }
    if (c.ax_out) {
        EXPECT_EQ(out.ax, *c.ax_out);
    }
    // With `cf` unset the expected carry is the true that went in.
    EXPECT_EQ(out.cf(), c.cf.value_or(true)) << "carry";
    EXPECT_EQ(image.text(a, static_cast<std::uint32_t>(c.at_a.size())), c.at_a);
    EXPECT_EQ(image.text(b, static_cast<std::uint32_t>(c.at_b.size())), c.at_b);
    const machine::TextScreen screen = testing::screen(p);
    for (const Cells& run : c.runs) {
        EXPECT_EQ(testing::screen_text(p, run.row, run.column, run.text.size()), run.text) << "row " << run.row;
        for (std::size_t i = 0; i < run.text.size(); ++i)
            EXPECT_EQ(screen.attribute(run.row, run.column + static_cast<int>(i)), run.attribute)
                << "row " << run.row << " column " << run.column + i;
        const int behind = run.column + static_cast<int>(run.text.size());
        // There is no cell behind a run that ends at the right edge, such as one ending at 78 + 2
        // = 80, and after AH=0Ch the mode set has wiped the fill everywhere. For the text run,
        // column 70 is still checked, which shows that nothing was written past its wrap.
        if (behind < screen.columns() && c.ah != 0x0C) {
            EXPECT_EQ(screen.character(run.row, behind), testing::kFillCharacter) << "behind row " << run.row;
        }
    }
    if (c.cursor) {
        EXPECT_EQ(testing::cursor(p), *c.cursor);
    }
    if (c.bda) {
        // Read after the call from the BIOS data area, which is how border colour, cursor shape
        // and video mode become visible here.
        EXPECT_EQ(p.machine().view(machine::bda::kSegment, 0).byte(c.bda->offset) & c.bda->mask, c.bda->value);
    }
}

TEST(ScreenService, FunctionTable)
{
    for (const ServiceCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // A new model for each row keeps one row's variant from reaching the next.
        ModelData model = framework::testing::reference_model();
        model.variants.clear_area = c.clear_area;
        testing::run_to_end(model, [&](ModelProgram& p) { check_case(p, c); });
    }
}

// AH beyond the service count: nothing in the image, the screen or the registers changes.
TEST(ScreenService, FunctionsBeyondTheCountDoNothing)
{
    // The count is 16 without the public info service and 17 with it, so 10h and 11h are the first
    // numbers past the end in each form. 80h and FFh would be negative as signed bytes and must
    // still count as too large.
    const struct {
        std::uint8_t ah;
        bool public_info_service;
    } cases[] = {{0x10, false}, {0x11, true}, {0x80, false}, {0xFF, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ah));
        ModelData model = framework::testing::reference_model();
        model.variants.public_info_service = c.public_info_service;
        testing::run_to_end(model, [&](ModelProgram& p) {
            testing::fill_screen(p);
            const std::uint16_t a = testing::scratch(p);
            p.image().set_text(a, std::string(16, '\x5A'));
            // Points the table at a place inside the image, where a write by a service that ran
            // after all would show in the comparison below.
            p.vars().set_word(vars::kPublicInfoTable, static_cast<std::uint16_t>(a + 0x20));
            // Both snapshots are taken after the preparation, so that only changes made by the
            // call can differ.
            const std::string image_before = p.image().text(0, model.image_size);
            const std::string screen_before = testing::screen(p).text();
            machine::Registers in = p.regs();
            in.ah = c.ah;
            in.al = 0x12;
            in.bx = a;
            in.cx = 0x3456;
            in.dx = 0x789A;
            in.set_cf(true);
            const machine::Registers out = testing::call(p, in);
            EXPECT_EQ(p.image().text(0, model.image_size), image_before);
            EXPECT_EQ(testing::screen(p).text(), screen_before);
            EXPECT_EQ(out.ax, in.ax);
            EXPECT_EQ(out.bx, in.bx);
            EXPECT_EQ(out.cx, in.cx);
            EXPECT_EQ(out.dx, in.dx);
            // The complete flags word is compared here, not just the carry: an unknown function
            // returns before it touches the caller's registers.
            EXPECT_EQ(out.flags, in.flags);
        });
    }
}

} // namespace
} // namespace framework::screen
