/*
 * Boots an emulated machine and drives its fixed disk service through INT 13H, then compares three
 * views of each request: the registers that come back, the status bytes in the BIOS data area, and
 * the disk image or drive model behind the ports. Booted is the common fixture: it posts a machine
 * from a Profile, turns cylinder, head and sector into registers, and reaches past the BIOS to
 * memory and images so that expected data does not depend on the code under test. Faults and disk
 * shapes go into the Profile before Booted is made, because the machine is built from it. Time is
 * the machine's own clock, so timeouts, seeks and revolutions are measured without real waiting.
 */
#include "machine/bios/hard_disk_bios.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/assembly/machine.h"
#include "machine/bios/bios.h"
#include "machine/bios/data_area.h"
#include "machine/bios/rom.h"
#include "machine/devices/ata.h"

namespace machine {
namespace {

using namespace fixed_disk_status;

constexpr std::uint16_t kBuffer = 0x2000; // segment of the transfer buffer
constexpr std::uint16_t kStatusBytes = 0x8C; // 40:8C controller status, 40:8D error register

// Drive C as the default profile has it, and a drive D of another shape.
Profile two_disks()
{
    Profile p;
    // Every dimension differs from drive C's 615 cylinders, 4 heads and 17 sectors, so an offset
    // worked out with the wrong drive's shape lands on another sector.
    p.hard_disk[1] = {.present = true, .cylinders = 120, .heads = 6, .sectors = 26};
    return p;
}

// Test data that depends on seed and position. i * 13 repeats every 256 bytes once cut to a byte,
// so i / 256 is added to tell the blocks apart: byte 0 is seed ^ 0, byte 256 is seed ^ 1 and byte
// 512 is seed ^ 2. Swapped halves or sectors therefore show up in a comparison.
std::vector<std::uint8_t> pattern(std::uint8_t seed, std::size_t bytes = 512)
{
    std::vector<std::uint8_t> v(bytes);
    for (std::size_t i = 0; i < bytes; ++i) v[i] = static_cast<std::uint8_t>(seed ^ (i * 13 + i / 256));
    return v;
}

// A machine that has been through POST, so the interrupt vectors, the parameter tables and the
// data area are set up before a test makes its first call.
struct Booted {
    explicit Booted(const Profile& p = two_disks()) : m(p) { m.post(); }

    // Issues INT 13H and hands back the registers as the service left them. ES is the buffer
    // segment in every call, so a test chooses only the offset in BX; functions that take no
    // buffer get it as well.
    Registers call(std::uint8_t ah, std::uint8_t dl = 0x80, std::uint8_t al = 0, std::uint16_t cx = 0,
                   std::uint8_t dh = 0, std::uint16_t bx = 0)
    {
        Registers r;
        r.ah = ah;
        r.al = al;
        r.cx = cx;
        r.dh = dh;
        r.dl = dl;
        r.es = kBuffer;
        r.bx = bx;
        m.interrupt(0x13, r);
        return r;
    }
    // CH the cylinder's low byte, CL its bits 8-9 above the sector.
    static std::uint16_t chs(unsigned cylinder, unsigned sector)
    {
        // Cylinder 300, sector 17: 300 is 12Ch, so CH is 2Ch, the upper bits give 1 << 6 = 40h,
        // and CL is 51h. Cylinders up to 1023 fit. The sector is not masked, so a value above 63
        // would run into the cylinder bits.
        return static_cast<std::uint16_t>((cylinder & 0xFF) << 8 | ((cylinder >> 8) & 3) << 6 | sector);
    }
    // The CHS form of call(): the count goes into AL and is cut to a byte, the head into DH and
    // the offset into BX. Cylinder, head and sector are not checked here, which lets the refusal
    // tests pass impossible ones.
    Registers io(std::uint8_t fn, std::uint8_t drive, unsigned c, unsigned h, unsigned s, unsigned count = 1,
                 std::uint16_t offset = 0)
    {
        return call(fn, drive, static_cast<std::uint8_t>(count), chs(c, s), static_cast<std::uint8_t>(h), offset);
    }

    std::uint8_t bda(std::uint16_t off) { return m.memory().peek(bda::kBase + off); }
    // 40:8C without the index pulse, which shows whenever the status is read as the index mark passes.
    std::uint8_t controller_status() { return static_cast<std::uint8_t>(bda(kStatusBytes) & ~ata::kIdx); }
    // Units count from 0, unlike the BIOS drive numbers from 80h. The pointer is followed
    // unchecked, so the unit must have an image.
    DiskImage& image(int unit) { return *m.ata().drive(unit).image(); }
    // Reads from linear address 20000h + off. The sum does not wrap at 64 KB as an offset within a
    // segment would.
    std::vector<std::uint8_t> buffer(std::uint16_t off, std::size_t bytes)
    {
        std::vector<std::uint8_t> v(bytes);
        for (std::size_t i = 0; i < bytes; ++i) v[i] = m.memory().peek((std::uint32_t{kBuffer} << 4) + off + i);
        return v;
    }
    void put(std::uint16_t off, const std::vector<std::uint8_t>& bytes)
    {
        for (std::size_t i = 0; i < bytes.size(); ++i)
            m.memory().poke((std::uint32_t{kBuffer} << 4) + off + i, bytes[i]);
    }
    // Fetches sectors straight from the image, using the drive's own geometry instead of the BIOS.
    // With 4 heads and 17 sectors, 300/2/17 is (300 * 4 + 2) * 17 + 16 = 20450. Following sectors
    // are consecutive, so a run crosses heads and cylinders by itself.
    std::vector<std::uint8_t> sectors(int unit, unsigned c, unsigned h, unsigned s, unsigned count)
    {
        std::vector<std::uint8_t> v;
        const DiskGeometry g = image(unit).geometry();
        std::vector<std::uint8_t> one(512);
        for (unsigned i = 0; i < count; ++i) {
            image(unit).read((std::uint64_t{c} * g.heads + h) * g.sectors + s - 1 + i, one);
            v.insert(v.end(), one.begin(), one.end());
        }
        return v;
    }

    Machine m;
};

// ---------------------------------------------------------------------------------------------------------------
// Transfers

struct Place {
    std::uint8_t drive;
    unsigned cylinder, head, sector; // the last sector of a head, so the transfer goes on to the next head
};

class HardDiskBiosTransfer : public testing::TestWithParam<Place> {};

TEST_P(HardDiskBiosTransfer, WritesReadsAndVerifiesAtTheChsOffset)
{
    Booted b;
    const Place p = GetParam();
    const int unit = p.drive - 0x80;
    // Three sectors, so the run goes beyond the end of the track from each starting place.
    std::vector<std::uint8_t> data = pattern(0x21, 3 * 512);
    b.put(0x0400, data);

    Registers r = b.io(0x03, p.drive, p.cylinder, p.head, p.sector, 3, 0x0400);
    EXPECT_EQ(r.ah, kOk);
    EXPECT_FALSE(r.cf());
    EXPECT_EQ(r.al, 3);
    EXPECT_EQ(b.sectors(unit, p.cylinder, p.head, p.sector, 3), data);

    // The read goes to a different offset from the one the data was written from; otherwise a read
    // that moved nothing would still find the right bytes.
    r = b.io(0x02, p.drive, p.cylinder, p.head, p.sector, 3, 0x8000);
    EXPECT_EQ(r.ah, kOk);
    EXPECT_EQ(r.al, 3);
    EXPECT_EQ(b.buffer(0x8000, 3 * 512), data);

    // Verify gets no buffer of its own and is judged by its count and status alone.
    r = b.io(0x04, p.drive, p.cylinder, p.head, p.sector, 3);
    EXPECT_EQ(r.ah, kOk);
    EXPECT_EQ(r.al, 3);
    EXPECT_EQ(b.bda(bda::kHardDiskStatus), kOk);
    EXPECT_EQ(b.controller_status(), ata::kDrdy | ata::kDsc);
}

// The runs cross different borders: 0/0/17 goes on to head 1 of the same cylinder, 613/3/16 passes
// into cylinder 614, and on drive D 0/5/26 passes into cylinder 1, while 119/4/25 ends on the last
// head of the last cylinder.
INSTANTIATE_TEST_SUITE_P(BothDrives, HardDiskBiosTransfer,
                         testing::Values(Place{0x80, 0, 0, 17}, Place{0x80, 300, 2, 17}, Place{0x80, 613, 3, 16},
                                         Place{0x81, 0, 5, 26}, Place{0x81, 119, 4, 25}));

TEST(HardDiskBiosTransfer, ReadsNeverChangeTheImage)
{
    Booted b;
    // Each sector's seed is its own number, which fits a byte for 200 sectors, so the data tells
    // which sector it came from.
    for (std::uint64_t lba = 0; lba < 200; ++lba) b.image(0).write(lba, pattern(static_cast<std::uint8_t>(lba)));
    std::vector<std::uint8_t> before(200 * 512);
    b.image(0).read(0, before);

    // The 68 sectors are the whole of cylinder 0, 4 heads of 17. The other requests stay below
    // sector 200 too: the last one reads (2 * 4 + 3) * 17 + 8 = 195.
    b.io(0x02, 0x80, 0, 0, 1, 68);
    b.io(0x0A, 0x80, 1, 2, 3, 4);
    b.io(0x04, 0x80, 2, 0, 1, 17);
    b.io(0x02, 0x80, 2, 3, 9, 1);

    std::vector<std::uint8_t> after(200 * 512);
    b.image(0).read(0, after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(b.buffer(0, 512), pattern((2 * 4 + 3) * 17 + 8)); // what the last read brought
}

TEST(HardDiskBiosTransfer, RequestsOutsideTheRulesAreRefused)
{
    struct Case {
        const char* what;
        std::uint8_t fn, drive;
        unsigned c, h, s, count;
        std::uint16_t offset;
        std::uint8_t status;
    };
    // The buffer cases are sized to just overrun 64 KB. Nine sectors are 1200h bytes, and EF00h +
    // 1200h = 10100h. Two long sectors are 2 * 516 = 408h bytes, and FC00h + 408h = 10008h;
    // counted as 512 bytes each they would end exactly at 10000h and fit. The CHS cases each go
    // one past the limit: sector 18 of 17, cylinder 615 of 0 to 614, head 6 of 0 to 5.
    const Case cases[] = {
        {"no sectors", 0x02, 0x80, 0, 0, 1, 0, 0, kBadCommand},
        {"buffer past its segment", 0x02, 0x80, 0, 0, 1, 9, 0xEF00, kDmaBoundary},
        {"long buffer past its segment", 0x0A, 0x80, 0, 0, 1, 2, 0xFC00, kDmaBoundary},
        {"sector 0", 0x02, 0x80, 0, 0, 0, 1, 0, kSectorNotFound},
        {"sector past the track", 0x03, 0x80, 0, 0, 18, 1, 0, kSectorNotFound},
        {"cylinder past the disk", 0x02, 0x80, 615, 0, 1, 1, 0, kSectorNotFound},
        {"head past the drive", 0x04, 0x81, 0, 6, 1, 1, 0, kSectorNotFound},
        {"a third drive", 0x02, 0x82, 0, 0, 1, 1, 0, kBadCommand},
    };
    for (const Case& k : cases) {
        // A new machine for each case, so a status left by the case before cannot pass for this
        // one's.
        Booted b;
        const Registers r = b.io(k.fn, k.drive, k.c, k.h, k.s, k.count, k.offset);
        EXPECT_EQ(r.ah, k.status) << k.what;
        EXPECT_TRUE(r.cf()) << k.what;
        EXPECT_EQ(r.al, 0) << k.what;
        EXPECT_EQ(b.bda(bda::kHardDiskStatus), k.status) << k.what;
        // AH=01h tells the same afterwards.
        const Registers last = b.call(0x01, k.drive);
        EXPECT_EQ(last.ah, k.status) << k.what;
    }
}

TEST(HardDiskBiosTransfer, TheLastSectorOfARunThatFailsIsCountedOut)
{
    Booted b;
    // Four sectors from 614/3/15: the fourth is past the end of the disk.
    const Registers r = b.io(0x02, 0x80, 614, 3, 15, 4);
    EXPECT_EQ(r.ah, kSectorNotFound);
    // Sectors 15, 16 and 17 were transferred before the failure, and AL reports those, not the
    // four asked for.
    EXPECT_EQ(r.al, 3);
}

TEST(HardDiskBiosTransfer, AnAbsentDriveAnswersAsNoDrive)
{
    Booted b{Profile{}}; // drive D is not fitted
    for (std::uint8_t fn : {0x00, 0x02, 0x03, 0x04, 0x0C, 0x10}) {
        const Registers r = b.io(fn, 0x81, 0, 0, 1);
        EXPECT_EQ(r.ah, kBadCommand) << int{fn};
        EXPECT_TRUE(r.cf()) << int{fn};
    }
    // AH=15h reports a missing drive as an answer, not an error: AH is 0 and carry stays clear.
    // AH=08h below does fail, yet still gives in DL the number of drives fitted.
    Registers r = b.call(0x15, 0x81);
    EXPECT_EQ(r.ah, 0x00);
    EXPECT_FALSE(r.cf());
    EXPECT_EQ(r.cx, 0);
    EXPECT_EQ(r.dx, 0);
    r = b.call(0x08, 0x81);
    EXPECT_EQ(r.ah, kInitFailed);
    EXPECT_TRUE(r.cf());
    EXPECT_EQ(r.dl, 1);
}

TEST(HardDiskBiosTransfer, FormatClearsTheTrack)
{
    Booted b;
    // Heads 0 to 2 of cylinder 0 are filled, 3 * 26 sectors. Formatting head 1 must clear sectors
    // 26 to 51 and leave head 2, which starts at 52, as it was.
    for (std::uint64_t lba = 0; lba < 3 * 26; ++lba) b.image(1).write(lba, pattern(0x77));
    b.put(0, std::vector<std::uint8_t>(512, 0));
    const Registers r = b.io(0x05, 0x81, 0, 1, 1, 26);
    EXPECT_EQ(r.ah, kOk);
    EXPECT_EQ(b.sectors(1, 0, 1, 1, 26), std::vector<std::uint8_t>(26 * 512, 0));
    EXPECT_EQ(b.sectors(1, 0, 2, 1, 1), pattern(0x77));
}

TEST(HardDiskBiosTransfer, NoDataRequestIsLeftOverAfterARequest)
{
    Booted b;
    b.io(0x03, 0x80, 4, 1, 1, 17);
    b.io(0x02, 0x80, 4, 1, 1, 17);
    b.io(0x0A, 0x80, 4, 1, 1, 2);
    b.io(0x0B, 0x80, 4, 1, 1, 2);
    // BSY is looked at through the status port and DRQ through the control port, which gives the
    // alternate status when read. A request left in the data phase would still show DRQ here.
    EXPECT_EQ(b.m.in8(AtaController::kStatus) & ata::kBsy, 0);
    EXPECT_EQ(b.m.in8(AtaController::kControl) & ata::kDrq, 0);
}

TEST(HardDiskBiosTransfer, TheRomEntryServesAsInt13)
{
    Booted b;
    Registers r;
    r.ah = 0x08;
    r.dl = 0x80;
    // A far call to the fixed ROM address, without going through the INT 13H vector.
    b.m.call({Bios::kRomSegment, rom::kDiskEntry}, r, "test");
    EXPECT_EQ(r.ah, kOk);
    EXPECT_EQ(r.ch, 613 & 0xFF);
}

// ---------------------------------------------------------------------------------------------------------------
// Parameter tables

struct Shape {
    std::uint16_t cylinders;
    std::uint8_t heads, sectors;
};

class HardDiskBiosTables : public testing::TestWithParam<Shape> {};

// Checks that one disk shape comes out the same from the ROM table, AH=08h, AH=15h and the drive's
// own identify data, which a program may compare with each other.
TEST_P(HardDiskBiosTables, TheTableIdentifyAndParametersAgree)
{
    const Shape s = GetParam();
    Profile p;
    p.hard_disk[0] = {.present = true, .cylinders = s.cylinders, .heads = s.heads, .sectors = s.sectors};
    Booted b(p);
    Memory& mem = b.m.memory();

    // INT 41H points at the ROM's table of drive 80h, INT 46H at the next one.
    EXPECT_EQ(b.m.vector(0x41), (CodeAddress{0xF000, rom::kFixedDiskTables}));
    EXPECT_EQ(b.m.vector(0x46), (CodeAddress{0xF000, rom::kFixedDiskTables + 16}));
    RecordView t(mem, b.m.vector(0x41).linear());
    EXPECT_EQ(t.word(fdpt::kCylinders), s.cylinders);
    EXPECT_EQ(t.byte(fdpt::kHeads), s.heads);
    EXPECT_EQ(t.word(fdpt::kPrecompensation), 0xFFFF);
    // Control bit 3 marks a drive of more than eight heads; among the shapes below, those with 9
    // and 16 heads have it.
    EXPECT_EQ(t.byte(fdpt::kControl), s.heads > 8 ? 0x08 : 0x00);
    EXPECT_EQ(t.word(fdpt::kLandingZone), s.cylinders);
    EXPECT_EQ(t.byte(fdpt::kSectorsPerTrack), s.sectors);
    RecordView t46(mem, b.m.vector(0x46).linear());
    EXPECT_EQ(t46.word(fdpt::kCylinders), 0); // no drive D
    EXPECT_EQ(b.bda(bda::kHardDiskControl), t.byte(fdpt::kControl));

    const Registers r = b.call(0x08);
    // CL bits 6-7 move up to bits 8-9. For 1000 cylinders the answer is 998 = 3E6h: CH is E6h and
    // CL carries 3 in its top bits.
    const unsigned max_cylinder = r.ch | (r.cl & 0xC0) << 2;
    EXPECT_EQ(r.ah, kOk);
    // The highest cylinder reported is two below the count, not one: the last cylinder is held
    // back, so 615 cylinders give 613.
    EXPECT_EQ(max_cylinder, s.cylinders - 2u);
    EXPECT_EQ(r.cl & 0x3F, s.sectors);
    EXPECT_EQ(r.dh, s.heads - 1);
    EXPECT_EQ(r.dl, 1);

    const Registers type = b.call(0x15);
    EXPECT_EQ(type.ah, 0x03);
    // CX:DX is a 32-bit sector count, CX the high word, and it leaves out the last cylinder too:
    // 614 * 4 * 17 = 41752 for the first shape.
    EXPECT_EQ(std::uint32_t{type.cx} << 16 | type.dx, (s.cylinders - 1u) * s.heads * s.sectors);

    // The identify check: the drive's cylinders - 2, heads - 1 and sectors against AH=08h.
    b.m.out8(AtaController::kControl, ata::kNien);
    // Bit 4 clear selects drive 0. Interrupts were turned off just before, so the command's end is
    // found by polling and does not reach the BIOS's IRQ 14 handler.
    b.m.out8(AtaController::kDriveHead, 0x20);
    b.m.out8(AtaController::kStatus, 0xEC);
    // Gives the drive up to 1000 * 10 microseconds of machine time to offer its data; the bound
    // keeps a drive that does not answer from hanging the test.
    for (int i = 0; i < 1000 && !(b.m.in8(AtaController::kStatus) & ata::kDrq); ++i) b.m.wait(10 * kMicrosecond);
    std::vector<std::uint16_t> w;
    // All 256 words are taken although three are used, since the drive keeps requesting data until
    // the block has been read out.
    for (int i = 0; i < 256; ++i) w.push_back(b.m.in16(AtaController::kData));
    b.m.out8(AtaController::kControl, 0x00);
    EXPECT_EQ(w[1] - 2u, max_cylinder);
    EXPECT_EQ(w[3] - 1u, r.dh);
    EXPECT_EQ(w[6], r.cl & 0x3F);
}

// The shapes reach the ends of the packed fields: 2 cylinders give a highest cylinder of 0, 1 head
// a highest head of 0, and 63 is the largest sector number six bits can hold.
INSTANTIATE_TEST_SUITE_P(Shapes, HardDiskBiosTables,
                         testing::Values(Shape{615, 4, 17}, Shape{1000, 9, 2}, Shape{306, 16, 9}, Shape{2, 1, 63}));

// The start-up of the model programs: private copies of the tables, INT 41H pointed at them, AH=09h.
TEST(HardDiskBiosTables, APrivateCopyServesOnceTheVectorPointsAtIt)
{
    Booted b;
    Memory& mem = b.m.memory();
    const std::uint32_t copy = 0x0600;
    const CodeAddress rom_table = b.m.vector(0x41);
    // All 16 bytes are copied first, so the fields not changed below keep the ROM's values.
    for (std::uint32_t i = 0; i < 16; ++i) mem.poke(copy + i, mem.peek(rom_table.linear() + i));
    mem.poke(copy + fdpt::kCylinders, static_cast<std::uint8_t>(615 + 50));
    mem.poke(copy + fdpt::kCylinders + 1, static_cast<std::uint8_t>((615 + 50) >> 8));
    mem.poke(copy + fdpt::kHeads, 2);
    // Two heads of 34 sectors hold 68 sectors a cylinder, the same as 4 * 17, so the new shape
    // addresses the same disk in another way.
    mem.poke(copy + fdpt::kSectorsPerTrack, 34);
    mem.poke(copy + fdpt::kControl, 0xC0);
    // 0060:0000 is linear 0600h, where the copy was placed.
    b.m.set_vector(0x41, {0x0060, 0x0000});

    Registers r = b.call(0x08);
    // AH=08h works from whichever table the vector names, so it gives 663 for the 665 cylinders
    // claimed there.
    EXPECT_EQ(r.ch | (r.cl & 0xC0) << 2, 615 + 50 - 2);
    EXPECT_EQ(r.cl & 0x3F, 34);
    EXPECT_EQ(r.dh, 1);
    EXPECT_EQ(b.call(0x09).ah, kOk);
    // AH=09h passes heads and sectors on to the drive, while the cylinder count stays the drive's
    // 615 and not the table's 665.
    EXPECT_EQ(b.m.ata().drive(0).translation(), (DiskGeometry{615, 2, 34}));

    // Cylinder 0, head 1, sector 1 is the 35th sector now; the control byte asks for no retries.
    b.put(0, pattern(0x44));
    b.m.ports().set_tracing(true);
    EXPECT_EQ(b.io(0x03, 0x80, 0, 1, 1).ah, kOk);
    EXPECT_EQ(b.sectors(0, 0, 2, 1, 1), pattern(0x44)); // (0 * 4 + 2) * 17 + 0 = 34
    EXPECT_EQ(b.bda(bda::kHardDiskControl), 0xC0);
    // A write to the status port is a command. 31h is the write without retries, which the BIOS
    // must pick because of the control byte C0h.
    bool no_retry_write = false;
    for (const PortAccess& a : b.m.ports().trace())
        if (a.write && a.port == AtaController::kStatus) no_retry_write = no_retry_write || a.value == 0x31;
    EXPECT_TRUE(no_retry_write);

    // Given back, the BIOS's own table rules again.
    b.m.set_vector(0x41, rom_table);
    EXPECT_EQ(b.call(0x09).ah, kOk);
    EXPECT_EQ(b.call(0x08).dh, 3);
    EXPECT_EQ(b.m.ata().drive(0).translation(), (DiskGeometry{615, 4, 17}));
}

// ---------------------------------------------------------------------------------------------------------------
// Faults

struct FaultCase {
    const char* name;
    Fault fault;
    std::uint8_t fn;         // 02h read or 03h write at cylinder 10, head 1, sector 5
    std::uint8_t ah;         // what the call answers
    // Kept apart from ah because they can differ: a corrected read answers kOk and leaves
    // kEccCorrected here.
    std::uint8_t last;       // 40:74
    std::uint8_t controller; // 40:8C
    std::uint8_t error;      // 40:8D
};

class HardDiskBiosFaults : public testing::TestWithParam<FaultCase> {};

// The one faulty sector of these tests. The drive is a unit number from 0, and the status is the
// INT 13H code that the sector is to cause.
HardDiskBadSectorFault bad(std::uint8_t status, std::uint8_t drive = 0)
{
    return {.drive = drive, .cylinder = 10, .head = 1, .sector = 5, .status = status};
}

TEST_P(HardDiskBiosFaults, GiveTheirStatusAndErrorBits)
{
    const FaultCase& k = GetParam();
    Profile p = two_disks();
    p.faults.push_back(k.fault);
    Booted b(p);
    // (10 * 4 + 1) * 17 + 4 = 701 is the sector at 10/1/5, the one that bad() marks.
    b.image(0).write((10 * 4 + 1) * 17 + 4, pattern(0x5A));
    b.put(0, pattern(0x33));
    const Registers r = b.io(k.fn, 0x80, 10, 1, 5);
    EXPECT_EQ(r.ah, k.ah);
    // Carry follows AH and not the stored status, so a corrected read returns with carry clear.
    EXPECT_EQ(r.cf(), k.ah != kOk);
    EXPECT_EQ(b.bda(bda::kHardDiskStatus), k.last);
    EXPECT_EQ(b.controller_status(), k.controller);
    EXPECT_EQ(b.bda(kStatusBytes + 1), k.error);
    // The other drive knows nothing of it (unless the hung one holds the task file they share).
    if (k.ah != kTimeOut) {
        EXPECT_EQ(b.io(k.fn, 0x81, 10, 1, 5).ah, kOk);
    }
}

using namespace ata;

// The status bits that are absent count as much as those present: NotReady lacks kDrdy, SeekError
// lacks kDsc, and TimeOut shows kBsy alone because the command is still running. The two cases
// that expect no error check that a fault on one direction of transfer leaves the other alone.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HardDiskBiosFaults,
    testing::Values(
        FaultCase{"AddressMark", bad(0x02), 0x02, kAddressMarkNotFound, kAddressMarkNotFound, kDrdy | kDsc | kErr,
                  kAmnf},
        FaultCase{"NotFound", bad(0x04), 0x03, kSectorNotFound, kSectorNotFound, kDrdy | kDsc | kErr, kIdnf},
        FaultCase{"BadSector", bad(0x0A), 0x02, kBadSector, kBadSector, kDrdy | kDsc | kErr, kBbk},
        FaultCase{"BadTrack", bad(0x0B), 0x03, kBadTrack, kBadTrack, kDrdy | kDsc | kErr, kBbk | kIdnf},
        FaultCase{"Ecc", bad(0x10), 0x02, kEccError, kEccError, kDrdy | kDsc | kErr, kUnc},
        FaultCase{"EccIsNoneOfAWritesBusiness", bad(0x10), 0x03, kOk, kOk, kDrdy | kDsc, 0},
        FaultCase{"Corrected", bad(0x11), 0x02, kOk, kEccCorrected, kDrdy | kDsc | kCorr, 0},
        FaultCase{"SeekError", HardDiskSeekErrorFault{.drive = 0, .cylinder = 10}, 0x02, kSeekFailure, kSeekFailure,
                  kDrdy | kErr, kIdnf},
        FaultCase{"NotReady", HardDiskNotReadyFault{.drive = 0}, 0x02, kNotReady, kNotReady, kDsc | kErr, kAbrt},
        FaultCase{"WriteFault", HardDiskWriteFault{.drive = 0}, 0x03, kWriteFault, kWriteFault,
                  kDrdy | kDf | kDsc | kErr, kAbrt},
        FaultCase{"WriteFaultLetsReadsBe", HardDiskWriteFault{.drive = 0}, 0x02, kOk, kOk, kDrdy | kDsc, 0},
        FaultCase{"TimeOut", HardDiskTimeOutFault{.drive = 0}, 0x02, kTimeOut, kTimeOut, kBsy, 0}),
    [](const testing::TestParamInfo<FaultCase>& i) { return std::string(i.param.name); });

TEST(HardDiskBiosFaults, ACorrectedReadDeliversTheGoodData)
{
    Profile p = two_disks();
    p.faults.push_back(bad(0x11));
    Booted b(p);
    b.image(0).write((10 * 4 + 1) * 17 + 4, pattern(0x5A));
    // Starts one sector before the faulty one and ends one after it, so the corrected data belongs
    // at offset 512 and the run has to continue past the correction.
    EXPECT_EQ(b.io(0x02, 0x80, 10, 1, 4, 3).ah, kOk);
    EXPECT_EQ(b.buffer(512, 512), pattern(0x5A));
    EXPECT_EQ(b.bda(bda::kHardDiskStatus), kEccCorrected);
    EXPECT_EQ(b.call(0x01).ah, kEccCorrected);
}

// The control byte's bits 6-7 (the "no retries" the programs set through their table copies) choose the
// drive's form of the command: without retries each failure reaches the caller; with them the drive's own
// retries overcome a rule that fails twice, and only the time tells.
TEST(HardDiskBiosFaults, AFaultThatFailsTwiceThenSucceeds)
{
    struct Case {
        const char* name;
        Fault fault;
        std::uint8_t fn, status;
    };
    const Case cases[] = {
        {"bad sector", HardDiskBadSectorFault{.cylinder = 10, .head = 1, .sector = 5, .status = 0x10, .times = 2},
         0x02, kEccError},
        {"seek error", HardDiskSeekErrorFault{.cylinder = 10, .times = 2}, 0x02, kSeekFailure},
        {"not ready", HardDiskNotReadyFault{.times = 2}, 0x04, kNotReady},
        {"write fault", HardDiskWriteFault{.times = 2}, 0x03, kWriteFault},
    };
    // The control byte in the ROM's table of drive 80h. Poking it there turns retries off without
    // moving the INT 41H vector.
    const std::uint32_t control = CodeAddress{Bios::kRomSegment, rom::kFixedDiskTables}.linear() + fdpt::kControl;
    for (const Case& k : cases) {
        Profile p = two_disks();
        p.faults.push_back(k.fault);
        Booted b(p);
        b.m.memory().poke(control, fdpt::kNoRetries);
        b.put(0, pattern(0x66));
        EXPECT_EQ(b.io(k.fn, 0x80, 10, 1, 5).ah, k.status) << k.name;
        EXPECT_EQ(b.io(k.fn, 0x80, 10, 1, 5).ah, k.status) << k.name;
        // The rule has failed its two times. The further call shows that it stays used up and does
        // not start again.
        EXPECT_EQ(b.io(k.fn, 0x80, 10, 1, 5).ah, kOk) << k.name;
        EXPECT_EQ(b.io(k.fn, 0x80, 10, 1, 5).ah, kOk) << k.name;
    }
    // The sector's read errors are the drive's to retry; a seek, the drive's readiness and its write current
    // are not.
    Profile p = two_disks();
    // The same read error on a machine whose control byte is left as it was, so the drive retries
    // by itself: both failures are used up inside one call.
    p.faults.push_back(cases[0].fault);
    Booted b(p);
    const Nanos start = b.m.clock().now();
    EXPECT_EQ(b.io(0x02, 0x80, 10, 1, 5).ah, kOk);
    // The sector passes the head once a turn, so two failed attempts cost at least two more
    // revolutions.
    EXPECT_GE(b.m.clock().now() - start, 2 * b.m.ata().drive(0).revolution()) << "two more revolutions";
    for (const std::uint8_t mark : {std::uint8_t{0x0A}, std::uint8_t{0x0B}}) {
        Profile q = two_disks();
        q.faults.push_back(HardDiskBadSectorFault{.cylinder = 10, .head = 1, .sector = 5, .status = mark, .times = 1});
        Booted c(q);
        EXPECT_EQ(c.io(0x02, 0x80, 10, 1, 5).ah, mark) << "a mark is no read error: no retry gets past it";
        EXPECT_EQ(c.io(0x02, 0x80, 10, 1, 5).ah, kOk);
    }
}

TEST(HardDiskBiosFaults, AHungDriveTimesOutUntilAReset)
{
    Profile p = two_disks();
    // Only one command hangs. The next read times out because the drive is still busy with it, and
    // after the reset the rule is spent, so the last read succeeds.
    p.faults.push_back(HardDiskTimeOutFault{.times = 1});
    Booted b(p);
    const Nanos start = b.m.clock().now();
    EXPECT_EQ(b.io(0x02, 0x80, 0, 0, 1).ah, kTimeOut);
    EXPECT_GE(b.m.clock().now() - start, HardDiskBios::kCommandTimeout);
    EXPECT_EQ(b.io(0x02, 0x80, 0, 0, 1).ah, kTimeOut); // still busy with the hung command
    EXPECT_EQ(b.call(0x0D).ah, kOk);
    EXPECT_EQ(b.io(0x02, 0x80, 0, 0, 1).ah, kOk);
}

// The ECC check of the file-log programs: a one-byte change is corrected, a four-byte one is not.
TEST(HardDiskBiosFaults, LongTransfersShowAndKeepTheEcc)
{
    Booted b;
    b.put(0, pattern(0x12));
    ASSERT_EQ(b.io(0x03, 0x80, 384, 0, 1).ah, kOk);
    ASSERT_EQ(b.io(0x0A, 0x80, 384, 0, 1, 1, 0x2200).ah, kOk);
    // A long sector is 516 bytes: 512 of data and then 4 of ECC.
    const std::vector<std::uint8_t> long_sector = b.buffer(0x2200, 516);
    EXPECT_EQ(std::vector<std::uint8_t>(long_sector.begin(), long_sector.begin() + 512), pattern(0x12));

    std::vector<std::uint8_t> changed = long_sector;
    // Only a data byte is inverted and the old ECC goes back with it. Write long stores both as
    // given, so the next ordinary read finds that they disagree.
    changed[10] = static_cast<std::uint8_t>(~changed[10]);
    b.put(0x2200, changed);
    ASSERT_EQ(b.io(0x0B, 0x80, 384, 0, 1, 1, 0x2200).ah, kOk);
    EXPECT_EQ(b.io(0x02, 0x80, 384, 0, 1, 1, 0x2200).ah, kOk);
    EXPECT_EQ(b.bda(bda::kHardDiskStatus), kEccCorrected);
    // The buffer held the changed bytes before this read, so a match shows that the corrected data
    // was delivered.
    EXPECT_EQ(b.buffer(0x2200, 512), pattern(0x12));

    changed = long_sector;
    for (int i = 10; i < 14; ++i) changed[i] = static_cast<std::uint8_t>(~changed[i]);
    b.put(0x2200, changed);
    ASSERT_EQ(b.io(0x0B, 0x80, 384, 0, 1, 1, 0x2200).ah, kOk);
    EXPECT_EQ(b.io(0x02, 0x80, 384, 0, 1, 1, 0x2200).ah, kEccError);
    EXPECT_EQ(b.bda(kStatusBytes + 1), ata::kUnc);

    // Writing back the untouched data with its own ECC makes them agree again, and the plain kOk
    // shows that the damage lay in the sector's contents and did not stick to the drive.
    b.put(0x2200, long_sector);
    ASSERT_EQ(b.io(0x0B, 0x80, 384, 0, 1, 1, 0x2200).ah, kOk);
    EXPECT_EQ(b.io(0x02, 0x80, 384, 0, 1, 1, 0x2200).ah, kOk);
    EXPECT_EQ(b.bda(bda::kHardDiskStatus), kOk);
}

// ---------------------------------------------------------------------------------------------------------------
// Control functions and time

TEST(HardDiskBiosControl, ResetDiagnosticReadyAndRecalibrateSucceed)
{
    Booted b;
    // One machine serves all these calls, so each function must leave the controller fit for the
    // next function and for the other drive.
    for (std::uint8_t fn : {0x00, 0x0D, 0x09, 0x10, 0x11, 0x14}) {
        for (std::uint8_t drive : {0x80, 0x81}) {
            const Registers r = b.call(fn, drive);
            EXPECT_EQ(r.ah, kOk) << int{fn} << " " << int{drive};
            EXPECT_FALSE(r.cf());
        }
    }
    EXPECT_EQ(b.call(0x07).ah, kBadCommand);
    EXPECT_EQ(b.call(0x13).ah, kBadCommand);
}

TEST(HardDiskBiosControl, AccessTimeGrowsWithSeekDistance)
{
    Booted b;
    Nanos last = 0;
    for (unsigned cylinder : {1u, 100u, 300u, 614u}) {
        // Recalibrating puts the heads back at cylinder 0, so the seeks are 1, 100, 300 and 614
        // cylinders long. Without it each would start from the last target and the steps would be
        // 1, 99, 200 and 314.
        ASSERT_EQ(b.call(0x11).ah, kOk);
        const Nanos start = b.m.clock().now();
        ASSERT_EQ(b.io(0x0C, 0x80, cylinder, 0, 1).ah, kOk);
        const Nanos took = b.m.clock().now() - start;
        EXPECT_GT(took, last) << cylinder;
        last = took;
    }
    EXPECT_GE(last, 25 * kMillisecond);
    EXPECT_EQ(b.m.ata().drive(0).cylinder(), 614u);
}

TEST(HardDiskBiosControl, AResetWakesADriveInStandby)
{
    Booted b;
    // What a program does before a long wait: ready and seek complete, then STANDBY IMMEDIATE.
    EXPECT_EQ(b.m.in8(AtaController::kStatus) & 0xD0, 0x50);
    // The status port takes commands when written, so this goes to the drive directly and not
    // through the BIOS.
    b.m.out8(AtaController::kStatus, 0xE0);
    b.m.wait(128 * 55 * kMillisecond);
    EXPECT_TRUE(b.m.ata().drive(0).standby());
    const Nanos start = b.m.clock().now();
    EXPECT_EQ(b.call(0x00).ah, kOk);
    // The reset must not return before the disk is up to speed, so it takes at least the spin-up
    // time.
    EXPECT_GE(b.m.clock().now() - start, AtaDrive::kSpinUp);
    EXPECT_FALSE(b.m.ata().drive(0).standby());
}

TEST(HardDiskBiosControl, WithoutIrq14TheServiceTimesOut)
{
    Booted b;
    // Port A1h is the mask of the second interrupt controller, and bit 6 is IRQ 14. The other bits
    // are read back and kept. With the line masked the drive's completion does not reach the BIOS,
    // which then gives up waiting.
    b.m.out8(0xA1, static_cast<std::uint8_t>(b.m.in8(0xA1) | 0x40));
    EXPECT_EQ(b.io(0x02, 0x80, 0, 0, 1).ah, kTimeOut);
    b.m.out8(0xA1, static_cast<std::uint8_t>(b.m.in8(0xA1) & ~0x40));
    EXPECT_EQ(b.call(0x00).ah, kOk);
    EXPECT_EQ(b.io(0x02, 0x80, 0, 0, 1).ah, kOk);
}

} // namespace
} // namespace machine
