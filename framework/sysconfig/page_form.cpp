/*
 * Hands out the page form held in a model's data, without copying it.
 */
#include "framework/sysconfig/page_form.h"

#include "framework/model/model_data.h"

namespace framework::sysconfig {

const ConfigurationPage& page_form(const ModelData& model) { return model.variants.configuration_page; }

} // namespace framework::sysconfig
