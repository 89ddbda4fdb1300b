#include "factory/factory_modes.h"

namespace factory {

namespace {

// The line test, the PCB test and the running test are not in this build yet: until they are, each mode is the
// framework's form for a program without it (run modes '2' and '3' refused). Each mode built overrides its hook.
class Modes final : public framework::NoFactoryModes {};

} // namespace

const framework::FactoryModes& modes()
{
    static const Modes modes;
    return modes;
}

} // namespace factory
