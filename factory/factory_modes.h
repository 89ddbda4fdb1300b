// The running test and the factory modes as the framework calls them. A model program chooses them in its data.
#pragma once

#include "framework/modes/factory_modes.h"

namespace factory {

const framework::FactoryModes& modes();

} // namespace factory
