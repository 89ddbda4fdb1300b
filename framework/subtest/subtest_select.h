// SUB-TEST SEL with the TEST LOOP / ERROR STOP form, the group option questions, the typed hard-disk
// confirmation and the retry-count setting.
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
class ImageBuilder;
struct ModelData;
}

namespace framework::subtest {

[[noreturn]] void run_subtest_select(ModelProgram& p);
// The questions of the group in SYS_PARAMATER (floppy and hard disk); returns at once for other groups.
void ask_test_options(ModelProgram& p);
// TEST SELECT's retry item: the count of the floppy and hard-disk sub-tests.
void set_error_retry_count(ModelProgram& p);
// True when the sub-test may run (the confirmation was typed, or none is asked).
bool confirm_hdd_destroy(ModelProgram& p);
// Whether the program has something behind an item: its ITEM JUMP TABLE entry leads elsewhere than back to
// SUB-TEST SEL (a group module, or COM FILE LOAD).
bool item_available(ModelProgram& p, std::uint8_t item);
// The notice that a test is not in this program, a beep and a wait for any key; the caller draws its menu again.
void show_not_available(ModelProgram& p);

void place_texts(ImageBuilder& b, const ModelData& model);

} // namespace framework::subtest
