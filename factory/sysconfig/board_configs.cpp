/*
 * Looks boards up in two parallel tables of the program image, chosen by market: one holds the
 * configuration, the other the display index. Both start with a count byte, followed by entries of
 * fixed length. The search by CPU number walks the lookup by index until that reports the end of
 * the table.
 */
#include "factory/sysconfig/board_configs.h"

#include "factory/factory_texts.h"
#include "factory/sysconfig/configuration_texts.h"
#include "framework/program/model_program.h"
#include "framework/startup/machine_check.h"

namespace factory {

namespace {

constexpr std::uint16_t kCpuLength = 4;
constexpr std::uint16_t kPartEntry = 12; // part number and model-name index

} // namespace

std::optional<BoardConfig> board_at(framework::ModelProgram& p, std::uint8_t index)
{
    const bool domestic = framework::startup::domestic_model(p);
    const machine::RecordView configs =
        p.image(config_text(p, domestic ? ConfigText::DomesticConfigs : ConfigText::ExportConfigs));
    const machine::RecordView parts =
        p.image(factory_text(p, domestic ? FactoryText::DomesticBoards : FactoryText::ExportBoards));
    // An empty result also tells the search that the table has ended.
    if (index >= configs.byte(0)) return std::nullopt;
    const auto at = static_cast<std::uint16_t>(1 + index * field::kConfigEntry);
    BoardConfig b;
    b.index = index;
    b.cpu_number = configs.text(at, kCpuLength);
    b.type = configs.byte(at + kCpuLength);
    b.memory_mb = configs.byte(at + kCpuLength + 1);
    b.keyboard = configs.byte(at + kCpuLength + 2);
    // The display index is the last byte of a 12-byte entry: for board 2 it lies at 1 + 24 + 11 =
    // 36. A board beyond this table's own count keeps display 0.
    if (index < parts.byte(0)) b.display = parts.byte(static_cast<std::uint16_t>(1 + index * kPartEntry + 11));
    return b;
}

std::optional<BoardConfig> find_board(framework::ModelProgram& p, const std::string& typed)
{
    if (typed.size() != kCpuLength) return std::nullopt;
    // A count byte allows indexes up to 254, so this bound covers a full table without the cast
    // wrapping round.
    for (std::uint16_t i = 0; i < 255; ++i) {
        const std::optional<BoardConfig> b = board_at(p, static_cast<std::uint8_t>(i));
        if (!b) return std::nullopt;
        if (b->cpu_number == typed) return b;
    }
    return std::nullopt;
}

} // namespace factory
