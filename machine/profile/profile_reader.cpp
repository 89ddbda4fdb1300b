/*
 * Reads typed values out of one parsed TOML table into the caller's fields, checking type, length
 * and range on the way. Each read goes through take(), which records the key as asked for;
 * finish() then rejects whatever the file holds that nobody asked for, so it has to run after the
 * last read. Nested tables get a reader of their own with a longer dotted path. Errors leave as
 * ProfileError with source and line. Fields are written as they are read, so an error further on
 * does not undo the earlier ones.
 */
#include "machine/profile/profile_reader.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "machine/core/message_text.h"

namespace machine {
namespace {

std::string quoted(std::string_view text) { return '"' + printable(text) + '"'; }

// A value written in hexadecimal is shown, with its range, in hexadecimal, so it reads like the file.
std::string number_text(std::int64_t n, bool hex)
{
    char digits[24];
    // A negative number stays decimal, since the prefix would otherwise land before the sign, as
    // in "0x-5".
    const bool as_hex = hex && n >= 0;
    const auto end = std::to_chars(digits, digits + sizeof digits, n, as_hex ? 16 : 10).ptr;
    std::string text(digits, end);
    if (!as_hex) return text;
    // to_chars writes hexadecimal digits in lower case: 15360 gives "3c00" and is returned as
    // "0x3C00".
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return c >= 'a' ? char(c - 'a' + 'A') : c; });
    return "0x" + text;
}

std::string date_time_text(const DateTime& t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02u", unsigned{t.year}, unsigned{t.month},
                  unsigned{t.day}, unsigned{t.hour}, unsigned{t.minute}, unsigned{t.second});
    return text;
}

std::uint32_t line_of(const toml::node& node) { return node.source().begin.line; }

} // namespace

ProfileReader::ProfileReader(const toml::table& table, std::string path, std::string_view source)
    : table_(table), path_(std::move(path)), source_(source)
{
}

void ProfileReader::boolean(std::string_view key, bool& field, Need need)
{
    const toml::node* node = take(key, need);
    // An absent optional key leaves the field as it was, so the value already there serves as the
    // default.
    if (!node) return;
    const auto* value = node->as_boolean();
    // fail() always throws, so the pointer is not null below.
    if (!value) fail(*node, name(key) + " must be true or false");
    field = value->get();
}

void ProfileReader::string(std::string_view key, std::string& field, std::size_t max_length, Need need)
{
    const toml::node* node = take(key, need);
    if (!node) return;
    const std::string_view text = text_of(key, *node);
    if (text.size() > max_length)
        fail(*node, name(key) + ' ' + quoted(text) + " is longer than " + std::to_string(max_length) + " characters");
    field = text;
}

void ProfileReader::date_time(std::string_view key, DateTime& field, const DateTime& min, const DateTime& max,
                              Need need)
{
    const toml::node* node = take(key, need);
    if (!node) return;
    const auto* value = node->as_date_time();
    // A zone offset has no meaning for a PC's clock, which keeps local time only.
    if (!value || value->get().offset)
        fail(*node, name(key) + " must be a local date-time like 1995-01-02T09:00:00");
    const toml::date_time& t = value->get();
    // Fractions of a second are dropped.
    const DateTime read{.year = t.date.year,
                        .month = t.date.month,
                        .day = t.date.day,
                        .hour = t.time.hour,
                        .minute = t.time.minute,
                        .second = t.time.second};
    // The defaulted comparison goes member by member from year down to second, which is time
    // order; both limits are themselves allowed.
    if (read < min || read > max)
        fail(*node, name(key) + ' ' + date_time_text(read) + " is out of range " + date_time_text(min) + ".." +
                        date_time_text(max));
    field = read;
}

void ProfileReader::table(std::string_view key, const std::function<void(ProfileReader&)>& read)
{
    // Required keys inside a section are demanded only when the section is present, because
    // without it the callback never runs.
    const toml::node* node = take(key, Need::Optional);
    if (!node) return;
    const toml::table* sub = node->as_table();
    if (!sub) fail(*node, name(key) + " must be a table");
    ProfileReader reader(*sub, name(key), source_);
    read(reader);
    reader.finish();
}

void ProfileReader::tables(std::string_view key, const std::function<void(ProfileReader&)>& read_each)
{
    const toml::node* node = take(key, Need::Optional);
    if (!node) return;
    const toml::array* list = node->as_array();
    if (!list) fail(*node, name(key) + " must be an array of tables");
    // An empty array is accepted and reads nothing. Every element reports under the same name,
    // without an index; the line number tells them apart.
    for (const toml::node& element : *list) {
        const toml::table* sub = element.as_table();
        if (!sub) fail(element, name(key) + " must be an array of tables");
        ProfileReader reader(*sub, name(key), source_);
        read_each(reader);
        reader.finish();
    }
}

void ProfileReader::finish() const
{
    const toml::key* earliest = nullptr;
    const toml::node* earliest_node = nullptr;
    for (const auto& [key, node] : table_) {
        if (asked_for(key.str())) continue;
        // The table iterates in key order, not file order, so source positions are compared to
        // report the unknown key that comes first in the file.
        if (!earliest || key.source().begin < earliest->source().begin) {
            earliest = &key;
            earliest_node = &node;
        }
    }
    if (!earliest) return;
    const bool section = earliest_node->is_table() || earliest_node->is_array_of_tables();
    throw ProfileError(source_, earliest->source().begin.line,
                       std::string(section ? "unknown section '" : "unknown key '") +
                           printable(name(earliest->str())) + "'");
}

const toml::node* ProfileReader::take(std::string_view key, Need need)
{
    // Recorded before the lookup, whether or not the key exists or proves valid; a key read
    // without this step would be reported as unknown by finish().
    asked_.emplace_back(key);
    const toml::node* node = table_.get(key);
    // A missing key has no line of its own, so the error points at its table.
    if (!node && need == Need::Required) throw ProfileError(source_, line_of(table_), name(key) + " is missing");
    return node;
}

std::optional<std::int64_t> ProfileReader::read_integer(std::string_view key, std::int64_t min, std::int64_t max,
                                                        Need need)
{
    const toml::node* node = take(key, need);
    if (!node) return std::nullopt;
    const auto* value = node->as_integer();
    if (!value) fail(*node, name(key) + " must be an integer");
    const std::int64_t n = value->get();
    if (n < min || n > max) {
        // With limits 0 and 255, a file's 0x1FF reports "0x1FF is out of range 0x0..0xFF", while
        // 511 reports "511 is out of range 0..255".
        const bool hex = value->flags() == toml::value_flags::format_as_hexadecimal;
        fail(*node, name(key) + " = " + number_text(n, hex) + " is out of range " + number_text(min, hex) + ".." +
                        number_text(max, hex));
    }
    return n;
}

// The view points into the node's own string, so it must not outlive the parsed table.
std::string_view ProfileReader::text_of(std::string_view key, const toml::node& node) const
{
    const auto* value = node.as_string();
    if (!value) fail(node, name(key) + " must be a string");
    return value->get();
}

std::string ProfileReader::name(std::string_view key) const
{
    // The top-level reader has an empty path: "cpu" stays "cpu" there, and "mhz" inside it becomes
    // "cpu.mhz".
    return path_.empty() ? std::string(key) : path_ + '.' + std::string(key);
}

bool ProfileReader::asked_for(std::string_view key) const
{
    return std::find(asked_.begin(), asked_.end(), key) != asked_.end();
}

// Must never return: callers dereference the checked pointer straight after it.
void ProfileReader::fail(const toml::node& node, const std::string& message) const
{
    throw ProfileError(source_, line_of(node), message);
}

void ProfileReader::fail_choice(std::string_view key, const toml::node& node, std::string_view text,
                                std::span<const std::string_view> spellings) const
{
    std::string list;
    for (const std::string_view s : spellings) {
        if (!list.empty()) list += ", ";
        list += s;
    }
    fail(node, name(key) + ' ' + quoted(text) + " is not one of " + list);
}

} // namespace machine
