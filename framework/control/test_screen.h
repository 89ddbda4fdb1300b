// The test screen: the header box, the test code and the `StatusBlock` fields over it, the run state.
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
class ImageBuilder;
struct ModelData;
}

namespace framework::control {

// The status fields, in the order of their records.
enum class Field : std::uint8_t { SubTest, PassCount, ErrorCount, WriteData, ReadData, Address, Unit, Status };
// The test code's parts: group (2 characters), sub-test (2), unit (1), status (2).
inline constexpr std::uint16_t kCodeGroup = 0, kCodeSubTest = 2, kCodeUnit = 4, kCodeStatus = 5;
enum class RunState : std::uint8_t { InProgress, Completed, Aborted };

// Clears the screen and draws the header box with the test code.
void show_test_header(ModelProgram& p);
void show_test_code(ModelProgram& p);
void show_status_fields(ModelProgram& p);
void show_group_title(ModelProgram& p);
void show_run_state(ModelProgram& p, RunState state);
// The run state's place blanked.
void clear_run_state(ModelProgram& p);
// In a list run: the test code's unit and status and the data, address and unit fields back to '0'.
void reset_status_fields(ModelProgram& p);
// Every digit field and the test code back to their zero state; the group digits of the code too unless kept.
void restore_zero_fields(ModelProgram& p, bool keep_group);

// Image offset of a field's text, and of the test code's text.
std::uint16_t field_text(const ModelProgram& p, Field f);
std::uint16_t test_code_text(const ModelProgram& p);
// A number as five decimal digits into a field (the screen service's conversion).
void set_count_field(ModelProgram& p, Field f, std::uint16_t value);
// The two characters of a group or sub-test number: tens ' ' or '0' below 10 and '1' from 10 on, then the units.
void set_number(ModelProgram& p, std::uint16_t text, std::uint8_t n, char tens_below_ten);

void place_texts(ImageBuilder& b, const ModelData& model);

} // namespace framework::control
