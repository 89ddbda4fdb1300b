#include "machine/bios/setup_items.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include <unistd.h>

namespace machine {

namespace {

// The file: this line, then one "NNNN=VVVV" line (four hexadecimal digits each) per item.
constexpr std::string_view kFileHeader = "pcdiag setup items 1";

std::optional<std::uint16_t> parse_hex4(std::string_view text)
{
    if (text.size() != 4) return std::nullopt;
    std::uint16_t v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v, 16);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// The items of a whole, well-formed file, or nothing.
std::optional<std::map<std::uint16_t, std::uint16_t>> parse_file(std::istream& in)
{
    std::string line;
    if (!std::getline(in, line) || line != kFileHeader) return std::nullopt;
    std::map<std::uint16_t, std::uint16_t> items;
    while (std::getline(in, line)) {
        if (line.size() != 9 || line[4] != '=') return std::nullopt;
        const auto item = parse_hex4(std::string_view(line).substr(0, 4));
        const auto value = parse_hex4(std::string_view(line).substr(5, 4));
        if (!item || !value) return std::nullopt;
        items[*item] = *value;
    }
    return items;
}

std::string hex4(std::uint16_t v)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[v >> 12], kDigits[(v >> 8) & 15], kDigits[(v >> 4) & 15], kDigits[v & 15]};
}

} // namespace

SetupItems::SetupItems(const std::vector<Profile::Firmware::SetupItem>& defaults, std::filesystem::path file)
    : file_(std::move(file))
{
    for (const auto& d : defaults) defaults_[d.number] = d.value;
    values_ = defaults_;
    load();
}

SetupItems::Answer SetupItems::record(Call call)
{
    if (trace_.size() == kTraceLimit) trace_.pop_front();
    trace_.push_back(call);
    return Answer{call.status, call.value};
}

SetupItems::Answer SetupItems::open()
{
    open_ = true;
    return record({kOpen, 0, 0, Status::Ok});
}

SetupItems::Answer SetupItems::close()
{
    open_ = false;
    return record({kClose, 0, 0, Status::Ok});
}

SetupItems::Answer SetupItems::read(std::uint16_t item)
{
    if (!open_) return record({kRead, item, 0, Status::NotOpen});
    const auto it = values_.find(item);
    if (it == values_.end()) return record({kRead, item, 0, Status::NoSuchItem});
    return record({kRead, item, it->second, Status::Ok});
}

SetupItems::Answer SetupItems::write(std::uint16_t item, std::uint16_t value)
{
    if (!open_) return record({kWrite, item, value, Status::NotOpen});
    const auto it = values_.find(item);
    if (it == values_.end()) return record({kWrite, item, value, Status::NoSuchItem});
    if (it->second != value) {
        it->second = value;
        save();
    }
    return record({kWrite, item, value, Status::Ok});
}

SetupItems::Answer SetupItems::load_defaults()
{
    if (!open_) return record({kLoadDefaults, 0, 0, Status::NotOpen});
    if (values_ != defaults_) {
        values_ = defaults_;
        save();
    }
    return record({kLoadDefaults, 0, 0, Status::Ok});
}

std::optional<std::uint16_t> SetupItems::value(std::uint16_t item) const
{
    const auto it = values_.find(item);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void SetupItems::load()
{
    // Anything but a regular file is no store, and a FIFO would block the open.
    std::error_code error;
    if (file_.empty() || !std::filesystem::is_regular_file(file_, error)) return;
    std::ifstream in(file_);
    if (!in) return;
    const auto items = parse_file(in);
    if (!items) return; // damaged: the defaults stand, and the next change writes a good file
    // An item the profile no longer lists is not this machine's; one it lists anew keeps its default.
    for (const auto& [item, value] : *items) {
        const auto it = values_.find(item);
        if (it != values_.end()) it->second = value;
    }
}

void SetupItems::save() const
{
    if (file_.empty()) return;
    std::ostringstream text;
    text << kFileHeader << '\n';
    for (const auto& [item, value] : values_) text << hex4(item) << '=' << hex4(value) << '\n';
    // Written beside and renamed over, so a run cut short never leaves half a file.
    // Under a name of this process's own: two runs sharing the work folder never write into each other's file.
    std::filesystem::path temporary = file_;
    temporary += ".new" + std::to_string(::getpid());
    std::error_code error;
    {
        std::ofstream out(temporary, std::ios::trunc);
        if (!out) return; // a work folder that went away loses the change, never the run
        out << text.str();
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(temporary, error);
            return;
        }
    }
    std::filesystem::rename(temporary, file_, error);
    if (error) std::filesystem::remove(temporary, error);
}

} // namespace machine
