/*
 * Moves loop settings, item lists and unit records between the program's header and file-shaped
 * copies in memory, and fills those copies from disk. The build functions go from header to copy;
 * the apply functions go back, and only after the whole copy has passed its check, so a refused
 * copy leaves the header as it was. load_item_files reads and applies each file, and rebuilds the
 * copy from the header when either step fails.
 */
#include "olderframework/editor/item_files.h"

#include "olderframework/files/dos_file.h"
#include "olderframework/menus/group_texts.h"
#include "olderframework/program/old_program.h"
#include "olderframework/startup/startup.h"

namespace olderframework::editor {

namespace {

// An ItemCode the program knows: a group and one of its sub-tests (the display overlay's group has no menu,
// so any sub-test of it).
bool known_item(std::uint8_t item)
{
    const int group = item >> 4, subtest = item & 0x0F;
    // The range test must come before the table lookup below, which uses the group as an index.
    // Sub-test 0 is refused for every group: 0x20 is never a known item.
    if (group < 1 || group > kGroups || subtest < 1) return false;
    if (group == 15) return true;
    return subtest <= static_cast<int>(group_texts()[static_cast<std::size_t>(group)].subtests.size());
}

// The whole file into the copy: exactly `bytes` long, or false.
bool read_whole(OldProgram& p, const std::string& name, std::uint16_t offset, std::uint16_t bytes)
{
    const files::Result f = files::open(p, name, files::Access::read);
    if (!f.ok) return false;
    // One byte more than the file should hold: a longer file is not the program's.
    const files::Result r = files::read(p, f.value, offset, static_cast<std::uint16_t>(bytes + 1));
    files::close(p, f.value);
    // A short file gives a smaller count and a longer one gives bytes + 1, so only the exact
    // length passes.
    return r.ok && r.value == bytes;
}

} // namespace

std::string parameter_file_name(OldProgram& p) { return p.model().name + ".PAR"; }
std::string item_table_file_name(OldProgram& p) { return p.model().name + ".ITM"; }

void build_parameter_copy(OldProgram& p)
{
    machine::RecordView c = p.data(data::kParameterFile);
    const machine::RecordView h = p.data();
    // Clears one byte past the record data as well, the one an overlong file fills in read_whole.
    // The comments have no source in the header and so come out empty.
    for (std::uint16_t i = 0; i < par::kBytes + 1; ++i) c.set_byte(i, 0);
    for (int m = 0; m < kModes; ++m) {
        machine::RecordView rec = c.at(static_cast<std::uint32_t>(m) * par::kRecordBytes);
        // The header keeps each setting as an array over the modes: for mode 2 the loop count is 4
        // bytes in and the stop flag 2 bytes in.
        rec.set_word(par::kLoopCount, h.word(header::kLoopCount + 2u * static_cast<std::uint32_t>(m)));
        rec.set_byte(par::kErrorStop, h.byte(header::kStop + static_cast<std::uint32_t>(m)));
        for (int i = 0; i < kListItems; ++i)
            rec.set_byte(par::kItems + static_cast<std::uint32_t>(i), h.byte(header::list(m) + static_cast<std::uint32_t>(i)));
    }
    // One value serves the whole file, so it is placed from the copy's base and not from a mode's
    // record.
    c.set_word(par::kHeatRunLimit, h.word(header::kHeatRunLimit));
}

bool parameter_copy_sound(OldProgram& p)
{
    const machine::RecordView c = p.data(data::kParameterFile);
    for (int m = 0; m < kModes; ++m) {
        const machine::RecordView rec = c.at(static_cast<std::uint32_t>(m) * par::kRecordBytes);
        const std::uint16_t loops = rec.word(par::kLoopCount);
        const std::uint8_t stop = rec.byte(par::kErrorStop);
        // Endless is 0xFFFF, so a loop count of zero marks a bad record.
        if (loops == 0 || (stop != '1' && stop != '2')) return false;
        bool ended = false;
        for (int i = 0; i < kListItems; ++i) {
            const std::uint8_t item = rec.byte(par::kItems + static_cast<std::uint32_t>(i));
            // Once a zero is seen, only zeros may follow: 11 12 00 13 is refused. A list of
            // nothing but zeros passes.
            if (item == 0) ended = true;
            else if (ended || !known_item(item)) return false;
        }
    }
    return true;
}

bool apply_parameter_copy(OldProgram& p)
{
    // Checking everything before the first write keeps the header from being left half updated.
    if (!parameter_copy_sound(p)) return false;
    const machine::RecordView c = p.data(data::kParameterFile);
    machine::RecordView h = p.data();
    for (int m = 0; m < kModes; ++m) {
        const auto mu = static_cast<std::uint32_t>(m);
        const machine::RecordView rec = c.at(mu * par::kRecordBytes);
        const std::uint16_t loops = rec.word(par::kLoopCount);
        h.set_word(header::kLoopCount + 2 * mu, loops);
        // The loop flag follows from the count: 1 gives '2', a single pass, and any other count,
        // endless included, gives '1'.
        h.set_byte(header::kLoop + mu, loops == 1 ? '2' : '1');
        h.set_byte(header::kStop + mu, rec.byte(par::kErrorStop));
        std::uint8_t count = 0;
        for (int i = 0; i < kListItems; ++i) {
            const std::uint8_t item = rec.byte(par::kItems + static_cast<std::uint32_t>(i));
            h.set_byte(header::list(m) + static_cast<std::uint32_t>(i), item);
            // count equals i only while no zero has been met, so this counts the unbroken run of
            // items from slot 0.
            if (item != 0 && count == i) ++count;
        }
        h.set_byte(header::kItemCount + 2 * mu, count);
        h.set_byte(header::kItemCount + 2 * mu + 1, count);
    }
    h.set_word(header::kHeatRunLimit, c.word(par::kHeatRunLimit));
    // The mode in force runs what was saved, not what its list held at the start.
    startup::select_mode_values(p);
    return true;
}

void build_item_table_copy(OldProgram& p)
{
    machine::RecordView c = p.data(data::kItemTableFile);
    const machine::RecordView h = p.data(header::kUnits);
    // The comment exists only in the copy, not in the header, so it is taken out first and put
    // back after the unit records.
    const std::string comment = c.text(itm::kComment, 80);
    for (std::uint16_t i = 0; i < header::kUnitsBytes; ++i) c.set_byte(itm::kUnits + i, h.byte(i));
    c.set_text(itm::kCommentLabel, "COMMENT ");
    c.set_text(itm::kComment, comment);
}

bool apply_item_table_copy(OldProgram& p)
{
    const machine::RecordView c = p.data(data::kItemTableFile);
    for (int u = 0; u < kUnitRecords; ++u) {
        if (c.text(static_cast<std::uint32_t>(u) * kUnitRecordBytes, 8) != kUnitLabels[static_cast<std::size_t>(u)])
            return false;
    }
    if (c.text(itm::kCommentLabel, 8) != "COMMENT ") return false;
    machine::RecordView h = p.data(header::kUnits);
    for (std::uint16_t i = 0; i < header::kUnitsBytes; ++i) h.set_byte(i, c.byte(itm::kUnits + i));
    return true;
}

void load_item_files(OldProgram& p)
{
    // apply_parameter_copy is tried only on a file of the right length. After a failure the header
    // keeps its values and the copy is made to match them.
    if (!read_whole(p, parameter_file_name(p), data::kParameterFile, par::kBytes) || !apply_parameter_copy(p))
        build_parameter_copy(p);
    if (!read_whole(p, item_table_file_name(p), data::kItemTableFile, itm::kBytes) || !apply_item_table_copy(p)) {
        machine::RecordView c = p.data(data::kItemTableFile);
        // build_item_table_copy keeps whatever comment it finds, so without this clearing the
        // leftovers of a bad read would become the comment.
        for (std::uint16_t i = 0; i < itm::kBytes + 1; ++i) c.set_byte(i, 0);
        build_item_table_copy(p);
    }
}

} // namespace olderframework::editor
