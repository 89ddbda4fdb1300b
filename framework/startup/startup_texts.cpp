/*
 * Builds the start-up's message texts from a model's data and variants and puts them into the
 * program image, with the table of the program's own names behind them. Two functions then work
 * out from a running program's layout where the machine name and that table lie. They measure the
 * same text builders that placed the bytes, so a changed wording moves the computed places with
 * it.
 */
#include "framework/startup/startup_texts.h"

#include <algorithm>

#include "framework/image/image_builder.h"
#include "framework/model/model_data.h"
#include "framework/program/model_program.h"
#include "framework/startup/startup.h"

namespace framework::startup {

namespace {

// A carriage return and two line feeds before and after each of the own-path and virtual-mode messages.
constexpr char kBreaks[] = "\r\n\n";

std::string no_monitor_text(const ModelData& model)
{
    const bool capital = model.variants.own_directory_texts == OwnDirectoryTexts::Capital;
    return std::string(kBreaks) + (capital ? "N" : "n") + "o monitor segment." + kBreaks;
}

// Eleven line feeds put the refusal in the middle of the screen the mode set has just cleared.
std::string incompatible_prefix()
{
    // The length of this text is the offset of the machine name: 12 + 26 + 2 + 29 + 7 + 1 = 77
    // bytes. Nothing in it comes from the model, so the offset needs no model data.
    return "\r" + std::string(11, '\n') + "Incompatible machine type,\r\nThis TEST program is for the " + kMakerName +
           " ";
}

std::string incompatible_text(const ModelData& model)
{
    // Starting from eight blanks, a shorter value keeps trailing blanks, a longer one is cut, and
    // a model without the field still leaves eight bytes.
    std::string name(8, ' ');
    for (const HeaderField& f : model.header) {
        if (f.slot != HeaderSlot::MachineT) continue;
        std::copy_n(f.value.begin(), std::min<std::size_t>(name.size(), f.value.size()), name.begin());
    }
    return incompatible_prefix() + name + (model.variants.incompatible_name_period ? "." : "") + "\r\n";
}

std::string virtual_mode_text() { return std::string(kBreaks) + "Cannot execute in a virtual 8086 mode." + kBreaks; }

// The name the own-path search looks for first, as the message names it.
std::string own_key(const ModelData& model)
{
    switch (model.variants.own_name_key) {
    case OwnNameKey::ProgramFile: break;
    case OwnNameKey::FileNameField:
        for (const HeaderField& f : model.header) {
            if (f.slot != HeaderSlot::FileName || f.value.empty()) continue;
            // The field's first byte counts its characters. The count is held to 12 and to the
            // bytes behind it: a count of 20 in a 10-byte field gives 9.
            const std::size_t length = std::min<std::size_t>({f.value[0], 12, f.value.size() - 1});
            return std::string(f.value.begin() + 1, f.value.begin() + 1 + static_cast<std::ptrdiff_t>(length));
        }
        break;
    case OwnNameKey::NameTable:
        if (!model.own_names.empty()) return model.own_names.front();
        break;
    }
    // Also the fallback when the header has no filled name field or the name table is empty.
    return model.file_name;
}

std::vector<std::uint8_t> own_name_table_bytes(const ModelData& model)
{
    std::vector<std::uint8_t> table;
    for (const std::string& name : model.own_names) {
        const std::string cut = name.substr(0, 12);
        // The length is taken before padding: an 8-character name gives 08h, its characters and
        // four blanks. At most 12, it cannot be mistaken for the FFh end mark.
        table.push_back(static_cast<std::uint8_t>(cut.size()));
        std::string padded = cut;
        padded.resize(12, ' ');
        table.insert(table.end(), padded.begin(), padded.end());
    }
    table.push_back(kOwnNameTableEnd);
    return table;
}

} // namespace

std::string missing_file_text(const ModelData& model, const std::string& key)
{
    const bool capital = model.variants.own_directory_texts == OwnDirectoryTexts::Capital;
    return std::string(kBreaks) + (capital ? "No " : "no ") + key + (capital ? "   file." : " file.") + kBreaks;
}

void place_texts(ImageBuilder& b, const ModelData& model)
{
    b.place_list(Text::MakerIdNotice, {{12, 0, "Only IBM AT Compatibule (no ID KELDANO)"}});
    b.place_message(Message::NoMonitorSegment, no_monitor_text(model));
    b.place_message(Message::NoProgramFile, missing_file_text(model, own_key(model)));
    b.place_message(Message::IncompatibleMachine, incompatible_text(model));
    b.place_message(Message::VirtualMode, virtual_mode_text());
    // The own-name table follows the last message, so its place follows from the message's.
    b.put_bytes(own_name_table_bytes(model));
}

std::uint16_t incompatible_name_place(const ModelProgram& p)
{
    return static_cast<std::uint16_t>(p.layout().message(Message::IncompatibleMachine) + incompatible_prefix().size());
}

// The text is 44 characters long, so the table starts 45 bytes after the message.
std::uint16_t own_name_table(const ModelProgram& p)
{
    // The message and its '$'.
    return static_cast<std::uint16_t>(p.layout().message(Message::VirtualMode) + virtual_mode_text().size() + 1);
}

} // namespace framework::startup
