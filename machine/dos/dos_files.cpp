#include "machine/dos/dos_files.h"

#include <algorithm>
#include <cctype>

#include "machine/core/core.h"
#include "machine/dos/dos_console.h"
#include "machine/dos/dos_kernel.h"
#include "machine/dos/dos_layout.h"

namespace machine::dos {

namespace {

constexpr std::uint8_t kNotInherited = 0x80;
constexpr std::uint16_t kWriteFault = 0x1D;

// The slots the standard handles point at.
constexpr std::uint8_t kConsoleEntry = 0;
constexpr std::uint8_t kAuxEntry = 1;
constexpr std::uint8_t kPrinterEntry = 2;

FileAccess access_of(std::uint8_t mode)
{
    switch (mode & 0x07) {
    case 0: return FileAccess::read;
    case 1: return FileAccess::write;
    default: return FileAccess::read_write;
    }
}

bool may_read(std::uint8_t mode) { return (mode & 0x07) != 1; }
bool may_write(std::uint8_t mode) { return (mode & 0x07) != 0; }

// What AX=4400h reports for a device.
std::uint16_t device_info(CharDevice d)
{
    switch (d) {
    case CharDevice::console: return 0x80D3; // standard input and output, fast output
    case CharDevice::aux: return 0x80C0;
    case CharDevice::printer: return 0xA8C0;
    case CharDevice::nul: return 0x8084;
    }
    return 0x8080;
}

} // namespace

std::optional<CharDevice> device_named(std::string_view path)
{
    const auto cut = path.find_last_of("\\/:");
    std::string_view last = cut == std::string_view::npos ? path : path.substr(cut + 1);
    last = last.substr(0, last.find('.'));
    std::string name(last);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name == "CON") return CharDevice::console;
    if (name == "AUX" || name == "COM1") return CharDevice::aux;
    if (name == "PRN" || name == "LPT1") return CharDevice::printer;
    if (name == "NUL") return CharDevice::nul;
    return std::nullopt;
}

std::string read_path(Core& machine, std::uint16_t segment, std::uint16_t offset, std::size_t max)
{
    std::string out;
    for (std::size_t i = 0; i < max; ++i) {
        const std::uint8_t c = machine.read8(segment, static_cast<std::uint16_t>(offset + i));
        if (c == 0) break;
        out.push_back(static_cast<char>(c));
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

FileTable::FileTable(DosKernel& kernel, DosConsole& console) : kernel_(kernel), console_(console) {}

void FileTable::reset()
{
    for (OpenFile& f : files_) f = OpenFile{};
    files_[kConsoleEntry] = OpenFile{.device = CharDevice::console, .mode = 2};
    files_[kAuxEntry] = OpenFile{.device = CharDevice::aux, .mode = 2};
    files_[kPrinterEntry] = OpenFile{.device = CharDevice::printer, .mode = 1};
}

RecordView FileTable::handles(std::uint16_t psp)
{
    const RecordView p = kernel_.core().view(psp, 0);
    return kernel_.core().view(p.word(psp::kHandleTable + 2), p.word(psp::kHandleTable));
}

std::uint16_t FileTable::handle_count(std::uint16_t psp)
{
    return std::min<std::uint16_t>(kernel_.core().view(psp, 0).word(psp::kHandleCount), 255);
}

void FileTable::set_standard_handles(std::uint16_t psp)
{
    RecordView h = handles(psp);
    const std::uint8_t standard[] = {kConsoleEntry, kConsoleEntry, kConsoleEntry, kAuxEntry, kPrinterEntry};
    for (std::uint8_t i = 0; i < 5; ++i) {
        h.set_byte(i, standard[i]);
        ++files_[standard[i]].references;
    }
}

void FileTable::inherit(std::uint16_t parent, std::uint16_t child)
{
    RecordView from = handles(parent);
    RecordView to = handles(child);
    const std::uint16_t count = std::min(handle_count(parent), handle_count(child));
    for (std::uint16_t i = 0; i < handle_count(child); ++i) to.set_byte(i, psp::kClosed);
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint8_t index = from.byte(i);
        if (index >= kFiles || files_[index].references == 0 || (files_[index].mode & kNotInherited)) continue;
        to.set_byte(i, index);
        ++files_[index].references;
    }
}

void FileTable::release(std::uint8_t index)
{
    OpenFile& f = files_[index];
    if (f.references == 0 || --f.references > 0) return;
    if (!f.device) {
        (void)f.file.close();
        kernel_.drives().file_closed(f.drive);
    }
    f = OpenFile{};
}

void FileTable::close_all(std::uint16_t psp)
{
    RecordView h = handles(psp);
    for (std::uint16_t i = 0; i < handle_count(psp); ++i) {
        const std::uint8_t index = h.byte(i);
        h.set_byte(i, psp::kClosed);
        if (index < kFiles) release(index);
    }
}

FileTable::OpenFile* FileTable::entry(std::uint16_t handle, std::uint8_t* index)
{
    const std::uint16_t psp = kernel_.current_psp();
    if (handle >= handle_count(psp)) return nullptr;
    const std::uint8_t i = handles(psp).byte(handle);
    if (i >= kFiles || files_[i].references == 0) return nullptr;
    if (index) *index = i;
    return &files_[i];
}

void FileTable::give_handle(Registers& r, OpenFile file)
{
    const std::uint16_t psp = kernel_.current_psp();
    RecordView h = handles(psp);
    std::uint16_t handle = 0;
    while (handle < handle_count(psp) && h.byte(handle) != psp::kClosed) ++handle;
    const auto slot = std::find_if(files_.begin(), files_.end(), [](const OpenFile& f) { return f.references == 0; });
    if (handle >= handle_count(psp) || slot == files_.end()) {
        if (!file.device) (void)file.file.close();
        return kernel_.fail(r, error::too_many_open_files);
    }
    if (!file.device) kernel_.drives().file_opened(file.drive);
    file.references = 1;
    *slot = std::move(file);
    h.set_byte(handle, static_cast<std::uint8_t>(slot - files_.begin()));
    r.ax = handle;
    kernel_.succeed(r);
}

void FileTable::open_path(Registers& r, std::uint8_t mode, bool create, std::uint8_t attributes, CreateMode how)
{
    const std::string path = read_path(kernel_.core(), r.ds, r.dx);
    if (const auto device = device_named(path)) return give_handle(r, OpenFile{.device = device, .mode = mode});
    const LocatedPath at = kernel_.drives().locate(path, kernel_.current_drive());
    if (!at.volume) return kernel_.fail(r, at.error);
    auto file = create ? at.volume->create(at.path, attributes, how) : at.volume->open(at.path, access_of(mode));
    if (!file) {
        const bool taken = create && how == CreateMode::new_only && file.error == FatError::exists;
        return kernel_.fail(r, taken ? error::file_exists : dos_error_code(file.error));
    }
    give_handle(r, OpenFile{.drive = at.drive, .file = std::move(*file), .mode = mode});
}

void FileTable::create(Registers& r)
{
    open_path(r, 2, true, static_cast<std::uint8_t>(r.cx & 0x27), CreateMode::replace);
}

void FileTable::create_new(Registers& r)
{
    open_path(r, 2, true, static_cast<std::uint8_t>(r.cx & 0x27), CreateMode::new_only);
}

void FileTable::open(Registers& r)
{
    if ((r.al & 0x07) > 2) return kernel_.fail(r, error::invalid_access);
    open_path(r, r.al, false, 0, CreateMode::replace);
}

void FileTable::close(Registers& r)
{
    std::uint8_t index = 0;
    if (!entry(r.bx, &index)) return kernel_.fail(r, error::invalid_handle);
    handles(kernel_.current_psp()).set_byte(r.bx, psp::kClosed);
    release(index);
    kernel_.succeed(r);
}

std::vector<std::uint8_t> FileTable::read_device(const Registers& entry, CharDevice device, std::size_t count)
{
    if (device == CharDevice::console) return console_.device_read(entry, count);
    std::vector<std::uint8_t> out;
    if (device != CharDevice::aux) return out;
    while (out.size() < count) {
        Registers c;
        c.ah = 0x02;
        c.dx = 0;
        kernel_.core().interrupt(0x14, c);
        if (c.ah & 0x80) break; // the line timed out
        out.push_back(c.al);
    }
    return out;
}

bool FileTable::print(std::uint8_t c)
{
    for (;;) {
        Registers p;
        p.ah = 0x00;
        p.al = c;
        p.dx = 0;
        kernel_.core().interrupt(0x17, p);
        constexpr std::uint8_t kTimeOut = 0x01, kIoError = 0x08, kOutOfPaper = 0x20;
        if (!(p.ah & (kTimeOut | kIoError | kOutOfPaper))) return true;
        const std::uint8_t code = p.ah & kOutOfPaper ? critical_code::out_of_paper
                                  : p.ah & kTimeOut  ? critical_code::not_ready
                                                     : critical_code::write_fault;
        const CriticalAnswer a =
            kernel_.critical_error(CriticalError{.write = true, .code = code, .character_device = true});
        if (a == CriticalAnswer::ignore) return true;
        if (a != CriticalAnswer::retry) return false;
    }
}

std::size_t FileTable::write_device(const Registers& entry, CharDevice device, std::span<const std::uint8_t> bytes)
{
    switch (device) {
    case CharDevice::console: console_.device_write(entry, bytes); return bytes.size();
    case CharDevice::nul: return bytes.size();
    case CharDevice::printer: {
        std::size_t done = 0;
        while (done < bytes.size() && print(bytes[done])) ++done;
        return done;
    }
    case CharDevice::aux: {
        std::size_t done = 0;
        for (; done < bytes.size(); ++done) {
            Registers c;
            c.ah = 0x01;
            c.al = bytes[done];
            c.dx = 0;
            kernel_.core().interrupt(0x14, c);
            if (c.ah & 0x80) break;
        }
        return done;
    }
    }
    return 0;
}

void FileTable::read(Registers& r)
{
    OpenFile* f = entry(r.bx);
    if (!f) return kernel_.fail(r, error::invalid_handle);
    if (!may_read(f->mode)) return kernel_.fail(r, error::access_denied);
    Core& m = kernel_.core();
    std::vector<std::uint8_t> data;
    if (f->device) {
        data = read_device(r, *f->device, r.cx);
    } else {
        data.resize(r.cx);
        const auto got = f->file.read(data);
        if (!got) return kernel_.fail(r, dos_error_code(got.error));
        data.resize(*got);
    }
    m.memory().write_block(m.memory().real(r.ds, r.dx), data);
    r.ax = static_cast<std::uint16_t>(data.size());
    kernel_.succeed(r);
    if (!f->device && !data.empty()) kernel_.loaded(r.ds, r.dx, static_cast<std::uint32_t>(data.size()));
}

void FileTable::write(Registers& r)
{
    OpenFile* f = entry(r.bx);
    if (!f) return kernel_.fail(r, error::invalid_handle);
    if (!may_write(f->mode)) return kernel_.fail(r, error::access_denied);
    Core& m = kernel_.core();
    std::vector<std::uint8_t> data(r.cx);
    m.memory().read_block(m.memory().real(r.ds, r.dx), data);
    if (f->device) {
        const std::size_t done = write_device(r, *f->device, data);
        if (done < data.size() && *f->device == CharDevice::printer) return kernel_.fail(r, kWriteFault);
        r.ax = static_cast<std::uint16_t>(done);
        return kernel_.succeed(r);
    }
    f->written = true;
    if (data.empty()) {
        // A write of nothing sets the file's end at the position.
        if (const FatError e = f->file.truncate(); e != FatError::none) return kernel_.fail(r, dos_error_code(e));
        r.ax = 0;
        return kernel_.succeed(r);
    }
    const auto put = f->file.write(data);
    if (!put) return kernel_.fail(r, dos_error_code(put.error));
    r.ax = static_cast<std::uint16_t>(*put);
    kernel_.succeed(r);
}

void FileTable::seek(Registers& r)
{
    OpenFile* f = entry(r.bx);
    if (!f) return kernel_.fail(r, error::invalid_handle);
    if (r.al > 2) return kernel_.fail(r, error::invalid_function);
    if (f->device) {
        r.ax = r.dx = 0;
        return kernel_.succeed(r);
    }
    const auto offset = static_cast<std::int32_t>(static_cast<std::uint32_t>(r.cx) << 16 | r.dx);
    const SeekOrigin origin = r.al == 0 ? SeekOrigin::start : r.al == 1 ? SeekOrigin::current : SeekOrigin::end;
    const auto at = f->file.seek(offset, origin);
    if (!at) return kernel_.fail(r, dos_error_code(at.error));
    r.ax = static_cast<std::uint16_t>(*at);
    r.dx = static_cast<std::uint16_t>(*at >> 16);
    kernel_.succeed(r);
}

void FileTable::ioctl(Registers& r)
{
    OpenFile* f = r.al <= 0x07 ? entry(r.bx) : nullptr;
    switch (r.al) {
    case 0x00:
        if (!f) return kernel_.fail(r, error::invalid_handle);
        r.dx = f->device ? device_info(*f->device) : static_cast<std::uint16_t>(f->drive | (f->written ? 0 : 0x40));
        r.ax = r.dx;
        return kernel_.succeed(r);
    case 0x01:
        if (!f) return kernel_.fail(r, error::invalid_handle);
        return kernel_.succeed(r);
    case 0x06: // input status: FFh ready
        if (!f) return kernel_.fail(r, error::invalid_handle);
        if (f->device == CharDevice::console) r.al = console_.key_waiting() ? 0xFF : 0x00;
        else if (!f->device) r.al = f->file.position() < f->file.size() ? 0xFF : 0x00;
        else r.al = 0xFF;
        return kernel_.succeed(r);
    case 0x07: // output status
        if (!f) return kernel_.fail(r, error::invalid_handle);
        r.al = 0xFF;
        return kernel_.succeed(r);
    case 0x08: {
        const std::uint8_t drive = r.bl ? static_cast<std::uint8_t>(r.bl - 1) : kernel_.current_drive();
        if (!kernel_.drives().exists(drive)) return kernel_.fail(r, error::invalid_drive);
        r.ax = drive < 2 ? 0 : 1; // the floppies are removable
        return kernel_.succeed(r);
    }
    default: return kernel_.fail(r, error::invalid_function);
    }
}

void FileTable::duplicate(Registers& r)
{
    std::uint8_t index = 0;
    if (!entry(r.bx, &index)) return kernel_.fail(r, error::invalid_handle);
    const std::uint16_t psp = kernel_.current_psp();
    RecordView h = handles(psp);
    std::uint16_t handle = 0;
    while (handle < handle_count(psp) && h.byte(handle) != psp::kClosed) ++handle;
    if (handle >= handle_count(psp)) return kernel_.fail(r, error::too_many_open_files);
    h.set_byte(handle, index);
    ++files_[index].references;
    r.ax = handle;
    kernel_.succeed(r);
}

void FileTable::force_duplicate(Registers& r)
{
    std::uint8_t index = 0;
    const std::uint16_t psp = kernel_.current_psp();
    if (!entry(r.bx, &index) || r.cx >= handle_count(psp)) return kernel_.fail(r, error::invalid_handle);
    if (r.cx == r.bx) return kernel_.succeed(r);
    std::uint8_t old = 0;
    if (entry(r.cx, &old)) release(old);
    handles(psp).set_byte(r.cx, index);
    ++files_[index].references;
    kernel_.succeed(r);
}

void FileTable::file_time(Registers& r)
{
    OpenFile* f = entry(r.bx);
    if (!f) return kernel_.fail(r, error::invalid_handle);
    if (r.al > 1) return kernel_.fail(r, error::invalid_function);
    if (f->device) {
        const DosStamp now = kernel_.now();
        r.cx = now.time;
        r.dx = now.date;
        return kernel_.succeed(r);
    }
    if (r.al == 0) {
        r.cx = f->file.stamp().time;
        r.dx = f->file.stamp().date;
        return kernel_.succeed(r);
    }
    if (const FatError e = f->file.set_stamp(DosStamp{.date = r.dx, .time = r.cx}); e != FatError::none)
        return kernel_.fail(r, dos_error_code(e));
    kernel_.succeed(r);
}

} // namespace machine::dos
