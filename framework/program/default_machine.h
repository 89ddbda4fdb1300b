// The healthy machine a model program's own data describes: a machine of the maker's with the identity and the
// firmware versions its header expects. The model adds what its header does not say (memory, processor speed,
// drives, ports, the devices' own settings), so no value is written twice.
#pragma once

#include "framework/model/model_data.h"
#include "machine/profile/profile.h"

namespace framework {

// From the header: the model byte and the (export) machine ID of the "ROM" record (a model byte of 0, no
// machine check, leaves the machine's own), and the first expected BIOS, boot ROM, keyboard controller and
// power-supply microcontroller versions. Fields the header lacks or leaves blank keep the profile's values.
machine::Profile default_machine(const ModelData& model);

} // namespace framework
