#include "framework/program/default_machine.h"

#include <algorithm>
#include <optional>
#include <string>

#include "framework/image/unit_records.h"
#include "framework/startup/startup_texts.h"

namespace framework {

namespace {

constexpr std::size_t kVersionSize = 5; // "V1.30"

const HeaderField* field(const ModelData& model, HeaderSlot slot)
{
    const auto f = std::find_if(model.header.begin(), model.header.end(),
                                [slot](const HeaderField& h) { return h.slot == slot; });
    return f == model.header.end() ? nullptr : &*f;
}

std::optional<std::uint8_t> byte(const ModelData& model, HeaderSlot slot, std::size_t at)
{
    const HeaderField* f = field(model, slot);
    if (!f || at >= f->value.size()) return std::nullopt;
    return f->value[at];
}

// The first version text of a firmware-version field, without trailing blanks; none when it is blank.
std::optional<std::string> version(const ModelData& model, HeaderSlot slot)
{
    const HeaderField* f = field(model, slot);
    if (!f) return std::nullopt;
    std::string text(f->value.begin(), f->value.begin() + std::min(kVersionSize, f->value.size()));
    text.erase(text.find_last_not_of(" \0", std::string::npos, 2) + 1);
    if (text.empty()) return std::nullopt;
    return text;
}

} // namespace

machine::Profile default_machine(const ModelData& model)
{
    machine::Profile p;
    p.identity.maker = startup::kMakerName;
    if (const auto model_byte = byte(model, HeaderSlot::Rom, unit::kModelByte); model_byte && *model_byte != 0) {
        p.identity.model_byte = *model_byte;
        if (const auto id = byte(model, HeaderSlot::Rom, unit::kMachineId)) p.identity.machine_id = *id;
    }
    if (const auto v = version(model, HeaderSlot::BiosRom)) p.identity.bios_version = *v;
    if (const auto v = version(model, HeaderSlot::BootRom)) p.boot_rom.version = *v;
    if (const auto v = version(model, HeaderSlot::KbcVersion)) p.keyboard.kbc_version = *v;
    if (const auto v = version(model, HeaderSlot::PsMicom)) p.psu_micro.version = *v;
    return p;
}

} // namespace framework
