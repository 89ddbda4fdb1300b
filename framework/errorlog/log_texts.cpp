#include "framework/errorlog/log_texts.h"

#include <string>
#include <string_view>

#include "framework/errorlog/error_log.h"
#include "framework/errorlog/log_calls.h"
#include "framework/errorlog/log_header.h"
#include "framework/floppy/raw_io.h"
#include "framework/image/image_builder.h"
#include "framework/image/variables.h"
#include "framework/model/model_data.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"
#include "machine/core/signals.h"

namespace framework::errorlog {

namespace {

constexpr std::string_view kLabel = "* ERROR LOGGING ";
constexpr std::string_view kPrinterError = "*** PRINTER ERROR !!! *** (    )";
constexpr std::string_view kFdError = "*** FD ERROR !!! *** (    )";
constexpr std::uint8_t kNoticeRow = 12, kNoticeColumn = 10, kReverse = 0x70;
constexpr std::uint16_t kNoticeTicks = 16;
constexpr std::size_t kNameLength = 3;

// The template header after its text: no records, room for 57, the counters 0, the ten fixed bytes.
std::vector<std::uint8_t> header_counters()
{
    std::vector<std::uint8_t> bytes(28, 0);
    bytes[2] = 57;
    bytes[18] = 0x31;
    for (std::size_t i = 19; i < bytes.size(); ++i) bytes[i] = 0x40;
    return bytes;
}

std::uint16_t notice_digits(LogText notice)
{
    const std::string_view text = notice == LogText::PrinterError ? kPrinterError : kFdError;
    return static_cast<std::uint16_t>(text.find('(') + 2);
}

std::string group_name(const std::string& name)
{
    std::string n = name.substr(0, kNameLength);
    n.resize(kNameLength, ' ');
    return n;
}

} // namespace

std::uint16_t log_text(ModelProgram& p, LogText t)
{
    const std::uint16_t table = p.layout().block(Block::LogTexts);
    return p.image(static_cast<std::uint16_t>(table + 2 * static_cast<std::uint16_t>(t))).word(0);
}

void show_error_notice(ModelProgram& p, LogText notice)
{
    const std::uint16_t record = log_text(p, notice);
    const auto status = static_cast<std::uint16_t>(p.layout().sys_parameter + floppy::request_offset(p) +
                                                   floppy::kStatus);
    bytes_to_hex(p, status, 1, static_cast<std::uint16_t>(record + 3 + notice_digits(notice)));
    screen::show_record_attr(p, record, kReverse);
    screen::wait_ticks(p, kNoticeTicks);
}

void place_texts(ImageBuilder& b, const ModelData& model)
{
    b.put(kLabel);
    const std::uint16_t table = b.here();
    b.layout().blocks[static_cast<std::size_t>(Block::LogTexts)] = table;
    b.zeros(2 * static_cast<std::uint16_t>(LogText::Count));
    const auto here_is = [&b, table](LogText t) {
        b.set_word(static_cast<std::uint16_t>(table + 2 * static_cast<std::uint16_t>(t)), b.here());
    };
    here_is(LogText::Header);
    b.put_bytes({0, 4, kHeaderTextLength});
    b.put("00000 ERRORS");
    b.put_bytes(header_counters());
    here_is(LogText::PassCount);
    b.place_list({{0, 20, "PASS COUNT = 00000"}});
    here_is(LogText::FdTotal);
    b.place_list({{0, 57, "FD total count = 00000"}});
    here_is(LogText::RetryLine);
    b.place_list({{0, 40, "[ Retry HDC=OFF, T&D=00000 ]"}});
    here_is(LogText::ColumnHeader);
    b.place_list({{1, 0, model.log_column_header}});
    here_is(LogText::KeyLine);
    b.place_list({{24, 0, model.log_key_line}});
    here_is(LogText::PrinterError);
    b.place_list({{kNoticeRow, kNoticeColumn, std::string(kPrinterError)}});
    here_is(LogText::FdError);
    b.place_list({{kNoticeRow, kNoticeColumn, std::string(kFdError)}});
    here_is(LogText::GroupNames);
    b.put_bytes({static_cast<std::uint8_t>(model.log_group_names.size())});
    for (const std::string& name : model.log_group_names) b.put(group_name(name));
}

} // namespace framework::errorlog
