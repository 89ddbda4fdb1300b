#include "olderframework/params/test_parameters.h"

#include <cstdio>
#include <string>

#include "olderframework/image/test_record.h"
#include "olderframework/media/media_detection.h"
#include "olderframework/program/old_program.h"
#include "olderframework/screen/bios_calls.h"
#include "olderframework/screen/screen_calls.h"

namespace olderframework::params {

namespace {

// The value after the item's ": ", padded to the room it has there (the item's last blank kept).
void set_value(OldProgram& p, Menu m, int item, const std::string& value)
{
    const std::uint16_t at = screen::item_text(p, m, item);
    machine::RecordView t = p.data(at);
    std::uint16_t length = 0;
    while (t.byte(length) != 0) ++length;
    const std::string text = t.text(0, length);
    const auto colon = text.find(": ");
    if (colon == std::string::npos) return;
    const std::size_t from = colon + 2;
    const std::size_t room = length - from - 1;
    std::string v = value;
    v.resize(room, ' ');
    t.set_text(static_cast<std::uint32_t>(from), v);
}

std::string yes_no(std::uint8_t c) { return c == '1' ? "YES" : "NO"; }

// A question: its menu from the choice kept from the last time; the answer, or nothing for Esc.
std::optional<int> ask(OldProgram& p, Menu m)
{
    screen::open_menu(p, m);
    const std::optional<int> answer = screen::run_menu(p, m);
    screen::close_window(p);
    return answer;
}

bool id_fixed(int group, int subtest) { return (group == 13 && subtest == 8) || (group == 14 && subtest == 5); }

void fill(OldProgram& p, int group, Menu m)
{
    machine::RecordView rec = p.record();
    set_value(p, m, 2, yes_no(rec.byte(record::kTestLoop)));
    set_value(p, m, 3, yes_no(rec.byte(record::kErrorStop)));
    const auto drive_text = [](std::uint8_t c) { return std::string(c == '0' ? "1&2" : c == '2' ? "2" : "1"); };
    if (group == 5) {
        machine::RecordView f = p.unit(Unit::Fdd);
        set_value(p, m, 4, drive_text(f.byte(fdd::kDrive)));
        const int type = f.byte(fdd::kMediaType);
        set_value(p, m, 5, type == 1 ? "2D" : type == 3 ? "2HD" : "2DD");
        char track[4];
        std::snprintf(track, sizeof track, "%2u", f.byte(fdd::kStartTrack) % 100u);
        set_value(p, m, 6, track);
        media::derive_media(p, 0);
        media::derive_media(p, 1);
    } else if (group == 8) {
        machine::RecordView h = p.unit(Unit::Hdd);
        set_value(p, m, 4, drive_text(h.byte(hdd::kDrive)));
        set_value(p, m, 5, yes_no(h.byte(hdd::kFirmwareRetry)));
        set_value(p, m, 6, yes_no(h.byte(hdd::kCompareDump)));
        set_value(p, m, 7, yes_no(h.byte(hdd::kDetail)));
    } else if (group == 13 || group == 14) {
        machine::RecordView u = p.unit(group == 13 ? Unit::Scsi : Unit::Cmt);
        if (id_fixed(group, rec.byte(record::kSubTest))) u.set_byte(0, 0);
        set_value(p, m, 4, std::to_string(u.byte(0) % 10));
        set_value(p, m, 5, std::to_string(u.byte(1) % 10));
        if (group == 14) {
            char capacity[8];
            std::snprintf(capacity, sizeof capacity, "%3uMB", static_cast<unsigned>(u.word(2) % 1000));
            set_value(p, m, 6, capacity);
        }
    }
}

// The digits typed, or nothing when the entry holds anything else.
std::optional<unsigned> digits(const std::string& text)
{
    if (text.empty()) return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

void ask_track(OldProgram& p)
{
    machine::RecordView f = p.unit(Unit::Fdd);
    const unsigned last = f.byte(fdd::kMediaType) == 1 ? f.byte(fdd::kLastTrack) - 40u : f.byte(fdd::kLastTrack);
    screen::open_window(p, 16, 40, 20, 71, 0x1F);
    for (;;) {
        screen::show(p, 18, 43, 0x1F, " Track number (00-79) ? ");
        bios::set_cursor(p, 18, 67);
        const std::optional<std::string> typed = screen::input(p, 2);
        if (!typed || typed->empty()) break;
        const std::optional<unsigned> value = digits(*typed);
        if (!value || *value > last) continue;
        f.set_byte(fdd::kStartTrack, static_cast<std::uint8_t>(*value));
        f.set_byte(fdd::kStartTrack + 1, static_cast<std::uint8_t>(*value));
        break;
    }
    screen::close_window(p);
}

void ask_capacity(OldProgram& p)
{
    machine::RecordView u = p.unit(Unit::Cmt);
    screen::open_window(p, 16, 40, 20, 71, 0x1F);
    for (;;) {
        screen::show(p, 18, 43, 0x1F, " Tape capacity (XXXMB) ? ");
        bios::set_cursor(p, 18, 68);
        const std::optional<std::string> typed = screen::input(p, 3);
        if (!typed) break;
        const std::optional<unsigned> value = digits(*typed);
        if (!value) continue;
        u.set_word(2, static_cast<std::uint16_t>(*value));
        break;
    }
    screen::close_window(p);
}

void set_firmware_retry(OldProgram& p, bool yes)
{
    for (std::uint32_t t = 0; t < 2; ++t) {
        machine::RecordView copy = p.vars().at(vars::kFixedDiskTables + 16 * t);
        copy.set_byte(8, static_cast<std::uint8_t>(yes ? copy.byte(8) & ~0xC0 : copy.byte(8) | 0xC0));
    }
    machine::Registers r = p.regs();
    r.ah = 0x09;
    r.dl = 0x80;
    p.interrupt(0x13, r);
}

// One item's question and its answer stored.
void change(OldProgram& p, int group, int item)
{
    machine::RecordView rec = p.record();
    const auto yes_no_answer = [&](Menu m) -> std::optional<std::uint8_t> {
        const std::optional<int> a = ask(p, m);
        if (!a) return std::nullopt;
        return static_cast<std::uint8_t>(*a == 1 ? '1' : '2');
    };
    if (item == 2) {
        if (const auto a = yes_no_answer(Menu::TestLoop)) {
            rec.set_byte(record::kTestLoop, *a);
            rec.set_word(record::kPassLimit, *a == '1' ? record::kEndless : 1);
        }
        return;
    }
    if (item == 3) {
        if (const auto a = yes_no_answer(Menu::ErrorStop)) rec.set_byte(record::kErrorStop, *a);
        return;
    }
    if (group == 5 || group == 8) {
        machine::RecordView u = p.unit(group == 5 ? Unit::Fdd : Unit::Hdd);
        if (item == 4) {
            if (const auto a = ask(p, Menu::DriveNumber)) {
                u.set_byte(0, static_cast<std::uint8_t>('0' + *a - 1));
                if (group == 8) rec.set_byte(record::kUnit, '0');
            }
            return;
        }
    }
    if (group == 5) {
        if (item == 5) {
            if (const auto a = ask(p, Menu::MediaType)) {
                p.unit(Unit::Fdd).set_byte(fdd::kMediaType, static_cast<std::uint8_t>(*a));
                p.unit(Unit::Fdd).set_byte(fdd::kMediaType + 1, static_cast<std::uint8_t>(*a));
            }
        } else if (item == 6) {
            ask_track(p);
        }
    } else if (group == 8) {
        machine::RecordView h = p.unit(Unit::Hdd);
        if (item == 5) {
            if (const auto a = yes_no_answer(Menu::FirmwareRetry)) {
                h.set_byte(hdd::kFirmwareRetry, *a);
                set_firmware_retry(p, *a == '1');
            }
        } else if (item == 6) {
            if (const auto a = yes_no_answer(Menu::CompareDump)) h.set_byte(hdd::kCompareDump, *a);
        } else if (item == 7) {
            if (const auto a = yes_no_answer(Menu::DetailStatus)) h.set_byte(hdd::kDetail, *a);
        }
    } else if (group == 13 || group == 14) {
        machine::RecordView u = p.unit(group == 13 ? Unit::Scsi : Unit::Cmt);
        if (item == 4 && !id_fixed(group, rec.byte(record::kSubTest))) {
            if (const auto a = ask(p, Menu::IdNumber)) u.set_byte(0, static_cast<std::uint8_t>(*a - 1));
        } else if (item == 5) {
            if (const auto a = ask(p, Menu::LogicalUnit)) u.set_byte(1, static_cast<std::uint8_t>(*a - 1));
        } else if (item == 6 && group == 14) {
            ask_capacity(p);
        }
    }
}

} // namespace

bool ask_test_parameters(OldProgram& p)
{
    machine::RecordView rec = p.record();
    const int group = rec.byte(record::kGroup) & 0x0F;
    const Menu m = Menu::Parameters + group;
    if (group == 3) {
        rec.set_byte(record::kTestLoop, '2');
        rec.set_word(record::kPassLimit, 1);
    }
    const bool fixed = id_fixed(group, rec.byte(record::kSubTest));
    const std::uint8_t id_attribute = (group == 13 || group == 14) ? screen::item_attribute(p, m, 4) : 0;
    if (fixed) screen::set_item_attribute(p, m, 4, 0x5C);
    screen::set_current(p, m, 1);
    fill(p, group, m);
    screen::open_menu(p, m);
    bool start = false;
    for (;;) {
        const std::optional<int> item = screen::run_menu(p, m);
        if (!item) break;
        if (*item == 1) {
            start = true;
            break;
        }
        if (group != 3 || *item > 3) change(p, group, *item);
        fill(p, group, m);
        screen::show_list(p, static_cast<std::uint16_t>(p.menus().at(m) + menu_window::kRecords));
    }
    screen::close_window(p);
    if (fixed) screen::set_item_attribute(p, m, 4, id_attribute);
    return start;
}

bool ask_running_test_options(OldProgram& p)
{
    machine::RecordView v = p.vars();
    bool hard_disk = false;
    for (std::uint8_t i = 0; i < v.byte(vars::kItemCount); ++i) hard_disk = hard_disk || (v.byte(vars::kRunList + i) >> 4) == 8;
    const Menu m = Menu::RunningOptions;
    // The window offers its second item only for a run with a hard disk item; its record list ends early
    // otherwise.
    const std::uint16_t second = screen::item_text(p, m, 2) - 3;
    const std::uint8_t kept = p.data(second).byte(0);
    if (!hard_disk) p.data(second).set_byte(0, '$');
    screen::set_current(p, m, 1);
    bool start = false;
    for (;;) {
        if (hard_disk) set_value(p, m, 2, p.unit(Unit::Hdd).byte(hdd::kDrive) == '0' ? "1&2" : p.unit(Unit::Hdd).byte(hdd::kDrive) == '2' ? "2" : "1");
        screen::open_menu(p, m);
        const std::optional<int> item = screen::run_menu(p, m);
        screen::close_window(p);
        if (!item) break;
        if (*item == 1) {
            start = true;
            break;
        }
        if (const auto a = ask(p, Menu::RunningDrive)) p.unit(Unit::Hdd).set_byte(hdd::kDrive, static_cast<std::uint8_t>('0' + *a - 1));
    }
    p.data(second).set_byte(0, kept);
    // The flags of the further tests start as NO, and the window offers no way to change them.
    constexpr std::uint8_t kFlags = 7;
    static constexpr std::uint8_t kAppended[] = {0x71, 0x72, 0x63};
    if (start) {
        for (int bit = 0; bit < 3; ++bit) {
            if (!(kFlags & (1 << bit)) && v.byte(vars::kItemCount) < vars::kRunListItems) {
                v.set_byte(vars::kRunList + v.byte(vars::kItemCount), kAppended[bit]);
                v.set_byte(vars::kItemCount, static_cast<std::uint8_t>(v.byte(vars::kItemCount) + 1));
            }
        }
    }
    return start;
}

bool ask_user_mode_options(OldProgram& p)
{
    std::uint8_t flags = 8;
    const Menu m = Menu::UserOptions;
    screen::set_current(p, m, 1);
    bool start = false;
    for (;;) {
        for (int bit = 0; bit < 3; ++bit) set_value(p, m, bit + 2, flags & (1 << bit) ? "NO" : "YES");
        screen::open_menu(p, m);
        const std::optional<int> item = screen::run_menu(p, m);
        screen::close_window(p);
        if (!item) break;
        if (*item == 1) {
            start = true;
            break;
        }
        static constexpr Menu kQuestions[] = {Menu::UserFdd, Menu::UserHdd, Menu::UserPrinter};
        const int bit = *item - 2;
        const std::optional<int> a = ask(p, kQuestions[bit]);
        if (!a) continue;
        flags = static_cast<std::uint8_t>(*a == 1 ? flags & ~(1 << bit) : flags | (1 << bit));
        if (bit == 2 && *a == 1 && !p.double_byte()) {
            if (const std::optional<int> ibm = ask(p, Menu::IbmPrinter))
                flags = static_cast<std::uint8_t>(*ibm == 1 ? flags & ~8 : flags | 8);
        }
    }
    if (!start) return false;
    machine::RecordView v = p.vars();
    const auto append = [&](std::uint8_t item) {
        if (v.byte(vars::kItemCount) >= vars::kRunListItems) return;
        v.set_byte(vars::kRunList + v.byte(vars::kItemCount), item);
        v.set_byte(vars::kItemCount, static_cast<std::uint8_t>(v.byte(vars::kItemCount) + 1));
    };
    if (!(flags & 1)) append(0x53);
    if (!(flags & 2)) append(0x85);
    if (!(flags & 4)) append(flags & 8 ? 0x62 : 0x61);
    return true;
}

} // namespace olderframework::params
