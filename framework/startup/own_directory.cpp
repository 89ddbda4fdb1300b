#include "framework/startup/own_directory.h"

#include <optional>

#include "framework/image/variables.h"
#include "framework/program/model_program.h"
#include "framework/startup/exit.h"
#include "framework/startup/startup_texts.h"
#include "machine/dos/dos_layout.h"

namespace framework::startup {

namespace {

constexpr std::uint16_t kReportedKeyScan = 2048;
constexpr std::uint16_t kQuietKeyScan = 256;
constexpr std::uint16_t kNameScan = 256;
constexpr std::uint8_t kMaxName = 12;

// The environment as the search reads it: bytes of one segment, offsets wrapping as a 16-bit register does.
struct Environment {
    ModelProgram& p;
    std::uint16_t segment;
    std::uint8_t at(std::uint32_t offset) const
    {
        return p.machine().read8(segment, static_cast<std::uint16_t>(offset));
    }
};

// A length-prefixed key in the image.
struct Key {
    std::uint16_t at;
    std::uint8_t length(ModelProgram& p) const { return std::min(p.image(at).byte(0), kMaxName); }
    std::uint8_t byte(ModelProgram& p, std::uint8_t i) const { return p.image(at).byte(1u + i); }
};

bool matches(ModelProgram& p, const Environment& env, std::uint32_t offset, const Key& key)
{
    const std::uint8_t length = key.length(p);
    for (std::uint8_t i = 0; i < length; ++i) {
        if (env.at(offset + i) != key.byte(p, i)) return false;
    }
    return true;
}

// Only the last component of the path is the program's name: one right after a backslash or colon and ending
// the path, so a directory or a longer file name that holds the name is no match.
bool is_file_name(ModelProgram& p, const Environment& env, std::uint32_t path, std::uint32_t offset, const Key& key)
{
    if (!matches(p, env, offset, key) || env.at(offset + key.length(p)) != 0) return false;
    if (offset == path) return true;
    const std::uint8_t before = env.at(offset - 1);
    return before == '\\' || before == ':';
}

std::optional<std::uint32_t> find_key(ModelProgram& p, const Environment& env, const Key& key, std::uint16_t scan)
{
    for (std::uint32_t offset = 0; offset < scan; ++offset) {
        if (matches(p, env, offset, key)) return offset;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> find_name(ModelProgram& p, const Environment& env, std::uint32_t path, const Key& key)
{
    for (std::uint32_t offset = path; offset < path + kNameScan; ++offset) {
        if (is_file_name(p, env, path, offset, key)) return offset;
    }
    return std::nullopt;
}

void write_key(ModelProgram& p, std::uint16_t at, const std::string& text)
{
    const std::string cut = text.substr(0, kMaxName);
    p.vars().set_byte(at, static_cast<std::uint8_t>(cut.size()));
    p.vars().set_text(at + 1u, cut);
}

// The keys the name search tries in turn.
std::vector<Key> name_keys(ModelProgram& p)
{
    const std::uint16_t vars = p.layout().variables;
    switch (p.variants().own_name_key) {
    case OwnNameKey::ProgramFile:
        write_key(p, vars::kOwnName, p.model().file_name);
        return {{static_cast<std::uint16_t>(vars + vars::kOwnName)}};
    case OwnNameKey::FileNameField:
        return {{p.layout().slot(HeaderSlot::FileName)}};
    case OwnNameKey::NameTable: {
        std::vector<Key> keys;
        for (std::uint16_t at = own_name_table(p); p.image(at).byte(0) != kOwnNameTableEnd; at += kOwnNameEntry) {
            keys.push_back({at});
        }
        return keys;
    }
    }
    return {};
}

[[noreturn]] void report(ModelProgram& p, Message m)
{
    set_text_mode(p);
    print_message(p, m);
    return_to_dos(p);
}

void keep_directory(ModelProgram& p, const Environment& env, std::uint32_t path, std::uint32_t name)
{
    const auto length = static_cast<std::uint16_t>(name - path);
    machine::RecordView v = p.vars();
    v.set_word(vars::kPathStart, static_cast<std::uint16_t>(path));
    v.set_word(vars::kNameOffset, static_cast<std::uint16_t>(name));
    v.set_word(vars::kDirectoryLength, length);
    for (std::uint16_t i = 0; i < length; ++i) v.set_byte(vars::kPathBuffer + i, env.at(path + i));
    v.set_byte(vars::kPathBuffer + length, 0);
}

} // namespace

void find_own_directory(ModelProgram& p, std::uint16_t psp)
{
    const bool reported = p.variants().own_directory == OwnDirectory::Reported;
    const Environment env{p, p.machine().read16(psp, machine::dos::psp::kEnvironment)};
    machine::RecordView v = p.vars();
    v.set_word(vars::kEnvironment, env.segment);
    v.set_byte(vars::kPathBuffer, 0);
    v.set_byte(vars::kOwnNameIndex, 0);
    // The word count MS-DOS stores between the environment strings and the program path.
    v.set_byte(vars::kOwnKey, 2);
    v.set_byte(vars::kOwnKey + 1, 0x01);
    v.set_byte(vars::kOwnKey + 2, 0x00);

    const std::optional<std::uint32_t> key =
        find_key(p, env, {static_cast<std::uint16_t>(p.layout().variables + vars::kOwnKey)},
                 reported ? kReportedKeyScan : kQuietKeyScan);
    if (!key) {
        if (reported) report(p, Message::NoMonitorSegment);
        return;
    }
    const std::uint32_t path = *key + 2;
    const std::vector<Key> keys = name_keys(p);
    for (std::size_t index = 0; index < keys.size(); ++index) {
        const std::optional<std::uint32_t> name = find_name(p, env, path, keys[index]);
        // A directory the buffer cannot hold is no directory the program can start anything from.
        if (!name || *name - path >= vars::kPathMax) continue;
        v.set_byte(vars::kOwnNameIndex, static_cast<std::uint8_t>(index));
        keep_directory(p, env, path, *name);
        return;
    }
    if (reported) report(p, Message::NoProgramFile);
}

} // namespace framework::startup
