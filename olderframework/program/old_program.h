// The older-framework program while it runs: its machine, its data, and its three segments (code, data with
// the parameter header, stack). Every routine gets this object; the state is the segments' bytes.
#pragma once

#include <cstdint>
#include <functional>

#include "machine/assembly/machine.h"
#include "machine/core/native_code.h"
#include "olderframework/image/code_layout.h"
#include "olderframework/image/data_layout.h"
#include "olderframework/image/header.h"
#include "olderframework/image/variables.h"
#include "olderframework/menus/menu_layout.h"
#include "olderframework/model/old_model.h"

namespace olderframework {

class OldProgram {
public:
    static constexpr std::uint16_t kCodeParagraphs = code::kCodeBytes / 16;
    static constexpr std::uint16_t kDataParagraphs = data::kBytes / 16;
    static constexpr std::uint16_t kStackTop = 0x1000;
    static constexpr std::uint16_t kStackParagraphs = kStackTop / 16;
    static constexpr std::uint16_t kImageParagraphs = kCodeParagraphs + kDataParagraphs + kStackParagraphs;
    // Where a test runs: the lowest 256 bytes of the stack segment, below the menus' frames.
    static constexpr std::uint16_t kTestStackTop = 0x0100;

    // `entry` is what DOS handed the program: DS = ES = its PSP, CS = its image.
    OldProgram(machine::Machine& machine, const OldModelData& model, const machine::Registers& entry);
    OldProgram(const OldProgram&) = delete;
    OldProgram& operator=(const OldProgram&) = delete;

    // Lays the segments, maps the code and runs the program from its entry to its end.
    void run();
    // For tests: the segments laid, the code mapped, the service vectors set, the work segment placed and the
    // colour display's video mode chosen, then `body` in place of the start-up.
    void run_body(std::function<void(OldProgram&)> body);

    machine::Machine& machine() { return machine_; }
    const OldModelData& model() const { return model_; }
    const MenuLayout& menus() const { return menus_; }
    std::uint16_t code_segment() const { return code_; }
    std::uint16_t data_segment() const { return data_; }
    std::uint16_t stack_segment() const { return stack_; }
    std::uint16_t psp() const { return psp_; }
    std::uint16_t image_end() const { return static_cast<std::uint16_t>(code_ + kImageParagraphs); }
    machine::CodeOwner owner() const { return owner_; }

    machine::RecordView data(std::uint16_t offset = 0) { return machine_.view(data_, offset); }
    machine::RecordView vars() { return data(data::kVariables); }
    machine::RecordView record() { return data(data::kTestRecord); }
    machine::RecordView unit(Unit u) { return data(header::unit(u)); }
    machine::RecordView code(std::uint16_t offset) { return machine_.view(code_, offset); }

    // The TYPE mode character in force.
    char mode() { return static_cast<char>(data(header::kType).byte(0)); }
    bool double_byte() { return record().byte(0x29) != 0; }

    machine::CodeAddress address(code::Routine r) const { return {code_, static_cast<std::uint16_t>(r)}; }
    void map(code::Routine r, const char* name, machine::NativeFn fn);
    void map_at(std::uint16_t offset, const char* name, machine::NativeFn fn);
    [[noreturn]] void jump(code::Routine r) const;

    // Registers for a call from the program's own code: CS the code, DS = ES the data.
    machine::Registers regs() const;
    void interrupt(std::uint8_t n, machine::Registers& r) { machine_.interrupt(n, r); }

    // Lets a test see each record the error entry appends.
    void on_log_record(std::function<void()> hook) { log_hook_ = std::move(hook); }
    void note_log_record()
    {
        if (log_hook_) log_hook_();
    }

private:
    void lay_segments();
    void map_code();

    machine::Machine& machine_;
    const OldModelData& model_;
    MenuLayout menus_;
    std::uint16_t code_;
    std::uint16_t data_;
    std::uint16_t stack_;
    std::uint16_t psp_;
    machine::CodeOwner owner_;
    std::function<void()> log_hook_;
};

} // namespace olderframework
