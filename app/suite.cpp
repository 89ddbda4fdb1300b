#include "app/suite.h"

#include "models/HURVEL/hurvel.h"

namespace app {

machine::ProgramRegistry suite_programs()
{
    machine::ProgramRegistry registry;
    registry.add(models::hurvel::program());
    return registry;
}

} // namespace app
