/*
 * Turns one model's values into an ordered list of labelled byte fields. Small helpers give each
 * value its fixed width: text is padded with blanks, lists with zeros, words go low byte first,
 * and typed records are copied byte for byte. Addresses can't be written as numbers here, so such
 * a field holds zero words and notes, for each address, its offset in the value and the slot it
 * points at. The fields are returned in the order they are pushed, and the input is only read.
 */
#include "framework/image/reference_header.h"

#include <algorithm>

namespace framework {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Exactly `length` bytes whatever the input: "V1.3" at 5 gains one blank, and a longer string
// loses its tail without an error. The fixed width keeps the bytes behind it at their offsets.
Bytes text(const std::string& s, std::size_t length)
{
    Bytes b(length, ' ');
    std::copy_n(s.begin(), std::min(s.size(), length), b.begin());
    return b;
}

// Same fixed width as `text`, but the unused places hold 0. Items beyond `length` are dropped, so
// 30 items at 24 keep the first 24.
Bytes list(const std::vector<std::uint8_t>& items, std::size_t length)
{
    Bytes b(length, 0);
    std::copy_n(items.begin(), std::min(items.size(), length), b.begin());
    return b;
}

template <std::size_t N>
Bytes bytes(const std::array<std::uint8_t, N>& a)
{
    return Bytes(a.begin(), a.end());
}

void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// Low byte first, whatever the host's byte order: 0111h becomes 11h, 01h.
void append_word(Bytes& to, std::uint16_t w)
{
    to.push_back(static_cast<std::uint8_t>(w));
    to.push_back(static_cast<std::uint8_t>(w >> 8));
}

// Takes an array of either size used in the header. The entries stand 5 bytes apart with no
// separator, so version n starts at 5 * n.
Bytes versions(const auto& texts)
{
    Bytes b;
    for (const std::string& t : texts) append(b, text(t, 5));
    return b;
}

} // namespace

HeaderFields reference_header_fields(const ReferenceHeader& h)
{
    HeaderFields f;
    f.push_back({"MachineT", text(h.machine_t, 8), HeaderSlot::MachineT});
    f.push_back({"MachineJ", text(h.machine_j, 8), HeaderSlot::MachineJ});
    Bytes version = text(h.version_export, 4);
    append(version, text(h.version_domestic, 4));
    f.push_back({"Version ", version, HeaderSlot::Version});
    Bytes type = {static_cast<std::uint8_t>(h.type), '1', '2', '3'};
    f.push_back({"TYPE    ", type, HeaderSlot::Type});
    f.push_back({"LOOP    ", text(h.loop, 4), HeaderSlot::Loop});
    f.push_back({"STOP    ", text(h.stop, 4), HeaderSlot::Stop});
    Bytes counts;
    // Each mode's count goes in twice, so counts 3, 5, 0, 0 give 3, 3, 5, 5, 0, 0, 0, 0.
    for (const std::uint8_t c : h.item_counts) counts.insert(counts.end(), {c, c});
    f.push_back({"ITEM-CNT", counts, HeaderSlot::ItemCnt});
    f.push_back({"ITEM-LST", list(h.item_list, 24), HeaderSlot::ItemLst, 32});
    f.push_back({"ROM     ", record_bytes(h.rom), HeaderSlot::Rom, 32});
    Bytes bios = versions(h.bios_rom);
    // One zero byte follows the four versions, making the value 21 bytes long.
    bios.push_back(0);
    f.push_back({"*BIOS-ROM =", bios, HeaderSlot::BiosRom, 32});
    f.push_back({"*BOOT-ROM =", versions(h.boot_rom), HeaderSlot::BootRom, 32});
    f.push_back({"*KBC VER. =", versions(h.kbc_version), HeaderSlot::KbcVersion, 32});
    f.push_back({"*PS MICOM =", versions(h.ps_micom), HeaderSlot::PsMicom, 32});
    f.push_back({"RAM     ", record_bytes(h.ram), HeaderSlot::Ram});
    f.push_back({"CRT     ", record_bytes(h.crt), HeaderSlot::Crt});
    f.push_back({"FDD     ", record_bytes(h.fdd), HeaderSlot::Fdd, 32});
    f.push_back({"PRINTER ", record_bytes(h.printer), HeaderSlot::Printer});
    f.push_back({"RS232C  ", record_bytes(h.rs232c), HeaderSlot::Rs232c});
    f.push_back({"HDD     ", record_bytes(h.hdd), HeaderSlot::Hdd, 0});
    // The braces make a value of one byte holding the flag, not a run of that many bytes.
    f.push_back({"FIELD FLAG=", {h.field_flag}, HeaderSlot::FieldFlag, 0});
    Bytes deftm;
    append_word(deftm, h.deftm);
    f.push_back({"DEFTM=", deftm, HeaderSlot::Deftm, 0});
    f.push_back({"HDDSTOP", {h.hdd_stop}, HeaderSlot::HddStop, 0});

    HeaderField table{"TABLE***", Bytes(8, 0), HeaderSlot::Table};
    for (std::uint16_t m = 0; m < 4; ++m) {
        // `None` matches neither test, so that mode's word stays 0 with no address noted. With the
        // default table, modes 2 and 3 get addresses at offsets 4 and 6.
        if (h.table[m] == ReferenceHeader::ListRef::UnitListA) {
            table.addresses.push_back({static_cast<std::uint16_t>(2 * m), HeaderSlot::UnitLists});
        }
        if (h.table[m] == ReferenceHeader::ListRef::PcbList) {
            table.addresses.push_back({static_cast<std::uint16_t>(2 * m), HeaderSlot::PcbList});
        }
    }
    f.push_back(table);

    // The widths are differences of the `unit_lists` offsets (24, 24, 16), so each list starts
    // where its constant says and the counts land at 64. A 7-item list C is followed by 9 zeros.
    Bytes units = list(h.unit_list_a, unit_lists::kListB - unit_lists::kListA);
    append(units, list(h.unit_list_b, unit_lists::kListC - unit_lists::kListB));
    append(units, list(h.unit_list_c, unit_lists::kCounts - unit_lists::kListC));
    append(units, bytes(h.unit_counts));
    f.push_back({"UNIT   *", units, HeaderSlot::UnitLists, 80});
    f.push_back({"PCB    *", list(h.pcb_list, 24), HeaderSlot::PcbList, 32});

    // "PCB2nd=": the board in force, the count of each board list, the address of each.
    HeaderField pcb2nd{"PCB2nd=", Bytes(1 + 8 + 16, 0), HeaderSlot::Pcb2nd, 32};
    for (std::size_t b = 0; b < 8; ++b) {
        // Capped at the 16 items the board's list keeps below, so a count never exceeds what is
        // stored. The cap comes before the narrowing, which would turn a size of 256 into 0.
        pcb2nd.value[1 + b] = static_cast<std::uint8_t>(std::min<std::size_t>(h.pcb_boards[b].size(), 16));
        pcb2nd.inner_addresses.push_back({static_cast<std::uint16_t>(9 + 2 * b), HeaderSlot::PcbBoards,
                                          static_cast<std::uint16_t>(24 * b)});
    }
    f.push_back(pcb2nd);
    // The eight board lists, each behind its own label, 24 bytes apart: one field of all eight so the code
    // reaches board n at 24 * n from the first.
    static const char* const kBoardLabels[8] = {"PCB HDD*", "PCB P/R*", "PCB PS2*", "PCB   4*",
                                                "PCB   5*", "PCB   6*", "PCB   7*", "PCB   8*"};
    Bytes boards;
    for (std::size_t b = 0; b < 8; ++b) {
        // The first board's label is the field's own, so only boards 1 to 7 carry theirs inside
        // the value. Board 0 fills 0 to 15, label 1 fills 16 to 23, and board 1 starts at 24,
        // matching the 24 * b noted in "PCB2nd=".
        if (b > 0) append(boards, text(kBoardLabels[b], 8));
        append(boards, list(h.pcb_boards[b], 16));
    }
    f.push_back({kBoardLabels[0], boards, HeaderSlot::PcbBoards, 0});

    Bytes fdd_se = bytes(h.fdd_start);
    append(fdd_se, bytes(h.fdd_end));
    f.push_back({"FDD s/e*", fdd_se, HeaderSlot::FddStartEnd});
    Bytes repeat;
    for (const std::uint16_t w : h.repeat) append_word(repeat, w);
    f.push_back({"REPEAT", repeat, HeaderSlot::Repeat});
    Bytes times;
    for (const std::uint16_t w : h.times_set) append_word(times, w);
    f.push_back({"TIMES SET=", times, HeaderSlot::TimesSet});
    f.push_back({"(PC-se)", {h.pc_se}, HeaderSlot::PcSe, 8});
    Bytes pcb_no;
    append_word(pcb_no, h.pcb_no);
    f.push_back({"PCBNO=", pcb_no, HeaderSlot::PcbNo, 8});
    f.push_back({"DSPOFF", Bytes(5, 0), HeaderSlot::DspOff});

    // The record of each of the groups 1 to 8; the keyboard has none and points at "TABLE***"'s label.
    HeaderField pointers{"", Bytes(16, 0), HeaderSlot::UnitRecordPointers, 16};
    // The position is the group number less one, so the order matters: `Table` stands third, in
    // the keyboard's place.
    const HeaderSlot records[8] = {HeaderSlot::Rom, HeaderSlot::Ram, HeaderSlot::Table, HeaderSlot::Crt,
                                   HeaderSlot::Fdd, HeaderSlot::Printer, HeaderSlot::Rs232c, HeaderSlot::Hdd};
    for (std::uint16_t g = 0; g < 8; ++g) {
        // As an unsigned word, -8 is FFF8h, which steps back 8 bytes in 16-bit arithmetic.
        if (records[g] == HeaderSlot::Table) {
            // The label, 8 bytes before the value.
            pointers.inner_addresses.push_back({static_cast<std::uint16_t>(2 * g), HeaderSlot::Table,
                                                static_cast<std::uint16_t>(-8)});
        }
        else pointers.addresses.push_back({static_cast<std::uint16_t>(2 * g), records[g]});
    }
    f.push_back(pointers);
    return f;
}

} // namespace framework
