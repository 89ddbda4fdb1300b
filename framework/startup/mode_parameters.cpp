#include "framework/startup/mode_parameters.h"

#include <algorithm>
#include <array>

#include "framework/image/unit_records.h"
#include "framework/image/variables.h"
#include "framework/program/model_program.h"
#include "framework/startup/machine_check.h"
#include "framework/startup/model_variant.h"
#include "machine/dos/dos_layout.h"

namespace framework::startup {

namespace {

// The command tail, read at byte offsets of the PSP as the system reads it.
constexpr std::uint16_t kTailLength = machine::dos::psp::kCommandTail;
constexpr std::uint16_t kTailText = kTailLength + 1; // the blank after the program name
constexpr std::uint16_t kModeChar = kTailText + 1;
constexpr std::uint16_t kAfterMode = kModeChar + 1;
constexpr std::uint16_t kArgument = kAfterMode + 1;  // the board digit or the first hour digit
constexpr std::uint16_t kOptionScan = 45;

constexpr std::uint8_t kBoardTail = 4; // " 3 n"
constexpr std::uint8_t kHoursTail = 5; // " 2 hh"
constexpr std::uint8_t kBoards = 8;
constexpr std::uint8_t kBoardItems = 16;
constexpr std::uint16_t kListSize = 24;

// "PCB2nd=": the board in force, a count per board, a list address per board.
constexpr std::uint16_t kBoardCounts = 1;
constexpr std::uint16_t kBoardLists = 9;
// "TIMES SET=": the hours of the second timed run.
constexpr std::uint16_t kSecondRunHours = 2;
// "LINE CONT=": three skip flags, then the option letters' text.
constexpr std::uint16_t kOptionLetters = 3;
constexpr std::uint8_t kOptions = 3;
constexpr std::uint8_t kRegisterP = 0x6F;

constexpr std::uint16_t kVersionSize = 4;
constexpr std::uint16_t kNameSize = 8;
constexpr std::uint16_t kDomesticVersion = 4;
constexpr std::uint16_t kSuffixAt = 6;
constexpr std::array<const char*, 4> kSuffixes = {"  ", "CS", "CT", "CT"};

struct Tail {
    ModelProgram& p;
    std::uint8_t length() const { return p.machine().read8(p.psp(), kTailLength); }
    std::uint8_t at(std::uint16_t offset) const { return p.machine().read8(p.psp(), offset); }
    // The offset one past the tail's last character.
    std::uint16_t end() const { return static_cast<std::uint16_t>(kTailText + length()); }
};

bool is_digit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// A board digit only as " 3 n", n from 1 to 8; any other form leaves the board at 0.
void take_board(ModelProgram& p, const Tail& tail)
{
    if (!p.layout().has(HeaderSlot::Pcb2nd)) return;
    p.header(HeaderSlot::Pcb2nd).set_byte(0, 0);
    const std::uint8_t digit = tail.at(kArgument);
    if (tail.length() != kBoardTail || tail.at(kAfterMode) != ' ' || digit < '1' || digit > '8') return;
    select_pcb_board(p, static_cast<std::uint8_t>(digit - '0'), kBoardItems);
}

// " 2 hh", hh from 01 to 23: the hour limit of the second timed run, packed BCD. Digits are asked for besides
// the range, so a tail like "1:" cannot make a limit that is no BCD.
void take_hours(ModelProgram& p, const Tail& tail)
{
    if (!p.layout().has(HeaderSlot::TimesSet)) return;
    if (tail.length() != kHoursTail || tail.at(kAfterMode) != ' ') return;
    const std::uint8_t tens = tail.at(kArgument), units = tail.at(kArgument + 1);
    if (!is_digit(tens) || !is_digit(units)) return;
    const int hours = (tens - '0') * 10 + (units - '0');
    if (hours < 1 || hours > 23) return;
    const auto bcd = static_cast<std::uint16_t>((tens - '0') << 4 | (units - '0'));
    p.header(HeaderSlot::TimesSet).set_word(kSecondRunHours, bcd);
}

void set_register_p_bit(ModelProgram& p)
{
    machine::Machine& m = p.machine();
    m.out8(0xE4, kRegisterP);
    const std::uint8_t value = m.in8(0xE5);
    m.out8(0xE4, kRegisterP);
    m.out8(0xE5, static_cast<std::uint8_t>(value | 0x10));
}

bool tail_holds(const Tail& tail, std::uint8_t first, std::uint8_t second)
{
    // The scan ends with the tail: what lies behind it in the PSP is no option.
    const auto last = static_cast<std::uint16_t>(std::min<int>(kArgument + kOptionScan, tail.end() - 1));
    for (std::uint16_t at = kArgument; at < last; ++at) {
        if (tail.at(at) == first && tail.at(static_cast<std::uint16_t>(at + 1)) == second) return true;
    }
    return false;
}

// The letters' text holds "P/", "S/", "D/"; on the command line the slash comes first.
void take_option_keys(ModelProgram& p, const Tail& tail)
{
    if (!p.layout().has(HeaderSlot::LineCont)) return;
    machine::RecordView flags = p.header(HeaderSlot::LineCont);
    for (std::uint8_t k = 0; k < kOptions; ++k) {
        const std::uint8_t letter = flags.byte(kOptionLetters + 2u * k);
        const std::uint8_t slash = flags.byte(kOptionLetters + 2u * k + 1);
        if (!tail_holds(tail, slash, letter)) continue;
        flags.set_byte(k, 1);
        if (k == 0 && p.variants().option_p_register_6f) set_register_p_bit(p);
    }
}

void read_command_tail(ModelProgram& p)
{
    const Tail tail{p};
    // The mode character must lie inside the tail.
    if (tail.length() < 2) return;
    const std::uint8_t mode = tail.at(kModeChar);
    if (mode != '2' && mode != '3') return;
    p.header(HeaderSlot::Type).set_byte(0, mode);
    if (mode == '2' && p.variants().line_test_hours) take_hours(p, tail);
    if (mode == '3') take_board(p, tail);
    if (p.variants().option_keys) take_option_keys(p, tail);
}

// A copy of the program under a board's own name starts into that board's PCB test.
void take_board_from_own_name(ModelProgram& p)
{
    if (p.variants().own_name_key != OwnNameKey::NameTable) return;
    const std::uint8_t index = p.vars().byte(vars::kOwnNameIndex);
    if (index < 2 || index - 1 > kBoards) return;
    p.header(HeaderSlot::Type).set_byte(0, '3');
    select_pcb_board(p, static_cast<std::uint8_t>(index - 1), p.variants().own_name_board_items);
}

// Modes '2' and '3' take their values from the per-mode columns; '0' and '1' keep the build-time values.
void select_by_mode(ModelProgram& p)
{
    const char mode = p.run_mode();
    if (mode != '2' && mode != '3') return;
    const auto m = static_cast<std::uint16_t>(mode - '0');
    for (const HeaderSlot s : {HeaderSlot::Loop, HeaderSlot::Stop}) p.header(s).set_byte(0, p.header(s).byte(m));
    machine::RecordView fdd = p.header(HeaderSlot::Fdd);
    const machine::RecordView tracks = p.header(HeaderSlot::FddStartEnd);
    for (const std::uint16_t drive : {0, 1}) {
        fdd.set_byte(unit::kFddStartTrack + drive, tracks.byte(m));
        fdd.set_byte(unit::kFddEndTrack + drive, tracks.byte(4u + m));
    }
    machine::RecordView counts = p.header(HeaderSlot::ItemCnt);
    // A list holds 24 items, so no patched count may run the list past its end.
    const auto count = std::min<std::uint8_t>(counts.byte(2u * m), kListSize);
    counts.set_byte(0, count);
    counts.set_byte(1, count);
    const std::uint16_t list = p.header(HeaderSlot::Table).word(2u * m);
    machine::RecordView in_force = p.header(HeaderSlot::ItemLst);
    for (std::uint16_t i = 0; i < kListSize; ++i) {
        in_force.set_byte(i, p.image(static_cast<std::uint16_t>(list + i)).byte(0));
    }
}

void write_places(ModelProgram& p, const std::vector<std::uint16_t>& places, const std::string& text)
{
    for (const std::uint16_t at : places) p.image(at).set_text(0, text);
}

void put_titles(ModelProgram& p)
{
    const bool domestic = domestic_model(p);
    const std::string version = p.header(HeaderSlot::Version).text(domestic ? kDomesticVersion : 0, kVersionSize);
    write_places(p, p.layout().version_places, version);
    if (p.variants().model_variant_suffix && !domestic) {
        p.header(HeaderSlot::MachineT).set_text(kSuffixAt, kSuffixes[read_model_variant(p)]);
    }
    const HeaderSlot name = domestic ? HeaderSlot::MachineJ : HeaderSlot::MachineT;
    write_places(p, p.layout().name_places, p.header(name).text(0, kNameSize));
}

} // namespace

void select_pcb_board(ModelProgram& p, std::uint8_t board, std::uint8_t items)
{
    if (!p.layout().has(HeaderSlot::Pcb2nd) || board < 1 || board > kBoards) return;
    machine::RecordView pcb2nd = p.header(HeaderSlot::Pcb2nd);
    const std::uint8_t count = pcb2nd.byte(kBoardCounts + board - 1u);
    const std::uint16_t from = pcb2nd.word(kBoardLists + 2u * (board - 1u));
    machine::RecordView counts = p.header(HeaderSlot::ItemCnt);
    counts.set_byte(6, count);
    counts.set_byte(7, count);
    machine::RecordView list = p.header(HeaderSlot::PcbList);
    for (std::uint16_t i = 0; i < kListSize; ++i) {
        list.set_byte(i, i < std::min(items, kBoardItems) ? p.image(static_cast<std::uint16_t>(from + i)).byte(0) : 0);
    }
    pcb2nd.set_byte(0, board);
}

void setup_mode_parameters(ModelProgram& p)
{
    take_board_from_own_name(p);
    read_command_tail(p);
    select_by_mode(p);
    put_titles(p);
}

} // namespace framework::startup
