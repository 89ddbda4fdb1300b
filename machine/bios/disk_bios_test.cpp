/*
 * Drives the diskette service through INT 13H on a booted machine and checks what a program would
 * see: returned registers, buffer bytes, the data area, the medium and the time that passed on the
 * machine's clock. Booted posts a machine built from a Profile and packs arguments into registers;
 * numbered() makes media whose sectors identify themselves, and select() and detect() build longer
 * call sequences on both. One Booted carries state from call to call (change line, media state,
 * head position, motor, last status), so the order of calls within a test matters, while a new
 * Booted starts afresh. Inserting, ejecting and poking go past the service, as a hand at the drive
 * or a patching program would.
 */
#include "machine/bios/disk_bios.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "machine/assembly/machine.h"
#include "machine/bios/data_area.h"
#include "machine/disk/floppy_drive.h"

namespace machine {
namespace {

using namespace diskette_status;

constexpr std::uint16_t kBuffer = 0x2000; // segment of the transfer buffer; offset 0 starts a 64 KB page

// Every sector carries its own number in its first two bytes and a fill that differs from its neighbours'.
std::unique_ptr<DiskImage> numbered(FloppyType type)
{
    // The number takes two bytes because a 1.44 MB medium has 2880 sectors. LBA 300, for example,
    // starts with 2Ch 01h and is filled with 85h (901 modulo 256). The fill is written first, so
    // the number overwrites its first two bytes.
    auto image = DiskImage::blank(*DiskImage::floppy_geometry(type));
    std::vector<std::uint8_t> s(512);
    for (std::uint64_t lba = 0; lba < image->geometry().sector_count(); ++lba) {
        std::fill(s.begin(), s.end(), static_cast<std::uint8_t>(lba * 3 + 1));
        s[0] = static_cast<std::uint8_t>(lba);
        s[1] = static_cast<std::uint8_t>(lba >> 8);
        image->write(lba, s);
    }
    return image;
}

// A machine that has been through its power-on start, which lays out the vectors, tables and data
// area the calls below depend on. With the default Profile, drive A has a change line and holds a
// readable 1.44 MB medium.
struct Booted {
    explicit Booted(const Profile& p = Profile{}) : m(p) { m.post(); }

    // Starts from a fresh register set, so nothing returned by one call leaks into the next. DL is
    // the drive and DH the head; the returned copy holds what the service left, carry included.
    Registers call(std::uint8_t ah, std::uint8_t al = 0, std::uint16_t cx = 0, std::uint16_t dx = 0,
                   std::uint16_t es = kBuffer, std::uint16_t bx = 0)
    {
        Registers r;
        r.ah = ah;
        r.al = al;
        r.cx = cx;
        r.dx = dx;
        r.es = es;
        r.bx = bx;
        m.interrupt(0x13, r);
        return r;
    }
    // Packs the cylinder into CH and the sector into CL: cylinder 79, sector 18 gives CX=4F12h,
    // and head 1 of drive 0 gives DX=0100h. The cylinder must stay below 256 and the sector below
    // 64, since the top two bits of CL belong to the cylinder.
    Registers io(std::uint8_t fn, unsigned cylinder, unsigned head, unsigned sector, unsigned count = 1,
                 std::uint8_t unit = 0, std::uint16_t offset = 0)
    {
        return call(fn, static_cast<std::uint8_t>(count), static_cast<std::uint16_t>(cylinder << 8 | sector),
                    static_cast<std::uint16_t>(head << 8 | unit), kBuffer, offset);
    }
    Registers read(unsigned c, unsigned h, unsigned s, unsigned n = 1, std::uint8_t unit = 0)
    {
        return io(0x02, c, h, s, n, unit);
    }
    Registers write(unsigned c, unsigned h, unsigned s, unsigned n = 1, std::uint8_t unit = 0)
    {
        return io(0x03, c, h, s, n, unit);
    }
    // A medium swapped in by the host, with the change line it leaves cleared by a reset.
    void swap_in(std::unique_ptr<DiskImage> image, int unit = 0, bool reset = true)
    {
        // The insert raises the change line on a drive that has one; without the reset the next
        // read would answer with a media change instead of data.
        m.floppy(unit).insert(std::move(image));
        if (reset) call(0x00, 0, 0, static_cast<std::uint16_t>(unit));
    }
    // The name before :: is looked up without regard to functions, so bda::kBase still finds the
    // namespace although this member has the same name.
    std::uint8_t bda(std::uint16_t off) { return m.memory().peek(bda::kBase + off); }
    std::uint8_t buffer(std::uint32_t off) { return m.memory().peek((std::uint32_t{kBuffer} << 4) + off); }
    void fill_buffer(std::uint32_t length, std::uint8_t value)
    {
        for (std::uint32_t i = 0; i < length; ++i) m.memory().poke((std::uint32_t{kBuffer} << 4) + i, value);
    }
    // The table at 0000:0522h, as the programs patch it.
    void patch_table(std::uint8_t sectors, std::uint8_t gap, std::uint8_t format_gap, std::uint8_t rate)
    {
        // Only five bytes are patched. Step rate, motor times and fill byte keep what the start
        // laid out, so a test that changes the geometry keeps the timing.
        const std::uint32_t t = 0x522;
        m.memory().poke(t + dpt::kSectorsPerTrack, sectors);
        m.memory().poke(t + dpt::kGapLength, gap);
        m.memory().poke(t + dpt::kFormatGap, format_gap);
        m.memory().poke(t + dpt::kLastTrack, 79);
        m.memory().poke(t + dpt::kDataRate, rate);
    }
    Nanos now() { return m.clock().now(); }

    Machine m;
};

// The three parameter sets the programs switch drive A between: the table, a reset, the maker's drive mode
// and the media type.
enum class Set { M1_44, M1_2, K720 };
// Leaves the table, the drive mode and the media type changed for the calls that follow. The
// statuses are dropped on purpose: detect() also runs this with an empty drive, where the calls
// fail.
void select(Booted& b, Set set)
{
    switch (set) {
    case Set::M1_44: b.patch_table(18, 0x1B, 0x6C, 0x00); break;
    case Set::M1_2: b.patch_table(15, 0x1B, 0x54, 0x00); break;
    case Set::K720: b.patch_table(9, 0x2A, 0x50, 0x80); break;
    }
    // With a medium in the drive this clears a pending change, which would otherwise be reported
    // by the 17h call below and leave the media type unset.
    b.call(0x00);
    Registers mode;
    // The 1.44 MB and 1.2 MB sets share the table's data rate and media type 03h, so apart from
    // the geometry bytes the drive mode is what separates them.
    mode.ax = set == Set::M1_44 ? 0x7001 : 0x7000;
    b.m.interrupt(0x13, mode);
    b.call(0x17, set == Set::K720 ? 0x01 : 0x03);
}

// Two kinds of failure are told apart. A set that does not fit the medium finds no address mark in
// any of the four reads; a fitting set that asks for a sector or cylinder the medium lacks answers
// sector not found. So a 360 KB medium under the 720 KB set reads cylinder 0 but fails at cylinder
// 41.
TEST(DiskBios, MediaAgainstParameterSets)
{
    using T = FloppyType;
    const struct {
        T medium;
        Set set;
        std::uint8_t sector1, sector18, sector15, cylinder41; // status of each trial read
    } cases[] = {
        {T::M1_44, Set::M1_44, kOk, kOk, kOk, kOk},
        {T::M1_44, Set::M1_2, kAddressMarkNotFound, kAddressMarkNotFound, kAddressMarkNotFound,
         kAddressMarkNotFound},
        {T::M1_44, Set::K720, kAddressMarkNotFound, kAddressMarkNotFound, kAddressMarkNotFound,
         kAddressMarkNotFound},
        {T::M1_2, Set::M1_44, kAddressMarkNotFound, kAddressMarkNotFound, kAddressMarkNotFound,
         kAddressMarkNotFound},
        {T::M1_2, Set::M1_2, kOk, kSectorNotFound, kOk, kOk},
        {T::M1_2, Set::K720, kAddressMarkNotFound, kAddressMarkNotFound, kAddressMarkNotFound,
         kAddressMarkNotFound},
        {T::K720, Set::M1_44, kAddressMarkNotFound, kAddressMarkNotFound, kAddressMarkNotFound,
         kAddressMarkNotFound},
        {T::K720, Set::M1_2, kAddressMarkNotFound, kAddressMarkNotFound, kAddressMarkNotFound,
         kAddressMarkNotFound},
        {T::K720, Set::K720, kOk, kSectorNotFound, kSectorNotFound, kOk},
        {T::K360, Set::M1_44, kAddressMarkNotFound, kAddressMarkNotFound, kAddressMarkNotFound,
         kAddressMarkNotFound},
        {T::K360, Set::K720, kOk, kSectorNotFound, kSectorNotFound, kSectorNotFound},
    };
    for (const auto& c : cases) {
        Booted b;
        b.swap_in(numbered(c.medium));
        select(b, c.set);
        // Elements of a braced list are evaluated left to right, so the reads run in this order,
        // with the seek to cylinder 41 last.
        const std::uint8_t got[4] = {b.read(0, 0, 1).ah, b.read(0, 0, 18).ah, b.read(0, 0, 15).ah,
                                     b.read(41, 0, 1).ah};
        const std::uint8_t want[4] = {c.sector1, c.sector18, c.sector15, c.cylinder41};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(got[i], want[i]) << "medium " << int(c.medium) << " set " << int(c.set) << " read " << i;
    }
}

// The media detection the model programs run on drive A: the answer is (media type, sectors per track).
std::pair<int, int> detect(Booted& b)
{
    // Repeats a request while it answers with a media change. This ends because the reporting call
    // itself clears the line once a medium is in, and an open door answers with a time-out
    // instead.
    const auto until_settled = [&](auto request) {
        Registers r;
        do r = request();
        while (r.ah == kMediaChanged);
        return r;
    };
    select(b, Set::M1_44);
    // Type 01h is a drive without a change line. It is answered as (1, 9) without a single read,
    // whatever medium it holds.
    if (b.call(0x15).ah == 0x01) {
        b.call(0x17, 0x01);
        return {1, 9};
    }
    until_settled([&] { return b.call(0x17, 0x03); });
    // Sector 18 confirms what sector 1 suggests, as 18 sectors per track exist on the 1.44 MB
    // medium alone among those tried here.
    if (until_settled([&] { return b.read(0, 0, 1); }).ah == kOk && b.read(0, 0, 18).ah == kOk) return {3, 18};
    b.call(0x00);
    select(b, Set::M1_2);
    if (b.read(0, 0, 15).ah == kOk) return {3, 15};
    b.call(0x00);
    select(b, Set::K720);
    // Both double-density media have 9 sectors per track, so the cylinder decides: 41 exists on an
    // 80-cylinder medium but not on a 40-cylinder one.
    if (b.read(41, 0, 1).ah == kOk) return {0, 9};
    b.call(0x00);
    // Reached when every trial read has failed, which covers a 360 KB medium and an empty drive
    // alike.
    b.call(0x17, 0x02);
    return {2, 9};
}

TEST(DiskBios, MediaDetectionTellsEveryMediumApart)
{
    // A 720 KB medium, for instance, fails under the first two sets, reads cylinder 41 under the
    // third and gives (0, 9). The last case holds a 1.44 MB medium yet expects (1, 9), because the
    // drive type ends the detection early.
    const struct {
        std::optional<FloppyType> medium;
        bool change_line;
        std::pair<int, int> found;
    } cases[] = {
        {FloppyType::M1_44, true, {3, 18}}, {FloppyType::M1_2, true, {3, 15}}, {FloppyType::K720, true, {0, 9}},
        {FloppyType::K360, true, {2, 9}},   {std::nullopt, true, {2, 9}},     {FloppyType::M1_44, false, {1, 9}},
    };
    for (const auto& c : cases) {
        Profile p;
        p.floppy[0].change_line = c.change_line;
        Booted b(p);
        if (c.medium) b.m.floppy(0).insert(numbered(*c.medium)); // a fresh swap, change line active
        else b.m.floppy(0).eject();
        EXPECT_EQ(detect(b), c.found) << (c.medium ? int(*c.medium) : -1);
    }
}

// Follows the line through an open door, a new medium and the three calls that clear it: a read, a
// 17h call and a reset. Function 16h just reports it, so it can be used between the steps without
// disturbing them.
TEST(DiskBios, AMediaChangeIsReportedOnceOnADriveWithAChangeLine)
{
    Booted b;
    EXPECT_EQ(b.read(0, 0, 1).ah, kOk) << "the start cleared the line";

    b.m.floppy(0).eject();
    EXPECT_EQ(b.read(0, 0, 1).ah, kTimeOut) << "the door is open";
    EXPECT_EQ(b.call(0x16).ah, kMediaChanged);
    EXPECT_EQ(b.call(0x17, 0x03).ah, kTimeOut);

    b.m.floppy(0).insert(numbered(FloppyType::M1_44));
    EXPECT_EQ(b.call(0x16).ah, kMediaChanged);
    EXPECT_EQ(b.call(0x16).ah, kMediaChanged) << "asking gives no step pulse";
    // This read meets the active line, so it transfers nothing, but its head movement clears the
    // line for the calls after it.
    const Registers changed = b.read(0, 0, 2);
    EXPECT_EQ(changed.ah, kMediaChanged);
    EXPECT_TRUE(changed.cf());
    EXPECT_EQ(changed.al, 0);
    EXPECT_EQ(b.call(0x16).ah, kOk);
    // Sector 2 of side 0 is LBA 1, so a first byte of 1 proves that data came from the numbered
    // medium and not from the one ejected.
    const Registers next = b.read(0, 0, 2);
    EXPECT_EQ(next.ah, kOk) << "once";
    EXPECT_EQ(b.buffer(0), 1) << "the new medium's sector";

    b.m.floppy(0).insert(numbered(FloppyType::M1_44));
    EXPECT_EQ(b.call(0x17, 0x03).ah, kMediaChanged) << "setting the media type steps the head too";
    EXPECT_EQ(b.call(0x17, 0x03).ah, kOk);

    b.m.floppy(0).insert(numbered(FloppyType::M1_44));
    b.call(0x00);
    EXPECT_EQ(b.read(0, 0, 1).ah, kOk) << "a reset recalibrates, which clears the line";
}

// The insert is not followed by a reset, so the first read must succeed by itself; sector 3 is LBA
// 2, hence the 2 in the buffer.
TEST(DiskBios, ADriveWithoutChangeLineNeverReportsAChange)
{
    Profile p;
    p.floppy[0].change_line = false;
    Booted b(p);
    EXPECT_EQ(b.call(0x15).ah, 0x01);
    b.m.floppy(0).insert(numbered(FloppyType::M1_44));
    EXPECT_EQ(b.call(0x16).ah, kOk);
    EXPECT_EQ(b.read(0, 0, 3).ah, kOk);
    EXPECT_EQ(b.buffer(0), 2);

    b.m.floppy(0).eject();
    const Nanos before = b.now();
    EXPECT_EQ(b.read(0, 0, 1).ah, kTimeOut) << "an empty drive without the line times out";
    EXPECT_GE(b.now() - before, kSecond);
}

// Function 08h answers with the highest cylinder and head, counted from 0, but with the sector
// count, as sectors start at 1. The table is followed through the returned ES:DI, so the test does
// not depend on where it lies in the ROM.
TEST(DiskBios, DriveTypeAndParameters)
{
    Profile p;
    p.floppy[1] = {.type = FloppyType::K720};
    Booted b(p);
    EXPECT_EQ(b.call(0x15, 0, 0, 0).ah, 0x02);
    EXPECT_FALSE(b.call(0x15).cf());

    Registers a = b.call(0x08, 0, 0, 0x0000);
    EXPECT_FALSE(a.cf());
    EXPECT_EQ(a.bl, 4);
    EXPECT_EQ(a.ch, 79);
    EXPECT_EQ(a.cl, 18);
    EXPECT_EQ(a.dh, 1);
    EXPECT_EQ(a.dl, 2) << "two drives";
    const std::uint32_t table = CodeAddress{a.es, a.di}.linear();
    EXPECT_EQ(b.m.memory().peek(table + dpt::kSectorsPerTrack), 18);
    EXPECT_EQ(b.m.memory().peek(table + dpt::kFormatGap), 0x6C);

    Registers mode;
    mode.ax = 0x7000;
    b.m.interrupt(0x13, mode);
    a = b.call(0x08, 0, 0, 0x0000);
    EXPECT_EQ(a.cl, 15) << "in its 1.2 MB mode the drive is set up for 1.2 MB media";
    EXPECT_EQ(b.m.memory().peek(CodeAddress{a.es, a.di}.linear() + dpt::kSectorsPerTrack), 15);

    const Registers bb = b.call(0x08, 0, 0, 0x0001);
    EXPECT_EQ(bb.bl, 3);
    EXPECT_EQ(bb.cl, 9);
    EXPECT_EQ(b.m.memory().peek(CodeAddress{bb.es, bb.di}.linear() + dpt::kDataRate), 0x80);

    // An absent drive is no error to 08h: carry stays clear, CX is 0 and DL still counts the one
    // drive present. A read from it does fail, with a time-out.
    Profile one;
    one.floppy[1].type = FloppyType::None;
    Booted c(one);
    EXPECT_EQ(c.call(0x15, 0, 0, 0x0001).ah, 0x00) << "no drive B";
    const Registers none = c.call(0x08, 0, 0, 0x0001);
    EXPECT_FALSE(none.cf());
    EXPECT_EQ(none.cx, 0);
    EXPECT_EQ(none.dl, 1);
    EXPECT_EQ(c.read(0, 0, 1, 1, 1).ah, kTimeOut);
}

TEST(DiskBios, TheMakersFloppyModeIsReadAndSet)
{
    Booted b;
    const auto mode = [&](std::uint16_t ax) {
        Registers r;
        r.ax = ax;
        b.m.interrupt(0x13, r);
        return r;
    };
    EXPECT_EQ(mode(0x70FF).al, 0x01) << "the start leaves the 1.44 MB mode";
    EXPECT_FALSE(mode(0x7000).cf());
    EXPECT_EQ(mode(0x70FF).al, 0x00);
    EXPECT_FALSE(b.m.floppy(0).mode_144());
    // One data-rate mode for the controller: the call for drive A sets drive B as well.
    EXPECT_FALSE(b.m.floppy(1).mode_144());
    // AL=05h is neither a mode nor the FFh query, so the call must fail with carry set.
    EXPECT_TRUE(mode(0x7005).cf());
    b.m.post();
    EXPECT_EQ(mode(0x70FF).al, 0x01);
}

TEST(DiskBios, SetMediaTypeByGeometry)
{
    Booted b;
    // CX=4F09h means last cylinder 79 and 9 sectors per track, the 720 KB geometry. The 4F24h
    // further down asks for 36 sectors, which this drive does not take.
    const Registers dd = b.call(0x18, 0, 0x4F09, 0x0000);
    EXPECT_EQ(dd.ah, kOk);
    EXPECT_EQ(b.m.memory().peek(CodeAddress{dd.es, dd.di}.linear() + dpt::kSectorsPerTrack), 9);
    // The mask keeps the rate in bits 7-6 and the established flag in bit 4; 90h is rate 80h plus
    // 10h. The double-step bit and the low bits are left out of the comparison.
    EXPECT_EQ(b.bda(bda::kFloppyMediaState) & 0xD0, 0x90) << "250 kbit/s, established";
    EXPECT_EQ(b.call(0x18, 0, 0x4F24, 0x0000).ah, kMediaTypeUnsupported);

    Profile p;
    p.floppy[0].type = FloppyType::K720;
    Booted c(p);
    EXPECT_EQ(c.call(0x17, 0x03).ah, kMediaTypeUnsupported) << "no high density in a 720 KB drive";
    // Media types run from 1 to 4, so 0 is a bad command, unlike type 3, which is valid but beyond
    // this drive.
    EXPECT_EQ(c.call(0x17, 0x00).ah, kBadCommand);
}

TEST(DiskBios, AnUnknownMediumIsFoundAtTheDrivesOtherRates)
{
    Booted b;
    // The reset clears the change line but does not settle the media type, so the read is free to
    // try other rates, and what it finds is recorded in the media state.
    b.swap_in(numbered(FloppyType::K720));
    EXPECT_EQ(b.read(10, 1, 9).ah, kOk) << "the start leaves the media type open";
    EXPECT_EQ(b.bda(bda::kFloppyMediaState) & 0xD0, 0x90);
    EXPECT_EQ(b.bda(bda::kFloppyDataRate) & 0xC0, 0x80);

    b.call(0x17, 0x03);
    EXPECT_EQ(b.read(10, 1, 9).ah, kAddressMarkNotFound) << "a set media type is not second-guessed";
}

// AL counts the sectors finished before the fault. A read of 18 from sector 1 with sector 5 bad
// gives 4; a read of 36 that fails at sector 1 of side 1 gives the 18 of side 0. The fault on
// drive 1 must leave a read from drive 0 alone.
TEST(DiskBios, FaultRulesAnswerWithTheirStatus)
{
    const struct {
        const char* name;
        Fault fault;
        unsigned cylinder, head, sector, count;
        std::uint8_t status;
        std::uint8_t done; // sectors transferred before the failure
    } cases[] = {
        {"crc", FloppyBadSectorFault{.cylinder = 3, .head = 0, .sector = 5, .status = 0x10, .times = 0}, 3, 0, 1, 18,
         kCrcError, 4},
        {"not found", FloppyBadSectorFault{.cylinder = 3, .head = 1, .sector = 1, .status = 0x04, .times = 0}, 3, 0, 1,
         36, kSectorNotFound, 18},
        {"address mark", FloppyBadSectorFault{.cylinder = 0, .head = 0, .sector = 1, .status = 0x02, .times = 0}, 0,
         0, 1, 1, kAddressMarkNotFound, 0},
        {"seek", FloppySeekErrorFault{.cylinder = 40, .times = 0}, 40, 0, 1, 1, kSeekFailure, 0},
        {"other drive", FloppyBadSectorFault{.drive = 1, .cylinder = 3, .head = 0, .sector = 5, .status = 0x10}, 3, 0,
         1, 18, kOk, 18},
    };
    for (const auto& c : cases) {
        Profile p;
        p.faults = {c.fault};
        Booted b(p);
        // A count of 0 in times means the fault does not wear out, so the second pass must end as
        // the first did.
        for (int pass = 0; pass < 2; ++pass) {
            const Registers r = b.read(c.cylinder, c.head, c.sector, c.count);
            EXPECT_EQ(r.ah, c.status) << c.name << " pass " << pass;
            EXPECT_EQ(r.cf(), c.status != kOk) << c.name;
            EXPECT_EQ(r.al, c.done) << c.name;
            EXPECT_EQ(b.bda(bda::kFloppyStatus), c.status) << c.name;
            EXPECT_EQ(b.call(0x01).ah, c.status) << c.name;
        }
    }
}

// Each fault counts its own failures: the bad sector fails twice and reads the third time, while
// the seek fault waits untouched until cylinder 20 is asked for.
TEST(DiskBios, AFaultThatFailsTimesThenSucceeds)
{
    Profile p;
    p.faults = {FloppyBadSectorFault{.cylinder = 7, .head = 1, .sector = 2, .status = kCrcError, .times = 2},
                FloppySeekErrorFault{.cylinder = 20, .times = 1}};
    Booted b(p);
    EXPECT_EQ(b.read(7, 1, 2).ah, kCrcError);
    EXPECT_EQ(b.bda(bda::kFloppyControllerStatus + 1), 0x20) << "ST1: data error";
    EXPECT_EQ(b.read(7, 1, 2).ah, kCrcError);
    EXPECT_EQ(b.read(7, 1, 2).ah, kOk);
    EXPECT_EQ(b.read(20, 0, 1).ah, kSeekFailure);
    b.call(0x00);
    EXPECT_EQ(b.read(20, 0, 1).ah, kOk) << "the retry after a reset finds the track";
}

TEST(DiskBios, AWriteFaultShowsOnlyWhenReadBack)
{
    Profile p;
    p.faults = {FloppyWriteFault{.drive = 0, .times = 1}};
    Booted b(p);
    b.fill_buffer(512, 0xB5);
    EXPECT_EQ(b.write(5, 0, 1).ah, kOk);
    // Clears the pattern that was written, so the F6h checked next can come only from the medium,
    // whose blank fill it is.
    b.fill_buffer(512, 0x00);
    EXPECT_EQ(b.read(5, 0, 1).ah, kOk);
    EXPECT_EQ(b.buffer(0), 0xF6) << "the medium kept what it held";
    b.fill_buffer(512, 0xB5);
    EXPECT_EQ(b.write(5, 0, 1).ah, kOk);
    EXPECT_EQ(b.m.floppy(0).medium()->sector(5, 0, 1)[0], 0xB5);
}

// The 11h pattern differs from the medium's F6h, so the final read shows that the refused write
// left no trace. A format would write F6h as well, so for the format it is the status that counts.
TEST(DiskBios, AWriteProtectedMediumRefusesWritesAndFormats)
{
    Profile p;
    p.floppy[0].write_protected = true;
    Booted b(p);
    b.fill_buffer(512 * 18, 0x11);
    const Registers w = b.write(0, 0, 1, 18);
    EXPECT_EQ(w.ah, kWriteProtected);
    EXPECT_TRUE(w.cf());
    EXPECT_EQ(w.al, 0);
    EXPECT_EQ(b.io(0x05, 0, 0, 0, 18).ah, kWriteProtected);
    EXPECT_EQ(b.read(0, 0, 1).ah, kOk);
    EXPECT_EQ(b.buffer(0), 0xF6);
}

TEST(DiskBios, AWriteLandsAtItsPlaceAndGoesOnToTheSecondSide)
{
    Booted b;
    b.swap_in(numbered(FloppyType::M1_44));
    for (std::uint32_t i = 0; i < 1024; ++i)
        b.m.memory().poke((std::uint32_t{kBuffer} << 4) + i, static_cast<std::uint8_t>(0xA0 + i / 512));
    // Two sectors from the last one of side 0: the first half of the buffer (A0h) belongs there
    // and the second (A1h) on sector 1 of side 1. The sectors on either side, LBA 232 and 235,
    // must still carry their numbers.
    const Registers w = b.write(6, 0, 18, 2);
    EXPECT_EQ(w.ah, kOk);
    EXPECT_EQ(w.al, 2);
    const DiskImage& img = *b.m.floppy(0).medium();
    EXPECT_EQ(img.sector(6, 0, 18), std::vector<std::uint8_t>(512, 0xA0));
    EXPECT_EQ(img.sector(6, 1, 1), std::vector<std::uint8_t>(512, 0xA1)) << "the last sector of side 0 goes on on side 1";
    EXPECT_EQ(img.sector(6, 0, 17)[0], static_cast<std::uint8_t>(img.lba(6, 0, 17)));
    EXPECT_EQ(img.sector(6, 1, 2)[0], static_cast<std::uint8_t>(img.lba(6, 1, 2)));

    const Registers end = b.read(6, 1, 18, 2);
    EXPECT_EQ(end.ah, kSectorNotFound) << "the end of side 1 is the end of the cylinder";
    EXPECT_EQ(end.al, 1);
}

TEST(DiskBios, TheTablesSectorsPerTrackEndEachSide)
{
    Booted b;
    b.swap_in(numbered(FloppyType::M1_44));
    // With 9 in the table, a read of 18 takes sectors 1 to 9 of each side, although the medium has
    // 18 per track. With 18 in the table, the tenth sector would have been LBA 9.
    b.patch_table(9, 0x2A, 0x50, 0x00);
    const Registers r = b.read(0, 0, 1, 18);
    EXPECT_EQ(r.ah, kOk);
    EXPECT_EQ(b.buffer(9 * 512), 18) << "the tenth sector read is sector 1 of side 1 (LBA 18)";

    b.patch_table(18, 0x1B, 0x6C, 0x00);
    b.swap_in(numbered(FloppyType::M1_2));
    select(b, Set::M1_2);
    // Has to follow select(), which has just put 15 in the table; with 15 the read would move to
    // side 1 instead of asking for sector 16.
    b.patch_table(18, 0x1B, 0x54, 0x00);
    EXPECT_EQ(b.read(0, 0, 1, 18).ah, kSectorNotFound) << "a 15-sector track has no sector 16";
}

TEST(DiskBios, BuffersThatCrossA64KbPageAreRefused)
{
    Booted b;
    // The buffer starts at linear 2FE00h. Two sectors would end at 301FFh, past the page end at
    // 2FFFFh, while one sector ends exactly on it. A verify from 2FF00h is held to the same limit.
    const Registers r = b.io(0x02, 0, 0, 1, 2, 0, 0xFE00);
    EXPECT_EQ(r.ah, kDmaBoundary);
    EXPECT_EQ(r.al, 0);
    EXPECT_EQ(b.io(0x02, 0, 0, 1, 1, 0, 0xFE00).ah, kOk) << "one sector still fits";
    EXPECT_EQ(b.io(0x04, 0, 0, 1, 1, 0, 0xFF00).ah, kDmaBoundary);
}

TEST(DiskBios, AFormatFillsTheTrackItDescribes)
{
    Booted b;
    b.fill_buffer(512, 0x77);
    // Puts 77h on a sector of the track first. On the blank medium the sector already holds F6h,
    // and the format could not be seen to do anything.
    b.write(78, 0, 3);
    for (unsigned s = 1; s <= 18; ++s) {
        // One four-byte address field per sector: cylinder, head, sector number, size code (2 for
        // 512 bytes). The field of sector 3 lies at 28008h, clear of the data at the start of the
        // buffer.
        const std::uint32_t f = (std::uint32_t{kBuffer} << 4) + 0x8000 + 4 * (s - 1);
        b.m.memory().poke(f, 78);
        b.m.memory().poke(f + 1, 0);
        b.m.memory().poke(f + 2, static_cast<std::uint8_t>(s));
        b.m.memory().poke(f + 3, 2);
    }
    EXPECT_EQ(b.io(0x05, 78, 0, 0, 18, 0, 0x8000).ah, kOk);
    EXPECT_EQ(b.m.floppy(0).medium()->sector(78, 0, 3), std::vector<std::uint8_t>(512, 0xF6));
}

TEST(DiskBios, ReadsNeverChangeTheImageFile)
{
    const auto path = std::filesystem::temp_directory_path() / "disk_bios_reads_never_change.img";
    {
        // 1474560 bytes are 2880 sectors. As 512 leaves 10 when divided by 251, each sector starts
        // 10 further into the pattern than the one before, so a read from a neighbouring place
        // shows.
        std::vector<char> bytes(1474560);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);
        // The stream is a temporary that closes at the end of this statement, so the data is in
        // the file before it is read back.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const auto bytes_of = [&] {
        std::ifstream in(path, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::vector<char> before = bytes_of();
    {
        Profile p;
        p.floppy[0].image = path.string();
        Booted b(p);
        for (unsigned c = 0; c < 80; c += 13) {
            EXPECT_EQ(b.read(c, 0, 1, 18).ah, kOk);
            EXPECT_EQ(b.io(0x04, c, 1, 1, 18).ah, kOk);
        }
        b.call(0x00);
        // Declares a double-density medium, which makes the next read of this high-density image
        // fail. The power cycle and the start then undo that setting.
        b.call(0x17, 0x01);
        b.read(0, 0, 1); // a failed read too
        b.m.power_cycle();
        b.m.post();
        b.read(79, 1, 18);
        // Cylinder 79, head 1, sector 18 is LBA 2879, the last of the image; its first byte is
        // 1474048 modulo 251, which is 176.
        EXPECT_EQ(b.buffer(0), static_cast<std::uint8_t>(((79 * 2 + 1) * 18 + 17) * 512 % 251));
        EXPECT_EQ(bytes_of(), before);

        b.fill_buffer(512, 0xE5);
        EXPECT_EQ(b.write(2, 1, 4).ah, kOk);
        const std::vector<char> after = bytes_of(); // the machine still runs: the write is in the file already
        // LBA 93, byte 47616. Checking the bytes just before and after the sector shows that the
        // write went to exactly 512 bytes.
        const std::size_t at = ((2 * 2 + 1) * 18 + 3) * 512;
        // The cast is needed where char is signed: the byte reads back as a negative value and
        // would never equal the int E5h.
        EXPECT_EQ(after[at], char(0xE5));
        EXPECT_EQ(after[at + 511], char(0xE5));
        EXPECT_EQ(after[at - 1], before[at - 1]);
        EXPECT_EQ(after[at + 512], before[at + 512]);
    }
    std::filesystem::remove(path);
}

TEST(DiskBios, AnImageThatCannotServeStopsTheMachineBeingBuilt)
{
    Profile p;
    p.floppy[1].image = "/nonexistent/b.img";
    try {
        Machine m(p);
        // Reached only if the constructor did not throw; without it a machine built on a missing
        // image would pass unnoticed.
        FAIL() << "built";
    } catch (const DiskImageError& e) {
        EXPECT_EQ(std::string(e.what()), "cannot open disk image '/nonexistent/b.img': No such file or directory");
    }
}

TEST(DiskBios, MotorStartAndSeeksTakeTime)
{
    Booted b;
    // Each measurement depends on the state the last one left: motor stopped, then running with
    // the head on cylinder 0, then the head on cylinder 79.
    Nanos t = b.now();
    b.read(0, 0, 1);
    const Nanos first = b.now() - t;
    EXPECT_GE(first, kSecond) << "the motor comes up to speed (8/8 s)";
    EXPECT_TRUE(b.m.floppy(0).motor_on());
    EXPECT_EQ(b.bda(bda::kFloppyMotor) & 0x01, 0x01);

    t = b.now();
    b.read(0, 0, 1);
    const Nanos again = b.now() - t;
    EXPECT_LT(again, 300 * kMillisecond);

    t = b.now();
    b.read(79, 0, 1);
    const Nanos far = b.now() - t;
    // Taking the previous read as the base leaves the seek as the difference: 79 steps of 3 ms are
    // 237 ms.
    EXPECT_GE(far, again + 79 * 3 * kMillisecond) << "79 steps of 3 ms";
    EXPECT_EQ(b.bda(bda::kFloppyTrack), 79);

    // 25h is 37 timer ticks, about 2.03 s at 18.2 ticks a second, so 3 s is enough for the motor
    // to go off.
    b.m.wait(3 * kSecond); // past the table's 25h ticks
    EXPECT_FALSE(b.m.floppy(0).motor_on());
    EXPECT_EQ(b.bda(bda::kFloppyMotor) & 0x01, 0x00);
    t = b.now();
    b.read(79, 0, 1);
    EXPECT_GE(b.now() - t, kSecond) << "a stopped motor starts again";

    t = b.now();
    b.call(0x00);
    EXPECT_GE(b.now() - t, 79 * 3 * kMillisecond) << "the reset recalibrates from track 79";
}

TEST(DiskBios, TheStartLaysOutTheTablesAndTheDataArea)
{
    Booted b;
    EXPECT_EQ(b.m.vector(0x1E), (CodeAddress{0x0000, 0x0522}));
    // The bytes stand in the order of the dpt offsets 00h to 0Ch. Those at 04h, 05h, 07h, 0Bh and
    // 0Ch equal what select() patches in for the 1.44 MB set.
    const std::uint8_t want[13] = {0xDF, 0x02, 0x25, 0x02, 0x12, 0x1B, 0xFF, 0x6C, 0xF6, 0x0F, 0x08, 0x4F, 0x00};
    for (unsigned i = 0; i < 13; ++i) EXPECT_EQ(b.m.memory().peek(0x522 + i), want[i]) << i;
    EXPECT_EQ(b.bda(0x8F), 0x77) << "both drives: change line, several rates, determined";
    EXPECT_EQ(b.bda(bda::kFloppyRecalibrate), 0x03);
    EXPECT_EQ(b.bda(bda::kFloppyMediaState) & 0xD0, 0x00) << "500 kbit/s, not established";
}

TEST(DiskBios, OtherDrivesAndFunctionsAreRefused)
{
    Booted b;
    // Drive 80h is the fixed-disk service's: it answers as a hard disk.
    EXPECT_EQ(b.call(0x15, 0, 0, 0x0080).ah, 0x03);
    // The count and sector are valid here, so the drive number alone causes the refusal.
    EXPECT_EQ(b.call(0x02, 1, 0x0001, 0x0002).ah, kBadCommand) << "drive 02h";
    const Registers odd = b.call(0x06);
    EXPECT_EQ(odd.ah, kBadCommand);
    // A refused function counts as an operation too: its status is stored and can be asked for
    // afterwards.
    EXPECT_EQ(b.call(0x01).ah, kBadCommand) << "the status of the last operation";
    EXPECT_EQ(b.call(0x02, 0).ah, kBadCommand) << "a count of 0";
}

} // namespace
} // namespace machine
