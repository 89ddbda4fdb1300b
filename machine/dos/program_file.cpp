#include "machine/dos/program_file.h"

#include <algorithm>
#include <cctype>

namespace machine::dos {

namespace {

constexpr std::string_view kMagic = "PCDIAGNP";
constexpr std::uint8_t kVersion = 1;
constexpr std::size_t kExecutableMarker = 0x1C;
constexpr std::size_t kImageMarker = 0x02;
constexpr std::uint8_t kJumpShort = 0xEB;

// Marker fields, from the marker's start.
constexpr std::size_t kMarkerVersion = 8;
constexpr std::size_t kMarkerParagraphs = 10;
constexpr std::size_t kMarkerNameLength = 12;
constexpr std::size_t kMarkerName = 13;

void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

std::uint16_t get16(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

std::string upper(std::string_view s)
{
    std::string out(s.substr(0, kMaxProgramName));
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::size_t round_up16(std::size_t n) { return (n + 15) / 16 * 16; }

void write_marker(std::vector<std::uint8_t>& b, std::size_t at, const std::string& name, std::uint16_t paragraphs)
{
    std::copy(kMagic.begin(), kMagic.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    b[at + kMarkerVersion] = kVersion;
    put16(b, at + kMarkerParagraphs, paragraphs);
    b[at + kMarkerNameLength] = static_cast<std::uint8_t>(name.size());
    std::copy(name.begin(), name.end(), b.begin() + static_cast<std::ptrdiff_t>(at + kMarkerName));
}

bool name_char(std::uint8_t c) { return std::isalnum(c) || c == '_' || c == '-' || c == '$' || c == '.'; }

// The marker at `at`: the name and image size, when it is one.
std::optional<ProgramHeader> read_marker(std::span<const std::uint8_t> b, std::size_t at)
{
    if (b.size() < at + kMarkerName) return std::nullopt;
    if (!std::equal(kMagic.begin(), kMagic.end(), b.begin() + static_cast<std::ptrdiff_t>(at))) return std::nullopt;
    if (b[at + kMarkerVersion] != kVersion) return std::nullopt;
    const std::size_t length = b[at + kMarkerNameLength];
    if (length == 0 || length > kMaxProgramName || b.size() < at + kMarkerName + length) return std::nullopt;
    ProgramHeader h;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t c = b[at + kMarkerName + i];
        if (!name_char(c)) return std::nullopt;
        h.name.push_back(static_cast<char>(c));
    }
    h.image_paragraphs = get16(b, at + kMarkerParagraphs);
    if (h.image_paragraphs == 0) return std::nullopt;
    return h;
}

} // namespace

ProgramForm form_for_file_name(std::string_view file_name)
{
    const auto dot = file_name.rfind('.');
    if (dot == std::string_view::npos) return ProgramForm::image;
    return upper(file_name.substr(dot)) == ".EXE" ? ProgramForm::executable : ProgramForm::image;
}

std::vector<std::uint8_t> make_program_file(ProgramForm form, std::string_view name, std::uint16_t image_paragraphs)
{
    const std::string n = upper(name);
    if (form == ProgramForm::image) {
        const auto own = static_cast<std::uint16_t>(round_up16(kImageMarker + kMarkerName + n.size()) / 16);
        const std::uint16_t paragraphs = std::clamp(image_paragraphs, own, kMaxImageParagraphs);
        std::vector<std::uint8_t> b(paragraphs * 16u, 0);
        b[0] = kJumpShort;
        b[1] = static_cast<std::uint8_t>(kMarkerName + n.size()); // to just past the marker
        write_marker(b, kImageMarker, n, paragraphs);
        return b;
    }
    const std::size_t header = round_up16(kExecutableMarker + kMarkerName + n.size());
    const std::uint16_t paragraphs = std::max<std::uint16_t>(image_paragraphs, 1);
    const std::size_t file = header + paragraphs * 16u;
    std::vector<std::uint8_t> b(file, 0);
    b[0] = 'M';
    b[1] = 'Z';
    put16(b, 0x02, static_cast<std::uint32_t>(file % 512));
    put16(b, 0x04, static_cast<std::uint32_t>((file + 511) / 512));
    put16(b, 0x08, static_cast<std::uint32_t>(header / 16));
    put16(b, 0x0A, kExecutableStackParagraphs);
    put16(b, 0x0C, 0xFFFF);
    put16(b, 0x0E, paragraphs);                             // SS, from the load segment
    put16(b, 0x10, kExecutableStackParagraphs * 16u);       // SP
    put16(b, 0x18, kExecutableMarker);                      // the (empty) relocation table
    write_marker(b, kExecutableMarker, n, paragraphs);
    return b;
}

std::optional<ProgramHeader> read_program_header(std::span<const std::uint8_t> b)
{
    if (b.size() >= 2 && b[0] == 'M' && b[1] == 'Z') {
        auto h = read_marker(b, kExecutableMarker);
        if (!h || b.size() < 0x10) return std::nullopt;
        h->form = ProgramForm::executable;
        h->header_bytes = get16(b, 0x08) * 16u;
        if (h->header_bytes < kExecutableMarker + kMarkerName + h->name.size()) return std::nullopt;
        return h;
    }
    if (b.size() >= 2 && b[0] == kJumpShort) {
        auto h = read_marker(b, kImageMarker);
        if (!h || h->image_paragraphs > kMaxImageParagraphs) return std::nullopt;
        h->form = ProgramForm::image;
        return h;
    }
    return std::nullopt;
}

} // namespace machine::dos
