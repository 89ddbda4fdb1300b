#include "olderframework/program/old_program.h"

#include <vector>

#include "machine/core/trampoline.h"
#include "machine/dos/dos_program.h"
#include "olderframework/control/test_control_service.h"
#include "olderframework/control/test_loop.h"
#include "olderframework/image/test_record.h"
#include "olderframework/loader/loader.h"
#include "olderframework/screen/screen_service.h"
#include "olderframework/startup/handlers.h"
#include "olderframework/startup/startup.h"

namespace olderframework {

OldProgram::OldProgram(machine::Machine& machine, const OldModelData& model, const machine::Registers& entry)
    : machine_(machine), model_(model), code_(entry.cs),
      data_(static_cast<std::uint16_t>(entry.cs + kCodeParagraphs)),
      stack_(static_cast<std::uint16_t>(entry.cs + kCodeParagraphs + kDataParagraphs)), psp_(entry.ds),
      owner_(machine::dos::program_owner(machine, entry))
{
}

void OldProgram::map(code::Routine r, const char* name, machine::NativeFn fn)
{
    map_at(static_cast<std::uint16_t>(r), name, std::move(fn));
}

void OldProgram::map_at(std::uint16_t offset, const char* name, machine::NativeFn fn)
{
    machine_.code().map({code_, offset}, model_.name + " " + name, std::move(fn), owner_);
}

void OldProgram::jump(code::Routine r) const { machine::jump_to(address(r)); }

machine::Registers OldProgram::regs() const
{
    machine::Registers r;
    r.cs = code_;
    r.ds = r.es = data_;
    r.ss = stack_;
    r.sp = kStackTop;
    return r;
}

void OldProgram::lay_segments()
{
    // The code segment: only the bytes a holder of the INT 50H vector reads.
    std::vector<std::uint8_t> code_bytes(code::kCodeBytes, 0);
    for (int f = 0; f < 4; ++f) {
        const auto entry = static_cast<std::uint16_t>(static_cast<std::uint16_t>(code::Routine::ErrorEntry) + 4 * f);
        code_bytes[code::kFunctionTable + 2 * f] = static_cast<std::uint8_t>(entry);
        code_bytes[code::kFunctionTable + 2 * f + 1] = static_cast<std::uint8_t>(entry >> 8);
    }
    const std::string signature = model_.name.substr(0, 7);
    for (std::size_t i = 0; i < signature.size(); ++i)
        code_bytes[code::kSignature + i] = static_cast<std::uint8_t>(signature[i]);
    const auto log = static_cast<std::uint16_t>(data::kErrorLog);
    code_bytes[code::kLogPointer] = static_cast<std::uint8_t>(log);
    code_bytes[code::kLogPointer + 1] = static_cast<std::uint8_t>(log >> 8);
    machine_.memory().write_block(static_cast<std::uint32_t>(code_) << 4, code_bytes);

    std::vector<std::uint8_t> bytes(data::kBytes, 0);
    const std::vector<std::uint8_t> head = build_header(model_);
    std::copy(head.begin(), head.end(), bytes.begin() + data::kHeader);
    bytes[data::kTestRecord + record::kLength] = record::kSize;
    bytes[data::kTestRecord + record::kType] = '0';
    menus_ = lay_menus(bytes, data::kMenus, data::kMenusEnd);
    machine_.memory().write_block(static_cast<std::uint32_t>(data_) << 4, bytes);
    std::vector<std::uint8_t> stack(kStackTop, 0);
    machine_.memory().write_block(static_cast<std::uint32_t>(stack_) << 4, stack);
}

void OldProgram::map_code()
{
    screen::map_screen_service(*this);
    control::map_test_control(*this);
    control::map_test_loop(*this);
    loader::map_loader(*this);
    startup::map_handlers(*this);
    map(code::Routine::Dispatch, "dispatch by mode", [this](machine::Registers&) { startup::dispatch(*this); });
}

void OldProgram::run()
{
    lay_segments();
    map_code();
    map(code::Routine::ProgramEntry, "entry", [this](machine::Registers& r) { startup::program_entry(*this, r); });
    machine::Registers entry;
    entry.cs = code_;
    entry.ds = entry.es = psp_;
    entry.ss = stack_;
    entry.sp = kStackTop;
    entry.set_iflag(true);
    machine::Trampoline(machine_, owner_, stack_, kStackTop).run(address(code::Routine::ProgramEntry), entry);
}

void OldProgram::run_body(std::function<void(OldProgram&)> body)
{
    lay_segments();
    map_code();
    startup::take_services(*this);
    startup::place_work_segment(*this);
    vars().set_byte(vars::kVideoMode, 0x03);
    vars().set_byte(vars::kHighlight, 0x7E);
    map(code::Routine::ProgramEntry, "test body", [this, body](machine::Registers&) { body(*this); });
    machine::Registers entry = regs();
    entry.set_iflag(true);
    machine_.cpu().sti();
    machine::Trampoline(machine_, owner_, stack_, kStackTop).run(address(code::Routine::ProgramEntry), entry);
}

} // namespace olderframework
