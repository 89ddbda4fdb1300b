#include "console/key_script.h"

#include <cctype>

#include "console/cp437.h"
#include "console/key_names.h"
#include "machine/core/message_text.h"
#include "machine/devices/key_words.h"

namespace console {

namespace {

struct RawToken {
    std::string text;
    int line;
};

struct Fail {
    std::string reason;
};

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool starts_with_nocase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

bool equals_nocase(std::string_view s, std::string_view word)
{
    return s.size() == word.size() && starts_with_nocase(s, word);
}

// Splits the script into tokens; a quote runs to its closing quote, blanks included.
std::vector<RawToken> split(std::string_view s, std::optional<ScriptError>& error)
{
    std::vector<RawToken> tokens;
    int line = 1;
    std::size_t i = 0;
    while (i < s.size()) {
        if (blank(s[i])) {
            if (s[i++] == '\n') ++line;
            continue;
        }
        if (s[i] == '#') {
            while (i < s.size() && s[i] != '\n') ++i;
            continue;
        }
        const std::size_t start = i;
        const int start_line = line;
        while (i < s.size() && !blank(s[i])) {
            if (s[i] != '"') {
                ++i;
                continue;
            }
            for (++i; i < s.size() && s[i] != '"'; ++i) {
                if (s[i] == '\\' && i + 1 < s.size()) ++i;
                if (s[i] == '\n') ++line;
            }
            if (i >= s.size()) {
                std::string_view rest = s.substr(start);
                rest = rest.substr(0, rest.find('\n'));
                error = ScriptError{std::string(rest), start_line, "the closing quote is missing"};
                return {};
            }
            ++i;
        }
        tokens.push_back({std::string(s.substr(start, i - start)), start_line});
    }
    return tokens;
}

// `"text"` with its escapes undone; the quotes must enclose the whole of `s`.
std::string unquote(std::string_view s)
{
    if (s.size() < 2 || s.front() != '"') throw Fail{"expected a text in double quotes"};
    std::string out;
    std::size_t i = 1;
    for (; i < s.size() && s[i] != '"'; ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            ++i;
            if (s[i] != '"' && s[i] != '\\')
                throw Fail{"unknown escape '\\" + machine::printable(s.substr(i, 1)) +
                           "': only \\\" and \\\\ are escapes"};
        }
        out += s[i];
    }
    if (i + 1 != s.size()) throw Fail{"unexpected text after the closing quote"};
    return out;
}

std::vector<std::uint16_t> keys_typing(std::string_view text)
{
    std::vector<std::uint16_t> keys;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto w = machine::keys::key_word_for_char(text[i]);
        if (!w) {
            // Name the whole character, a UTF-8 sequence included.
            std::size_t n = 1;
            while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
            throw Fail{"no key types '" + machine::printable(text.substr(i, n)) + "'"};
        }
        keys.push_back(*w);
    }
    if (keys.empty()) throw Fail{"the text is empty"};
    return keys;
}

std::uint16_t raw_key_word(std::string_view hex)
{
    if (hex.empty() || hex.size() > 4) throw Fail{"expected key: and 1 to 4 hex digits"};
    unsigned v = 0;
    for (char c : hex) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) throw Fail{"expected key: and 1 to 4 hex digits"};
        v = v * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                              ? c - '0'
                                              : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    }
    return static_cast<std::uint16_t>(v);
}

// A key as `now:` and the plain key tokens name it.
std::vector<std::uint16_t> keys_of(std::string_view token)
{
    if (!token.empty() && token.front() == '"') return keys_typing(unquote(token));
    if (starts_with_nocase(token, "key:")) return {raw_key_word(token.substr(4))};
    if (token.size() == 1 && machine::keys::key_word_for_char(token[0]) && token[0] != ' ')
        return {*machine::keys::key_word_for_char(token[0])};
    if (const auto w = key_word_named(token)) return {*w};
    if (token.empty()) throw Fail{"a key is missing"};
    throw Fail{"unknown key '" + machine::printable(token) + "'"};
}

machine::Nanos duration_of(std::string_view token)
{
    const Fail bad{"expected a whole number and a unit: ms, s, m or h"};
    std::size_t digits = 0;
    machine::Nanos n = 0;
    while (digits < token.size() && std::isdigit(static_cast<unsigned char>(token[digits]))) {
        n = n * 10 + static_cast<machine::Nanos>(token[digits] - '0');
        if (n > kLongestWait) throw Fail{"longer than 10000 hours"};
        ++digits;
    }
    if (digits == 0) throw bad;
    const std::string_view unit = token.substr(digits);
    machine::Nanos scale = 0;
    if (equals_nocase(unit, "ms")) scale = machine::kMillisecond;
    else if (equals_nocase(unit, "s")) scale = machine::kSecond;
    else if (equals_nocase(unit, "m")) scale = machine::kMinute;
    else if (equals_nocase(unit, "h")) scale = machine::kHour;
    else throw bad;
    if (n > kLongestWait / scale) throw Fail{"longer than 10000 hours"};
    return n * scale;
}

// "A" or "B" (any case): the floppy drive's number.
int floppy_drive_of(std::string_view letter)
{
    if (letter.size() == 1 && (letter[0] == 'A' || letter[0] == 'a')) return 0;
    if (letter.size() == 1 && (letter[0] == 'B' || letter[0] == 'b')) return 1;
    throw Fail{"expected the floppy drive A or B"};
}

// insert:A=FILE or insert:A="FILE"
void read_insert(std::string_view v, ScriptStep& s)
{
    const std::size_t equals = v.find('=');
    if (equals == std::string_view::npos) throw Fail{"expected insert:A=FILE or insert:B=FILE"};
    s.drive = floppy_drive_of(v.substr(0, equals));
    const std::string_view file = v.substr(equals + 1);
    s.text = !file.empty() && file.front() == '"' ? unquote(file) : std::string(file);
    if (s.text.empty()) throw Fail{"the image file is missing"};
}

ScriptStep step_of(const std::string& t)
{
    ScriptStep s;
    s.token = t;
    const std::string_view v = t;
    if (equals_nocase(v, "screen")) {
        s.kind = StepKind::Screen;
    } else if (equals_nocase(v, "power-cycle")) {
        s.kind = StepKind::PowerCycle;
    } else if (starts_with_nocase(v, "wait:")) {
        s.kind = StepKind::Wait;
        s.duration = duration_of(v.substr(5));
    } else if (starts_with_nocase(v, "until:")) {
        s.kind = StepKind::Until;
        if (v.size() == 6 || v[6] != '"') throw Fail{"expected until:\"text\""};
        const std::string text = unquote(v.substr(6));
        if (text.empty()) throw Fail{"the text is empty"};
        const auto bytes = utf8_to_cp437(text);
        if (!bytes) throw Fail{"the PC's characters cannot show this text"};
        s.text = *bytes;
    } else if (starts_with_nocase(v, "insert:")) {
        s.kind = StepKind::Insert;
        read_insert(v.substr(7), s);
    } else if (starts_with_nocase(v, "eject:")) {
        s.kind = StepKind::Eject;
        s.drive = floppy_drive_of(v.substr(6));
    } else if (starts_with_nocase(v, "now:")) {
        s.kind = StepKind::PressNow;
        s.keys = keys_of(v.substr(4));
    } else {
        s.kind = StepKind::Type;
        if (v.size() > 1 && v.front() != '"' && !starts_with_nocase(v, "key:") && !key_word_named(v))
            throw Fail{"neither a key name nor a command"};
        s.keys = keys_of(v);
    }
    return s;
}

} // namespace

ParsedScript parse_key_script(std::string_view text)
{
    ParsedScript parsed;
    const std::vector<RawToken> tokens = split(text, parsed.error);
    if (parsed.error) return parsed;
    for (const RawToken& t : tokens) {
        try {
            ScriptStep s = step_of(t.text);
            s.line = t.line;
            parsed.steps.push_back(std::move(s));
        } catch (const Fail& f) {
            parsed.steps.clear();
            parsed.error = ScriptError{t.text, t.line, f.reason};
            return parsed;
        }
    }
    return parsed;
}

std::optional<machine::Nanos> parse_duration(std::string_view text)
{
    try {
        return duration_of(text);
    } catch (const Fail&) {
        return std::nullopt;
    }
}

std::string duration_text(machine::Nanos duration)
{
    struct Unit {
        machine::Nanos length;
        const char* name;
    };
    static constexpr Unit kUnits[] = {{machine::kHour, "h"}, {machine::kMinute, "m"}, {machine::kSecond, "s"}};
    for (const Unit& u : kUnits)
        if (duration >= u.length && duration % u.length == 0) return std::to_string(duration / u.length) + u.name;
    return std::to_string(duration / machine::kMillisecond) + "ms";
}

std::string describe(const ScriptError& error, std::string_view source, bool with_line)
{
    std::string s = machine::printable(source, machine::kLongestPath);
    if (with_line) s += ":" + std::to_string(error.line);
    return s + ": '" + machine::printable(error.token) + "': " + error.reason;
}

} // namespace console
