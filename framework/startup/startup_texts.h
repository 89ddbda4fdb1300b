// The start-up's texts in the image: the maker-identity notice and the '$' messages of the failure exits, and
// the own-name table of a program that looks for several names. Where the code writes into them follows from
// the same texts.
#pragma once

#include <cstdint>
#include <string>

namespace framework {
class ModelProgram;
struct ModelData;
}

namespace framework::startup {

// The name of the maker the BIOS configuration table and the refusal message name.
inline constexpr char kMakerName[] = "KELDANO";

// Where the refusal message holds the 8-character model name.
std::uint16_t incompatible_name_place(const ModelProgram& p);
// The own-name table: 13-byte entries (length byte, name blank-padded to 12), ended by FFh.
std::uint16_t own_name_table(const ModelProgram& p);
inline constexpr std::uint16_t kOwnNameEntry = 13;
inline constexpr std::uint8_t kOwnNameTableEnd = 0xFF;

// The text of the missing-file message with `key` as the name looked for (without its '$').
std::string missing_file_text(const ModelData& model, const std::string& key);

} // namespace framework::startup
