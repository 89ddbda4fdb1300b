#include "machine/standins/sector_dump.h"

#include <cctype>
#include <optional>
#include <vector>

#include "machine/core/core.h"
#include "machine/devices/key_words.h"
#include "machine/standins/diskette.h"
#include "machine/standins/standin_screen.h"

namespace machine::standins {

namespace {

constexpr int kDriveRow = 3;
constexpr int kAddressRow = 4;
constexpr int kNoteRow = 5;
constexpr int kFirstDataRow = 6;
constexpr int kDataRows = 16;
constexpr int kBytesPerRow = 32;
constexpr int kHelpRow = 23;

struct Address {
    unsigned cylinder = 0, head = 0, sector = 1;
};

// "0 0 1", "0,0,1": three numbers, or nothing.
std::optional<Address> parse_address(const std::string& typed)
{
    std::vector<unsigned> numbers;
    unsigned value = 0;
    bool in_number = false;
    for (const char c : typed + " ") {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            value = value * 10 + static_cast<unsigned>(c - '0');
            in_number = true;
            if (value > 999) return std::nullopt;
        } else if (c == ' ' || c == ',') {
            if (in_number) numbers.push_back(value);
            value = 0;
            in_number = false;
        } else {
            return std::nullopt;
        }
    }
    if (numbers.size() != 3) return std::nullopt;
    return Address{numbers[0], numbers[1], numbers[2]};
}

bool on_medium(const Address& a, const FloppyGeometry& g)
{
    return a.cylinder < g.cylinders && a.head < g.heads && a.sector >= 1 && a.sector <= g.sectors;
}

// The sector `step` (+1 or -1) away, in the order of the medium's sectors, round its end.
Address stepped(const Address& a, int step, const FloppyGeometry& g)
{
    const long total = static_cast<long>(g.sector_count());
    const long lba = (static_cast<long>(a.cylinder) * g.heads + a.head) * g.sectors + a.sector - 1;
    const long next = ((lba + step) % total + total) % total;
    return {static_cast<unsigned>(next / (g.heads * g.sectors)), static_cast<unsigned>(next / g.sectors % g.heads),
            static_cast<unsigned>(next % g.sectors + 1)};
}

std::string address_line(char drive, const Address& a)
{
    return "Drive " + std::string(1, drive) + "   cylinder " + std::to_string(a.cylinder) + "   head " +
           std::to_string(a.head) + "   sector " + std::to_string(a.sector);
}

// "000  EB3C904D 53444F53 ...": the row's offset, then its bytes in groups of four.
std::string data_row(Core& m, std::uint16_t segment, std::uint16_t buffer, int row)
{
    std::string line = hex(static_cast<std::uint32_t>(row * kBytesPerRow), 3) + " ";
    for (int i = 0; i < kBytesPerRow; ++i) {
        if (i % 4 == 0) line += ' ';
        line += hex(m.read8(segment, static_cast<std::uint16_t>(buffer + row * kBytesPerRow + i)), 2);
    }
    return line;
}

void show_sector(Screen& screen, Diskette& disk, const Address& a, std::uint16_t buffer)
{
    screen.show(kNoteRow, address_line(disk.letter(), a));
    const std::uint8_t st = disk.read(a.cylinder, a.head, a.sector, 1, buffer);
    for (int r = 0; r < kDataRows; ++r) {
        if (st) screen.show(kFirstDataRow + r, r == 0 ? "The sector cannot be read (" + status_text(st) + ")." : "");
        else screen.show(kFirstDataRow + r, data_row(screen.core(), screen.psp(), buffer, r));
    }
}

// The address the operator types, until one lies on the medium; nothing for an empty line.
std::optional<Address> ask_address(Screen& screen, const FloppyGeometry& g)
{
    for (;;) {
        const std::string typed = screen.ask(kAddressRow, "Cylinder, head and sector (for example 0 0 1): ", 12);
        if (typed.find_first_not_of(' ') == std::string::npos) return std::nullopt;
        const std::optional<Address> a = parse_address(typed);
        if (a && on_medium(*a, g)) return a;
        screen.show(kNoteRow, "This medium has cylinders 0-" + std::to_string(g.cylinders - 1) + ", heads 0-" +
                                  std::to_string(g.heads - 1) + ", sectors 1-" + std::to_string(g.sectors) + ".");
    }
}

std::uint8_t browse(Screen& screen, Diskette& disk, const FloppyGeometry& g, std::uint16_t buffer)
{
    screen.show(kHelpRow, "Right/PgDn next sector   Left/PgUp previous sector   Enter another   Esc end");
    std::optional<Address> at = ask_address(screen, g);
    while (at) {
        show_sector(screen, disk, *at, buffer);
        const std::uint16_t k = screen.read_key();
        if (k == keys::kEsc) break;
        if (k == keys::kRight || k == key::kPageDown) at = stepped(*at, +1, g);
        else if (k == keys::kLeft || k == key::kPageUp) at = stepped(*at, -1, g);
        else if (k == keys::kEnter) at = ask_address(screen, g);
    }
    return exit_code::kDone;
}

} // namespace

std::uint8_t run_sector_dump(Screen& screen)
{
    const std::optional<std::uint8_t> drive = ask_drive(screen, kDriveRow, "Drive to dump (A or B): ");
    if (!drive) {
        screen.show(kNoteRow, "No drive chosen.");
        return exit_code::kRefused;
    }
    Diskette disk(screen.core(), *drive, screen.psp());
    const std::uint16_t buffer = need_buffer(screen.psp(), room::kData, 512);
    const MediumProbe probe = disk.probe(buffer);
    std::uint8_t code = exit_code::kDeviceFailed;
    if (probe.status) screen.show(kNoteRow, medium_trouble(disk.letter(), probe.status));
    else code = browse(screen, disk, probe.geometry, buffer);
    disk.restore();
    return code;
}

} // namespace machine::standins
