#include "app/suite.h"

#include "machine/standins/standins.h"
#include "models/HURVEL/hurvel.h"

namespace app {

machine::ProgramRegistry suite_programs()
{
    machine::ProgramRegistry registry;
    registry.add(models::hurvel::program());
    machine::standins::add_standins(registry);
    return registry;
}

} // namespace app
