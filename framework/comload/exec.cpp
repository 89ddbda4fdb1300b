#include "framework/comload/exec.h"

#include "framework/comload/comload_texts.h"
#include "framework/image/variables.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"

namespace framework::comload {

namespace {

// The EXEC parameter block.
constexpr std::uint16_t kEnvironmentWord = 0, kTailPointer = 2, kFcb1Pointer = 6, kFcb2Pointer = 10;

// The block keeps the image and one paragraph more; the log segment lies at least 64 KB above it, so an
// auxiliary program that stays within its own 64 KB leaves the error log as it was.
void shrink_program_block(ModelProgram& p)
{
    const std::uint16_t image_size = p.vars().word(vars::kImageSize);
    const auto kept_end = static_cast<std::uint16_t>(p.segment() + image_size / 16 + 1);
    machine::Registers r = p.regs();
    r.ah = 0x4A;
    r.es = p.psp();
    r.bx = static_cast<std::uint16_t>(kept_end - p.psp());
    p.interrupt(0x21, r); // a refusal shows as the EXEC's failure
}

void fill_exec_block(ModelProgram& p, const ComloadTexts& t)
{
    machine::RecordView block = p.vars().at(vars::kExecBlock);
    // 0 hands the auxiliary program a copy of our own environment. The segment just past the kept block, which
    // the block once named, is memory nobody prepared (the next block's header lies there).
    block.set_word(kEnvironmentWord, 0);
    const auto far = [&](std::uint16_t field, std::uint16_t offset) {
        block.set_word(field, offset);
        block.set_word(field + 2u, p.segment());
    };
    far(kTailPointer, t.tail);
    far(kFcb1Pointer, t.fcb1);
    far(kFcb2Pointer, t.fcb2);
}

// The entry's name behind the own directory, and a zero right after it; false when the entry is past the table
// or the name would not fit the buffer.
bool complete_path(ModelProgram& p, const ComloadTexts& t)
{
    const std::optional<std::uint16_t> name = entry_name(p, p.vars().byte(vars::kAuxiliaryIndex));
    if (!name) return false;
    machine::RecordView v = p.vars();
    const std::uint16_t directory = v.word(vars::kDirectoryLength);
    if (directory + t.width + 1u > vars::kPathMax) return false;
    for (std::uint16_t i = 0; i < t.width; ++i) {
        v.set_byte(vars::kPathBuffer + directory + i, p.image(static_cast<std::uint16_t>(*name + i)).byte(0));
    }
    v.set_byte(vars::kPathBuffer + directory + t.width, 0);
    return true;
}

// MS-DOS function 4B00h; true when it started the program (carry clear once it has ended).
bool execute(ModelProgram& p)
{
    machine::Registers r = p.regs();
    machine::RecordView stack = p.vars().at(vars::kAuxiliaryStack);
    stack.set_word(0, r.sp);
    stack.set_word(2, r.ss);
    r.ax = 0x4B00;
    r.dx = static_cast<std::uint16_t>(p.layout().variables + vars::kPathBuffer);
    r.bx = static_cast<std::uint16_t>(p.layout().variables + vars::kExecBlock);
    p.interrupt(0x21, r);
    return !r.cf();
}

void show_failure_notice(ModelProgram& p)
{
    screen::show(p, p.text(Text::CriticalErrorNotice));
    screen::input_line(p, 0);
}

} // namespace

bool start_auxiliary(ModelProgram& p)
{
    const ComFileLoadForm& form = p.variants().com_file_load;
    const ComloadTexts t = comload_texts(p);
    if (form.clears_before_start) screen::clear_screen(p);
    shrink_program_block(p);
    fill_exec_block(p, t);
    if (!complete_path(p, t) || !execute(p)) {
        show_failure_notice(p);
        return false;
    }
    if (form.clears_after_start) screen::clear_screen(p);
    return true;
}

} // namespace framework::comload
