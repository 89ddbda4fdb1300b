#include "app/suite.h"

#include "machine/standins/older_standins.h"
#include "machine/standins/standins.h"
#include "models/HURVEL/hurvel.h"
#include "models/TOSVREK/tosvrek.h"

namespace app {

const std::vector<SuiteModel>& suite_models()
{
    static const std::vector<SuiteModel> models = {
        {.model = &models::hurvel::model, .program = &models::hurvel::program},
    };
    return models;
}

machine::ProgramRegistry suite_programs()
{
    machine::ProgramRegistry registry;
    for (const SuiteModel& m : suite_models()) registry.add(m.program());
    registry.add(models::tosvrek::program());
    machine::standins::add_standins(registry);
    machine::standins::add_older_standins(registry);
    return registry;
}

} // namespace app
