#include "machine/dos/dos_process.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "machine/core/core.h"
#include "machine/dos/program_registry.h"
#include "machine/core/signals.h"
#include "machine/core/trampoline.h"
#include "machine/dos/dos_files.h"
#include "machine/dos/dos_kernel.h"
#include "machine/dos/dos_layout.h"
#include "machine/dos/program_file.h"

namespace machine::dos {

namespace {

constexpr std::string_view kRootEnvironment{"COMSPEC=A:\\COMMAND.COM\0PATH=A:\\\0", 32};
constexpr std::uint16_t kMinResident = 6;
constexpr std::uint16_t kComStackParagraphs = 0x10;
constexpr std::size_t kLoadChunk = 0x8000;

std::uint16_t paragraphs_for(std::size_t bytes) { return static_cast<std::uint16_t>((bytes + 15) / 16); }

// "A:\DIR\HURVEL.EXE" -> "HURVEL", as the MCB names its owner.
std::string base_name(std::string_view path)
{
    const auto cut = path.find_last_of("\\/:");
    std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    name = name.substr(0, std::min<std::size_t>(name.find('.'), 8));
    std::string out(name);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::vector<std::uint8_t> blank_fcb()
{
    std::vector<std::uint8_t> f(16, 0);
    std::fill(f.begin() + 1, f.begin() + 12, ' ');
    return f;
}

} // namespace

std::vector<std::uint8_t> command_tail_bytes(std::string_view arguments)
{
    if (arguments.empty()) return {0x00, 0x0D};
    std::string text = " " + std::string(arguments.substr(0, 125));
    std::vector<std::uint8_t> tail{static_cast<std::uint8_t>(text.size())};
    tail.insert(tail.end(), text.begin(), text.end());
    tail.push_back(0x0D);
    return tail;
}

std::vector<std::uint8_t> fcb_for_word(std::string_view word)
{
    std::vector<std::uint8_t> fcb = blank_fcb();
    if (word.size() >= 2 && word[1] == ':') {
        fcb[0] = static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(word[0])) - 'A' + 1);
        word.remove_prefix(2);
    }
    const auto fill = [&](std::string_view part, std::size_t at, std::size_t width) {
        for (std::size_t i = 0; i < width && i < part.size(); ++i) {
            if (part[i] == '*') {
                std::fill(fcb.begin() + static_cast<std::ptrdiff_t>(at + i),
                          fcb.begin() + static_cast<std::ptrdiff_t>(at + width), '?');
                return;
            }
            fcb[at + i] = static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(part[i])));
        }
    };
    const auto dot = word.find('.');
    fill(word.substr(0, dot), 1, 8);
    if (dot != std::string_view::npos) fill(word.substr(dot + 1), 9, 3);
    return fcb;
}

ProcessControl::ProcessControl(DosKernel& kernel, FileTable& files) : kernel_(kernel), files_(files) {}

// --- the command interpreter's process ---------------------------------------------------------------------------

void ProcessControl::load()
{
    processes_.clear();
    code_.clear();
    depth_ = 0;
    exec_returns_.clear();
    image_bodies_.clear();
    for (int d = 0; d < kMaxDepth; ++d) {
        exec_returns_.push_back(kernel_.place_code("EXEC return " + std::to_string(d), [](Registers&) {
            throw MachineFault("a program ended through the return point of an EXEC that was over");
        }));
        image_bodies_.push_back(kernel_.place_code("program start " + std::to_string(d), [](Registers&) {
            throw MachineFault("a program start was called with no program behind it");
        }));
    }
    root_end_ = kernel_.place_code("command interpreter end", [](Registers&) {
        throw MachineFault("the command interpreter's process was ended");
    });

    Core& m = kernel_.core();
    MemoryArena& arena = kernel_.arena();
    const ArenaResult env = arena.allocate(paragraphs_for(kRootEnvironment.size()), mcb::kSystem);
    const ArenaResult psp = arena.allocate(psp::kParagraphs, mcb::kSystem);
    if (!env || !psp) throw MachineFault("base memory too small for DOS");
    RecordView e = m.view(env.segment, 0);
    for (std::size_t i = 0; i < kRootEnvironment.size(); ++i)
        e.set_byte(static_cast<std::uint32_t>(i), static_cast<std::uint8_t>(kRootEnvironment[i]));
    ExecRequest none{.tail = command_tail_bytes(""), .fcb1 = blank_fcb(), .fcb2 = blank_fcb()};
    build_psp(psp.segment, psp.segment, env.segment, none, root_end_);
    for (const std::uint16_t block : {env.segment, psp.segment}) {
        arena.set_owner(block, psp.segment);
        arena.set_name(block, "COMMAND");
    }
    files_.set_standard_handles(psp.segment);
    root_ = psp.segment;
    kernel_.set_current_psp(root_);
    kernel_.set_dta({root_, psp::kCommandTail});
}

// --- the PSP and the environment ---------------------------------------------------------------------------------

void ProcessControl::build_psp(std::uint16_t psp, std::uint16_t parent, std::uint16_t environment,
                               const ExecRequest& request, CodeAddress terminate)
{
    Core& m = kernel_.core();
    RecordView p = m.view(psp, 0);
    for (std::uint16_t i = 0; i < psp::kSize; ++i) p.set_byte(i, 0);
    p.set_byte(psp::kInt20, 0xCD);
    p.set_byte(psp::kInt20 + 1, 0x20);
    const std::uint16_t size = m.view(static_cast<std::uint16_t>(psp - 1), 0).word(mcb::kSize);
    p.set_word(psp::kMemoryTop, static_cast<std::uint16_t>(psp + size));
    const auto far = [&](std::uint16_t at, CodeAddress a) {
        p.set_word(at, a.offset);
        p.set_word(at + 2, a.segment);
    };
    far(psp::kTerminate, terminate);
    far(psp::kCtrlC, m.vector(0x23));
    far(psp::kCriticalError, m.vector(0x24));
    p.set_word(psp::kParent, parent);
    for (std::uint16_t i = 0; i < psp::kDefaultHandles; ++i) p.set_byte(psp::kHandles + i, psp::kClosed);
    p.set_word(psp::kEnvironment, environment);
    p.set_word(psp::kHandleCount, psp::kDefaultHandles);
    far(psp::kHandleTable, {psp, psp::kHandles});
    p.set_byte(psp::kDosCall, 0xCD);
    p.set_byte(psp::kDosCall + 1, 0x21);
    p.set_byte(psp::kDosCall + 2, 0xCB);
    for (std::uint16_t i = 0; i < 16; ++i) {
        p.set_byte(psp::kFcb1 + i, i < request.fcb1.size() ? request.fcb1[i] : 0);
        p.set_byte(psp::kFcb2 + i, i < request.fcb2.size() ? request.fcb2[i] : 0);
    }
    const std::size_t length = request.tail.empty() ? 0 : std::min<std::size_t>(request.tail[0], 126);
    p.set_byte(psp::kCommandTail, static_cast<std::uint8_t>(length));
    for (std::size_t i = 0; i < length; ++i)
        p.set_byte(static_cast<std::uint32_t>(psp::kCommandTail + 1 + i),
                   i + 1 < request.tail.size() ? request.tail[i + 1] : ' ');
    p.set_byte(static_cast<std::uint32_t>(psp::kCommandTail + 1 + length), 0x0D);
}

void ProcessControl::start_psp_code(std::uint16_t psp, CodeOwner owner)
{
    Core& m = kernel_.core();
    m.code().map({psp, psp::kInt20}, "INT 20H of a PSP", [&m](Registers& r) { m.interrupt(0x20, r); }, owner);
    m.code().map({psp, psp::kDosCall}, "INT 21H of a PSP", [&m](Registers& r) { m.interrupt(0x21, r); }, owner);
}

std::uint16_t ProcessControl::make_environment(std::uint16_t source, const std::string& program_path,
                                               std::uint16_t& segment)
{
    Core& m = kernel_.core();
    std::vector<std::uint8_t> env;
    if (source != 0) {
        const RecordView s = m.view(source, 0);
        std::uint32_t end = 0;
        if (s.byte(0) == 0) {
            end = 1;
        } else {
            while (end + 1 < kEnvironmentMax && !(s.byte(end) == 0 && s.byte(end + 1) == 0)) ++end;
            if (end + 1 >= kEnvironmentMax) return error::invalid_environment;
            end += 2;
        }
        for (std::uint32_t i = 0; i < end; ++i) env.push_back(s.byte(i));
    } else {
        env.push_back(0);
    }
    env.push_back(0x01);
    env.push_back(0x00);
    env.insert(env.end(), program_path.begin(), program_path.end());
    env.push_back(0);
    const ArenaResult block = kernel_.arena().allocate(paragraphs_for(env.size()), mcb::kSystem);
    if (!block) return block.error;
    RecordView out = m.view(block.segment, 0);
    for (std::size_t i = 0; i < env.size(); ++i) out.set_byte(static_cast<std::uint32_t>(i), env[i]);
    segment = block.segment;
    return 0;
}

// --- EXEC --------------------------------------------------------------------------------------------------------

std::uint16_t ProcessControl::load_file(const ExecRequest& request, Loaded& loaded, std::uint16_t& psp,
                                        std::uint16_t& environment)
{
    Core& m = kernel_.core();
    if (device_named(request.path)) return error::file_not_found;
    const LocatedPath at = kernel_.drives().locate(request.path, kernel_.current_drive());
    if (!at.volume) return at.error;
    auto file = at.volume->open(at.path, FileAccess::read);
    if (!file) return dos_error_code(file.error);

    std::vector<std::uint8_t> head(std::min<std::size_t>(file->size(), kProgramHeaderMax));
    if (const auto got = file->read(head); !got) return dos_error_code(got.error);
    const auto header = read_program_header(head);
    const ProgramInfo* info = header ? kernel_.programs().find(header->name) : nullptr;
    if (!info) return error::invalid_format;
    loaded.info = info;
    loaded.image_paragraphs = header->image_paragraphs;
    loaded.full_path = kernel_.drives().full_path(at.drive, at.path).value_or(request.path);
    loaded.form_executable = header->form == ProgramForm::executable;

    const std::uint16_t parent_env = m.view(kernel_.current_psp(), 0).word(psp::kEnvironment);
    const std::uint16_t source = request.environment ? request.environment : parent_env;
    if (const std::uint16_t e = make_environment(source, loaded.full_path, environment)) return e;

    MemoryArena& arena = kernel_.arena();
    const std::uint32_t need = psp::kParagraphs + std::uint32_t{header->image_paragraphs} +
                               (loaded.form_executable ? kExecutableStackParagraphs : kComStackParagraphs);
    const std::uint16_t largest = arena.largest_free();
    if (largest < need) {
        arena.release(environment);
        return error::insufficient_memory;
    }
    psp = arena.allocate(largest, mcb::kSystem).segment;

    // The image: the load module behind the header of an executable, the whole file of an image.
    const std::uint32_t skip = header->header_bytes;
    const std::uint32_t length = std::min<std::uint32_t>(file->size() > skip ? file->size() - skip : 0,
                                                         header->image_paragraphs * 16u);
    const std::uint32_t at_address = (static_cast<std::uint32_t>(psp) << 4) + psp::kSize;
    std::uint16_t failed = 0;
    if (const auto sought = file->seek(static_cast<std::int32_t>(skip), SeekOrigin::start); !sought) {
        failed = dos_error_code(sought.error);
    }
    std::vector<std::uint8_t> chunk;
    for (std::uint32_t done = 0; !failed && done < length;) {
        chunk.resize(std::min<std::size_t>(kLoadChunk, length - done));
        const auto got = file->read(chunk);
        if (!got) {
            failed = dos_error_code(got.error);
            break;
        }
        if (*got == 0) break;
        m.memory().write_block(at_address + done, std::span(chunk).first(*got));
        done += static_cast<std::uint32_t>(*got);
    }
    if (failed) {
        arena.release(psp);
        arena.release(environment);
        return failed;
    }
    return 0;
}

NativeFn ProcessControl::program_body(const ProgramInfo& info, std::uint16_t psp)
{
    return [this, &info, psp](Registers& regs) {
        info.main(kernel_.core(), regs);
        // A return from the entry lands on the INT 20H at PSP:0000, as the zero word on a program's stack sent it.
        Registers back = regs;
        kernel_.core().call({psp, psp::kInt20}, back, "the return from " + info.name + "'s entry");
    };
}

std::uint16_t ProcessControl::run(const ExecRequest& request)
{
    if (depth_ >= kMaxDepth) return error::insufficient_memory;
    Core& m = kernel_.core();
    Loaded loaded;
    std::uint16_t psp = 0, environment = 0;
    if (const std::uint16_t e = load_file(request, loaded, psp, environment)) return e;

    const std::uint16_t parent = kernel_.current_psp();
    const CodeAddress back = exec_returns_[static_cast<std::size_t>(depth_)];
    build_psp(psp, parent, environment, request, back);
    MemoryArena& arena = kernel_.arena();
    for (const std::uint16_t block : {environment, psp}) {
        arena.set_owner(block, psp);
        arena.set_name(block, base_name(loaded.full_path));
    }
    files_.inherit(parent, psp);
    const CodeAddress parent_dta = kernel_.dta();
    kernel_.set_dta({psp, psp::kCommandTail});
    kernel_.set_current_psp(psp);
    m.set_vector(0x22, back);

    Registers regs;
    regs.ds = regs.es = psp;
    regs.al = drive_valid(request.fcb1) ? 0x00 : 0xFF;
    regs.ah = drive_valid(request.fcb2) ? 0x00 : 0xFF;
    regs.set_iflag(true);
    CodeAddress entry;
    if (loaded.form_executable) {
        const auto load_segment = static_cast<std::uint16_t>(psp + psp::kParagraphs);
        entry = {load_segment, 0};
        regs.ss = static_cast<std::uint16_t>(load_segment + loaded.image_paragraphs);
        regs.sp = kExecutableStackParagraphs * 16;
    } else {
        entry = {psp, psp::kSize};
        const std::uint16_t block = m.view(static_cast<std::uint16_t>(psp - 1), 0).word(mcb::kSize);
        regs.ss = psp;
        regs.sp = block >= 0x1000 ? 0xFFFE : static_cast<std::uint16_t>(block * 16u - 2);
        m.write16(regs.ss, regs.sp, 0x0000);
    }
    regs.cs = entry.segment;

    const CodeOwner owner = m.code().new_owner();
    processes_.push_back({psp, owner, entry.linear(), false});
    m.code().map(entry, loaded.info->name, program_body(*loaded.info, psp), owner);
    start_psp_code(psp, owner);

    ++depth_;
    struct Depth {
        int& depth;
        ~Depth() { --depth; }
    } depth_guard{depth_};
    // The child runs outside DOS, as its parent's EXEC is over for it; the parent's call takes up again after.
    struct OutOfDos {
        RecordView vars;
        std::uint8_t depth;
        ~OutOfDos() { vars.set_byte(kernel::kInDos, depth); }
    } out_of_dos{kernel_.vars(), kernel_.vars().byte(kernel::kInDos)};
    kernel_.vars().set_byte(kernel::kInDos, 0);
    // A program starts with interrupts enabled, also when its parent's EXEC call runs with them off.
    m.cpu().sti();
    try {
        Trampoline(m, owner, regs.ss, regs.sp).run(entry, regs);
        // The last code the program jumped to returned: it ends as a return from its entry does.
        if (running(psp)) {
            kernel_.vars().set_word(kernel::kExitCode, 0);
            clean_up(psp, false);
        }
    } catch (const Jump& j) {
        if (!(j.target == back)) {
            abandon(psp);
            kernel_.set_dta(parent_dta);
            throw;
        }
    }
    kernel_.set_dta(parent_dta);
    return 0;
}

bool ProcessControl::drive_valid(const std::vector<std::uint8_t>& fcb)
{
    return fcb.empty() || fcb[0] == 0 || kernel_.drives().exists(static_cast<std::uint8_t>(fcb[0] - 1));
}

void ProcessControl::exec(Registers& r)
{
    if (r.al != 0x00) return kernel_.fail(r, error::invalid_function);
    Core& m = kernel_.core();
    ExecRequest request;
    request.path = read_path(m, r.ds, r.dx);
    const RecordView block = m.view(r.es, r.bx);
    request.environment = block.word(exec_block::kEnvironment);
    const auto bytes_at = [&](std::uint16_t field, std::size_t count) {
        const RecordView at = m.view(block.word(field + 2), block.word(field));
        std::vector<std::uint8_t> out(count);
        for (std::size_t i = 0; i < count; ++i) out[i] = at.byte(static_cast<std::uint32_t>(i));
        return out;
    };
    request.tail = bytes_at(exec_block::kCommandTail, 128);
    request.fcb1 = bytes_at(exec_block::kFcb1, 16);
    request.fcb2 = bytes_at(exec_block::kFcb2, 16);
    if (const std::uint16_t e = run(request)) return kernel_.fail(r, e);
    kernel_.succeed(r);
}

// --- images a loader reads itself --------------------------------------------------------------------------------

void ProcessControl::loaded(std::uint16_t segment, std::uint16_t offset, std::uint32_t bytes)
{
    Core& m = kernel_.core();
    const std::uint32_t linear = m.memory().real(segment, offset);
    std::array<std::uint8_t, kProgramHeaderMax> head{};
    const std::size_t n = std::min<std::size_t>(bytes, head.size());
    for (std::size_t i = 0; i < n; ++i) head[i] = m.memory().peek(linear + static_cast<std::uint32_t>(i));
    const auto header = read_program_header(std::span(head).first(n));
    if (!header || header->form != ProgramForm::image) return;
    const ProgramInfo* info = kernel_.programs().find(header->name);
    if (!info) return;

    // A new image replaces what was loaded at the same place before.
    std::erase_if(code_, [&](const Code& c) {
        if (c.address != linear || running_owner(c.owner)) return false;
        m.code().unmap_owner(c.owner);
        return true;
    });
    const CodeOwner owner = m.code().new_owner();
    code_.push_back({owner, linear});
    m.code().map({segment, offset}, info->name,
                 [this, info, linear, owner](Registers& regs) { run_image(*info, linear, owner, regs); }, owner);
}

void ProcessControl::run_image(const ProgramInfo& info, std::uint32_t entry, CodeOwner owner, Registers& regs)
{
    if (depth_ >= kMaxDepth)
        throw MachineFault("programs started inside each other " + std::to_string(kMaxDepth) + " deep");
    Core& m = kernel_.core();
    // An image runs as the process of the PSP 100h bytes below it, as a COM program does.
    const bool has_psp = entry >= psp::kSize && (entry - psp::kSize) % 16 == 0 &&
                         m.memory().peek(entry - psp::kSize) == 0xCD && m.memory().peek(entry - psp::kSize + 1) == 0x20;
    const std::uint16_t psp = has_psp ? static_cast<std::uint16_t>((entry - psp::kSize) >> 4) : kernel_.current_psp();
    if (has_psp && !running(psp)) {
        processes_.push_back({psp, owner, entry, false});
        kernel_.set_current_psp(psp);
        start_psp_code(psp, owner);
    }
    const CodeAddress body = image_bodies_[static_cast<std::size_t>(depth_)];
    m.code().map(body, info.name, program_body(info, psp), owner);
    regs.cs = psp;

    ++depth_;
    struct Depth {
        int& depth;
        ~Depth() { --depth; }
    } depth_guard{depth_};
    try {
        Trampoline(m, owner, regs.ss, regs.sp).run(body, regs);
    } catch (const Jump&) {
        if (has_psp) abandon(psp);
        throw;
    }
    if (has_psp) abandon(psp);
}

// --- the end of a program ----------------------------------------------------------------------------------------

bool ProcessControl::running(std::uint16_t psp) const
{
    return std::any_of(processes_.begin(), processes_.end(),
                       [&](const Process& p) { return p.psp == psp && !p.resident; });
}

bool ProcessControl::running_owner(CodeOwner owner) const
{
    return std::any_of(processes_.begin(), processes_.end(), [&](const Process& p) { return p.owner == owner; });
}

void ProcessControl::unmap_code_in(std::uint16_t segment, std::uint16_t paragraphs)
{
    Core& m = kernel_.core();
    const std::uint32_t from = static_cast<std::uint32_t>(segment) << 4;
    const std::uint32_t to = from + paragraphs * 16u;
    std::erase_if(code_, [&](const Code& c) {
        if (c.address < from || c.address >= to || running_owner(c.owner)) return false;
        m.code().unmap_owner(c.owner);
        return true;
    });
}

void ProcessControl::clean_up(std::uint16_t psp, bool resident)
{
    Core& m = kernel_.core();
    const RecordView p = m.view(psp, 0);
    const auto far = [&](std::uint16_t at) { return CodeAddress{p.word(at + 2), p.word(at)}; };
    m.set_vector(0x22, far(psp::kTerminate));
    m.set_vector(0x23, far(psp::kCtrlC));
    m.set_vector(0x24, far(psp::kCriticalError));

    const auto it = std::find_if(processes_.begin(), processes_.end(),
                                 [&](const Process& q) { return q.psp == psp && !q.resident; });
    if (resident) {
        if (it != processes_.end()) it->resident = true;
    } else {
        files_.close_all(psp);
        MemoryArena& arena = kernel_.arena();
        for (const std::uint16_t block : arena.release_owned_by(psp))
            unmap_code_in(block, m.view(static_cast<std::uint16_t>(block - 1), 0).word(mcb::kSize));
        if (it != processes_.end()) {
            const CodeOwner owner = it->owner;
            processes_.erase(it);
            m.code().unmap_owner(owner);
            std::erase_if(code_, [&](const Code& c) { return c.owner == owner; });
        }
    }
    kernel_.set_current_psp(p.word(psp::kParent));
}

void ProcessControl::abandon(std::uint16_t psp)
{
    if (running(psp)) clean_up(psp, false);
}

void ProcessControl::end_program(std::uint8_t code, std::uint8_t how)
{
    const std::uint16_t psp = kernel_.current_psp();
    if (psp == root_ || psp == 0) throw MachineFault("a program ended the command interpreter's process");
    // The call the handler interrupted still holds the program's files and memory.
    if (kernel_.vars().byte(kernel::kInCriticalError))
        throw MachineFault("a program ended inside its critical-error handler (INT 24H), which DOS does not allow");
    const RecordView p = kernel_.core().view(psp, 0);
    const CodeAddress target{p.word(psp::kTerminate + 2), p.word(psp::kTerminate)};
    kernel_.vars().set_word(kernel::kExitCode, static_cast<std::uint16_t>(how << 8 | code));
    clean_up(psp, how == exit_type::resident);
    jump_to(target);
}

void ProcessControl::end(Registers& r) { end_program(r.al, exit_type::normal); }

void ProcessControl::keep_resident(Registers& r)
{
    kernel_.arena().resize(kernel_.current_psp(), std::max(r.dx, kMinResident));
    end_program(r.al, exit_type::resident);
}

void ProcessControl::keep_bytes_resident(std::uint16_t bytes)
{
    kernel_.arena().resize(kernel_.current_psp(), std::max(paragraphs_for(bytes), kMinResident));
    end_program(0, exit_type::resident);
}

void ProcessControl::exit_code(Registers& r)
{
    r.ax = kernel_.vars().word(kernel::kExitCode);
    kernel_.vars().set_word(kernel::kExitCode, 0); // told once
    kernel_.succeed(r);
}

// --- the PSP calls -----------------------------------------------------------------------------------------------

void ProcessControl::create_psp(Registers& r)
{
    Core& m = kernel_.core();
    const std::uint16_t current = kernel_.current_psp();
    // DOS copies the prefix at the caller's code segment.
    const std::uint16_t source = r.cs ? r.cs : current;
    std::array<std::uint8_t, psp::kSize> copy{};
    for (std::uint16_t i = 0; i < psp::kSize; ++i) copy[i] = m.read8(source, i);
    RecordView p = m.view(r.dx, 0);
    for (std::uint16_t i = 0; i < psp::kSize; ++i) p.set_byte(i, copy[i]);
    const auto far = [&](std::uint16_t at, CodeAddress a) {
        p.set_word(at, a.offset);
        p.set_word(at + 2, a.segment);
    };
    far(psp::kTerminate, m.vector(0x22));
    far(psp::kCtrlC, m.vector(0x23));
    far(psp::kCriticalError, m.vector(0x24));
    p.set_word(psp::kParent, current);
    p.set_word(psp::kHandleCount, psp::kDefaultHandles);
    far(psp::kHandleTable, {r.dx, psp::kHandles});
    files_.inherit(current, r.dx);
    start_psp_code(r.dx, kFirmware);
}

void ProcessControl::set_psp(Registers& r) { kernel_.set_current_psp(r.bx); }

void ProcessControl::get_psp(Registers& r) { r.bx = kernel_.current_psp(); }

// --- memory ------------------------------------------------------------------------------------------------------

void ProcessControl::allocate(Registers& r)
{
    const auto strategy = static_cast<FitStrategy>(kernel_.vars().byte(kernel::kAllocationStrategy) & 0x03);
    const ArenaResult a = kernel_.arena().allocate(r.bx, kernel_.current_psp(), strategy);
    if (!a) {
        kernel_.fail(r, a.error);
        if (a.error == error::insufficient_memory) r.bx = a.largest;
        return;
    }
    r.ax = a.segment;
    kernel_.succeed(r);
}

void ProcessControl::release(Registers& r)
{
    if (const std::uint16_t e = kernel_.arena().release(r.es)) return kernel_.fail(r, e);
    unmap_code_in(r.es, kernel_.core().view(static_cast<std::uint16_t>(r.es - 1), 0).word(mcb::kSize));
    kernel_.succeed(r);
}

void ProcessControl::resize(Registers& r)
{
    const ArenaResult a = kernel_.arena().resize(r.es, r.bx);
    if (!a) {
        kernel_.fail(r, a.error);
        if (a.error == error::insufficient_memory) r.bx = a.largest;
        return;
    }
    kernel_.succeed(r);
}

void ProcessControl::strategy(Registers& r)
{
    RecordView v = kernel_.vars();
    if (r.al == 0x00) {
        r.ax = v.byte(kernel::kAllocationStrategy);
        return kernel_.succeed(r);
    }
    if (r.al != 0x01 || r.bx > 2) return kernel_.fail(r, error::invalid_function);
    v.set_byte(kernel::kAllocationStrategy, r.bl);
    kernel_.succeed(r);
}

} // namespace machine::dos
