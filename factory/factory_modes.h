// The running test and the factory modes as the framework calls them, in the form a model program chose.
#pragma once

#include "factory/factory_form.h"
#include "framework/modes/factory_modes.h"

namespace factory {

class Modes final : public framework::FactoryModes {
public:
    explicit Modes(FactoryForm form) : form_(std::move(form)) {}

    const FactoryForm& form() const { return form_; }

    void place_texts(framework::ImageBuilder& b) const override;
    void edit_running_test_list(framework::ModelProgram& p) const override;
    void check_line_run_time_limit(framework::ModelProgram& p) const override;
    std::uint8_t run_system_configuration_test(framework::ModelProgram& p) const override;

private:
    void line_test_menu(framework::ModelProgram& p) const override;
    void pcb_test(framework::ModelProgram& p) const override;
    void list_run_end(framework::ModelProgram& p) const override;
    void running_test(framework::ModelProgram& p) const override;

    FactoryForm form_;
};

} // namespace factory
