/*
 * Writes the data for starting auxiliary programs into the program image and finds it again at run
 * time. place_texts reserves a small directory, places the pieces behind it and notes the offset
 * of each; the layout keeps the directory's own offset. comload_texts decodes that directory from
 * the loaded image in machine memory, and entry_name uses it to turn an entry number into a name's
 * offset. The offsets are 16-bit and relative to the image.
 */
#include "framework/comload/comload_texts.h"

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "framework/comload/com_file_load.h"
#include "framework/image/image_builder.h"
#include "framework/model/model_data.h"
#include "framework/program/model_program.h"
#include "machine/core/signals.h"

namespace framework::comload {

namespace {

constexpr std::string_view kLabel = "* AUX PROGRAMS *";

// The directory behind the label: a word per piece, the entry count and name width as two bytes.
enum Directory : std::uint16_t {
    // The values are byte offsets. The count and the width share the word at 2, and the other
    // fields take two bytes each.
    kTable = 0,
    kEntries = 2,
    kWidth = 3,
    kMenu = 4,
    kMenuFirst = 6,
    kDriverNotice = 8,
    kTail = 10,
    kFcb1 = 12,
    kFcb2 = 14,
    kFailedItemEnd = 16,
    // The last word starts at 16, so the directory ends at 18; a new field has to raise this.
    kDirectorySize = 18,
};

constexpr std::uint8_t kMenuTitleRow = 1, kFirstItemRow = 3, kItemColumn = 2, kItemWidth = 29;
// In row order. The last text is exactly 29 characters, the full item width.
constexpr const char* kMenuItems[kFddItems] = {" 1 - FORMAT", " 2 - COPY", " 3 - DUMP",
                                               " 9 - EXIT TO DIAGNOSTICS MENU"};
constexpr std::uint16_t kFcbSize = 16;
constexpr std::uint16_t kCodeBytes = 8;

std::string padded(std::string text, std::size_t width)
{
    // Text longer than the width would be cut without notice, which is why place_table checks the
    // names first.
    text.resize(width, ' ');
    return text;
}

// The words come first and the entries follow, each a zero byte and a padded name. With seven
// names of width 11 the words take 14 bytes and an entry 12, so entry 2 begins at table + 38.
void place_table(ImageBuilder& b, const ModelData& model, std::uint16_t directory)
{
    const auto& names = model.auxiliary_programs;
    const std::uint8_t width = model.auxiliary_entry_width;
    // The count is stored in one byte.
    if (names.size() > 0xFF || width == 0) throw std::logic_error(model.name + ": a bad AuxiliaryProgramTable");
    const std::uint16_t table = b.here();
    b.zeros(static_cast<std::uint16_t>(2 * names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].size() > width) {
            throw std::logic_error(model.name + ": \"" + names[i] + "\" is wider than the table's entries");
        }
        b.set_word(static_cast<std::uint16_t>(table + 2 * i), b.here());
        b.put_bytes({0});
        b.put(padded(names[i], width));
    }
    b.set_word(static_cast<std::uint16_t>(directory + kTable), table);
    b.set_byte(static_cast<std::uint16_t>(directory + kEntries), static_cast<std::uint8_t>(names.size()));
    b.set_byte(static_cast<std::uint16_t>(directory + kWidth), width);
}

// Both control blocks name drive 0 and the file "???????????"; the rest is zero.
std::uint16_t place_fcb(ImageBuilder& b)
{
    const std::uint16_t at = b.here();
    b.put_bytes({0});
    b.put(std::string(11, '?'));
    // One drive byte, 11 name bytes and 4 zeros make up the 16.
    b.zeros(kFcbSize - 12);
    return at;
}

std::uint16_t place_menu(ImageBuilder& b, std::uint16_t& first_item)
{
    RecordList records{{kMenuTitleRow, 0, "[ FDD UTILITIES ]"}};
    for (std::uint8_t i = 0; i < kFddItems; ++i) {
        const auto row = static_cast<std::uint8_t>(kFirstItemRow + i);
        records.push_back({row, kItemColumn, padded(kMenuItems[i], kItemWidth)});
    }
    const std::uint16_t list = b.place_list(records);
    // A record takes three bytes besides its text, so the 17-character title puts the first item
    // at list + 20. This relies on the title being the first record.
    first_item = static_cast<std::uint16_t>(list + 3 + records.front().text.size());
    return list;
}

// The directory of these pieces, as the builder noted it in the layout.
std::span<const std::uint8_t> find_directory(ModelProgram& p)
{
    // A real-mode segment times 16 is its linear address. The span views live memory, so it shows
    // what the image holds now.
    const std::span<const std::uint8_t> image = p.machine().memory().raw().subspan(
        static_cast<std::size_t>(p.segment()) << 4, p.layout().image_size);
    return image.subspan(p.layout().block(Block::ComloadTexts), kDirectorySize);
}

} // namespace

void place_texts(ImageBuilder& b, const ModelData& model)
{
    b.put(kLabel);
    const std::uint16_t directory = b.here();
    b.layout().blocks[static_cast<std::size_t>(Block::ComloadTexts)] = directory;
    // Reserved as zeros first, because the offsets are known only once the pieces are placed.
    b.zeros(kDirectorySize);
    const auto note = [&](Directory field, std::uint16_t at) {
        b.set_word(static_cast<std::uint16_t>(directory + field), at);
    };
    place_table(b, model, directory);
    note(kTail, b.here());
    b.put_bytes({0x00, 0x0D});
    note(kFcb1, place_fcb(b));
    note(kFcb2, place_fcb(b));
    std::uint16_t first_item = 0;
    // place_menu also sets first_item, so it has to run before the next note.
    note(kMenu, place_menu(b, first_item));
    note(kMenuFirst, first_item);
    note(kDriverNotice, b.place_list({{23, 0, "Driver not installed"}}));
    // Noted before the code bytes are placed, so the offset is that of their first byte.
    note(kFailedItemEnd, b.here());
    b.place_code_bytes(kCodeBytes);
}

ComloadTexts comload_texts(ModelProgram& p)
{
    const std::span<const std::uint8_t> d = find_directory(p);
    // Low byte first: 34h 12h gives 1234h.
    const auto word = [&](Directory field) { return static_cast<std::uint16_t>(d[field] | d[field + 1u] << 8); };
    return {
        .table = word(kTable),
        .entries = d[kEntries],
        .width = d[kWidth],
        .menu = word(kMenu),
        .menu_first = word(kMenuFirst),
        .driver_notice = word(kDriverNotice),
        .tail = word(kTail),
        .fcb1 = word(kFcb1),
        .fcb2 = word(kFcb2),
        .failed_item_end = word(kFailedItemEnd),
    };
}

// Returns the name's offset in the image, or nothing for a number past the table: with seven
// entries 6 is the last that works.
std::optional<std::uint16_t> entry_name(ModelProgram& p, std::uint8_t index)
{
    const ComloadTexts t = comload_texts(p);
    if (index >= t.entries) return std::nullopt;
    // Past the entry's leading zero byte.
    return static_cast<std::uint16_t>(p.image(static_cast<std::uint16_t>(t.table + 2 * index)).word(0) + 1);
}

} // namespace framework::comload
