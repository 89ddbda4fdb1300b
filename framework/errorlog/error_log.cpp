#include "framework/errorlog/error_log.h"

#include "framework/program/model_program.h"

namespace framework::errorlog {

// The log itself is not kept yet: the entries call these at the points where it is written.
void write_log_record(ModelProgram& p) { p.note_log_record(); }
void count_pass(ModelProgram&) {}
void reset_retry_count(ModelProgram&) {}
std::uint8_t line_test_function(ModelProgram&) { return 0; }
void write_floppy_log(ModelProgram&) {}
void read_floppy_log(ModelProgram&) {}
void clear_log(ModelProgram&) {}
void run_log_utilities(ModelProgram&) {}
void place_texts(ImageBuilder&, const ModelData&) {}

} // namespace framework::errorlog
