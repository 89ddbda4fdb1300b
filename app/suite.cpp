#include "app/suite.h"

#include "machine/standins/standins.h"
#include "models/HURVEL/hurvel.h"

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
    machine::standins::add_standins(registry);
    return registry;
}

} // namespace app
