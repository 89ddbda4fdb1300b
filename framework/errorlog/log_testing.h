// For the error log's tests: a test model whose SYSTEM group fails on request, a program that holds its log
// where the test can read it from outside, and the reports that fill a record. Included by tests only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/control/test_screen.h"
#include "framework/errorlog/error_log.h"
#include "framework/errorlog/log_header.h"
#include "framework/floppy/raw_io.h"
#include "framework/image/sys_parameter.h"
#include "framework/module/module.h"
#include "framework/program/program_testing.h"
#include "machine/devices/key_words.h"

namespace framework::errorlog::testing {

inline constexpr std::uint8_t kChecksumError = 0x01;
inline constexpr std::uint8_t kSeekError = 0x40;
// 30 characters: how many of them a record keeps shows where its message column starts.
inline constexpr const char* kLongMessage = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";

// What a sub-test of the SYSTEM group puts in the status box before it fails.
inline const module::Report kSystemReport{
    .unit = 0x12, .address_high = 0x30, .address_word = 0x5678, .write_data = 0xA5, .read_data = 0x5A};

// The report's fields shown in the box with `status`, as a sub-test does before its error stub.
inline void show_failure(module::Module& m, std::uint8_t status, const module::Report& r)
{
    machine::RecordView s = m.sys();
    s.set_byte(sys::kErrorStatus, status);
    s.set_byte(sys::kTestUnit, r.unit);
    s.set_byte(sys::kAddressHigh, r.address_high);
    s.set_word(sys::kAddressWord, r.address_word);
    s.set_byte(sys::kWriteData, r.write_data);
    s.set_byte(sys::kReadData, r.read_data);
    machine::Registers show = m.program().regs();
    show.ah = 0x02;
    m.program().interrupt(0x50, show);
}

// SYSTEM sub-test 01 fails once; 02 fails, and at CONTINUE overcomes it by a retry, which is logged; 03 fails
// every pass.
inline module::ModuleDefinition failing_system_module()
{
    module::ModuleDefinition definition;
    definition.group = 1;
    definition.subtests = {
        [](module::Module& m) {
            show_failure(m, kChecksumError, kSystemReport);
            m.error(kChecksumError, kSystemReport);
        },
        [](module::Module& m) {
            m.set_continue(0);
            show_failure(m, kChecksumError, kSystemReport);
            m.error(kChecksumError, kSystemReport);
        },
        [](module::Module& m) {
            show_failure(m, kChecksumError, kSystemReport);
            m.error(kChecksumError, kSystemReport);
        },
    };
    definition.points = {[](module::Module& m) {
        m.set_resume_to_normal_end();
        show_failure(m, kChecksumError, kSystemReport);
        m.retry_record(kChecksumError, kSystemReport);
    }};
    return definition;
}

inline ModelData log_test_model()
{
    ModelData model = framework::testing::reference_model();
    model.groups = {
        {.group = 1,
         .title = "SYSTEM TEST",
         .items = {"01 - Fails once", "02 - Retried", "03 - Always fails"},
         .errors = {{kChecksumError, "ROM - CHECKSUM ERROR"}}},
        {.group = 5, .title = "FLOPPY DISK", .items = {"01 - Sequential read"}, .errors = {{kSeekError, kLongMessage}}},
        {.group = 8, .title = "HARD DISK TEST", .items = {"01 - Sequential read"}, .errors = {{kSeekError, kLongMessage}}},
    };
    model.modules = {failing_system_module()};
    return model;
}

// The healthy machine, with drive A's medium kept writable.
inline machine::Profile log_test_machine() { return framework::testing::reference_machine(); }

// Where the program keeps its log, noted on the program's side when it starts.
struct LogPlaces {
    std::uint16_t image = 0;       // the image segment
    std::uint16_t header = 0;      // the working header in the image
    std::uint16_t log_segment = 0;
    std::uint16_t header_copy = 0; // in the log segment
    std::uint16_t first_slot = 0;
    std::uint16_t request_status = 0; // the shared status byte, in the image
};

inline LogPlaces note_places(ModelProgram& p)
{
    return {.image = p.segment(),
            .header = working_header_offset(p),
            .log_segment = floppy::log_segment(p),
            .header_copy = header_copy(p),
            .first_slot = first_slot(p),
            .request_status = static_cast<std::uint16_t>(p.layout().sys_parameter + floppy::request_offset(p) +
                                                         floppy::kStatus)};
}

// A program started with `body` (after the places are noted); it stays on its machine, waiting for a key,
// once the body is done.
class LogRun {
public:
    LogRun(ModelData model, machine::Profile profile, std::function<void(ModelProgram&)> body)
        : model_(std::move(model)), body_(std::move(body))
    {
        session_ = framework::testing::start_body(model_, profile, [this](ModelProgram& p) {
            program_ = &p;
            places_ = note_places(p);
            body_(p);
            done_ = true;
            machine::Registers key;
            key.ah = 0x00;
            p.interrupt(0x16, key);
        });
        session_->run_until_idle();
    }
    // The program's body holds on to this object.
    LogRun(const LogRun&) = delete;
    LogRun& operator=(const LogRun&) = delete;

    testkit::Session& session() { return *session_; }
    const LogPlaces& places() const { return places_; }
    ModelProgram& program() { return *program_; }
    bool done() const { return done_; }

    void press(std::initializer_list<std::uint16_t> words)
    {
        for (const std::uint16_t w : words) session_->press(w);
        session_->run_until_idle();
    }
    void type(const std::string& keys)
    {
        session_->type(keys);
        session_->run_until_idle();
    }
    std::string line(int row) { return session_->screen().line(row); }
    std::string at(int row, int column, int length) { return line(row).substr(column, length); }

    std::string header_bytes(std::uint16_t from, std::uint16_t count)
    {
        return image_text(static_cast<std::uint16_t>(places_.header + from), count);
    }
    std::uint16_t header_word(std::uint16_t field)
    {
        return session_->peek16(places_.image, static_cast<std::uint16_t>(places_.header + field));
    }
    std::string image_text(std::uint16_t offset, std::uint16_t count) { return text(places_.image, offset, count); }
    std::string log_text(std::uint16_t offset, std::uint16_t count) { return text(places_.log_segment, offset, count); }
    // Record `n` from 0, as it stands in its slot.
    std::string slot(std::uint16_t n)
    {
        return log_text(static_cast<std::uint16_t>(places_.first_slot + kRecordLength * n), kRecordLength);
    }
    // The 4096 bytes the floppy log holds, as they stand in memory.
    std::string log_image() { return log_text(places_.header_copy, kFloppyLogBytes); }
    std::uint8_t request_status() { return session_->peek(places_.image, places_.request_status); }

    // Lets the program run until row 12 shows one of the error notices (they stay 16 ticks) and returns it from
    // column 10 to its closing parenthesis; empty when none came within a minute (a floppy detected again
    // several times takes seconds).
    std::string notice()
    {
        for (int step = 0; step < 3000 && !session_->ended(); ++step) {
            const std::string row = line(12);
            if (row.substr(10, 3) == "***" && row.find(')') != std::string::npos) {
                return row.substr(10, row.find(')') - 9);
            }
            session_->advance(20 * machine::kMillisecond);
        }
        return {};
    }

private:
    std::string text(std::uint16_t segment, std::uint16_t offset, std::uint16_t count)
    {
        std::string s;
        for (std::uint16_t i = 0; i < count; ++i) {
            s.push_back(static_cast<char>(session_->peek(segment, static_cast<std::uint16_t>(offset + i))));
        }
        return s;
    }

    ModelData model_;
    std::function<void(ModelProgram&)> body_;
    ModelProgram* program_ = nullptr;
    LogPlaces places_{};
    bool done_ = false;
    std::unique_ptr<testkit::Session> session_;
};

// The status box as a group-8 sub-test leaves it before its error: cylinder 300, head 3, sector 17, unit 1,
// data A5h and 5Ah, controller status 12h 34h, writing.
inline void show_hard_disk_failure(ModelProgram& p, std::uint8_t group = 8, std::uint8_t direction = 3)
{
    machine::RecordView s = p.sys();
    s.set_byte(sys::kTestGroup, group);
    s.set_byte(sys::kSubTest, 12);
    s.set_byte(sys::kErrorStatus, kSeekError);
    s.set_byte(sys::kTestUnit, 1);
    s.set_byte(sys::kAddressHigh, 3);
    s.set_byte(sys::kAddressWord, 0x2C);
    s.set_byte(sys::kAddressWord + 1, 0x40 | 17);
    s.set_byte(sys::kWriteData, 0xA5);
    s.set_byte(sys::kReadData, 0x5A);
    s.set_byte(sys::kHddDirection, direction);
    s.set_byte(sys::kHddStatusBytes, 0x12);
    s.set_byte(sys::kHddStatusBytes + 1, 0x34);
    machine::Registers show = p.regs();
    show.ah = 0x02;
    p.interrupt(0x50, show);
    control::set_number(p, control::field_text(p, control::Field::SubTest), 12, '0');
    control::set_count_field(p, control::Field::PassCount, 1234);
    control::set_count_field(p, control::Field::ErrorCount, 123);
}

// `count` hard errors logged as the error entry logs them, each with its own count in the box.
inline void log_errors(ModelProgram& p, int count)
{
    for (int i = 0; i < count; ++i) {
        show_hard_disk_failure(p);
        const auto errors = static_cast<std::uint16_t>(working_header(p).word(kErrorCount) + 1);
        control::set_count_field(p, control::Field::ErrorCount, errors);
        p.sys().set_byte(sys::kRetryFlag, 0);
        write_log_record(p);
    }
}

} // namespace framework::errorlog::testing
