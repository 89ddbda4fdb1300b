// A model program while it runs: its machine, its model's data, where its image lies and what is where in it.
// Every framework routine gets this object; the state itself is the image's bytes, reached through the views.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "framework/image/layout.h"
#include "framework/model/model_data.h"
#include "framework/modes/factory_modes.h"
#include "machine/assembly/machine.h"
#include "machine/core/native_code.h"

namespace framework {

class ModelProgram {
public:
    // `entry` is what DOS handed the program: DS = ES = its PSP, CS = its image segment.
    ModelProgram(machine::Machine& machine, const ModelData& model, const machine::Registers& entry);
    ModelProgram(const ModelProgram&) = delete;
    ModelProgram& operator=(const ModelProgram&) = delete;

    // Lays the image into memory, maps its code and runs the program from its entry to its end.
    void run();
    // For tests of the framework's parts: the image laid and its code mapped, the service vectors (INT 50H,
    // 51H and 1BH) pointing into it, the work segment set, then `body` in place of the start-up (jumps land as in
    // the program).
    void run_body(std::function<void(ModelProgram&)> body);

    machine::Machine& machine() { return machine_; }
    const ModelData& model() const { return model_; }
    const FrameworkVariants& variants() const { return model_.variants; }
    const FactoryModes& factory_modes() const { return factory_modes_of(model_); }
    const ImageLayout& layout() const { return layout_; }
    std::uint16_t segment() const { return segment_; }
    std::uint16_t psp() const { return psp_; }
    machine::CodeOwner owner() const { return owner_; }

    // Views over the image.
    machine::RecordView image(std::uint16_t offset = 0) { return machine_.view(segment_, offset); }
    machine::RecordView sys() { return image(layout_.sys_parameter); }
    machine::RecordView tc() { return image(layout_.test_control); }
    machine::RecordView vars() { return image(layout_.variables); }
    machine::RecordView header(HeaderSlot s) { return image(layout_.slot(s)); }
    std::uint16_t text(Text t) const { return layout_.text(t).list; }
    std::uint16_t record(Text t, std::size_t index) const { return layout_.text(t).records.at(index); }

    // The run mode in force: the first character of the header's TYPE.
    char run_mode() { return static_cast<char>(header(HeaderSlot::Type).byte(0)); }

    machine::CodeAddress address(Routine r) const { return {segment_, layout_.routine(r)}; }
    // Reset the stack and continue at `r`.
    [[noreturn]] void jump(Routine r) const;

    // Registers for a call from the program's own code: DS = ES = the image.
    machine::Registers regs() const;
    // Lets a test see each record the entries hand to the error log.
    void on_log_record(std::function<void(ModelProgram&)> hook) { log_hook_ = std::move(hook); }
    void note_log_record()
    {
        if (log_hook_) log_hook_(*this);
    }

    // What the running sub-test changed and the frame puts back (kept beside the image: these are the
    // frame's own notes, not the program's bytes).
    std::vector<std::function<void()>>& changes() { return changes_; }

    // A software interrupt from the program's code.
    void interrupt(std::uint8_t n, machine::Registers& r) { machine_.interrupt(n, r); }

private:
    void lay_image();
    void map_code();

    machine::Machine& machine_;
    const ModelData& model_;
    ImageLayout layout_;
    std::uint16_t segment_;
    std::uint16_t psp_;
    machine::CodeOwner owner_;
    std::function<void(ModelProgram&)> log_hook_;
    std::vector<std::function<void()>> changes_;
};

} // namespace framework
