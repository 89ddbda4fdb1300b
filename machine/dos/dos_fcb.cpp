#include "machine/dos/dos_fcb.h"

#include <algorithm>

#include "machine/core/core.h"
#include "machine/dos/dos_kernel.h"
#include "machine/dos/dos_layout.h"

namespace machine::dos {

namespace {

constexpr std::uint8_t kOk = 0x00;
constexpr std::uint8_t kFailed = 0xFF;
constexpr std::uint16_t kDefaultRecordSize = 0x80;

// The FCB's name field as a path of the current directory: "NAME.EXT", '?' kept.
std::string name_of(const RecordView& f)
{
    ShortName n{};
    for (std::uint16_t i = 0; i < 11; ++i) n[i] = static_cast<char>(f.byte(fcb::kName + i));
    return display_name(n);
}

} // namespace

void FcbServices::reset()
{
    for (auto& s : slots_) s.reset();
    uses_ = 0;
}

RecordView FcbServices::body(const Registers& r, std::uint8_t* attributes)
{
    RecordView f = kernel_.core().view(r.ds, r.dx);
    const bool extended = f.byte(0) == fcb::kExtended;
    if (attributes) *attributes = extended ? f.byte(6) : 0;
    return extended ? f.at(7) : f;
}

std::uint8_t FcbServices::drive_of(const RecordView& f)
{
    const std::uint8_t d = f.byte(fcb::kDrive);
    return d ? static_cast<std::uint8_t>(d - 1) : kernel_.current_drive();
}

FcbServices::Slot* FcbServices::slot_of(const RecordView& f)
{
    const std::uint8_t s = f.byte(fcb::kSlot);
    if (s == 0 || s > kSlots || !slots_[s - 1u] || slots_[s - 1u]->serial != f.byte(fcb::kSlotCheck)) return nullptr;
    return &*slots_[s - 1u];
}

void FcbServices::open(Registers& r)
{
    RecordView f = body(r);
    const std::uint8_t drive = drive_of(f);
    const std::string name = name_of(f);
    r.al = kFailed;
    if (name.find('?') != std::string::npos || !kernel_.drives().exists(drive)) return;
    const VolumeResult v = kernel_.drives().volume(drive);
    if (!v.volume) return;
    auto file = v.volume->open(name, FileAccess::read_write);
    if (!file && file.error == FatError::access_denied) file = v.volume->open(name, FileAccess::read);
    if (!file) return;

    // A free slot, or the one used longest ago.
    auto it = std::find_if(slots_.begin(), slots_.end(), [](const auto& s) { return !s.has_value(); });
    if (it == slots_.end())
        it = std::min_element(slots_.begin(), slots_.end(),
                              [](const auto& a, const auto& b) { return a->last_use < b->last_use; });
    if (it->has_value()) (void)(*it)->file.close();
    const DosStamp stamp = file->stamp();
    const std::uint32_t size = file->size();
    *it = Slot{std::move(*file), drive, ++serial_, ++uses_};

    f.set_byte(fcb::kDrive, static_cast<std::uint8_t>(drive + 1));
    f.set_word(fcb::kCurrentBlock, 0);
    f.set_word(fcb::kRecordSize, kDefaultRecordSize);
    f.set_dword(fcb::kFileSize, size);
    f.set_word(fcb::kDate, stamp.date);
    f.set_word(fcb::kTime, stamp.time);
    f.set_byte(fcb::kSlot, static_cast<std::uint8_t>(it - slots_.begin() + 1));
    f.set_byte(fcb::kSlotCheck, (*it)->serial);
    r.al = kOk;
}

void FcbServices::close(Registers& r)
{
    RecordView f = body(r);
    Slot* s = slot_of(f);
    r.al = kFailed;
    if (!s) return;
    const FatError e = s->file.close();
    slots_[f.byte(fcb::kSlot) - 1u].reset();
    f.set_byte(fcb::kSlot, 0);
    r.al = e == FatError::none ? kOk : kFailed;
}

void FcbServices::store_found(const Registers& r, std::uint8_t drive, const FoundEntry& found)
{
    const CodeAddress dta = kernel_.dta();
    RecordView out = kernel_.core().view(dta.segment, dta.offset);
    const RecordView in = kernel_.core().view(r.ds, r.dx);
    if (in.byte(0) == fcb::kExtended) {
        for (std::uint16_t i = 0; i < 7; ++i) out.set_byte(i, in.byte(i));
        out = out.at(7);
    }
    const auto name = parse_short_name(found.name);
    out.set_byte(0, static_cast<std::uint8_t>(drive + 1));
    for (std::uint16_t i = 0; i < 11; ++i) out.set_byte(1 + i, name ? static_cast<std::uint8_t>((*name)[i]) : ' ');
    out.set_byte(12, found.attributes);
    for (std::uint16_t i = 13; i < 23; ++i) out.set_byte(i, 0);
    out.set_word(23, found.stamp.time);
    out.set_word(25, found.stamp.date);
    out.set_word(27, 0);
    out.set_dword(29, found.size);
}

void FcbServices::find_first(Registers& r)
{
    std::uint8_t attributes = 0;
    RecordView f = body(r, &attributes);
    const std::uint8_t drive = drive_of(f);
    r.al = kFailed;
    if (!kernel_.drives().exists(drive)) return;
    const VolumeResult v = kernel_.drives().volume(drive);
    if (!v.volume) return;
    FindState state;
    const auto found = v.volume->find_first(name_of(f), attributes, state);
    if (!found) return;
    f.set_byte(fcb::kFindAttributes, state.attributes);
    f.set_word(fcb::kFindIndex, state.next_index);
    f.set_word(fcb::kFindCluster, state.directory_cluster);
    f.set_byte(fcb::kFindFinished, state.finished ? 1 : 0);
    store_found(r, drive, *found);
    r.al = kOk;
}

void FcbServices::find_next(Registers& r)
{
    RecordView f = body(r);
    const std::uint8_t drive = drive_of(f);
    r.al = kFailed;
    const VolumeResult v = kernel_.drives().volume(drive);
    if (!v.volume) return;
    FindState state;
    const auto pattern = parse_name_pattern(name_of(f));
    if (!pattern) return;
    state.pattern = *pattern;
    state.attributes = f.byte(fcb::kFindAttributes);
    state.next_index = f.word(fcb::kFindIndex);
    state.directory_cluster = f.word(fcb::kFindCluster);
    state.finished = f.byte(fcb::kFindFinished) != 0;
    const auto found = v.volume->find_next(state);
    if (!found) return;
    f.set_word(fcb::kFindIndex, state.next_index);
    f.set_byte(fcb::kFindFinished, state.finished ? 1 : 0);
    store_found(r, drive, *found);
    r.al = kOk;
}

void FcbServices::block_read(Registers& r)
{
    // Results: 00h all read, 01h end of file (the last record was whole), 02h the transfer area would wrap its
    // segment (nothing read), 03h end of file with a part record, padded with zeros.
    RecordView f = body(r);
    Slot* s = slot_of(f);
    if (!s) {
        r.al = 0x01;
        r.cx = 0;
        return;
    }
    s->last_use = ++uses_;
    std::uint16_t size = f.word(fcb::kRecordSize);
    if (size == 0) {
        size = kDefaultRecordSize;
        f.set_word(fcb::kRecordSize, size);
    }
    std::uint32_t record = f.dword(fcb::kRandomRecord);
    if (size >= 64) record &= 0x00FFFFFF;
    const std::uint64_t position = std::uint64_t{record} * size;
    const std::uint64_t wanted = std::uint64_t{r.cx} * size;
    const std::uint64_t left = position < s->file.size() ? s->file.size() - position : 0;
    const std::uint64_t bytes = std::min(wanted, left);
    const std::uint64_t records = (bytes + size - 1) / size;
    const CodeAddress dta = kernel_.dta();
    if (dta.offset + records * size > 0x10000) {
        r.al = 0x02;
        r.cx = 0;
        return;
    }
    std::vector<std::uint8_t> data(static_cast<std::size_t>(records * size), 0);
    std::size_t got = 0;
    if (bytes) {
        const auto sought = s->file.seek(static_cast<std::int32_t>(position), SeekOrigin::start);
        const auto read = sought ? s->file.read(std::span(data).first(static_cast<std::size_t>(bytes))) : sought.error;
        if (!read) {
            r.al = 0x01;
            r.cx = 0;
            return;
        }
        got = *read;
    }
    Core& m = kernel_.core();
    m.memory().write_block(m.memory().real(dta.segment, dta.offset), data);
    const std::uint32_t next = record + static_cast<std::uint32_t>(records);
    f.set_dword(fcb::kRandomRecord, next);
    f.set_word(fcb::kCurrentBlock, static_cast<std::uint16_t>(next / 128));
    f.set_byte(fcb::kCurrentRecord, static_cast<std::uint8_t>(next % 128));
    r.cx = static_cast<std::uint16_t>(records);
    r.al = bytes == wanted ? 0x00 : bytes % size ? 0x03 : 0x01;
    if (got) kernel_.loaded(dta.segment, dta.offset, static_cast<std::uint32_t>(got));
}

} // namespace machine::dos
