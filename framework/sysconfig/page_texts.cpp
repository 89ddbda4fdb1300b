/*
 * Lays the page's lines into the image as one record list and later finds the start of each text
 * again. Both steps call page_lines, so they need the same form for records and lines to match.
 */
#include "framework/sysconfig/page_texts.h"

#include "framework/image/image_builder.h"
#include "framework/image/variables.h"
#include "framework/program/model_program.h"
#include "machine/core/signals.h"

namespace framework::sysconfig {

namespace {

// The list the program draws: the one the builder laid, kept in the variables once looked up.
std::uint16_t find_list(ModelProgram& p)
{
    // Zero stands for "not looked up yet", so a list cannot lie at offset 0.
    const std::uint16_t kept = p.vars().word(vars::kSysConfigPage);
    if (kept) return kept;
    const std::uint16_t laid = p.layout().block(Block::SysConfigPage);
    if (!laid) throw machine::MachineFault(p.model().name + ": the SYSTEM CONFIGURATION page is not in the image");
    p.vars().set_word(vars::kSysConfigPage, laid);
    return laid;
}

} // namespace

void place_page(ImageBuilder& b, const ConfigurationPage& form)
{
    RecordList records;
    for (const PageLine& l : page_lines(form)) records.push_back({l.row, l.column, l.text});
    b.layout().blocks[static_cast<std::size_t>(Block::SysConfigPage)] = b.place_list(records);
}

PagePlace find_page(ModelProgram& p, const ConfigurationPage& form)
{
    PagePlace place;
    place.list = find_list(p);
    std::uint16_t at = place.list;
    for (std::size_t i = 0; i < page_lines(form).size(); ++i) {
        // Three bytes stand before each text, the third being its length: after the title's 22
        // characters the next record starts 25 bytes on.
        const std::uint8_t length = p.image(at).byte(2);
        if (!length) throw machine::MachineFault(p.model().name + ": the SYSTEM CONFIGURATION page is cut short");
        place.texts.push_back(static_cast<std::uint16_t>(at + 3));
        at = static_cast<std::uint16_t>(at + 3 + length);
    }
    return place;
}

} // namespace framework::sysconfig
