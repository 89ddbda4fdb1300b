// What the framework asks of the running test and the factory modes: the line test in run mode '2', the PCB
// test in run mode '3', the end of their runs, the running test and its edit, and the line run's hour limit.
// The framework owns this interface and calls it; the factory implements it, and a model's data chooses the
// implementation (`ModelData::factory_modes`). The framework never includes the factory.
#pragma once

#include <cstdint>

namespace framework {

class ModelProgram;
class ImageBuilder;
struct ModelData;

class FactoryModes {
public:
    virtual ~FactoryModes() = default;

    // The texts the modes draw, laid into the image where the main loop's texts go.
    virtual void place_texts(ImageBuilder& b) const = 0;
    // Shift+R in TASK SELECT; returns to TASK SELECT, which draws itself again.
    virtual void edit_running_test_list(ModelProgram& p) const = 0;
    // Called by the normal entry and the status display: in a timed line run whose hour limit is reached the
    // run ends at TASK SELECT; otherwise it returns.
    virtual void check_line_run_time_limit(ModelProgram& p) const = 0;
    // SYSTEM TEST's version check: the System Configuration Test's firmware lines outside the line test (its
    // whole run in it); 0 when every line passed, FFh otherwise.
    virtual std::uint8_t run_system_configuration_test(ModelProgram& p) const = 0;

    // The entries that never return; one whose hook comes back stops the machine with a fault naming it.
    // The main loop in run mode '2': the line test menu.
    [[noreturn]] void run_line_test_menu(ModelProgram& p) const;
    // The main loop in run mode '3', after the log is cleared: the PCB test.
    [[noreturn]] void start_pcb_test(ModelProgram& p) const;
    // TASK SELECT in run mode '2' or '3': a line or PCB run has ended.
    [[noreturn]] void end_list_run(ModelProgram& p) const;
    // Main-menu item 6.
    [[noreturn]] void start_running_test(ModelProgram& p) const;

private:
    virtual void line_test_menu(ModelProgram& p) const = 0;
    virtual void pcb_test(ModelProgram& p) const = 0;
    virtual void list_run_end(ModelProgram& p) const = 0;
    virtual void running_test(ModelProgram& p) const = 0;
};

// The modes of a program that has none, and what an implementation falls back on for the modes it has not
// built: run modes '2' and '3' say that the line test and the PCB test are not available and go back to MS-DOS;
// main-menu item 6 and Shift+R come back to TASK SELECT; no run has an hour limit.
class NoFactoryModes : public FactoryModes {
public:
    void place_texts(ImageBuilder& b) const override;
    void edit_running_test_list(ModelProgram& p) const override;
    void check_line_run_time_limit(ModelProgram& p) const override;
    // No configuration test to fail.
    std::uint8_t run_system_configuration_test(ModelProgram& p) const override;

private:
    void line_test_menu(ModelProgram& p) const override;
    void pcb_test(ModelProgram& p) const override;
    void list_run_end(ModelProgram& p) const override;
    void running_test(ModelProgram& p) const override;
};

const FactoryModes& no_factory_modes();
// The modes `model` chose.
const FactoryModes& factory_modes_of(const ModelData& model);

} // namespace framework
