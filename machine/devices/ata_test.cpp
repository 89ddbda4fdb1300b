/*
 * Drives the ATA controller through its I/O ports, as a BIOS would, and checks the registers, the
 * interrupt line, the simulated time and the image contents that result. Most tests build a Bench
 * from a profile, load the task file with `address`, write a command code to the status port, let
 * `settle` run the clock until BSY drops, and then move data with `take` or `give`. The image is
 * often written or read directly, behind the controller's back, so that a wrong sector address
 * cannot cancel itself out between a write and a read. Time moves only inside `settle`, which
 * makes the measured durations exact and repeatable. The profile tests at the end need no
 * controller: they feed text to the parser and compare the resulting structures or the error
 * message.
 */
#include "machine/devices/ata.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/profile/profile.h"

namespace machine {
namespace {

using namespace ata;

constexpr std::uint16_t kData = AtaController::kData;
constexpr std::uint16_t kError = AtaController::kError;
constexpr std::uint16_t kCount = AtaController::kSectorCount;
constexpr std::uint16_t kSector = AtaController::kSectorNumber;
constexpr std::uint16_t kCylLow = AtaController::kCylinderLow;
constexpr std::uint16_t kCylHigh = AtaController::kCylinderHigh;
constexpr std::uint16_t kDriveHead = AtaController::kDriveHead;
constexpr std::uint16_t kStatus = AtaController::kStatus;
constexpr std::uint16_t kControl = AtaController::kControl;

// The drives hold 100 * 4 * 17 = 6800 and 50 * 2 * 20 = 2000 sectors, with no dimension in common,
// so an answer from the wrong drive or a mixed-up geometry shows. The keys not named here keep the
// profile's defaults, and the time tests count on those for the spindle speed and the full seek
// time.
Profile small_disks()
{
    Profile p;
    p.hard_disk[0] = {.present = true, .cylinders = 100, .heads = 4, .sectors = 17};
    p.hard_disk[1] = {.present = true, .cylinders = 50, .heads = 2, .sectors = 20};
    return p;
}

// The controller on a bench: a clock, a probe on IRQ 14 and the ports at hand.
struct Bench {
    explicit Bench(const Profile& p = small_disks()) : profile(p), ata(clock, profile)
    {
        // Only a change from low to high counts as an edge. A second interrupt is therefore
        // counted only if the line fell in between, which is why tests that expect several read
        // the status port after each one. The handler keeps `this`, so a Bench has to stay where
        // it was built.
        ata.irq14 = [this](bool level) {
            if (level && !line) ++edges;
            line = level;
        };
        ata.reset();
    }

    std::uint8_t in(std::uint16_t port) { return ata.in8(port); }
    void out(std::uint16_t port, std::uint8_t v) { ata.out8(port, v); }
    // The index bit comes and goes with the platters' angle, so it is masked out to let tests
    // compare the whole status for equality. Reading through the control port also leaves a
    // pending interrupt alone.
    std::uint8_t alt_status() { return static_cast<std::uint8_t>(in(kControl) & ~kIdx); }

    // Time runs until the drive drops BSY (or has nothing more to do); how long that took.
    Nanos settle()
    {
        // The clock jumps straight from one due event to the next, so the result is the exact
        // simulated duration, and 0 when BSY was not set to begin with. The test against kNever
        // ends the loop when BSY is set but nothing is scheduled that could clear it.
        const Nanos start = clock.now();
        while ((in(kControl) & kBsy) && clock.next_due() != kNever) clock.step_to(clock.next_due());
        return clock.now() - start;
    }
    // Loads the task file for a CHS command but does not start it. Bit 6 of the drive/head byte
    // stays clear; address(1, 7, 1, 20, 2), for instance, writes A0h | 10h | 1 = B1h there. The
    // head must fit in four bits or it would spill into the drive bit. INITIALIZE DRIVE PARAMETERS
    // is set up through here too, with the highest head number in `h` and the sectors per track in
    // `count`.
    void address(int unit, unsigned c, unsigned h, unsigned s, unsigned count = 1)
    {
        out(kDriveHead, static_cast<std::uint8_t>(0xA0 | unit << 4 | h));
        out(kCount, static_cast<std::uint8_t>(count));
        out(kSector, static_cast<std::uint8_t>(s));
        out(kCylLow, static_cast<std::uint8_t>(c));
        out(kCylHigh, static_cast<std::uint8_t>(c >> 8));
    }
    // Takes bytes as 16-bit words, low byte first, which is the order they have in the sector. It
    // neither waits nor looks at DRQ, so the caller settles first. `bytes` should be even; the ECC
    // bytes of a long transfer are read singly with `in` instead.
    std::vector<std::uint8_t> take(std::size_t bytes)
    {
        std::vector<std::uint8_t> v;
        for (std::size_t i = 0; i < bytes; i += 2) {
            const std::uint16_t w = ata.in16(kData);
            v.push_back(static_cast<std::uint8_t>(w));
            v.push_back(static_cast<std::uint8_t>(w >> 8));
        }
        return v;
    }
    // The mirror of `take`: the first byte of each pair goes out as the low half of the word. The
    // size must be even, since bytes[i + 1] is read for every i.
    void give(const std::vector<std::uint8_t>& bytes)
    {
        for (std::size_t i = 0; i < bytes.size(); i += 2)
            ata.out16(kData, static_cast<std::uint16_t>(bytes[i] | bytes[i + 1] << 8));
    }
    // The index into the result is the IDENTIFY word number. The status port is not read here, so
    // the command's interrupt is not acknowledged, which matters to a test that goes on to count
    // edges.
    std::vector<std::uint16_t> identify(int unit)
    {
        out(kDriveHead, static_cast<std::uint8_t>(0xA0 | unit << 4));
        out(kStatus, 0xEC);
        settle();
        std::vector<std::uint16_t> w;
        for (int i = 0; i < 256; ++i) w.push_back(ata.in16(kData));
        return w;
    }
    DiskImage& image(int unit) { return *ata.drive(unit).image(); }

    // The order of these members matters: the controller keeps a reference to the clock and is
    // built from the profile, so both must be constructed before it and destroyed after it.
    Clock clock;
    Profile profile;
    AtaController ata;
    bool line = false;
    int edges = 0;
};

// Byte i is seed + 7 * i modulo 256, so pattern(1) starts 1, 8, 15. Since 7 is odd, the values
// repeat only after 256 bytes, which exposes data shifted by a few bytes, and two different seeds
// differ at every position, so sectors cannot be taken for each other.
std::vector<std::uint8_t> pattern(std::uint8_t seed, std::size_t bytes = 512)
{
    std::vector<std::uint8_t> v(bytes);
    for (std::size_t i = 0; i < bytes; ++i) v[i] = static_cast<std::uint8_t>(seed + i * 7);
    return v;
}

// IDENTIFY texts carry the first character of each pair in the high byte, the opposite of the
// order `take` uses for sector data: "S-" is the word 532Dh. The padding spaces are kept, so the
// result always has 2 * `words` characters.
std::string text_of(const std::vector<std::uint16_t>& w, std::size_t first, std::size_t words)
{
    std::string s;
    for (std::size_t i = first; i < first + words; ++i) {
        s += static_cast<char>(w[i] >> 8);
        s += static_cast<char>(w[i] & 0xFF);
    }
    return s;
}

// A read of `count` sectors from c/h/s of drive 0 with `command`: the status each sector ended with (ERR ends
// the list) and the time the whole command took.
struct Outcome {
    std::vector<std::uint8_t> errors; // the error register after each sector, 0 for a good one
    Nanos took;
};
// Reads sector by sector as a BIOS does: wait, read the status (which drops the interrupt), then
// take the data, which is what lets the drive go on to the next one. Only ERR counts as a failure
// here, so a corrected sector would be listed as 0. The list is shorter than `count` when a sector
// before the last one fails.
Outcome read_sectors(Bench& b, std::uint8_t command, unsigned c, unsigned h, unsigned s, unsigned count)
{
    Outcome o;
    const Nanos start = b.clock.now();
    b.address(0, c, h, s, count);
    b.out(kStatus, command);
    for (unsigned i = 0; i < count; ++i) {
        b.settle();
        if (b.in(kStatus) & kErr) {
            o.errors.push_back(b.in(kError));
            break;
        }
        o.errors.push_back(0);
        b.take(512);
    }
    o.took = b.clock.now() - start;
    return o;
}

// ---------------------------------------------------------------------------------------------------------------
// IDENTIFY

TEST(AtaIdentify, AnswersTheGeometryAndTextsOfEachDrive)
{
    Profile p = small_disks();
    p.hard_disk[1].model = "SLAVE MODEL";
    p.hard_disk[1].serial = "S-42";
    p.hard_disk[1].firmware = "2.5A";
    Bench b(p);
    const auto master = b.identify(0);
    EXPECT_EQ(master[1], 100);
    EXPECT_EQ(master[3], 4);
    EXPECT_EQ(master[6], 17);
    EXPECT_EQ(text_of(master, 27, 20), std::string("FIXED DISK DRIVE") + std::string(24, ' '));
    // The capacity is split over two words, low word first. 6800 fits in word 60, so word 61 has
    // to be 0.
    EXPECT_EQ(master[60] | master[61] << 16, 100 * 4 * 17);
    EXPECT_EQ(master[22], 4); // ECC bytes of the long transfers

    const auto slave = b.identify(1);
    EXPECT_EQ(slave[1], 50);
    EXPECT_EQ(slave[3], 2);
    EXPECT_EQ(slave[6], 20);
    EXPECT_EQ(text_of(slave, 10, 10), "S-42" + std::string(16, ' '));
    EXPECT_EQ(text_of(slave, 23, 4), "2.5A    ");
    EXPECT_EQ(text_of(slave, 27, 20), "SLAVE MODEL" + std::string(29, ' '));
    EXPECT_EQ(b.alt_status(), kDrdy | kDsc); // all 256 words taken: DRQ is gone
}

TEST(AtaIdentify, ReportsTheTranslationThatWasSet)
{
    Bench b;
    // The command takes the highest head number, not the number of heads, so 1 here means two
    // heads.
    b.address(0, 0, 1, 0, 34); // heads 2, 34 sectors per track
    b.out(kStatus, 0x91);
    b.settle();
    EXPECT_EQ(b.alt_status(), kDrdy | kDsc);
    const auto w = b.identify(0);
    EXPECT_EQ(w[1], 100); // the drive's own geometry stays
    // The cylinder count follows from the capacity: 6800 / (2 * 34) = 100. It equals the drive's
    // own because 2 * 34 and 4 * 17 are both 68 sectors per cylinder.
    EXPECT_EQ(w[54], 100);
    EXPECT_EQ(w[55], 2);
    EXPECT_EQ(w[56], 34);
}

// ---------------------------------------------------------------------------------------------------------------
// Transfers land where the image has the sector

TEST(AtaTransfer, WriteLandsAtTheChsOffsetOfTheImage)
{
    Bench b;
    // Sectors 17 of head 3 and 1 of cylinder 6, head 0: the transfer runs over the end of the cylinder.
    b.address(0, 5, 3, 17, 2);
    b.out(kStatus, 0x30);
    ASSERT_EQ(b.alt_status(), kDrdy | kDsc | kDrq); // the first sector is asked for at once
    EXPECT_EQ(b.edges, 0);
    b.give(pattern(1));
    b.settle();
    EXPECT_EQ(b.edges, 1);
    // The probe counts rises only, so the line has to fall here for the second sector's interrupt
    // to show up as another edge.
    ASSERT_EQ(b.in(kStatus) & kDrq, kDrq); // read as the BIOS does, which ends the interrupt
    b.give(pattern(2));
    b.settle();
    EXPECT_EQ(b.edges, 2);
    EXPECT_EQ(b.alt_status(), kDrdy | kDsc);

    std::vector<std::uint8_t> at(512);
    // Head 3 of cylinder 5 is track 23, so its sector 17 is LBA 23 * 17 + 16 = 407. The next
    // sector, at 6/0/1, is 24 * 17 = 408: neighbours in the image although cylinder, head and
    // sector number all change.
    b.image(0).read((5 * 4 + 3) * 17 + 16, at);
    EXPECT_EQ(at, pattern(1));
    b.image(0).read((6 * 4 + 0) * 17 + 0, at);
    EXPECT_EQ(at, pattern(2));
    EXPECT_EQ(b.in(kCount), 0);
    EXPECT_EQ(b.in(kCylLow), 6); // the task file names the last sector
    EXPECT_EQ(b.in(kSector), 1);
}

TEST(AtaTransfer, ReadGivesTheImageSectorsInTurn)
{
    Bench b;
    // The same crossing on the slave, whose geometry gives (7 * 2 + 1) * 20 + 19 = 319 and 16 * 20
    // = 320. Using the master's geometry by mistake would look elsewhere.
    b.image(1).write((7 * 2 + 1) * 20 + 19, pattern(9));
    b.image(1).write((8 * 2 + 0) * 20 + 0, pattern(10));
    b.address(1, 7, 1, 20, 2);
    b.out(kStatus, 0x20);
    EXPECT_EQ(b.alt_status() & kBsy, kBsy);
    b.settle();
    EXPECT_EQ(b.edges, 1);
    b.in(kStatus);
    EXPECT_EQ(b.take(512), pattern(9));
    b.settle();
    EXPECT_EQ(b.edges, 2);
    b.in(kStatus);
    EXPECT_EQ(b.take(512), pattern(10));
    EXPECT_EQ(b.alt_status(), kDrdy | kDsc);
    EXPECT_EQ(b.edges, 2); // the last sector taken ends the command without an interrupt
}

// A string of words (REP INSW / REP OUTSW) moves the same bytes as single words, a sector at a time, and what
// runs past the data offered reads FFh.
TEST(AtaTransfer, StringsOfWordsMoveWholeSectors)
{
    Bench b;
    b.address(0, 9, 2, 3, 2);
    b.out(kStatus, 0x30);
    std::vector<std::uint8_t> both = pattern(20);
    const std::vector<std::uint8_t> second = pattern(21);
    // One string carries exactly one sector, because the drive has to write the first before it
    // asks for the second.
    b.ata.out16_string(kData, both);
    b.settle();
    b.in(kStatus);
    b.ata.out16_string(kData, second);
    b.settle();
    both.insert(both.end(), second.begin(), second.end());
    std::vector<std::uint8_t> on_disk(1024);
    b.image(0).read((9 * 4 + 2) * 17 + 2, on_disk);
    EXPECT_EQ(on_disk, both);

    b.address(0, 9, 2, 3, 2);
    b.out(kStatus, 0x20);
    b.settle();
    b.in(kStatus);
    std::vector<std::uint8_t> got(1024);
    // Asks for twice what is on offer. The surplus must come back as FFh without using up any of
    // the second sector, which the read after the next `settle` has to find whole.
    b.ata.in16_string(kData, got);
    EXPECT_EQ(std::vector<std::uint8_t>(got.begin(), got.begin() + 512), pattern(20));
    EXPECT_EQ(std::vector<std::uint8_t>(got.begin() + 512, got.end()), std::vector<std::uint8_t>(512, 0xFF))
        << "the second sector is not under the head yet";
    b.settle();
    b.in(kStatus);
    std::vector<std::uint8_t> rest(512);
    b.ata.in16_string(kData, rest);
    EXPECT_EQ(rest, pattern(21));
}

TEST(AtaFaults, ACylinderAliasReachesTheOtherCylinder)
{
    Profile p = small_disks();
    p.faults.push_back(HardDiskAliasFault{.drive = 0, .cylinder = 30, .alias_of = 12});
    Bench b(p);
    b.address(0, 30, 1, 4);
    b.out(kStatus, 0x30);
    b.give(pattern(5));
    b.settle();
    std::vector<std::uint8_t> at(512);
    // The alias replaces only the cylinder; head and sector stay. The data is expected at (12 * 4
    // + 1) * 17 + 3 = 836, while 2060, the place cylinder 30 would have by its own number, must
    // not receive it.
    b.image(0).read((12 * 4 + 1) * 17 + 3, at);
    EXPECT_EQ(at, pattern(5)) << "written through cylinder 30, it lies on cylinder 12";
    b.image(0).read((30 * 4 + 1) * 17 + 3, at);
    EXPECT_NE(at, pattern(5));
    b.address(0, 12, 1, 4);
    b.out(kStatus, 0x20);
    b.settle();
    b.in(kStatus);
    EXPECT_EQ(b.take(512), pattern(5));
}

// Retries are the drive's for the commands that ask for them: a rule that fails twice costs two revolutions
// more and then reads; without retries, or for a bad-track mark or a rule for good, the first failure ends it.
TEST(AtaFaults, TheFormWithRetriesOvercomesWhatStopsFailing)
{
    // `errors` is what read_sectors should list for three sectors from 7/0/1, so {0, kUnc} means
    // that sector 1 is good and sector 2 ends the command. A rule without `times` never runs out.
    // With `times` = 2 the first try and the first retry fail and the second retry succeeds,
    // within the three retries allowed, hence two extra revolutions.
    const struct {
        const char* name;
        Fault fault;
        std::uint8_t command;
        std::vector<std::uint8_t> errors;
        unsigned extra_revolutions;
    } cases[] = {
        {"ecc twice, with retries", HardDiskBadSectorFault{.cylinder = 7, .head = 0, .sector = 2, .status = 0x10, .times = 2},
         0x20, {0, 0, 0}, 2},
        {"ecc twice, without retries", HardDiskBadSectorFault{.cylinder = 7, .head = 0, .sector = 2, .status = 0x10, .times = 2},
         0x21, {0, kUnc}, 0},
        {"not found for good, with retries", HardDiskBadSectorFault{.cylinder = 7, .head = 0, .sector = 2, .status = 0x04},
         0x20, {0, kIdnf}, 3},
        {"a bad track, with retries", HardDiskBadTrackFault{.cylinder = 7, .head = 0, .times = 1}, 0x20, {kBbk | kIdnf}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench healthy;
        // The healthy drive starts from the same clock time and the same cylinder as the faulty
        // one, so the difference between the two durations comes from the fault alone.
        const Nanos plain = read_sectors(healthy, 0x20, 7, 0, 1, 3).took;
        Profile p = small_disks();
        p.faults.push_back(c.fault);
        Bench b(p);
        const Outcome o = read_sectors(b, c.command, 7, 0, 1, 3);
        EXPECT_EQ(o.errors, c.errors);
        // Where the platters stand when each try ends moves the rest by up to a revolution.
        const Nanos revolution = b.ata.drive(0).revolution();
        // Durations are compared only when the command got through, since a failed one stops early
        // and has no comparable baseline. For two extra revolutions the allowed window runs from
        // one to three above the healthy time.
        if (c.errors.back() == 0) {
            EXPECT_GT(o.took, plain + (c.extra_revolutions - 1) * revolution);
            EXPECT_LT(o.took, plain + (c.extra_revolutions + 1) * revolution);
        }
    }
}

TEST(AtaFaults, ASlowDriveTakesItsDelayAtEverySector)
{
    Profile p = small_disks();
    p.faults.push_back(HardDiskSlowAccessFault{.drive = 0, .delay_ms = 500, .times = 4});
    Bench slow(p);
    Bench healthy;
    const Outcome a = read_sectors(slow, 0x20, 3, 1, 1, 17);
    const Outcome b = read_sectors(healthy, 0x20, 3, 1, 1, 17);
    EXPECT_EQ(a.errors, std::vector<std::uint8_t>(17, 0));
    // The rule fires for the first four of the 17 sectors, adding 4 * 500 ms = 2 s. After such a
    // delay the wanted sector may have passed the head already, so the upper limit leaves room for
    // extra rotation.
    EXPECT_GE(a.took - b.took, 4 * 500 * kMillisecond);
    EXPECT_LT(a.took - b.took, 4 * 500 * kMillisecond + 2 * slow.ata.drive(0).revolution());
    // This read must come last on the slow bench, because it shows that the earlier one used up
    // the rule's count. The heads already stand on cylinder 3 and the platters are at another
    // angle, so the time is bounded rather than compared for equality.
    EXPECT_LT(read_sectors(slow, 0x20, 3, 1, 1, 17).took, b.took + slow.ata.drive(0).revolution())
        << "the four slow sectors are spent";
}

TEST(AtaTransfer, LbaAndTranslatedChsNameTheSameSectors)
{
    Bench b;
    b.image(0).write(1234, pattern(3));
    // LBA 1234 = 0x0004D2.
    b.out(kDriveHead, 0xE0);
    b.out(kCount, 1);
    b.out(kSector, 0xD2);
    b.out(kCylLow, 0x04);
    b.out(kCylHigh, 0x00);
    b.out(kStatus, 0x20);
    b.settle();
    EXPECT_EQ(b.take(512), pattern(3));

    // With 8 heads of 34 sectors, 1234 = (4 * 8 + 4) * 34 + 10.
    b.address(0, 0, 7, 0, 34);
    b.out(kStatus, 0x91);
    b.settle();
    // Sector numbers start at 1, so offset 10 is sector 11. Head 4 does not exist in the drive's
    // own geometry of four heads, so this read can succeed only through the new translation.
    b.address(0, 4, 4, 11);
    b.out(kStatus, 0x20);
    b.settle();
    EXPECT_EQ(b.take(512), pattern(3));
}

TEST(AtaTransfer, AnAddressTheDriveHasNotIsNotFound)
{
    struct Case {
        unsigned c, h, s;
    };
    // Each case is one step outside the geometry: cylinders run 0 to 99, heads 0 to 3 and sectors
    // 1 to 17, so sector 0 is as wrong as 18. Every case gets its own bench, so that a single edge
    // can be expected.
    for (const Case k : {Case{100, 0, 1}, Case{0, 4, 1}, Case{0, 0, 0}, Case{0, 0, 18}}) {
        Bench b;
        b.address(0, k.c, k.h, k.s);
        b.out(kStatus, 0x20);
        b.settle();
        EXPECT_EQ(b.alt_status(), kDrdy | kDsc | kErr) << k.c << "/" << k.h << "/" << k.s;
        EXPECT_EQ(b.in(kError), kIdnf);
        EXPECT_EQ(b.edges, 1);
    }
}

TEST(AtaTransfer, ReadsAndVerifiesLeaveTheImageAsItWas)
{
    Bench b;
    for (std::uint64_t lba = 0; lba < 40; ++lba) b.image(0).write(lba, pattern(static_cast<std::uint8_t>(lba)));
    std::vector<std::uint8_t> before(40 * 512);
    b.image(0).read(0, before);

    // Twenty sectors from 0/0/1 run past the end of head 0 into head 1, LBA 0 to 19. The verify
    // then covers LBA 17 to 33 and the long read LBA 4, all inside the 40 sectors compared
    // afterwards.
    b.address(0, 0, 0, 1, 20);
    b.out(kStatus, 0x20);
    for (int i = 0; i < 20; ++i) {
        b.settle();
        b.take(512);
    }
    b.address(0, 0, 1, 1, 17);
    b.out(kStatus, 0x40);
    b.settle();
    // A verify reads the medium without handing anything to the host, so DRQ must be clear
    // although 17 sectors were covered.
    EXPECT_EQ(b.alt_status(), kDrdy | kDsc);
    b.address(0, 0, 0, 5, 1);
    b.out(kStatus, 0x22);
    b.settle();
    EXPECT_EQ(b.take(512), pattern(4));
    for (int i = 0; i < 4; ++i) b.in(kData); // the ECC bytes, a byte at a time

    std::vector<std::uint8_t> after(40 * 512);
    b.image(0).read(0, after);
    EXPECT_EQ(after, before);
}

TEST(AtaTransfer, FormatClearsTheTrackOnly)
{
    Bench b;
    // Head 1 of cylinder 0 is LBA 17 to 33. Filling 16 to 35 puts marked sectors on both sides of
    // the track, so clearing one too many at either end is noticed.
    for (std::uint64_t lba = 16; lba < 36; ++lba) b.image(0).write(lba, pattern(0x55));
    b.address(0, 0, 1, 1, 17);
    b.out(kStatus, 0x50);
    b.give(std::vector<std::uint8_t>(512, 0)); // the interleave table
    b.settle();
    EXPECT_EQ(b.alt_status(), kDrdy | kDsc);
    std::vector<std::uint8_t> s(512);
    for (std::uint64_t lba = 16; lba < 36; ++lba) {
        b.image(0).read(lba, s);
        const bool on_track = lba >= 17 && lba < 34;
        EXPECT_EQ(s, on_track ? std::vector<std::uint8_t>(512, 0) : pattern(0x55)) << lba;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// ECC

TEST(AtaEcc, LongReadGivesTheDataAndItsFourEccBytes)
{
    Bench b;
    b.image(0).write(3, pattern(1));
    b.address(0, 0, 0, 4);
    b.out(kStatus, 0x22);
    b.settle();
    const auto data = b.take(512);
    std::vector<std::uint8_t> ecc;
    for (int i = 0; i < 4; ++i) ecc.push_back(b.in(kData));
    EXPECT_EQ(data, pattern(1));
    // DRQ drops only once all 516 bytes are taken; stopping after the 512 data bytes would leave
    // the command unfinished.
    EXPECT_EQ(b.alt_status(), kDrdy | kDsc);

    // Written back long unchanged, the sector reads clean.
    b.address(0, 0, 0, 4);
    b.out(kStatus, 0x32);
    b.give(data);
    for (std::uint8_t e : ecc) b.out(kData, e);
    b.settle();
    b.address(0, 0, 0, 4);
    b.out(kStatus, 0x20);
    b.settle();
    // Equality with the whole status also rules out CORR: the four ECC bytes must have been
    // accepted as matching the data, not used to repair it.
    EXPECT_EQ(b.alt_status(), kDrdy | kDsc | kDrq);
    EXPECT_EQ(b.take(512), pattern(1));
}

// A sector written long with its old ECC bytes and `changed` bytes of its data inverted.
struct Tampered {
    // Byte offsets within the sector, each to be inverted before the long write.
    std::vector<std::size_t> changed;
    std::uint8_t status;
    std::uint8_t error;
    bool restored; // the read gives the data the ECC describes
};

class AtaEccCorrection : public testing::TestWithParam<Tampered> {};

// A long read fetches the true ECC bytes, a long write puts them back next to altered data, and an
// ordinary read then has to notice the disagreement. Going through the ports keeps the test
// independent of how the ECC is computed.
TEST_P(AtaEccCorrection, RestoresOneByteAndRefusesMore)
{
    Bench b;
    b.image(0).write(0, pattern(5));
    b.address(0, 0, 0, 1);
    b.out(kStatus, 0x22);
    b.settle();
    auto data = b.take(512);
    std::vector<std::uint8_t> ecc;
    for (int i = 0; i < 4; ++i) ecc.push_back(b.in(kData));
    // Inverting changes all eight bits, so the correction has to restore a whole byte and not just
    // a single bit: offset 10 goes from 4Bh to B4h.
    for (std::size_t at : GetParam().changed) data[at] = static_cast<std::uint8_t>(~data[at]);
    b.address(0, 0, 0, 1);
    b.out(kStatus, 0x32);
    b.give(data);
    for (std::uint8_t e : ecc) b.out(kData, e);
    b.settle();

    b.address(0, 0, 0, 1);
    b.out(kStatus, 0x20);
    b.settle();
    // DRQ is masked so that one expected value serves both outcomes; whether data is on offer is
    // tested only where a restored sector is then taken.
    EXPECT_EQ(b.alt_status() & ~kDrq, GetParam().status);
    EXPECT_EQ(b.in(kError), GetParam().error);
    if (GetParam().restored) {
        EXPECT_EQ(b.take(512), pattern(5));
    }
    std::vector<std::uint8_t> kept(512);
    b.image(0).read(0, kept);
    EXPECT_EQ(kept, data); // the correction happens on the way out, not on the medium
}

// The single errors lie inside the sector and at its first and last byte, where a search over
// positions could be off by one. The failing cases are four adjacent bytes and two far apart, two
// being the smallest number that cannot be corrected.
INSTANTIATE_TEST_SUITE_P(Cases, AtaEccCorrection,
                         testing::Values(Tampered{{10}, kDrdy | kDsc | kCorr, 0, true},
                                         Tampered{{0}, kDrdy | kDsc | kCorr, 0, true},
                                         Tampered{{511}, kDrdy | kDsc | kCorr, 0, true},
                                         Tampered{{10, 11, 12, 13}, kDrdy | kDsc | kErr, kUnc, false},
                                         Tampered{{3, 400}, kDrdy | kDsc | kErr, kUnc, false}));

TEST(AtaEcc, AnOrdinaryWriteMakesTheEccAgreeAgain)
{
    Bench b;
    b.address(0, 0, 0, 1);
    b.out(kStatus, 0x32);
    b.give(pattern(1));
    // The ECC bytes are given as zeros and not derived from the data. If the ordinary write below
    // left them in force, the read would report CORR or ERR for pattern(2).
    for (int i = 0; i < 4; ++i) b.out(kData, 0);
    b.settle();
    b.address(0, 0, 0, 1);
    b.out(kStatus, 0x30);
    b.give(pattern(2));
    b.settle();
    b.address(0, 0, 0, 1);
    b.out(kStatus, 0x20);
    b.settle();
    EXPECT_EQ(b.alt_status(), kDrdy | kDsc | kDrq);
    EXPECT_EQ(b.take(512), pattern(2));
}

// ---------------------------------------------------------------------------------------------------------------
// Interrupt line

TEST(AtaInterrupt, RisesAtCompletionAndFallsWhenTheStatusIsRead)
{
    Bench b;
    b.address(0, 0, 0, 1);
    // RECALIBRATE transfers no data, so the only interrupt it can raise is the one at its end.
    b.out(kStatus, 0x10);
    EXPECT_FALSE(b.line);
    b.settle();
    EXPECT_TRUE(b.line);
    b.in(kControl); // the alternate status leaves it
    EXPECT_TRUE(b.line);
    b.in(kStatus);
    EXPECT_FALSE(b.line);
}

TEST(AtaInterrupt, NienHoldsTheLineLowUntilItIsCleared)
{
    Bench b;
    b.out(kControl, kNien);
    b.address(0, 0, 0, 1);
    b.out(kStatus, 0x10);
    b.settle();
    EXPECT_FALSE(b.line);
    EXPECT_EQ(b.edges, 0);
    b.out(kControl, 0x00); // still pending: the line rises now
    EXPECT_TRUE(b.line);
    EXPECT_EQ(b.edges, 1);

    // Ends the first interrupt so that the line is low again; otherwise a wrong second interrupt
    // would cause no rise and go uncounted.
    b.in(kStatus);
    b.out(kControl, kNien);
    b.address(0, 0, 0, 1);
    b.out(kStatus, 0x10);
    b.settle();
    b.in(kStatus); // taken by polling before nIEN falls: no interrupt at all
    b.out(kControl, 0x00);
    EXPECT_EQ(b.edges, 1);
}

// ---------------------------------------------------------------------------------------------------------------
// Time

TEST(AtaTime, SeekTimeGrowsWithTheDistance)
{
    Bench b;
    Nanos last = 0;
    // Every seek starts from cylinder 0, so the target is also the distance. The recalibration
    // before it is settled separately and stays out of the measurement. 99 is the full stroke of a
    // drive with 100 cylinders, which is why the last value can be checked exactly after the loop.
    for (unsigned to : {1u, 10u, 50u, 99u}) {
        b.address(0, 0, 0, 1); // back to cylinder 0 first
        b.out(kStatus, 0x10);
        b.settle();
        b.address(0, to, 0, 1);
        b.out(kStatus, 0x70);
        const Nanos t = b.settle();
        EXPECT_GT(t, last) << to;
        last = t;
    }
    // The whole stroke takes the profile's full seek time (and the command overhead).
    EXPECT_EQ(last, 25 * kMillisecond + AtaDrive::kCommandOverhead);
    // Staying put costs no seek.
    b.address(0, 99, 0, 1);
    b.out(kStatus, 0x70);
    EXPECT_EQ(b.settle(), AtaDrive::kCommandOverhead);
}

TEST(AtaTime, AWholeTrackPassesInLittleMoreThanARevolution)
{
    Bench b;
    // The default spindle turns at 3600 rpm, about 16.7 ms a revolution. The upper limit allows up
    // to one revolution of waiting for sector 1 and one for the track to pass; if taking a sector
    // made the drive miss the next, the total would be nearer 17 revolutions.
    const Nanos revolution = 60 * kSecond / 3600;
    b.address(0, 0, 2, 1, 17);
    b.out(kStatus, 0x20);
    const Nanos start = b.clock.now();
    for (int i = 0; i < 17; ++i) {
        b.settle();
        b.take(512);
    }
    const Nanos took = b.clock.now() - start;
    // Dividing before multiplying keeps the rounding of a per-sector time, so the limit is never
    // above the sum of 17 such times.
    EXPECT_GE(took, 17 * (revolution / 17));
    EXPECT_LE(took, 2 * revolution + AtaDrive::kCommandOverhead);
}

TEST(AtaTime, StandbyStopsTheSpindleAndTheNextAccessSpinsUp)
{
    Bench b;
    b.out(kDriveHead, 0xA0);
    b.out(kStatus, 0xE0);
    b.settle();
    b.in(kStatus);
    EXPECT_TRUE(b.ata.drive(0).standby());
    for (int i = 0; i < 64; ++i) EXPECT_EQ(b.in(kControl) & kIdx, 0); // no index pulses without rotation
    b.address(0, 0, 0, 1);
    b.out(kStatus, 0x20);
    EXPECT_GE(b.settle(), AtaDrive::kSpinUp);
    EXPECT_FALSE(b.ata.drive(0).standby());

    // The sector is taken first so that the read is complete before the next command. No new
    // address is needed afterwards, because drive 0 is still selected and these commands use no
    // sector address.
    b.take(512);
    b.out(kStatus, 0xE0);
    b.settle();
    b.out(kStatus, 0xE1); // idle immediate spins it up as well
    EXPECT_GE(b.settle(), AtaDrive::kSpinUp);
    EXPECT_FALSE(b.ata.drive(0).standby());
}

// ---------------------------------------------------------------------------------------------------------------
// Resets, diagnostics and what is not there

TEST(AtaReset, SoftResetGivesTheSignatureAndTheDefaultTranslation)
{
    Bench b;
    b.address(0, 0, 1, 0, 30);
    b.out(kStatus, 0x91);
    b.settle();
    b.out(kControl, kSrst);
    EXPECT_EQ(b.alt_status() & kBsy, kBsy);
    b.out(kControl, 0x00);
    // No time passes between setting and clearing SRST, so the whole reset is measured here.
    EXPECT_EQ(b.settle(), AtaController::kResetTime);
    EXPECT_EQ(b.alt_status(), kDrdy | kDsc);
    // After a reset this register holds a diagnostic code, in which 01h means passed; it is not
    // the address mark bit of the same value.
    EXPECT_EQ(b.in(kError), 0x01);
    EXPECT_EQ(b.in(kCount), 0x01);
    EXPECT_EQ(b.in(kSector), 0x01);
    EXPECT_EQ(b.ata.drive(0).translation(), (DiskGeometry{100, 4, 17}));
    EXPECT_EQ(b.edges, 1); // the 91h only: a reset does not interrupt
}

TEST(AtaReset, DiagnosticPassesAndInterrupts)
{
    Bench b;
    // The slave is selected on purpose, so that the check below shows the command itself switching
    // back to the master.
    b.out(kDriveHead, 0xB0);
    b.out(kStatus, 0x90);
    b.settle();
    EXPECT_EQ(b.in(kError), 0x01);
    EXPECT_EQ(b.in(kDriveHead) & kDev, 0); // the master answers afterwards
    EXPECT_EQ(b.edges, 1);
}

TEST(AtaReset, AnUnknownCommandIsAborted)
{
    Bench b;
    b.out(kDriveHead, 0xA0);
    b.out(kStatus, 0xC4); // READ MULTIPLE: no program needs it
    b.settle();
    EXPECT_EQ(b.alt_status(), kDrdy | kDsc | kErr);
    EXPECT_EQ(b.in(kError), kAbrt);
}

TEST(AtaAbsent, NoDriveLeavesTheBusFloating)
{
    Profile p;
    // FFh on every port needs both drives to be absent. With only the slave missing the controller
    // still answers, as the next test shows.
    p.hard_disk[0].present = false;
    Bench b(p);
    for (std::uint16_t port : {kData, kError, kCount, kSector, kCylLow, kCylHigh, kDriveHead, kStatus, kControl})
        EXPECT_EQ(b.in(port), 0xFF) << port;
    b.out(kStatus, 0xEC);
    EXPECT_EQ(b.in(kStatus), 0xFF);
}

TEST(AtaAbsent, AMissingSlaveReadsZeroAndIgnoresCommands)
{
    Profile p = small_disks();
    p.hard_disk[1].present = false;
    Bench b(p);
    b.out(kDriveHead, 0xB0);
    EXPECT_EQ(b.in(kStatus), 0x00);
    b.out(kStatus, 0xEC);
    EXPECT_EQ(b.in(kStatus), 0x00);
    // Nothing is scheduled, so the command was dropped outright and cannot raise an interrupt
    // later.
    EXPECT_EQ(b.clock.next_due(), kNever);
    EXPECT_EQ(b.edges, 0);
}

// ---------------------------------------------------------------------------------------------------------------
// The profile's keys

TEST(AtaProfile, DriveKeysAreRead)
{
    Profile p;
    apply_profile_text(p, R"([drive.D]
present = true
cylinders = 980
heads = 10
sectors = 17
model = "SECOND DRIVE"
serial = "SN123"
firmware = "R1"
rpm = 4500
seek_track_ms = 2
seek_full_ms = 18
)",
                       "x.toml");
    const Profile::HardDisk& d = p.hard_disk[1];
    EXPECT_TRUE(d.present);
    EXPECT_EQ(d.model, "SECOND DRIVE");
    EXPECT_EQ(d.serial, "SN123");
    EXPECT_EQ(d.firmware, "R1");
    EXPECT_EQ(d.rpm, 4500);
    EXPECT_EQ(d.seek_track_ms, 2);
    EXPECT_EQ(d.seek_full_ms, 18);
}

// Parses into a fresh profile and returns the message. Text that is accepted gives "no error", so
// a check that has gone missing shows up as a readable mismatch.
std::string error_of(const std::string& text)
{
    Profile p;
    try {
        apply_profile_text(p, text, "x.toml");
    } catch (const ProfileError& e) {
        return e.what();
    }
    return "no error";
}

TEST(AtaProfile, BadDriveKeysAreNamed)
{
    EXPECT_EQ(error_of("[drive.C]\nmodel = \"" + std::string(41, 'M') + "\"\n"),
              "x.toml:2: drive.C.model \"" + std::string(41, 'M') + "\" is longer than 40 characters");
    EXPECT_EQ(error_of("[drive.C]\nrpm = 10\n"), "x.toml:2: drive.C.rpm = 10 is out of range 1000..15000");
    EXPECT_EQ(error_of("[drive.D]\nserial = 5\n"), "x.toml:2: drive.D.serial must be a string");
}

TEST(AtaProfile, HardDiskFaultsAreReadWithEveryKey)
{
    Profile p;
    apply_profile_text(p, R"([[fault]]
kind = "hard_disk.bad_sector"
drive = "D"
cylinder = 300
head = 5
sector = 17
status = "corrected"
times = 2

[[fault]]
kind = "hard_disk.seek_error"
drive = "C"
cylinder = 12
times = 0

[[fault]]
kind = "hard_disk.not_ready"
drive = "C"
times = 1

[[fault]]
kind = "hard_disk.write_fault"
drive = "D"
times = 3

[[fault]]
kind = "hard_disk.time_out"
drive = "C"
times = 4
)",
                       "x.toml");
    // Stops the test if an entry is missing, since the lines below index up to faults[4]. The
    // entries are expected in the order of the text, with drives C and D as 0 and 1.
    ASSERT_EQ(p.faults.size(), 5u);
    EXPECT_EQ(std::get<HardDiskBadSectorFault>(p.faults[0]),
              (HardDiskBadSectorFault{
                  .drive = 1, .cylinder = 300, .head = 5, .sector = 17, .status = 0x11, .times = 2}));
    // `times` = 0 in the text equals the field's default, so the expected value can leave it out.
    EXPECT_EQ(std::get<HardDiskSeekErrorFault>(p.faults[1]), (HardDiskSeekErrorFault{.drive = 0, .cylinder = 12}));
    EXPECT_EQ(std::get<HardDiskNotReadyFault>(p.faults[2]), (HardDiskNotReadyFault{.drive = 0, .times = 1}));
    EXPECT_EQ(std::get<HardDiskWriteFault>(p.faults[3]), (HardDiskWriteFault{.drive = 1, .times = 3}));
    EXPECT_EQ(std::get<HardDiskTimeOutFault>(p.faults[4]), (HardDiskTimeOutFault{.drive = 0, .times = 4}));
}

TEST(AtaProfile, TrackAliasAndSlowFaultsAreRead)
{
    Profile p;
    apply_profile_text(p, R"([[fault]]
kind = "hard_disk.bad_track"
drive = "C"
cylinder = 40
head = 3

[[fault]]
kind = "hard_disk.alias"
drive = "D"
cylinder = 300
alias_of = 44

[[fault]]
kind = "hard_disk.slow_access"
drive = "C"
delay_ms = 1000
times = 17
)",
                       "x.toml");
    const std::vector<Fault> expected{HardDiskBadTrackFault{.drive = 0, .cylinder = 40, .head = 3},
                                      HardDiskAliasFault{.drive = 1, .cylinder = 300, .alias_of = 44},
                                      HardDiskSlowAccessFault{.drive = 0, .delay_ms = 1000, .times = 17}};
    EXPECT_EQ(p.faults, expected);
    EXPECT_EQ(error_of("[[fault]]\nkind = \"hard_disk.slow_access\"\ndrive = \"C\"\ndelay_ms = 6000\n"),
              "x.toml:4: fault.delay_ms = 6000 is out of range 1..5000");
    // A missing key has no line of its own, so the message points at the [[fault]] header.
    EXPECT_EQ(error_of("[[fault]]\nkind = \"hard_disk.alias\"\ndrive = \"C\"\ncylinder = 3\n"),
              "x.toml:1: fault.alias_of is missing");
}

TEST(AtaProfile, HardDiskFaultsRefuseWhatNoDriveHas)
{
    const std::string head = "[[fault]]\nkind = \"hard_disk.bad_sector\"\n";
    EXPECT_EQ(error_of(head + "drive = \"E\"\ncylinder = 0\nhead = 0\nsector = 1\nstatus = \"ecc\"\ntimes = 0\n"),
              "x.toml:3: fault.drive \"E\" is not one of C, D");
    EXPECT_EQ(error_of(head + "drive = \"C\"\ncylinder = 0\nhead = 16\nsector = 1\nstatus = \"ecc\"\ntimes = 0\n"),
              "x.toml:5: fault.head = 16 is out of range 0..15");
    EXPECT_EQ(error_of(head + "drive = \"C\"\ncylinder = 0\nhead = 0\nsector = 1\nstatus = \"crc\"\ntimes = 0\n"),
              "x.toml:7: fault.status \"crc\" is not one of address_mark, not_found, bad_sector, bad_track, ecc, "
              "corrected");
    EXPECT_EQ(error_of(head + "drive = \"C\"\ncylinder = 0\nhead = 0\nsector = 1\ntimes = 0\n"),
              "x.toml:1: fault.status is missing");
}

} // namespace
} // namespace machine
