/*
 * Keeps a 128-byte CMOS RAM whose clock registers are brought up to date only when somebody looks
 * or a timer fires. sync() is the centre: register accesses and the timer go through it, and it
 * counts the seconds and periodic edges since the last time and sets the flags in status C.
 * update_irq() then derives the interrupt line from flags and enables, and schedule() arms the one
 * timer for the next possible interrupt. The constructor fills the bytes from the profile and
 * keeps a copy, whose fingerprint ties the file of save() and load() to one configuration.
 */
#include "machine/devices/cmos_rtc.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "machine/core/message_text.h"

namespace machine {
namespace {

constexpr std::uint64_t kSecondsADay = 86'400;
constexpr std::uint64_t kBaseHz = 32'768; // the divider chain's input

// --- the standard configuration bytes ---

std::uint8_t floppy_type_code(FloppyType t)
{
    switch (t) {
    case FloppyType::None: return 0;
    case FloppyType::K360: return 1;
    case FloppyType::M1_2: return 2;
    case FloppyType::K720: return 3;
    case FloppyType::M1_44: return 4;
    }
    return 0;
}

// The AT's fixed-disk types 1-14 (17 sectors a track); any other geometry is the user-defined type 47.
int hard_disk_type(const Profile::HardDisk& d)
{
    struct Geometry {
        std::uint16_t cylinders;
        std::uint8_t heads;
    };
    // The type is the index plus one. 615 cylinders with 4 heads stands at types 2 and 6, and the
    // first match gives 2.
    static constexpr Geometry kTypes[] = {
        {306, 4}, {615, 4}, {615, 6}, {940, 8}, {940, 6}, {615, 4}, {462, 8},
        {733, 5}, {900, 15}, {820, 3}, {855, 5}, {855, 7}, {306, 8}, {733, 7},
    };
    if (!d.present) return 0;
    if (d.sectors == 17) {
        for (int i = 0; i < static_cast<int>(std::size(kTypes)); ++i)
            if (kTypes[i].cylinders == d.cylinders && kTypes[i].heads == d.heads) return i + 1;
    }
    return 47;
}

void set_word(std::array<std::uint8_t, 128>& ram, int at, std::uint32_t value)
{
    // Larger sizes are held at FFFFh instead of wrapping. The low byte goes first: 640 is 0280h,
    // stored as 80h, 02h.
    const std::uint32_t v = std::min<std::uint32_t>(value, 0xFFFF);
    ram[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(v);
    ram[static_cast<std::size_t>(at + 1)] = static_cast<std::uint8_t>(v >> 8);
}

std::uint16_t configuration_sum(const std::array<std::uint8_t, 128>& ram)
{
    // Covers 10h to 2Dh inclusive. Thirty bytes add up to at most 30 * 255 = 7650, so 16 bits are
    // enough.
    std::uint16_t sum = 0;
    for (int i = 0x10; i <= 0x2D; ++i) sum = static_cast<std::uint16_t>(sum + ram[static_cast<std::size_t>(i)]);
    return sum;
}

void write_configuration(std::array<std::uint8_t, 128>& ram, const Profile& p)
{
    ram[CmosRtc::kFloppyTypes] =
        static_cast<std::uint8_t>(floppy_type_code(p.floppy[0].type) << 4 | floppy_type_code(p.floppy[1].type));

    const int c = hard_disk_type(p.hard_disk[0]);
    const int d = hard_disk_type(p.hard_disk[1]);
    // A nibble holds types up to 14; 15 says that the number is in the extended byte. A first disk
    // of type 47 with no second gives F0h, then 2Fh and 00h.
    ram[CmosRtc::kHardDiskTypes] = static_cast<std::uint8_t>(std::min(c, 15) << 4 | std::min(d, 15));
    ram[CmosRtc::kHardDiskExtendedType] = static_cast<std::uint8_t>(c >= 15 ? c : 0);
    ram[CmosRtc::kHardDiskExtendedType + 1] = static_cast<std::uint8_t>(d >= 15 ? d : 0);

    // The count is stored less one from bit 6 up, with bit 0 saying there is a drive: two drives
    // give 01h | 40h = 41h.
    int floppies = 0;
    for (const auto& f : p.floppy)
        if (f.type != FloppyType::None) ++floppies;
    // Bits 5-4 are 00: the display adapter carries its own BIOS.
    ram[CmosRtc::kEquipment] = static_cast<std::uint8_t>(floppies ? 0x01 | (floppies - 1) << 6 : 0);

    set_word(ram, CmosRtc::kBaseMemoryLow, p.memory.base_kb);
    set_word(ram, CmosRtc::kExtendedMemoryLow, p.memory.extended_kb);
    set_word(ram, CmosRtc::kExtendedMemoryFoundLow, p.memory.extended_kb);

    const std::uint16_t sum = configuration_sum(ram);
    ram[CmosRtc::kChecksumHigh] = static_cast<std::uint8_t>(sum >> 8);
    ram[CmosRtc::kChecksumLow] = static_cast<std::uint8_t>(sum);
}

// --- calendar arithmetic ---

bool leap_year(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int month, int year)
{
    switch (month) {
    case 2: return leap_year(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    default: return 31;
    }
}

// 1 = Sunday, as the chip counts.
int weekday_of(int year, int month, int day)
{
    // January and February count with the year before, so the leap day falls at the end. 1 January
    // 2000: 1999 + 499 - 19 + 4 + 0 + 1 = 2484, remainder 6, plus 1 is 7, Saturday.
    static constexpr int kMonthOffset[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3) --year;
    return (year + year / 4 - year / 100 + year / 400 + kMonthOffset[month - 1] + day) % 7 + 1;
}

// A field that holds a value past its last carries like its last value: the count always comes back into range.
template <class Calendar>
void next_day(Calendar& c)
{
    // From 31 December 1999 the day, month and year wrap in turn and the century goes from 19 to
    // 20. A day of 45 in February is past the last, so it becomes 1 March.
    c.weekday = (c.weekday >= 1 && c.weekday < 7) ? c.weekday + 1 : 1;
    if (c.day < days_in_month(c.month, c.century * 100 + c.year)) {
        ++c.day;
        return;
    }
    c.day = 1;
    if (c.month < 12) {
        ++c.month;
        return;
    }
    c.month = 1;
    if (c.year < 99) {
        ++c.year;
        return;
    }
    c.year = 0;
    c.century = c.century < 99 ? c.century + 1 : 0;
}

template <class Calendar>
void next_second(Calendar& c)
{
    if (c.second < 59) {
        ++c.second;
        return;
    }
    c.second = 0;
    if (c.minute < 59) {
        ++c.minute;
        return;
    }
    c.minute = 0;
    if (c.hour < 23) {
        ++c.hour;
        return;
    }
    c.hour = 0;
    next_day(c);
}

template <class Calendar>
bool time_of_day_valid(const Calendar& c)
{
    return c.second < 60 && c.minute < 60 && c.hour < 24;
}

std::uint64_t period_clocks(std::uint8_t status_a)
{
    // Gives the input clocks between two periodic edges. Rate 6 gives 1 << 5 = 32, and 32768 / 32
    // is 1024 Hz. Rate 0 gives 0, no periodic edges, and callers must test for it before dividing.
    const int rate = status_a & 0x0F;
    if (rate == 0) return 0;
    if (rate <= 2) return 64u << rate; // 256 Hz and 128 Hz
    return 1u << (rate - 1);
}

// The century byte is the firmware's, kept in BCD whatever register B says of the chip's own registers.
int from_bcd(std::uint8_t v) { return (v >> 4) * 10 + (v & 0x0F); }
std::uint8_t to_bcd(int v) { return static_cast<std::uint8_t>((v / 10 % 10) << 4 | v % 10); }

// --- the work-folder file: magic, the machine's fingerprint, the 128 bytes, a check over all before it ---

constexpr char kMagic[8] = {'P', 'C', 'D', 'C', 'M', 'O', 'S', '1'};
constexpr std::size_t kFileSize = 8 + 4 + 128 + 4;

std::uint32_t fnv1a(const std::uint8_t* data, std::size_t n, std::uint32_t h = 2166136261u)
{
    for (std::size_t i = 0; i < n; ++i) h = (h ^ data[i]) * 16777619u;
    return h;
}

// What makes one machine's CMOS another's: everything of the fresh battery but the clock.
std::uint32_t fingerprint(const std::array<std::uint8_t, 128>& fresh)
{
    // Blanking the time and alarm bytes lets a saved file still load when only the profile's start
    // moment changes; another disk type or memory size gives another fingerprint and the file is
    // refused.
    std::array<std::uint8_t, 128> f = fresh;
    std::fill(f.begin(), f.begin() + CmosRtc::kStatusA, std::uint8_t{0});
    f[CmosRtc::kCentury] = 0;
    return fnv1a(f.data(), f.size());
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint32_t get32(const std::vector<std::uint8_t>& in, std::size_t at)
{
    return static_cast<std::uint32_t>(in[at] | in[at + 1] << 8 | in[at + 2] << 16) |
           static_cast<std::uint32_t>(in[at + 3]) << 24;
}

} // namespace

CmosRtc::CmosRtc(Clock& clock, const Profile& profile)
    : clock_(clock), timer_(clock.add_timer([this](Nanos) { sync(); })), start_(profile.clock.start)
{
    ram_[kStatusA] = 0x26; // divider running, periodic rate 1024 Hz
    ram_[kStatusB] = kHours24;
    write_configuration(ram_, profile);
    // Comes after status B, which sets the format that encode() uses, and before defaults_ is
    // copied.
    set_calendar(start_);
    defaults_ = ram_;
    origin_ = static_cast<std::int64_t>(clock_.now());
    next_update_ = clock_.now() + kSecond;
    synced_to_ = clock_.now();
}

void CmosRtc::reset()
{
    sync(); // the battery kept the clock going
    // SET and the register format survive a reset; what goes are the interrupt enables and bit 3.
    // The sync above comes first, so that the flags it raises are cleared too.
    ram_[kStatusB] &= static_cast<std::uint8_t>(~(kPie | kAie | kUie | 0x08));
    ram_[kStatusC] = 0;
    index_ = 0;
    nmi_masked_ = false;
    if (nmi_mask) nmi_mask(false);
    update_irq();
    schedule();
}

std::uint8_t CmosRtc::in8(std::uint16_t port)
{
    return port == 0x71 ? read_register(index_) : 0xFF;
}

void CmosRtc::out8(std::uint16_t port, std::uint8_t value)
{
    if (port == 0x71) {
        write_register(index_, value);
        return;
    }
    // 8Fh selects register 0Fh and masks the NMI. The index stays after a data access, and from
    // here nmi_mask hears only of changes.
    index_ = value & 0x7F;
    const bool masked = value & 0x80;
    if (masked != nmi_masked_) {
        nmi_masked_ = masked;
        if (nmi_mask) nmi_mask(masked);
    }
}

std::uint8_t CmosRtc::byte(int index)
{
    const int i = index & 0x7F;
    // Status C is only looked at here: read_register() would clear its flags and drop the
    // interrupt line.
    if (i == kStatusC) {
        sync();
        return static_cast<std::uint8_t>(ram_[kStatusC] | (irq_level_ ? kIrqf : 0));
    }
    return read_register(i);
}

void CmosRtc::set_byte(int index, std::uint8_t value) { write_register(index & 0x7F, value); }

bool CmosRtc::checksum_good() const
{
    return configuration_sum(ram_) == (ram_[kChecksumHigh] << 8 | ram_[kChecksumLow]);
}

void CmosRtc::store_checksum()
{
    const std::uint16_t sum = configuration_sum(ram_);
    ram_[kChecksumHigh] = static_cast<std::uint8_t>(sum >> 8);
    ram_[kChecksumLow] = static_cast<std::uint8_t>(sum);
}

void CmosRtc::load_defaults()
{
    std::copy(defaults_.begin() + kFloppyTypes, defaults_.begin() + kChecksumLow + 1, ram_.begin() + kFloppyTypes);
    ram_[kExtendedMemoryFoundLow] = defaults_[kExtendedMemoryFoundLow];
    ram_[kExtendedMemoryFoundLow + 1] = defaults_[kExtendedMemoryFoundLow + 1];
}

// --- registers ---

std::uint8_t CmosRtc::read_register(int index)
{
    sync();
    switch (index) {
    case kStatusA: {
        const bool uip = counting() && next_update_ - clock_.now() <= kUpdateWarning;
        return static_cast<std::uint8_t>((ram_[kStatusA] & 0x7F) | (uip ? kUip : 0));
    }
    case kStatusC: {
        // Reading acknowledges: the value is taken first, then the flags are cleared and the line
        // drops. Whoever needs two flags must take them from one read.
        const std::uint8_t v = static_cast<std::uint8_t>(ram_[kStatusC] | (irq_level_ ? kIrqf : 0));
        ram_[kStatusC] = 0;
        update_irq();
        return v;
    }
    case kStatusD: return 0x80; // the battery is good
    default: return ram_[static_cast<std::size_t>(index)];
    }
}

void CmosRtc::write_register(int index, std::uint8_t value)
{
    // Time up to now is counted under the old settings before the value changes. The update_irq()
    // after it can raise the line at once, when an enable is set for a flag already standing.
    sync();
    switch (index) {
    case kStatusA: write_status_a(value); break;
    case kStatusB: write_status_b(value); break;
    case kStatusC:
    case kStatusD: break; // read only
    default: ram_[static_cast<std::size_t>(index)] = value;
    }
    update_irq();
    schedule();
}

void CmosRtc::write_status_a(std::uint8_t value)
{
    const bool was_running = divider_running();
    ram_[kStatusA] = value & 0x7F;
    if (!was_running && divider_running()) {
        const Nanos now = clock_.now();
        // Starting the divider sets a new grid for updates and periodic edges, with origin_ one
        // second before the first update. It is signed because that moment can lie before the
        // clock's zero.
        next_update_ = now + kFirstUpdateDelay;
        origin_ = static_cast<std::int64_t>(next_update_) - static_cast<std::int64_t>(kSecond);
    }
}

void CmosRtc::write_status_b(std::uint8_t value)
{
    // The chip drops the update interrupt enable while SET holds the clock.
    if (value & kSet) value &= static_cast<std::uint8_t>(~kUie);
    ram_[kStatusB] = value;
}

// --- counting ---

int CmosRtc::decode(std::uint8_t raw) const
{
    // Digits above 9 are not rejected: 1Fh gives 10 + 15 = 25 in BCD. The carries in next_second()
    // and next_day() cope with values out of range.
    return binary() ? raw : (raw >> 4) * 10 + (raw & 0x0F);
}

std::uint8_t CmosRtc::encode(int value) const
{
    if (binary()) return static_cast<std::uint8_t>(value);
    return static_cast<std::uint8_t>((value / 10 % 10) << 4 | value % 10);
}

int CmosRtc::decode_hours(std::uint8_t raw) const
{
    if (hours24()) return decode(raw);
    const bool pm = raw & 0x80;
    // In BCD, 12h (12 AM) gives 12 % 12 = 0, 92h (12 PM) gives 0 + 12 = 12, and 91h (11 PM) gives
    // 11 + 12 = 23.
    return decode(raw & 0x7F) % 12 + (pm ? 12 : 0);
}

std::uint8_t CmosRtc::encode_hours(int hour) const
{
    if (hours24()) return encode(hour);
    const int h12 = hour % 12 == 0 ? 12 : hour % 12;
    return static_cast<std::uint8_t>(encode(h12) | (hour >= 12 ? 0x80 : 0));
}

CmosRtc::Calendar CmosRtc::read_calendar() const
{
    return Calendar{
        .second = decode(ram_[kSeconds]),
        .minute = decode(ram_[kMinutes]),
        .hour = decode_hours(ram_[kHours]),
        .weekday = decode(ram_[kDayOfWeek]),
        .day = decode(ram_[kDayOfMonth]),
        .month = decode(ram_[kMonth]),
        .year = decode(ram_[kYear]),
        .century = from_bcd(ram_[kCentury]),
    };
}

// Only the fields that moved are written: a register the program filled with something that is no number in the
// register format keeps its bytes until the count carries into it.
void CmosRtc::write_calendar(const Calendar& was, const Calendar& now)
{
    const auto put = [&](int reg, int before, int after) {
        if (before != after) ram_[static_cast<std::size_t>(reg)] = encode(after);
    };
    put(kSeconds, was.second, now.second);
    put(kMinutes, was.minute, now.minute);
    if (was.hour != now.hour) ram_[kHours] = encode_hours(now.hour);
    put(kDayOfWeek, was.weekday, now.weekday);
    put(kDayOfMonth, was.day, now.day);
    put(kMonth, was.month, now.month);
    put(kYear, was.year, now.year);
    if (was.century != now.century) ram_[kCentury] = to_bcd(now.century);
}

void CmosRtc::set_calendar(const DateTime& m)
{
    ram_[kSeconds] = encode(m.second);
    ram_[kMinutes] = encode(m.minute);
    ram_[kHours] = encode_hours(m.hour);
    ram_[kDayOfWeek] = encode(weekday_of(m.year, m.month, m.day));
    ram_[kDayOfMonth] = encode(m.day);
    ram_[kMonth] = encode(m.month);
    ram_[kYear] = encode(m.year % 100);
    ram_[kCentury] = to_bcd(m.year / 100);
}

// An alarm byte with both top bits set matches every value.
bool CmosRtc::alarm_matches(const Calendar& c) const
{
    const auto field = [&](int reg, int value, bool hours) {
        const std::uint8_t raw = ram_[static_cast<std::size_t>(reg)];
        return (raw & 0xC0) == 0xC0 || (hours ? decode_hours(raw) : decode(raw)) == value;
    };
    return field(kSecondsAlarm, c.second, false) && field(kMinutesAlarm, c.minute, false) &&
           field(kHoursAlarm, c.hour, true);
}

bool CmosRtc::alarm_can_match() const
{
    // Each time of day passes within a whole day, so a match needs only that each field holds a
    // reachable value. An alarm second of 75 never matches.
    const auto field = [&](int reg, int limit, bool hours) {
        const std::uint8_t raw = ram_[static_cast<std::size_t>(reg)];
        return (raw & 0xC0) == 0xC0 || (hours ? decode_hours(raw) : decode(raw)) < limit;
    };
    return field(kSecondsAlarm, 60, false) && field(kMinutesAlarm, 60, false) && field(kHoursAlarm, 24, true);
}

void CmosRtc::sync()
{
    const Nanos now = clock_.now();
    if (now > synced_to_ && divider_running()) {
        // The rate is tested first because periodic_edges_until() divides by the period. However
        // many edges have passed, they leave one flag, set whether or not its interrupt is
        // enabled.
        if (period_clocks(ram_[kStatusA]) && periodic_edges_until(now) > periodic_edges_until(synced_to_))
            ram_[kStatusC] |= kPf;
        if (now >= next_update_) {
            // With the next update due at 10.0 s and now at 12.3 s, this is 2 + 1 = 3 seconds, and
            // the next update moves to 13.0 s.
            const std::uint64_t seconds = (now - next_update_) / kSecond + 1;
            next_update_ += seconds * kSecond;
            // SET holds the calendar and its flags, but the grid of updates moves on.
            if (!(ram_[kStatusB] & kSet)) count_seconds(seconds);
        }
    }
    synced_to_ = std::max(synced_to_, now);
    update_irq();
    schedule();
}

void CmosRtc::count_seconds(std::uint64_t seconds)
{
    const Calendar was = read_calendar();
    Calendar c = was;
    bool alarm = ram_[kStatusC] & kAf;
    while (seconds > 0) {
        // A whole day at once when the time of day is a real one: it comes back to the same second.
        if (seconds >= kSecondsADay && time_of_day_valid(c)) {
            // For 90000 seconds this is one step of a day, then 3600 single seconds. The skipped
            // seconds are not compared with the alarm one by one, so alarm_can_match() answers for
            // them all.
            next_day(c);
            seconds -= kSecondsADay;
            alarm = alarm || alarm_can_match();
            continue;
        }
        next_second(c);
        --seconds;
        alarm = alarm || alarm_matches(c);
    }
    write_calendar(was, c);
    ram_[kStatusC] |= static_cast<std::uint8_t>(kUf | (alarm ? kAf : 0));
}

std::uint64_t CmosRtc::periodic_edges_until(Nanos t) const
{
    const std::int64_t since = static_cast<std::int64_t>(t) - origin_;
    if (since <= 0) return 0;
    const auto d = static_cast<std::uint64_t>(since);
    // Whole seconds and the remainder are scaled apart to keep the product within 64 bits on long
    // runs. 1.5 s gives 32768 + 16384 = 49152 clocks, which at rate 6 is 1536 edges.
    const std::uint64_t clocks = d / kSecond * kBaseHz + d % kSecond * kBaseHz / kSecond;
    return clocks / period_clocks(ram_[kStatusA]);
}

Nanos CmosRtc::next_periodic_edge() const
{
    const std::uint64_t clocks = (periodic_edges_until(clock_.now()) + 1) * period_clocks(ram_[kStatusA]);
    // Rounded up, so that the edge has passed when the timer fires; rounded down, sync() could
    // find no new edge. 32 clocks are 976562.5 ns, so the edge is put at 976563. The rate must not
    // be 0.
    const std::uint64_t after = clocks / kBaseHz * kSecond + (clocks % kBaseHz * kSecond + kBaseHz - 1) / kBaseHz;
    return static_cast<Nanos>(origin_ + static_cast<std::int64_t>(after));
}

void CmosRtc::update_irq()
{
    // Each flag has the bit position of its enable, so one AND finds the flags that may interrupt.
    const bool level = ram_[kStatusC] & ram_[kStatusB] & (kPf | kAf | kUf);
    if (level == irq_level_) return;
    irq_level_ = level;
    if (irq8) irq8(level);
}

// One timer for the chip: the next moment a flag whose interrupt is enabled could rise.
void CmosRtc::schedule()
{
    // The alarm is checked at each update, so its enable needs every update, not just the alarm's
    // own time. Flags without an enabled interrupt need no timer: sync() finds them at the next
    // access.
    Nanos due = kNever;
    const std::uint8_t b = ram_[kStatusB];
    if (divider_running()) {
        if ((b & kPie) && period_clocks(ram_[kStatusA])) due = next_periodic_edge();
        if ((b & (kUie | kAie)) && !(b & kSet)) due = std::min(due, next_update_);
    }
    if (due == kNever) clock_.disarm(timer_);
    else clock_.arm(timer_, due);
}

// --- the work folder ---

bool CmosRtc::load(const std::filesystem::path& file)
{
    // Anything but a regular file is no CMOS file, and a FIFO would block the open.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::vector<std::uint8_t> bytes;
    char c;
    while (bytes.size() <= kFileSize && in.get(c)) bytes.push_back(static_cast<std::uint8_t>(c));
    if (bytes.size() != kFileSize || !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin())) return false;
    // All the tests come before the first change, so a refused file leaves the registers as they
    // were.
    if (get32(bytes, kFileSize - 4) != fnv1a(bytes.data(), kFileSize - 4)) return false;
    if (get32(bytes, 8) != fingerprint(defaults_)) return false;

    sync();
    const std::size_t at = 12;
    // Status C and D and the century are not taken from the file. The alarm bytes lie below status
    // A, so they are copied separately.
    for (int i = kStatusA; i < 128; ++i) {
        if (i == kStatusC || i == kStatusD || i == kCentury) continue;
        ram_[static_cast<std::size_t>(i)] = bytes[at + static_cast<std::size_t>(i)];
    }
    for (int reg : {kSecondsAlarm, kMinutesAlarm, kHoursAlarm})
        ram_[static_cast<std::size_t>(reg)] = bytes[at + static_cast<std::size_t>(reg)];
    // The clock runs from the profile's start moment again, in the format the kept register B asks for.
    set_calendar(start_);
    update_irq();
    schedule();
    return true;
}

void CmosRtc::save(const std::filesystem::path& file) const
{
    // No sync() is needed: load() sets the time from the profile and ignores the time bytes saved
    // here.
    std::vector<std::uint8_t> out(std::begin(kMagic), std::end(kMagic));
    put32(out, fingerprint(defaults_));
    out.insert(out.end(), ram_.begin(), ram_.end());
    put32(out, fnv1a(out.data(), out.size()));

    // Written beside the file under a name of this process's own and renamed over it, so a run that stops
    // half-way never leaves half a file, and two runs sharing the work folder never write into each other's.
    std::filesystem::path part = file;
    part += ".part" + std::to_string(::getpid());
    std::error_code ec;
    {
        std::ofstream o(part, std::ios::binary | std::ios::trunc);
        o.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
        // Closed before the test so that a failure to write out the last buffered bytes shows here
        // too.
        o.close();
        if (!o) {
            std::filesystem::remove(part, ec);
            throw std::runtime_error("cannot write the CMOS file " + quoted_path(part));
        }
    }
    std::filesystem::rename(part, file, ec);
    if (ec) {
        // Taken before remove(), which puts its own outcome into ec.
        const std::string why = ec.message();
        std::filesystem::remove(part, ec);
        throw std::runtime_error("cannot write the CMOS file " + quoted_path(file) + ": " + why);
    }
}

} // namespace machine
