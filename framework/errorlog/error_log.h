// The error log as the test control entries use it: records appended, passes counted, the floppy copy.
#pragma once

#include <cstdint>

namespace framework {
class ModelProgram;
class ImageBuilder;
struct ModelData;
}

namespace framework::errorlog {

// Appends the `LogRecord` SYS_PARAMATER describes (a retry record when its retry flag is set); in the line test
// the log on the floppy is read before and written after.
void write_log_record(ModelProgram& p);
// The `LogHeader`'s pass count + 1; 0 wraps to 1.
void count_pass(ModelProgram& p);
void reset_retry_count(ModelProgram& p);
// The line-test function kept in the `LogHeader` (0: none).
std::uint8_t line_test_function(ModelProgram& p);
// The log to and from the floppy in drive A. A failed transfer shows the floppy error notice and leaves the log in
// memory as it was; a floppy without this program's log empties the records and keeps the counters.
void write_floppy_log(ModelProgram& p);
void read_floppy_log(ModelProgram& p);
// Whether the floppy in drive A holds a log of this program's kind (its header word), read apart so that the
// log in memory stays as it is.
bool floppy_holds_log(ModelProgram& p);
// Empties the log (in the line test also on the floppy).
void clear_log(ModelProgram& p);
// LOG UTILITIES: the viewer; returns when the operator leaves it.
void run_log_utilities(ModelProgram& p);

// The log's texts, the working header and the group-name table in the image.
void place_texts(ImageBuilder& b, const ModelData& model);

} // namespace framework::errorlog
