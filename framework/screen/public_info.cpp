/*
 * Lays a labelled, zeroed table into the image while it is built and later copies a caller's bytes
 * into it; the two steps share only the offset word in the variables block.
 */
#include "framework/screen/public_info.h"

#include <stdexcept>

#include "framework/image/image_builder.h"
#include "framework/image/variables.h"
#include "framework/model/model_data.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_service.h"

namespace framework::screen {

void place_texts(ImageBuilder& b, const ModelData& model)
{
    if (!model.variants.public_info_service) return;
    const std::uint16_t variables = b.layout().variables;
    if (variables == 0) throw std::logic_error("the PUBLIC INFORMATION TABLE is placed before the variables block");
    b.put("* PUBLIC INFORMATION TABLE *");
    // Taken after the label is put, so the word names the table's first byte.
    b.set_word(static_cast<std::uint16_t>(variables + vars::kPublicInfoTable), b.here());
    b.zeros(kPublicInfoSize);
}

void scr_set_public_info(ModelProgram& p, const machine::Registers& r)
{
    const std::uint16_t table = service_vars(p, r.ds).word(vars::kPublicInfoTable);
    if (table == 0) return; // an image laid without the table
    machine::Machine& m = p.machine();
    for (std::uint16_t i = 0; i < kPublicInfoSize; ++i) {
        // The table's offset was read through DS but is applied to ES, so ES must address the same
        // segment.
        m.write8(r.es, static_cast<std::uint16_t>(table + i), m.read8(r.ds, static_cast<std::uint16_t>(r.bx + i)));
    }
}

} // namespace framework::screen
