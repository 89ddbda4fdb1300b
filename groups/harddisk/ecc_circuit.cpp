#include <algorithm>

#include "framework/image/sys_parameter.h"
#include "groups/harddisk/group_init.h"
#include "groups/harddisk/hdd_request.h"
#include "groups/harddisk/patterns.h"
#include "groups/harddisk/positions.h"
#include "groups/harddisk/questions.h"
#include "groups/harddisk/request_engine.h"
#include "groups/harddisk/subtests.h"
#include "groups/harddisk/work_buffers.h"

namespace groups::harddisk {

namespace {

constexpr std::uint16_t kSearchCylinder = 512, kOlderSearchCylinder = 384;

// The typed cylinder and head, in the menus' modes; the line test and the PCB test search a sector instead.
bool manual(Module& m) { return m.run_mode() == '0' || m.run_mode() == '1'; }

std::uint16_t save_area(Module& m) { return static_cast<std::uint16_t>(read_buffer(m) + kSaveAreaOffset); }

// One sector of the ECC steps, with no retry: every failure is the sub-test's.
std::uint8_t one_sector(Module& m, const HardDiskVariant& v, std::uint8_t function, std::uint16_t buffer)
{
    set_request(m, function, 1, 1, buffer);
    State(m).put(var::kRetriesLeft, 0);
    return execute(m, v);
}

// A failing step: its status in the read data, the saved sector written back (in the menus' modes, when it
// was read), and the sub-test's error FFh.
[[noreturn]] void fail(Module& m, const HardDiskVariant& v, std::uint8_t status, bool write_back)
{
    State s(m);
    const std::uint8_t write_data = s.get(var::kWriteData);
    if (write_back) one_sector(m, v, kWrite, save_area(m));
    s.put(var::kWriteData, write_data);
    s.put(var::kReadData, status);
    s.put(var::kStatus, kCompareError);
    s.put(var::kFailingSector, 1);
    s.put(var::kRetriesLeft, 0);
    hdd_error(m);
}

std::uint16_t search_start(Module& m, const HardDiskVariant& v)
{
    State s(m);
    switch (v.ecc_search) {
    case EccSearch::LastCylinder:
        return static_cast<std::uint16_t>(std::max(s.word(var::kLastCylinder), std::uint16_t{1}) - 1);
    case EccSearch::CeCylinder: return s.word(var::kCeCylinder);
    case EccSearch::Cylinder384AfterInit: enable_firmware_retries(m.machine()); return kOlderSearchCylinder;
    case EccSearch::Cylinder512: break;
    }
    return kSearchCylinder;
}

// From the start cylinder, head by head, a sector 1 that reads; a head marked bad (0Ah, 0Bh) moves on. The
// search and the ECC steps after it address the same cylinder. Any other failure, or no readable head up to
// the last cylinder, fails at the place last tried.
void search_sector(Module& m, const HardDiskVariant& v)
{
    State s(m);
    s.put_word(var::kCylinder, search_start(m, v));
    s.put(var::kHead, 0);
    for (;;) {
        const std::uint8_t status = one_sector(m, v, kRead, read_buffer(m));
        if (status == 0) break;
        if (status != kBadSector && status != kBadTrack) fail(m, v, status, false);
        unsigned head = s.get(var::kHead) + 1u, cylinder = s.cylinder();
        if (head > s.get(var::kLastHead)) {
            head = 0;
            ++cylinder;
        }
        if (cylinder > s.word(var::kLastCylinder)) fail(m, v, status, false);
        s.put_word(var::kCylinder, cylinder);
        s.put(var::kHead, head);
    }
    s.put_word(var::kTypedCylinder, s.cylinder());
    s.put(var::kTypedHead, s.get(var::kHead));
}

} // namespace

void ecc_circuit(Module& m, const HardDiskVariant& v)
{
    State s(m);
    set_up_drive(m, v);
    s.put(var::kCount, 1);
    s.put_word(var::kTransferLength, kSectorBytes);
    fill_crosstalk(m, s.cylinder());
    if (!manual(m)) run_ecc_circuit(m, v, kEccSearch);
    if (m.pass() == 0) ask_cylinder_and_head(m);
    run_ecc_circuit(m, v, kEccDrive);
}

void run_ecc_circuit(Module& m, const HardDiskVariant& v, Point from)
{
    State s(m);
    if (from == kEccSearch) {
        m.set_resume_to_normal_end();
        m.set_retry(kEccSearch);
        search_sector(m, v);
        from = kEccDrive;
    }
    for (Point at = from;; at = kEccDrive) {
        if (at == kEccDrive) {
            m.set_retry(kEccDrive);
            m.set_continue(kEccNext);
            s.put_word(var::kCylinder, s.word(var::kTypedCylinder));
            s.put(var::kHead, s.get(var::kTypedHead));
            const bool keeps = manual(m);
            if (keeps) {
                const std::uint8_t status = one_sector(m, v, kRead, save_area(m));
                if (status != 0) fail(m, v, status, false);
            }
            s.put(var::kWriteData, 0);
            s.put(var::kStatus, 0);
            report_status(m);
            const struct {
                std::uint8_t function;
                std::uint16_t buffer;
            } steps[] = {{kWrite, write_buffer(m)}, {kReadLong, read_buffer(m)}, {kWriteLong, read_buffer(m)}};
            for (const auto& step : steps) {
                const std::uint8_t status = one_sector(m, v, step.function, step.buffer);
                if (status != 0) fail(m, v, status, keeps);
            }
            if (keeps) {
                const std::uint8_t status = one_sector(m, v, kWrite, save_area(m));
                if (status != 0) fail(m, v, status, false);
            }
        }
        if (!next_drive(m)) m.normal_end();
    }
}

} // namespace groups::harddisk
