/*
 * Turns the log's layout constants into views and offsets. The working header is addressed in the
 * image, while the header copy and the slots are addressed in the log segment, each offset built
 * on the one before it.
 */
#include "framework/errorlog/log_header.h"

#include "framework/errorlog/log_texts.h"
#include "framework/floppy/raw_io.h"
#include "framework/image/sys_parameter.h"
#include "framework/program/model_program.h"

namespace framework::errorlog {

std::uint16_t working_header_offset(ModelProgram& p)
{
    // A screen record has three bytes ahead of its text, so the header's field offsets count from
    // the fourth.
    return static_cast<std::uint16_t>(log_text(p, LogText::Header) + 3);
}

machine::RecordView working_header(ModelProgram& p) { return p.image(working_header_offset(p)); }

machine::RecordView log_view(ModelProgram& p, std::uint16_t offset)
{
    return p.machine().view(floppy::log_segment(p), offset);
}

std::uint16_t header_copy(ModelProgram& p)
{
    return static_cast<std::uint16_t>(p.sys().word(sys::kWriteBuffer) + p.variants().log_base);
}

std::uint16_t first_slot(ModelProgram& p) { return static_cast<std::uint16_t>(header_copy(p) + kHeaderSize); }

// The area starts after the 40-byte header copy, so it ends 40 bytes past the 4096 the floppy
// holds. The 57 slots take 3990 bytes and still fit: 40 + 3990 = 4030.
std::uint16_t record_area_end(ModelProgram& p) { return static_cast<std::uint16_t>(first_slot(p) + kRecordArea); }

void blank_record_area(ModelProgram& p)
{
    machine::RecordView area = log_view(p, first_slot(p));
    for (std::uint16_t i = 0; i < kRecordArea; ++i) area.set_byte(i, ' ');
}

void copy_bytes(machine::RecordView from, machine::RecordView to, std::uint16_t count)
{
    for (std::uint16_t i = 0; i < count; ++i) to.set_byte(i, from.byte(i));
}

} // namespace framework::errorlog
