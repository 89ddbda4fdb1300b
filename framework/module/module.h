// What a sub-test sees of the frame: its module variables, the report fields, the resume points, the four
// stubs and the list of changes to put back. A group module is written against this class only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "framework/module/module_definition.h"
#include "machine/assembly/machine.h"

namespace framework {
class ModelProgram;
struct ModulePlace;
}

namespace framework::module {

// The fields of a progress or error report.
struct Report {
    std::uint8_t unit = 0;
    std::uint8_t address_high = 0;
    std::uint16_t address_word = 0;
    std::uint8_t write_data = 0;
    std::uint8_t read_data = 0;
};

class Module {
public:
    Module(ModelProgram& p, const ModuleDefinition& definition, const ModulePlace& place) : p_(p), definition_(definition), place_(place) {}

    ModelProgram& program() { return p_; }
    machine::Machine& machine();
    const ModuleDefinition& definition() const { return definition_; }
    machine::RecordView variables();
    machine::RecordView sys();
    std::uint8_t sub_test();
    std::uint16_t pass();
    char run_mode();
    // The `UnitRecord` GOTO TEST PAGE handed over (0 above group 8).
    std::uint16_t unit_record();
    // The module's code stretch: its offset in the image and its length.
    std::uint16_t code_start() const;
    std::uint16_t code_length() const;

    // Resume points, by index into the definition's points; the stubs.
    void set_retry(std::size_t point);
    void set_continue(std::size_t point);
    void set_resume_to_normal_end();

    // INT 50H AH=02h; a status other than 0 shows a difference found before the error stub is taken.
    void report(const Report& fields, std::uint8_t status = 0);
    // Draws `text` at `row`, `column` through INT 51H AH=00h (a pending break stops the test there), as a
    // one-record list the module keeps at `at` in its variables with room for `room` characters.
    void show_text(std::uint16_t at, std::uint16_t room, std::uint8_t row, std::uint8_t column, std::string_view text);
    [[noreturn]] void error(std::uint8_t status, const Report& fields); // the error stub
    // A step that a retry overcame: logged with the first failure's status, then on at CONTINUE.
    [[noreturn]] void retry_record(std::uint8_t first_status, const Report& fields);
    [[noreturn]] void normal_end();
    [[noreturn]] void abort_to_menu();
    [[noreturn]] void back_to_test_select();

    // Changes put back on every way out of the sub-test.
    void keep_vector(std::uint8_t number);
    void keep_port(std::uint16_t port);
    void keep_interrupt_masks();
    void keep(std::function<void()> put_back);

private:
    void fill(const Report& fields, std::uint8_t status);
    [[noreturn]] void stub(std::size_t which);

    ModelProgram& p_;
    const ModuleDefinition& definition_;
    const ModulePlace& place_;
};

} // namespace framework::module
