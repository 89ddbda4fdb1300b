// For the FLOPPY DISK TEST's tests: HURVEL with the module in a chosen form, on its machine or a faulty one,
// started for real and driven from its menus, or with one item run straight from TEST CONTROL; every diskette
// call and every error-log record seen on the way. Included by tests only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/image/sys_parameter.h"
#include "framework/program/program_testing.h"
#include "framework/subtest/subtest_select.h"
#include "machine/devices/key_words.h"
#include "machine/disk/disk_image.h"
#include "machine/disk/floppy_drive.h"
#include "models/HURVEL/hurvel.h"
#include "groups/floppy/floppy_module.h"
#include "groups/floppy/floppy_state.h"

namespace groups::floppy::testing {

namespace keys = machine::keys;
namespace sys = framework::sys;

// One diskette call as it reached the BIOS, with its answer and the parameter table's sectors-per-track and
// format-gap bytes during the call.
struct DiskCall {
    std::uint8_t ah, al, ch, cl, dh, dl;
    std::uint8_t status;
    std::uint8_t table_sectors, table_gap;
};

// What an error-log record was made of: SYS_PARAMATER's report fields when the error entry handed it over.
struct Logged {
    std::uint8_t status, unit, head;
    std::uint16_t address;
    std::uint8_t write_data, read_data;
    bool retry;
    friend bool operator==(const Logged&, const Logged&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Logged& l)
{
    return os << "{status " << int(l.status) << " unit " << int(l.unit) << " head " << int(l.head) << " address "
              << l.address << " wd " << int(l.write_data) << " rd " << int(l.read_data) << (l.retry ? " R}" : "}");
}

inline framework::ModelData hurvel_with(const FloppyVariant& v)
{
    framework::ModelData model = models::hurvel::model();
    for (auto& definition : model.modules) {
        if (definition.group == 5) definition = floppy_module(v);
    }
    return model;
}

inline std::unique_ptr<machine::DiskImage> blank_medium(machine::FloppyType type, std::uint8_t fill = 0xF6)
{
    return machine::DiskImage::blank(*machine::DiskImage::floppy_geometry(type), fill);
}

class Bench {
public:
    explicit Bench(const FloppyVariant& v = generation4_form(),
                   machine::Profile profile = models::hurvel::default_machine())
        : model_(hurvel_with(v)), profile_(std::move(profile))
    {
    }

    // The program's real start, up to TASK SELECT.
    void start_from_menus()
    {
        session = start([](framework::ModelProgram& p) { p.run(); });
        // The image is laid and mapped by now: TASK SELECT waits for the first key.
        watch(*program);
    }

    // One item straight from TEST CONTROL in run mode `mode`, with `set` to shape the state first (the FDD
    // record, SYS_PARAMATER), as the menus or a list run would have left it.
    void start_item(std::uint8_t item, char mode = '0', bool loop = false, bool stop = true,
                    std::function<void(framework::ModelProgram&)> set = {})
    {
        looping_ = loop;
        session = start([=, this](framework::ModelProgram& q) { q.run_body([=, this](framework::ModelProgram& p) {
            p.header(framework::HeaderSlot::Type).set_byte(0, static_cast<std::uint8_t>(mode));
            machine::RecordView s = p.sys();
            s.set_byte(sys::kRunModeCopy, static_cast<std::uint8_t>(mode));
            s.set_byte(sys::kMenuItemChar, '1');
            s.set_byte(sys::kTestLoop, loop ? '1' : '2');
            s.set_byte(sys::kErrorStop, stop ? '1' : '2');
            s.set_byte(sys::kTestGroup, 5);
            s.set_byte(sys::kMenuLevel, sys::kLevelSubTestSel);
            machine::RecordView tc = p.tc();
            tc.set_byte(framework::tc::kItemList, item);
            tc.set_byte(framework::tc::kItemCount, 1);
            if (set) set(p);
            watch(p);
            p.jump(framework::Routine::TestControl);
        }); });
    }

    // FDD record byte `at` in the header (what the module copies at its init).
    void set_record(framework::ModelProgram& p, std::uint16_t at, std::uint8_t value)
    {
        p.header(framework::HeaderSlot::Fdd).set_byte(at, value);
    }

    // --- the operator ---
    void keys(std::initializer_list<std::uint16_t> words)
    {
        for (const std::uint16_t w : words) {
            session->press(w);
            session->run_until_idle();
        }
    }
    // An answer typed key by key, then Enter.
    void answer(const std::string& text)
    {
        for (const char c : text) {
            session->type(std::string(1, c));
            session->run_until_idle();
        }
        keys({keys::kEnter});
    }
    // The line the cursor waits on.
    std::string prompt_line()
    {
        const int row = session->peek(0x40, 0x51);
        return session->screen().line(row);
    }
    // TASK SELECT item 1, TEST SELECT item 5, the floppy questions (the media questions as the program asks them:
    // 2HD media, in the 1.44 MB mode), then `subtest` with TEST LOOP and ERROR STOP as asked. A sub-test that asks
    // questions of its own stops there.
    void choose(char drive, const std::string& start_track, int subtest, bool loop = false, bool stop = true)
    {
        keys({keys::kEnter, keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kEnter});
        for (int guard = 0; guard < 8; ++guard) {
            const std::string line = prompt_line();
            if (line.find("Test drive number select") != std::string::npos) answer(std::string(1, drive));
            else if (line.find("Media in drive#") != std::string::npos) answer("3");
            else if (line.find("2HD Media mode") != std::string::npos) answer("2");
            else if (line.find("Test start track") != std::string::npos) {
                answer(start_track);
                break;
            } else break;
        }
        for (int i = 1; i < subtest; ++i) keys({keys::kDown});
        keys({keys::kEnter});
        if (!loop) keys({keys::kRight});
        if (!stop) keys({keys::kDown, keys::kRight});
        // A loop never waits for the operator: the caller moves its time on.
        if (loop) session->press(keys::kEnter);
        else keys({keys::kEnter});
    }

    // --- what the machine shows ---
    std::string at(int row, int column, int length) { return session->screen().line(row).substr(column, length); }
    bool shows(const std::string& text) { return session->screen().contains(text); }
    std::vector<std::uint8_t> sector(int unit, unsigned cylinder, unsigned head, unsigned sector_number)
    {
        return session->floppy_sector(unit, cylinder, head, sector_number);
    }
    std::vector<DiskCall> calls_of(std::uint8_t ah) const
    {
        std::vector<DiskCall> out;
        for (const DiskCall& c : calls) {
            if (c.ah == ah) out.push_back(c);
        }
        return out;
    }
    std::uint8_t variable(std::uint16_t at)
    {
        return session->peek(program->segment(),
                             static_cast<std::uint16_t>(program->layout().modules.at(floppy_module_index()).variables + at));
    }
    std::size_t floppy_module_index() const
    {
        for (std::size_t i = 0; i < program->layout().modules.size(); ++i) {
            if (program->layout().modules[i].group == 5) return i;
        }
        return 0;
    }

    std::unique_ptr<testkit::Session> session;
    framework::ModelProgram* program = nullptr;
    std::vector<DiskCall> calls;
    std::vector<Logged> logged;
    // Answers a diskette call in the BIOS's place when it gives a status.
    std::function<std::optional<std::uint8_t>(const machine::Registers&)> answer_call;
    // Runs after each diskette call the BIOS answered.
    std::function<void(framework::ModelProgram&, const machine::Registers& in)> after_call;

private:
    std::unique_ptr<testkit::Session> start(std::function<void(framework::ModelProgram&)> run)
    {
        auto s = framework::testing::start_info(
            framework::testing::test_program_info(model_, profile_,
                                                  [this, run](framework::ModelProgram& p) {
                                                      program = &p;
                                                      p.on_log_record([this](framework::ModelProgram& q) { note(q); });
                                                      run(p);
                                                  }),
            profile_, "");
        // A loop never waits for the operator: its caller moves the time on.
        if (!looping_) s->run_until_idle();
        return s;
    }

    void watch(framework::ModelProgram& p)
    {
        watch_disk_calls(p);
        hold_after_runs(p);
    }

    void note(framework::ModelProgram& p)
    {
        machine::RecordView s = p.sys();
        logged.push_back({s.byte(sys::kErrorStatus), s.byte(sys::kTestUnit), s.byte(sys::kAddressHigh),
                          s.word(sys::kAddressWord), s.byte(sys::kWriteData), s.byte(sys::kReadData),
                          s.byte(sys::kRetryFlag) != 0});
    }

    // INT 13H through a recorder that hands each call on to the BIOS (beyond the image, where nothing else lies).
    void watch_disk_calls(framework::ModelProgram& p)
    {
        machine::Machine& m = p.machine();
        const machine::CodeAddress bios = m.vector(0x13);
        const machine::CodeAddress recorder{p.segment(), 0xFFF0};
        m.code().map(recorder, "diskette call recorder", [this, &p, &m, bios](machine::Registers& r) {
            const machine::Registers in = r;
            const machine::CodeAddress t = m.vector(0x1E);
            const std::uint8_t sectors = m.memory().peek(t.linear() + 4), gap = m.memory().peek(t.linear() + 7);
            const std::optional<std::uint8_t> answered = answer_call ? answer_call(in) : std::nullopt;
            if (answered) {
                r.ah = *answered;
                r.set_cf(*answered != 0);
            } else {
                m.call(bios, r, "diskette call recorder");
            }
            if (in.dl < 0x80) calls.push_back({in.ah, in.al, in.ch, in.cl, in.dh, in.dl, r.ah, sectors, gap});
            if (!answered && after_call) after_call(p, in);
        }, p.owner());
        m.set_vector(0x13, recorder);
    }

    // A run that ends in SUB-TEST SEL leaves its last screen up until a key, then the menu comes.
    void hold_after_runs(framework::ModelProgram& p)
    {
        p.machine().code().map(p.address(framework::Routine::SubTestSel), "held SUB-TEST SEL",
                               [&p](machine::Registers&) {
                                   if (p.sys().byte(sys::kMenuLevel) == sys::kLevelSubTestSel) {
                                       machine::Registers k;
                                       k.ah = 0x00;
                                       p.interrupt(0x16, k);
                                   }
                                   framework::subtest::run_subtest_select(p);
                               }, p.owner());
    }

    framework::ModelData model_;
    machine::Profile profile_;
    bool looping_ = false;
};

// Every byte of a sector is `value`.
inline bool all_of(const std::vector<std::uint8_t>& bytes, std::uint8_t value)
{
    if (bytes.empty()) return false;
    for (const std::uint8_t b : bytes) {
        if (b != value) return false;
    }
    return true;
}

} // namespace groups::floppy::testing
