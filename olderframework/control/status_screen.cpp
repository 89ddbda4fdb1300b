#include "olderframework/control/status_screen.h"

#include <cstdio>

#include "olderframework/control/messages.h"
#include "olderframework/image/test_record.h"
#include "olderframework/menus/group_texts.h"
#include "olderframework/program/old_program.h"
#include "olderframework/screen/screen_calls.h"

namespace olderframework::control {

namespace {

std::string hex_bytes(machine::RecordView v, std::uint16_t at, int count)
{
    std::string text;
    char b[4];
    for (int i = 0; i < count; ++i) {
        std::snprintf(b, sizeof b, "%02X", v.byte(at + static_cast<std::uint32_t>(i)));
        text += b;
    }
    return text;
}

std::string padded(std::string s, std::size_t n)
{
    s.resize(n, ' ');
    return s;
}

int group_of(OldProgram& p) { return p.record().byte(record::kGroup) & 0x7F; }

} // namespace

StatusTexts status_texts(OldProgram& p)
{
    machine::RecordView r = p.record();
    const int group = group_of(p);
    const std::uint8_t unit = r.byte(record::kUnit) & 0x0F;
    StatusTexts t;
    t.unit = std::string(1, static_cast<char>(group == 8 || group == 13 || group == 14 ? '0' + (unit % 10)
                                              : group == 5                             ? '0' + ((unit + 1) % 10)
                                                                                       : '0'));
    const char logical = group == 13 ? static_cast<char>('0' + (p.unit(Unit::Scsi).byte(1) & 0x0F) % 10)
                         : group == 14 ? static_cast<char>('0' + (r.byte(record::kLogicalUnit) & 0x0F) % 10)
                                       : '0';
    int count = r.byte(record::kStatusCount);
    if (count < 1 || count > 2) count = 1;
    const std::string status = hex_bytes(r, record::kStatus, count);
    char head[8];
    std::snprintf(head, sizeof head, "%2d%02d", group, r.byte(record::kSubTest) % 100);
    t.code_line = std::string(head) + t.unit + logical + status;
    t.status = t.unit + (count == 1 ? status + " " : status);
    const auto a = [&](int i) { return r.byte(record::kAddress + static_cast<std::uint32_t>(i)); };
    char address[12];
    if (group == 8) {
        std::snprintf(address, sizeof address, "0%04u%1u%02u", static_cast<unsigned>((a(0) << 8 | a(1)) % 10000),
                      static_cast<unsigned>(a(2) % 10), static_cast<unsigned>(a(3) % 100));
        t.address = address;
    } else if (group == 5) {
        std::snprintf(address, sizeof address, "0%02u%1u%02u  ", static_cast<unsigned>((a(0) << 8 | a(1)) % 100),
                      static_cast<unsigned>(a(2) % 10), static_cast<unsigned>(a(3) % 100));
        t.address = address;
    } else {
        t.address = hex_bytes(r, record::kAddress, 4);
    }
    int data = r.byte(record::kDataCount);
    if (data < 1 || data > 4) data = 1;
    t.write = padded(hex_bytes(r, record::kWriteData, data), 8);
    t.read = padded(hex_bytes(r, record::kReadData, data), 8);
    return t;
}

void show_run_state(OldProgram& p, std::string_view state) { screen::show(p, 0, 22, 0x40, state); }

void show_code_line(OldProgram& p) { screen::show(p, 0, 36, 0x07, status_texts(p).code_line); }

void show_error_count(OldProgram& p)
{
    char text[32];
    std::snprintf(text, sizeof text, "ERROR COUNT   : %05u", static_cast<unsigned>(p.vars().word(vars::kErrorCount)));
    screen::show(p, 4, 26, 0x07, text);
}

void show_status(OldProgram& p)
{
    machine::RecordView r = p.record();
    const int group = group_of(p);
    const StatusTexts t = status_texts(p);
    std::string detail;
    for (std::uint16_t i = 0; i < record::kDetailBytes && r.byte(record::kDetail + i) != 0; ++i)
        detail += static_cast<char>(r.byte(record::kDetail + i));
    r.set_byte(record::kDetail, 0);
    screen::show(p, 0, 0, 0x07, group >= 1 && group <= kGroups ? group_texts()[static_cast<std::size_t>(group)].status_title
                                                                : "                    ");
    show_run_state(p, kInProgress);
    show_code_line(p);
    if (p.mode() == '1') return;
    char text[40];
    const std::uint8_t step = r.byte(record::kStep);
    if (step) std::snprintf(text, sizeof text, "SUB-TEST      : %02u%02u", r.byte(record::kSubTest) % 100u, step % 100u);
    else std::snprintf(text, sizeof text, "SUB-TEST      : %02u  ", r.byte(record::kSubTest) % 100u);
    screen::show(p, 3, 0, 0x07, text);
    std::snprintf(text, sizeof text, "PASS COUNT    : %05u", static_cast<unsigned>(r.word(record::kPassCount)));
    screen::show(p, 4, 0, 0x07, text);
    show_error_count(p);
    screen::show(p, 5, 0, 0x07, "WRITE DATA    : " + t.write);
    screen::show(p, 5, 26, 0x07, "READ  DATA    : " + t.read);
    screen::show(p, 6, 0, 0x07, "ADDRESS       : " + t.address);
    screen::show(p, 6, 26, 0x07, "STATUS        : " + padded(t.status, 5));
    if (!detail.empty()) {
        screen::show(p, 6, 48, 0x07, "DETAILS=");
        screen::show(p, 6, 56, 0x07, padded(detail, 16));
    }
}

void show_message_line(OldProgram& p, bool blank)
{
    const std::uint8_t group = p.record().byte(record::kGroup);
    if (!blank && (group & 0x80)) return;
    screen::show(p, 7, 5, 0x0F, blank ? std::string(24, ' ') : error_message(group & 0x7F, p.record().byte(record::kStatus)));
}

void blank_details(OldProgram& p) { screen::show(p, 6, 46, 0x07, std::string(33, ' ')); }

} // namespace olderframework::control
