// Typed, checked reading of one table of a profile file.
//
// Each getter takes a key, checks the value's type and range and stores it in a field, or leaves the field as it
// was when the key is absent (unless the key is required). The reader remembers every key it was asked for, so
// finish() can report whatever else the table holds as an unknown key or section: a misspelt key never passes
// silently as a default. Errors are ProfileError lines naming the source, the line and the full dotted key.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <toml++/toml.h>

#include "machine/profile/profile.h"

namespace machine {

enum class Need { Optional, Required };

// One allowed spelling of a choice and the value it stands for.
template <class T>
struct Named {
    std::string_view name;
    T value;
};

class ProfileReader {
public:
    static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

    // `path` is the dotted name of the table ("drive.A"), empty for the whole file.
    ProfileReader(const toml::table& table, std::string path, std::string_view source);

    template <std::integral T>
        requires(!std::same_as<T, bool>)
    void integer(std::string_view key, T& field, std::int64_t min, std::int64_t max, Need need = Need::Optional)
    {
        assert_fits<T>(min, max);
        if (const auto value = read_integer(key, min, max, need)) field = static_cast<T>(*value);
    }

    void boolean(std::string_view key, bool& field, Need need = Need::Optional);
    void string(std::string_view key, std::string& field, std::size_t max_length = kNoLimit,
                Need need = Need::Optional);
    void date_time(std::string_view key, DateTime& field, const DateTime& min, const DateTime& max,
                   Need need = Need::Optional);

    template <class T>
    void choice(std::string_view key, T& field, std::span<const Named<std::type_identity_t<T>>> names,
                Need need = Need::Optional)
    {
        const toml::node* node = take(key, need);
        if (!node) return;
        const std::string_view text = text_of(key, *node);
        std::vector<std::string_view> spellings;
        for (const auto& n : names) {
            if (n.name == text) {
                field = n.value;
                return;
            }
            spellings.push_back(n.name);
        }
        fail_choice(key, *node, text, spellings);
    }

    // A sub-table read by `read` and then finished, or nothing when absent.
    void table(std::string_view key, const std::function<void(ProfileReader&)>& read);
    // An array of tables ([[key]]), each read by `read_each` in file order and finished.
    void tables(std::string_view key, const std::function<void(ProfileReader&)>& read_each);

    // Throws for the earliest key in the file that no getter asked for.
    void finish() const;

private:
    template <class T>
    static void assert_fits(std::int64_t min, std::int64_t max)
    {
        // A range wider than its field would wrap silently: a fault of ours, not of the file.
        if (!std::in_range<T>(min) || !std::in_range<T>(max))
            throw std::logic_error("profile key range exceeds its field");
    }

    const toml::node* take(std::string_view key, Need need);
    std::optional<std::int64_t> read_integer(std::string_view key, std::int64_t min, std::int64_t max, Need need);
    std::string_view text_of(std::string_view key, const toml::node& node) const;
    std::string name(std::string_view key) const;
    bool asked_for(std::string_view key) const;

    [[noreturn]] void fail(const toml::node& node, const std::string& message) const;
    [[noreturn]] void fail_choice(std::string_view key, const toml::node& node, std::string_view text,
                                  std::span<const std::string_view> spellings) const;

    const toml::table& table_;
    std::string path_;
    std::string source_;
    std::vector<std::string> asked_;
};

} // namespace machine
