/*
 * Builds the parameter header by appending its parts from front to back, so the order of the calls
 * is the layout. Each label compares the position reached with the offset fixed for its value, and
 * a part of the wrong length throws at the next label instead of shifting what follows.
 */
#include "olderframework/image/header.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace olderframework {

namespace {

class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
    void label(std::string_view l, std::uint16_t value_at)
    {
        // `value_at` is where the value begins, 8 bytes after the label's own start.
        if (l.size() != 8 || out_.size() + 8 != value_at) throw std::logic_error("header label " + std::string(l));
        bytes(l);
    }
    void bytes(std::string_view b) { out_.insert(out_.end(), b.begin(), b.end()); }
    void byte(std::uint8_t b) { out_.push_back(b); }
    void word(std::uint16_t w)
    {
        // Low byte first, as the 16-bit program reads its words.
        out_.push_back(static_cast<std::uint8_t>(w));
        out_.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    void zeros(std::size_t n) { out_.insert(out_.end(), n, 0); }

private:
    std::vector<std::uint8_t>& out_;
};

// The group each UnitRecord's pointer is kept for (groups 9, 10, 11, 12 and 15 have none).
constexpr std::array<int, kUnitRecords> kGroupOf = {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 13, 14};

} // namespace

std::vector<std::uint8_t> build_header(const OldModelData& m)
{
    std::vector<std::uint8_t> out;
    Writer w(out);
    w.label("Version ", header::kVersion);
    std::string version = m.version;
    // Cuts a longer version text as well as padding a shorter one.
    version.resize(8, ' ');
    w.bytes(version);
    w.label("TYPE    ", header::kType);
    w.bytes("0123");
    w.zeros(4);
    w.label("LOOP    ", header::kLoop);
    w.bytes(std::string_view(m.test_loop.data(), kModes));
    w.zeros(4);
    w.label("STOP    ", header::kStop);
    w.bytes(std::string_view(m.error_stop.data(), kModes));
    w.zeros(4);
    w.label("ITEM-CNT", header::kItemCount);
    // Each mode has its list's length twice, so 12 items give the bytes 12, 12. Lengths over 50
    // are refused further down.
    for (const auto& list : m.item_lists) {
        w.byte(static_cast<std::uint8_t>(list.size()));
        w.byte(static_cast<std::uint8_t>(list.size()));
    }
    w.label("ITEM-LST", header::kItemList);
    w.zeros(kListItems); // the active list: the mode's own, taken at start-up
    w.label("LOOP CNT", header::kLoopCount);
    for (const std::uint16_t limit : m.pass_limit) w.word(limit);
    w.zeros(8);
    w.word(m.heat_run_limit);
    w.zeros(6);
    for (int group = 0; group < 16; ++group) {
        const auto at = std::find(kGroupOf.begin(), kGroupOf.end(), group);
        // A group's place in kGroupOf is its UnitRecord: group 13 is found at index 12 and gets
        // that record's offset. Group 0 is left out because 0 there marks records without a group,
        // and the search would stop at index 8.
        w.word(group != 0 && at != kGroupOf.end()
                   ? header::unit(static_cast<Unit>(at - kGroupOf.begin()))
                   : 0);
    }
    for (int u = 0; u < kUnitRecords; ++u) {
        w.label(kUnitLabels[static_cast<std::size_t>(u)], header::unit(static_cast<Unit>(u)));
        for (const std::uint8_t b : m.unit_values[static_cast<std::size_t>(u)]) w.byte(b);
    }
    w.label("TABLE***", header::kTable);
    // The offsets of the four lists stand before the lists themselves; the labels below check that
    // they are right.
    for (int mode = 0; mode < kModes; ++mode) w.word(header::list(mode));
    static constexpr std::array<const char*, kModes> kListLabels = {"CE     *", "USER   *", "UNIT   *", "PCB    *"};
    for (int mode = 0; mode < kModes; ++mode) {
        w.label(kListLabels[static_cast<std::size_t>(mode)], header::list(mode));
        const auto& list = m.item_lists[static_cast<std::size_t>(mode)];
        // Has to come before the padding, where a longer list would make the unsigned difference
        // wrap to a huge count. A list of 12 gets 38 zeros.
        if (list.size() > static_cast<std::size_t>(kListItems)) throw std::logic_error("item list over 50");
        for (const std::uint8_t item : list) w.byte(item);
        w.zeros(kListItems - list.size());
    }
    w.label("FDD s/e*", header::kFddStartEnd);
    // All start values come first, then all end values, not in pairs.
    for (const std::uint8_t t : m.fdd_start) w.byte(t);
    for (const std::uint8_t t : m.fdd_end) w.byte(t);
    w.label("TYPEFLG=", header::kTypeFlag);
    w.byte(0);
    return out;
}

} // namespace olderframework
