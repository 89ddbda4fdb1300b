/*
 * Sets up the firmware at power-on and decides where a program continues after a processor reset.
 * Handlers are native functions mapped at small ROM addresses, which interrupt vectors then point
 * to. post() lays down the ROM image, default vectors and data area before the services install
 * themselves, so each later step can build on or replace what an earlier one left.
 */
#include "machine/bios/bios.h"

#include <cstdio>

#include "machine/bios/data_area.h"
#include "machine/bios/disk_bios.h"
#include "machine/bios/hard_disk_bios.h"
#include "machine/bios/keyboard_bios.h"
#include "machine/bios/printer_bios.h"
#include "machine/bios/rom.h"
#include "machine/bios/serial_bios.h"
#include "machine/bios/setup_program.h"
#include "machine/bios/system_bios.h"
#include "machine/bios/time_bios.h"
#include "machine/bios/video_bios.h"
#include "machine/core/core.h"
#include "machine/core/signals.h"
#include "machine/devices/cmos_rtc.h"
#include "machine/profile/profile.h"

namespace machine {

namespace {

// The number makes each name unique, which matters because place_code gives equal names the same
// address.
std::string vector_name(std::uint8_t n)
{
    char s[24];
    std::snprintf(s, sizeof s, "default INT %02Xh", n);
    return s;
}

// CMOS shutdown codes that continue through the resume pointer at 40:67h instead of starting afresh.
constexpr std::uint8_t kShutdownJumpWithEoi = 0x05;
// With this code after_cpu_reset() leaves the keyboard port and both interrupt controllers
// untouched.
constexpr std::uint8_t kShutdownJumpNoEoi = 0x0A;

} // namespace

Bios::Bios(Core& core, const Profile& profile, BiosDevices devices, std::filesystem::path setup_store)
    : core_(core), profile_(profile), devices_(devices), setup_store_(std::move(setup_store)),
      next_code_offset_(rom::kCodeStart), keyboard_(std::make_unique<KeyboardBios>(*this)),
      video_(std::make_unique<VideoBios>(*this)), time_(std::make_unique<TimeBios>(*this)),
      system_(std::make_unique<SystemBios>(*this)), printer_(std::make_unique<PrinterBios>(*this)),
      serial_(std::make_unique<SerialBios>(*this)),
      disk_(std::make_unique<DiskBios>(*this)), hard_disk_(std::make_unique<HardDiskBios>(*this))
{
}

// Defined here because deleting through the unique_ptr members needs the complete service classes.
Bios::~Bios() = default;

// The name is the key: a known one gets its function replaced at the old address, a new one takes
// the next four bytes of ROM. Two different handlers must therefore not share a name.
CodeAddress Bios::place_code(std::string name, NativeFn fn)
{
    // Handlers keep their addresses across power cycles: the same name finds the same place again.
    for (const auto& [n, at] : placed_) {
        if (n == name) {
            core_.code().map(at, std::move(name), std::move(fn));
            return at;
        }
    }
    // The sum is made in int, so it cannot wrap at 16 bits; a slot ending exactly at the limit
    // still fits.
    if (next_code_offset_ + 4 > rom::kCodeEnd) throw MachineFault("the firmware ran out of ROM code space");
    const CodeAddress at{kRomSegment, next_code_offset_};
    next_code_offset_ = static_cast<std::uint16_t>(next_code_offset_ + 4);
    // Recorded before the map call, which moves the name away.
    placed_.emplace_back(name, at);
    core_.code().map(at, std::move(name), std::move(fn));
    return at;
}

// Takes the vector over from whatever held it; the earlier handler stays mapped at its own
// address.
CodeAddress Bios::install_interrupt(std::uint8_t number, std::string name, NativeFn fn)
{
    const CodeAddress at = place_code(std::move(name), std::move(fn));
    core_.set_vector(number, at);
    return at;
}

void Bios::install_default_vectors()
{
    Core& m = core_;
    // Every vector leads somewhere: an interrupt nobody serves returns at once, a hardware line nobody serves is
    // acknowledged so it cannot block the lines below it.
    const CodeAddress iret = place_code("IRET", [](Registers&) {});
    default_handler_ = iret;
    for (int n = 0; n < 256; ++n) m.set_vector(static_cast<std::uint8_t>(n), iret);
    for (int irq = 0; irq < 16; ++irq) {
        // IRQ 1 gives 08h + 1 = 09h, and IRQ 9 gives 70h + 9 - 8 = 71h.
        const std::uint8_t vec = static_cast<std::uint8_t>(irq < 8 ? 0x08 + irq : 0x70 + irq - 8);
        install_interrupt(vec, vector_name(vec), [&m, irq](Registers&) {
            if (irq >= 8) m.out8(0xA0, 0x20);
            m.out8(0x20, 0x20);
        });
    }
    // IRQ 9 is where the AT's cascade sends what used to be IRQ 2.
    install_interrupt(0x71, "IRQ 9 redirect", [&m](Registers& r) {
        // Only the second controller is acknowledged here; the first is left to the INT 0Ah
        // handler, as it would be for an IRQ 2 of its own.
        m.out8(0xA0, 0x20);
        m.interrupt(0x0A, r);
    });
    // Services not present on this board answer "invalid function".
    for (std::uint8_t n : {0x13, 0x14}) {
        install_interrupt(n, vector_name(n), [](Registers& r) {
            r.ah = 0x01;
            r.set_cf(true);
        });
    }
    // The fault ends the run, and its text becomes the runner's fault message.
    install_interrupt(0x18, "no ROM BASIC", [](Registers&) { throw MachineFault("the machine found nothing to boot"); });
}

void Bios::install_data_area()
{
    Core& m = core_;
    const Profile& p = profile_;
    RecordView bda(m.memory(), bda::kBase);
    // Cleared first, so every field not set below reads as 0.
    for (std::uint16_t i = 0; i < 0x100; ++i) bda.set_byte(i, 0);

    std::uint16_t com = 0, lpt = 0;
    // The table has no gaps: with only COM1 and COM3 fitted it begins 3F8h, 3E8h. The counters
    // then go into the equipment word.
    if (p.ports.com1) bda.set_word(bda::kComBase + 2 * com++, 0x3F8);
    if (p.ports.com2) bda.set_word(bda::kComBase + 2 * com++, 0x2F8);
    if (p.ports.com3) bda.set_word(bda::kComBase + 2 * com++, 0x3E8);
    if (p.ports.lpt1) bda.set_word(bda::kLptBase + 2 * lpt++, 0x378);

    int floppies = 0;
    for (const auto& f : p.floppy)
        if (f.type != FloppyType::None) ++floppies;
    std::uint16_t equipment = 0x0020; // initial video mode: 80x25 colour
    // Bit 0 says there are drives and bits 6 and up hold their number less one. Two drives, two
    // serial ports and one printer port give 0020h + 0041h + 0400h + 4000h = 4461h.
    if (floppies) equipment |= static_cast<std::uint16_t>(0x0001 | (floppies - 1) << 6);
    equipment |= static_cast<std::uint16_t>(com << 9 | lpt << 14);
    bda.set_word(bda::kEquipment, equipment);
    bda.set_word(bda::kMemorySizeKb, p.memory.base_kb);

    // Head equal to tail means an empty buffer; its 32 bytes hold 16 words.
    bda.set_word(bda::kKeyBufferHead, bda::kKeyBuffer);
    bda.set_word(bda::kKeyBufferTail, bda::kKeyBuffer);
    bda.set_word(bda::kKeyBufferStart, bda::kKeyBuffer);
    bda.set_word(bda::kKeyBufferEnd, bda::kKeyBuffer + 32);

    int disks = 0;
    for (const auto& d : p.hard_disk)
        if (d.present) ++disks;
    bda.set_byte(bda::kHardDiskCount, static_cast<std::uint8_t>(disks));
    for (int i = 0; i < 3; ++i) bda.set_byte(static_cast<std::uint16_t>(bda::kLptTimeouts + i), 20);
    for (int i = 0; i < 4; ++i) bda.set_byte(static_cast<std::uint16_t>(bda::kComTimeouts + i), 1);
}

void Bios::post()
{
    Core& m = core_;
    // Interrupts stay off until the last service is in, so none can arrive through a half-built
    // vector table.
    m.cpu().cli();
    const std::vector<std::uint8_t> image = rom::build_image(profile_);
    m.memory().load_rom(rom::kBase, rom::kSize, image);
    // Code that jumps to the reset vector ends up in the runner's Restart handling, which boots
    // again.
    m.code().map({kRomSegment, rom::kResetVector}, "reset vector", [](Registers&) { throw Restart{}; });
    install_default_vectors();
    install_data_area();
    install_setup_program(*this);

    // Services come after the defaults, which would otherwise overwrite their vectors, and after
    // the data area, whose clearing would wipe any values they set there.
    video_->install();
    keyboard_->install();
    time_->install();
    system_->install();
    printer_->install();
    serial_->install();
    disk_->install();
    hard_disk_->install();
    m.cpu().sti();
}

// Returning nothing makes the runner boot again; an address makes it continue there.
std::optional<CodeAddress> Bios::after_cpu_reset()
{
    Core& m = core_;
    const std::uint8_t code = devices_.cmos.byte(0x0F);
    if (code != kShutdownJumpWithEoi && code != kShutdownJumpNoEoi) return std::nullopt; // start afresh
    if (code == kShutdownJumpWithEoi) {
        // Drop a key the reset left in the controller and end any interrupt in service.
        m.in8(0x60);
        m.out8(0xA0, 0x20);
        m.out8(0x20, 0x20);
    }
    RecordView bda(m.memory(), bda::kBase);
    // A far pointer stores its offset first: words 1234h and 2000h mean 2000:1234.
    return CodeAddress{bda.word(bda::kResumePointer + 2), bda.word(bda::kResumePointer)};
}

} // namespace machine
