/*
 * Turns a test group and status code into one 30-character text in the image and puts it on the
 * error line of the screen. While the image is built, place_tables lays down the texts and tables
 * and notes their offsets in the layout; find_text depends on those offsets, so no lookup can come
 * before it. At run time the input is two bytes of SYS_PARAMATER, and blanking the line takes the
 * same path as showing an error, with status 0.
 */
#include "framework/errors/error_messages.h"

#include <algorithm>

#include "framework/image/image_builder.h"
#include "framework/image/sys_parameter.h"
#include "framework/model/model_data.h"
#include "framework/program/model_program.h"

namespace framework::errors {

namespace {

constexpr std::uint8_t kErrorRow = 7;
constexpr std::uint8_t kErrorColumn = 5;
constexpr std::uint8_t kBrightWhite = 0x0F;
// A table longer than this is never searched further, as the original's bounded loop.
constexpr int kMaxEntries = 40;

// Pads with blanks or cuts to exactly 30 characters, because write_line copies a fixed count and
// no length is stored with the text.
std::string message_text(std::string text)
{
    text.resize(kMessageLength, ' ');
    return text;
}

// The highest group number, whatever the order of the groups, or 0 when there are none; it sets
// how many words the pointer table gets.
std::uint8_t last_group(const ModelData& model)
{
    std::uint8_t last = 0;
    for (const GroupData& g : model.groups) last = std::max(last, g.group);
    return last;
}

// Returns the image offset of a text, never 0 for "not found": what has no text falls back to the
// blank one. Status 0 and FFh are settled before the group is looked at, so a compare error has
// its text even in a group without a table.
std::uint16_t find_text(ModelProgram& p, std::uint8_t group, std::uint8_t status)
{
    const ImageLayout& l = p.layout();
    if (status == 0) return l.blank_text;
    if (status == kDataCompare) return l.compare_text;
    if (group == 0 || group > l.error_groups) return l.blank_text;
    // Groups count from 1 and pointers are words, so group 6 reads the word at error_pointers +
    // 10.
    const std::uint16_t table = p.image(static_cast<std::uint16_t>(l.error_pointers + 2 * (group - 1))).word(0);
    if (table == 0) return l.blank_text;
    for (int i = 0; i < kMaxEntries; ++i) {
        // An entry is three bytes, the code and then the offset of its text; FFh in the code's
        // place ends the table.
        const machine::RecordView entry = p.image(static_cast<std::uint16_t>(table + 3 * i));
        const std::uint8_t code = entry.byte(0);
        if (code == kDataCompare) break;
        if (code == status) return entry.word(1);
    }
    return l.blank_text;
}

// Each character goes both into the error line's record in the image, behind its row, column and
// length bytes, and onto the screen. INT 10H AH=09h does not move the cursor, so it is set before
// every character.
void write_line(ModelProgram& p, std::uint16_t text)
{
    const std::uint16_t line = p.record(Text::ErrorLine, 0);
    std::uint8_t column = kErrorColumn;
    for (std::uint16_t i = 0; i < kMessageLength; ++i, ++column) {
        const std::uint8_t c = p.image(static_cast<std::uint16_t>(text + i)).byte(0);
        p.image(static_cast<std::uint16_t>(line + 3 + i)).set_byte(0, c);
        machine::Registers at;
        at.ah = 0x02;
        at.dh = kErrorRow;
        at.dl = column;
        p.interrupt(0x10, at);
        machine::Registers put;
        put.ah = 0x09;
        put.al = c;
        put.bl = kBrightWhite;
        put.cx = 1;
        p.interrupt(0x10, put);
    }
}

} // namespace

std::optional<std::uint16_t> show_error_message(ModelProgram& p)
{
    machine::RecordView sys = p.sys();
    const std::uint8_t group_byte = sys.byte(sys::kTestGroup);
    // The bit is dropped before the lookup and stays dropped: 85h looks up group 5 and leaves 05h,
    // so a second call draws.
    sys.set_byte(sys::kTestGroup, group_byte & ~kLookupOnly);
    const std::uint16_t text = find_text(p, group_byte & ~kLookupOnly, sys.byte(sys::kErrorStatus));
    if (group_byte & kLookupOnly) return text;
    write_line(p, text);
    return std::nullopt;
}

void clear_error_line(ModelProgram& p)
{
    machine::RecordView sys = p.sys();
    const std::uint8_t status = sys.byte(sys::kErrorStatus);
    // Zero is set just for the call, to make the lookup choose the blank text; the caller's code
    // is put back afterwards.
    sys.set_byte(sys::kErrorStatus, 0);
    show_error_message(p);
    sys.set_byte(sys::kErrorStatus, status);
}

void place_tables(ImageBuilder& b, const ModelData& model)
{
    ImageLayout& l = b.layout();
    b.place_list(Text::ErrorLine, {{kErrorRow, kErrorColumn, std::string(kMessageLength, ' ')}});
    l.blank_text = b.here();
    b.put(std::string(kMessageLength, ' '));
    l.compare_text = b.here();
    b.put(message_text("DATA COMPARE ERROR"));

    // The texts first, then the tables that name them, then the pointers to the tables.
    std::vector<std::vector<std::uint16_t>> texts(model.groups.size());
    for (std::size_t g = 0; g < model.groups.size(); ++g) {
        for (const ErrorEntry& e : model.groups[g].errors) {
            texts[g].push_back(b.here());
            b.put(message_text(e.message));
        }
    }
    // A group left at 0 here has no table, which the lookup answers with blanks.
    std::vector<std::uint16_t> tables(16, 0);
    for (std::size_t g = 0; g < model.groups.size(); ++g) {
        const GroupData& group = model.groups[g];
        if (group.errors.empty()) continue;
        // A group with errors must be numbered 1 to 16; at() throws for others.
        tables.at(group.group - 1u) = b.here();
        for (std::size_t i = 0; i < group.errors.size(); ++i) {
            b.put_bytes({group.errors[i].code});
            b.put_word(texts[g][i]);
        }
        b.put_bytes({kDataCompare});
    }
    l.error_pointers = b.here();
    l.error_groups = last_group(model);
    for (std::uint8_t g = 0; g < last_group(model); ++g) b.put_word(tables[g]);
}

} // namespace framework::errors
