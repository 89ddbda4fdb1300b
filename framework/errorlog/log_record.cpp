// Writing a `LogRecord`, clearing the log and the header's counters. Every field of a record is copied from the
// texts the status box last showed, so a record reads exactly as the box did.
#include <algorithm>
#include <array>
#include <optional>

#include "framework/control/test_screen.h"
#include "framework/errorlog/error_log.h"
#include "framework/errorlog/log_calls.h"
#include "framework/errorlog/log_header.h"
#include "framework/errorlog/log_texts.h"
#include "framework/errors/error_messages.h"
#include "framework/image/sys_parameter.h"
#include "framework/image/variables.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"

namespace framework::errorlog {

namespace {

using control::Field;

constexpr std::uint8_t kHardDiskGroup = 8;
constexpr std::uint8_t kHddRead = 2, kHddWrite = 3;
constexpr int kNone = -1;

// First column of each field; `address_width` characters of the address.
struct Columns {
    // Columns count from 0 within the 70-character slot; an `hdd_mark` of `kNone` means the layout
    // has no such column. Columns between the fields are not written, so they keep the blanks that
    // `blank_record_area` left there: in layout A these include 3, 10 and 15.
    int count, name, sub_test, hdd_mark, pass, retry, unit, status, address, address_width, write_data, read_data,
        hdd_status, message;
};

// By `LogLayout`, A to H.
constexpr std::array<Columns, 8> kColumns{{
    {.count = 0, .name = 4, .sub_test = 7, .hdd_mark = 9, .pass = 11, .retry = 16, .unit = 17, .status = 18,
     .address = 21, .address_width = 8, .write_data = 30, .read_data = 33, .hdd_status = 36, .message = 41},
    {.count = 0, .name = 4, .sub_test = 7, .hdd_mark = 9, .pass = 11, .retry = 16, .unit = 17, .status = 18,
     .address = 21, .address_width = 9, .write_data = 31, .read_data = 34, .hdd_status = 37, .message = 42},
    {.count = 0, .name = 4, .sub_test = 7, .hdd_mark = 9, .pass = 10, .retry = 15, .unit = 16, .status = 17,
     .address = 20, .address_width = 9, .write_data = 30, .read_data = 33, .hdd_status = 36, .message = 41},
    {.count = 0, .name = 4, .sub_test = 8, .hdd_mark = kNone, .pass = 11, .retry = 16, .unit = 17, .status = 18,
     .address = 21, .address_width = 8, .write_data = 30, .read_data = 33, .hdd_status = 36, .message = 41},
    {.count = 0, .name = 4, .sub_test = 7, .hdd_mark = kNone, .pass = 10, .retry = 15, .unit = 16, .status = 17,
     .address = 20, .address_width = 9, .write_data = 30, .read_data = 33, .hdd_status = 36, .message = 41},
    {.count = 0, .name = 4, .sub_test = 8, .hdd_mark = kNone, .pass = 11, .retry = 16, .unit = 17, .status = 18,
     .address = 21, .address_width = 7, .write_data = 29, .read_data = 32, .hdd_status = 35, .message = 40},
    {.count = 0, .name = 4, .sub_test = 8, .hdd_mark = kNone, .pass = 11, .retry = 15, .unit = 16, .status = 17,
     .address = 20, .address_width = 8, .write_data = 29, .read_data = 32, .hdd_status = 35, .message = 40},
    {.count = 0, .name = 4, .sub_test = 8, .hdd_mark = kNone, .pass = 12, .retry = 17, .unit = 18, .status = 19,
     .address = 22, .address_width = 6, .write_data = 29, .read_data = 32, .hdd_status = 35, .message = 40},
}};

// Fills one slot in the log segment, given by its offset there. Sources are offsets in the image.
// Nothing checks a column against the slot's length, so the caller must keep column plus count
// within 70 or the next record is overwritten.
class RecordWriter {
public:
    RecordWriter(ModelProgram& p, std::uint16_t slot) : p_(p), slot_(log_view(p, slot)) {}

    // `count` characters of the image from `from` at `column`.
    void copy(int column, std::uint16_t from, std::uint16_t count)
    {
        copy_bytes(p_.image(from), slot_.at(static_cast<std::uint32_t>(column)), count);
    }
    // The last `count` characters of a status field.
    void copy_tail(int column, Field f, std::uint16_t count)
    {
        // Numbers stand at the right of their fields, so the low digits are kept: 3 characters of
        // a five-character "00021" start at offset 2 and give "021". `count` must not exceed the
        // field's length, or the copy starts ahead of the text.
        copy(column, static_cast<std::uint16_t>(control::field_text(p_, f) + field_length(f) - count), count);
    }
    void put(int column, char c) { slot_.set_byte(static_cast<std::uint32_t>(column), static_cast<std::uint8_t>(c)); }
    void put_blanks(int column, int count)
    {
        for (int i = 0; i < count; ++i) put(column + i, ' ');
    }
    std::uint16_t field_length(Field f)
    {
        // The byte just before a field's text holds its length.
        return p_.image(static_cast<std::uint16_t>(control::field_text(p_, f) - 1)).byte(0);
    }

private:
    ModelProgram& p_;
    machine::RecordView slot_;
};

// The group's three letters, or none for a group past the table (whose last entries are blank for the next few).
std::optional<std::uint16_t> group_name(ModelProgram& p, std::uint8_t group)
{
    // The table opens with its entry count, followed by three letters for each group from 0 on:
    // group 8 lies at table + 1 + 24, and a group equal to the count is already past the end.
    const std::uint16_t table = log_text(p, LogText::GroupNames);
    if (group >= p.image(table).byte(0)) return std::nullopt;
    return static_cast<std::uint16_t>(table + 1 + 3 * group);
}

char hdd_mark(std::uint8_t direction)
{
    return direction == kHddRead ? 'R' : direction == kHddWrite ? 'W' : ' ';
}

// Builds the whole record in `slot` from the status box's fields and the system parameters. It
// changes no counters; `write_log_record` does that afterwards.
void write_fields(ModelProgram& p, std::uint16_t slot, bool retry)
{
    // The layout's value is the index, so the rows of `kColumns` must stay in the order of the
    // enum.
    const Columns& c = kColumns[static_cast<std::size_t>(p.variants().log_layout)];
    machine::RecordView sys = p.sys();
    // The flag is masked off because this function itself leaves it set in the group byte further
    // down; with it in place, neither the name lookup nor the hard disk comparison would match.
    const std::uint8_t group = sys.byte(sys::kTestGroup) & ~errors::kLookupOnly;
    RecordWriter w(p, slot);
    w.copy_tail(c.count, Field::ErrorCount, 3);
    if (const auto name = group_name(p, group)) w.copy(c.name, *name, 3);
    else w.put_blanks(c.name, 3);
    w.copy_tail(c.sub_test, Field::SubTest, 2);
    if (c.hdd_mark != kNone) w.put(c.hdd_mark, group == kHardDiskGroup ? hdd_mark(sys.byte(sys::kHddDirection)) : ' ');
    w.copy_tail(c.pass, Field::PassCount, 4);
    w.put(c.retry, retry ? 'R' : ' ');
    w.copy_tail(c.unit, Field::Unit, 1);
    w.copy_tail(c.status, Field::Status, 2);
    // An address column wider than the status box's field is blank past it.
    const auto address = std::min<std::uint16_t>(static_cast<std::uint16_t>(c.address_width),
                                                 w.field_length(Field::Address));
    // The address is taken from its start, not its end. With a column 9 wide and a field of 8,
    // eight characters are copied and one blank follows.
    w.copy(c.address, control::field_text(p, Field::Address), address);
    w.put_blanks(c.address + address, c.address_width - address);
    w.copy_tail(c.write_data, Field::WriteData, 2);
    w.copy_tail(c.read_data, Field::ReadData, 2);
    // Other groups leave these four columns untouched, so they stay as blank as the slot was.
    if (group == kHardDiskGroup) {
        const auto digits = static_cast<std::uint16_t>(p.layout().variables + vars::kLogHexDigits);
        // Two status bytes become four digits in a scratch variable first, since the conversion
        // writes to the image and the slot lies in the log segment.
        bytes_to_hex(p, static_cast<std::uint16_t>(p.layout().sys_parameter + sys::kHddStatusBytes), 2, digits);
        w.copy(c.hdd_status, digits, 4);
    }
    // The flag has to be in the group byte before the message call, which takes no argument but
    // the program. It is not removed afterwards.
    sys.set_byte(sys::kTestGroup, static_cast<std::uint8_t>(sys.byte(sys::kTestGroup) | errors::kLookupOnly));
    const std::uint16_t message = errors::show_error_message(p).value_or(p.layout().blank_text);
    // The message is cut at the slot's end: in layout A it starts at column 41, which leaves 29
    // characters. Without a message the blank text is copied instead.
    w.copy(c.message, message,
           std::min<std::uint16_t>(errors::kMessageLength, static_cast<std::uint16_t>(kRecordLength - c.message)));
}

void add(machine::RecordView h, std::uint16_t field)
{
    // The sum is cut to 16 bits, so 65535 goes to 0.
    h.set_word(field, static_cast<std::uint16_t>(h.word(field) + 1));
}

} // namespace

// Works on the header in the image and the slots in the log segment together. In the line test the
// floppy's log is loaded first, the record is added to it, and the result is written back, so the
// record count must be read after the load and the write must come last.
void write_log_record(ModelProgram& p)
{
    p.note_log_record();
    const bool line_test = p.run_mode() == '2';
    if (line_test) read_floppy_log(p);
    machine::RecordView h = working_header(p);
    const bool retry = p.sys().byte(sys::kRetryFlag) != 0;
    const std::uint16_t count = h.word(kRecordCount);
    // A header that claims more room than the slots the record area holds never writes past them.
    if (count < std::min(h.word(kMaxRecords), kSlots)) {
        // The count is also the index of the next free slot: with 2 records the new one starts 140
        // bytes into the area. The last slot, index 56, ends at 3990.
        write_fields(p, static_cast<std::uint16_t>(first_slot(p) + kRecordLength * count), retry);
        if (retry) add(h, kRetryCount);
        // Counted only after the fields are in the slot, and for retries too, because they occupy
        // slots like errors.
        add(h, kRecordCount);
    }
    // Errors go on being counted when the slots are full, so the total can exceed the number of
    // records. Retries do not enter it.
    if (!retry) {
        add(h, kErrorCount);
        // The header's first five characters are the digits the page draws, so they are renewed
        // with each change of the binary count.
        screen::number_to_decimal(p, h.word(kErrorCount), static_cast<std::uint16_t>(working_header_offset(p)));
    }
    if (line_test) write_floppy_log(p);
}

// The pass count and the record limit are left as they are. The floppy write stands last so that
// it carries the blank slots and the zeroed counts.
void clear_log(ModelProgram& p)
{
    blank_record_area(p);
    machine::RecordView h = working_header(p);
    h.set_text(kErrorDigits, "00000");
    for (const std::uint16_t field : {kRecordCount, kErrorCount, kRetryCount}) h.set_word(field, 0);
    h.set_byte(kLineTestFunction, 0);
    if (p.run_mode() == '2') write_floppy_log(p);
}

void count_pass(ModelProgram& p)
{
    machine::RecordView h = working_header(p);
    // 65535 + 1 is cut to 0 and then becomes 1, so after a pass the count is never 0.
    auto passes = static_cast<std::uint16_t>(h.word(kPassCount) + 1);
    if (passes == 0) passes = 1;
    h.set_word(kPassCount, passes);
}

void reset_retry_count(ModelProgram& p) { working_header(p).set_word(kRetryCount, 0); }

std::uint8_t line_test_function(ModelProgram& p) { return working_header(p).byte(kLineTestFunction); }

} // namespace framework::errorlog
