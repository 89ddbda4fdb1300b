/*
 * Runs the System Configuration Test: the operator names the board, the checks compare the machine
 * with it, and a result page gives the verdict. The checks write their results straight into the
 * image's line texts and return NG counts; the page then draws those texts, so they must be
 * blanked before each run. The real-time clock is set to a test time at the start and put back
 * near the end. A page with an NG leads to a complete new run unless the operator accepts it.
 */
#include "factory/sysconfig/configuration_run.h"

#include <optional>
#include <string>

#include "factory/factory_form.h"
#include "factory/factory_texts.h"
#include "factory/line_state.h"
#include "factory/sysconfig/board_configs.h"
#include "factory/sysconfig/configuration_texts.h"
#include "factory/sysconfig/firmware_lines.h"
#include "factory/sysconfig/floppy_checks.h"
#include "factory/sysconfig/line_fields.h"
#include "factory/sysconfig/machine_checks.h"
#include "factory/sysconfig/operator_checks.h"
#include "factory/sysconfig/port_checks.h"
#include "factory/sysconfig/test_clock.h"
#include "framework/errorlog/error_log.h"
#include "framework/errorlog/log_header.h"
#include "framework/image/variables.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"
#include "framework/screen/video_calls.h"
#include "framework/startup/machine_check.h"

namespace factory {

namespace {

namespace screen = framework::screen;
namespace video = framework::screen::video;
using framework::HeaderSlot;

constexpr std::uint16_t kCpuDigitsAt = 25, kBoardIndexAt = 29; // in the `LogHeader`
constexpr std::uint16_t kFirstSerialPort = 0x3F8;
constexpr std::uint8_t kFortyColumns = 0x01, kEightyColumns = 0x03;

// The "LINE CONT=" flag of a check this form lets the command line skip.
enum class Skip : std::uint16_t { Printer = 0, Serial = 1, Floppy720 = 2 };

bool skipped(framework::ModelProgram& p, const ConfigurationForm& form, Skip which)
{
    // The slot is looked for before it is read, since not every layout need have one. The enum
    // value is the flag's byte offset, and a flag other than 1 lets the check run.
    return form.line_cont_skips && p.layout().has(HeaderSlot::LineCont) &&
           p.header(HeaderSlot::LineCont).byte(static_cast<std::uint16_t>(which)) == 1;
}

// The page's texts as the image holds them, with every field blank again, for a run of its own.
void blank_fields(framework::ModelProgram& p)
{
    // Writes into the image's own text, where an earlier run's result would otherwise still stand.
    const auto blank = [&](ConfigText t, std::uint16_t at, std::uint16_t n) {
        config_line(p, t).set_text(at, std::string(n, ' '));
    };
    for (ConfigText t : {ConfigText::Fdd720, ConfigText::Printer, ConfigText::Serial, ConfigText::Timer,
                         ConfigText::Keyboard, ConfigText::Buzzer, ConfigText::Verdict})
        blank(t, field::kResult, 2);
    blank(ConfigText::Serial, field::kActual, 4);
    for (ConfigText t : {ConfigText::Fdd120, ConfigText::Fdd144}) blank(t, field::kMediaResult, 2);
    for (ConfigText t : {ConfigText::Notch720, ConfigText::Notch120, ConfigText::Notch144}) blank(t, field::kNotch, 2);
    blank(ConfigText::HardDisk, field::kHddClass, 2);
    blank(ConfigText::HardDisk, field::kActual, 3);
}

// Asks until the number of a board of the table is typed.
BoardConfig ask_cpu_number(framework::ModelProgram& p)
{
    video::set_mode(p, kFortyColumns);
    // The loop ends only with a number the table holds; an unknown or empty entry brings the
    // prompt again.
    for (;;) {
        screen::show(p, config_text(p, ConfigText::CpuPrompt));
        const std::string typed = screen::input_line(p, 4);
        // Any entry that begins with a capital Q shows the list, so a CPU number beginning with
        // that letter could not be chosen. A small q is looked up like any other entry.
        if (!typed.empty() && typed[0] == 'Q') {
            video::set_mode(p, kFortyColumns);
            screen::show(p, config_text(p, ConfigText::CpuListHead));
            screen::show(p, config_text(p, ConfigText::CpuList));
            continue;
        }
        if (std::optional<BoardConfig> board = find_board(p, typed)) return *board;
    }
}

char type_letter(const BoardConfig& b)
{
    const unsigned cls = b.hard_disk_class();
    // Only the low four bits of the type count: 12h is class 2 and gives 'H', 01h gives 'F', and
    // 10h is class 0 and gives '-'.
    return cls >= 2 ? 'H' : cls == kNoHardDiskClass ? 'F' : '-';
}

void keep_board(framework::ModelProgram& p, const BoardConfig& board)
{
    machine::RecordView h = framework::errorlog::working_header(p);
    h.set_text(kCpuDigitsAt, board.cpu_number);
    h.set_byte(kCpuDigitsAt, board.type);
    h.set_byte(kBoardIndexAt, board.index);
    // Saved now, before the floppy checks call for test media in place of the diagnostics disk.
    framework::errorlog::write_floppy_log(p);
    machine::RecordView cpu = config_line(p, ConfigText::Cpu);
    cpu.set_text(field::kCpuDigits, board.cpu_number);
    cpu.set_byte(field::kCpuType, static_cast<std::uint8_t>(type_letter(board)));
    video::set_mode(p, kFortyColumns);
}

void fill_title(framework::ModelProgram& p, const BoardConfig& board)
{
    const bool domestic = framework::startup::domestic_model(p);
    const machine::RecordView names = p.image(factory_text(p, domestic ? FactoryText::DomesticNames : FactoryText::ExportNames));
    machine::RecordView title = config_line(p, ConfigText::Title);
    // Names are 7 characters each after the count byte, so index 2 starts at 15. An index past the
    // count leaves the title's name as it stands.
    if (board.display < names.byte(0))
        title.set_text(field::kTitleName, names.text(static_cast<std::uint16_t>(1 + board.display * 7), 7));
    // The version slot holds two texts of four characters: the export one first, the domestic one
    // behind it.
    title.set_text(field::kTitleVersion, p.header(HeaderSlot::Version).text(domestic ? 4 : 0, 4));
}

// What sets one medium's check apart: the two lines it reports on, the notch signal expected, and
// the sectors per track for the write and read.
struct MediaLine {
    TestMedium medium;
    ConfigText line, notch;
    std::uint16_t result_at;
    bool notch_set;
    std::uint8_t sectors;
};

unsigned check_medium(framework::ModelProgram& p, const MediaLine& m)
{
    prompt_and_switch(p, m.medium);
    unsigned ng = 0;
    // A wrong notch signal does not stop the write and read test, so one medium can add 2 to the
    // NG count.
    const bool notch_ok = read_fdd_notch_signal(p) == m.notch_set;
    put_verdict(config_line(p, m.notch), field::kNotch, notch_ok);
    if (!notch_ok) ++ng;
    const std::uint8_t st = test_fdd_write_read(p, m.sectors);
    if (!put_status(p, config_line(p, m.line), m.result_at, st)) ++ng;
    return ng;
}

unsigned check_media(framework::ModelProgram& p, const ConfigurationForm& form)
{
    fill_work_buffer(p);
    unsigned ng = 0;
    if (!skipped(p, form, Skip::Floppy720))
        ng += check_medium(p, {TestMedium::K720, ConfigText::Fdd720, ConfigText::Notch720, field::kResult, true, 9});
    // The 1.2 MB medium is tried only when bit 0 of the information flags is set; otherwise its
    // fields stay blank and nothing is counted.
    if ((p.vars().byte(framework::vars::kInfoFlags) & 0x01) != 0)
        ng += check_medium(p, {TestMedium::M120, ConfigText::Fdd120, ConfigText::Notch120, field::kMediaResult, false, 15});
    ng += check_medium(p, {TestMedium::M144, ConfigText::Fdd144, ConfigText::Notch144, field::kMediaResult, false, 18});
    machine::Registers r = p.regs();
    // INT 13H function 0 resets the disk system for drive A once the changes of medium are over.
    r.ah = 0x00;
    r.dl = 0;
    p.interrupt(0x13, r);
    video::set_mode(p, kFortyColumns);
    return ng;
}

unsigned check_printer(framework::ModelProgram& p, const ConfigurationForm& form)
{
    // A skipped check counts as no NG and leaves its result field blank on the page.
    if (skipped(p, form, Skip::Printer)) return 0;
    // Word 40:08 of the BIOS data area is the base address of the first printer port.
    const std::uint16_t base = p.machine().view(0x40, 0).word(0x08);
    const bool ok = check_ecp_wrap(p, base) == 0;
    machine::RecordView line = config_line(p, ConfigText::Printer);
    if (ok) put_verdict(line, field::kResult, true);
    else line.set_text(field::kResult, "FF");
    return ok ? 0 : 1;
}

unsigned check_serial(framework::ModelProgram& p, const ConfigurationForm& form)
{
    if (skipped(p, form, Skip::Serial)) return 0;
    machine::RecordView line = config_line(p, ConfigText::Serial);
    // Word 40:00 is the BIOS's first serial port. Any address but 3F8h, even 0 for no port, is
    // reported as COM2 and NG without the wrap test being run.
    if (p.machine().view(0x40, 0).word(0x00) != kFirstSerialPort) {
        line.set_text(field::kResult, "FF");
        line.set_text(field::kActual, "COM2");
        return 1;
    }
    line.set_text(field::kActual, "COM1");
    return put_status(p, line, field::kResult, test_serial_wrap(p)) ? 0 : 1;
}

unsigned check_keyboard(framework::ModelProgram& p, const BoardConfig& board)
{
    const bool domestic = framework::startup::domestic_model(p);
    // Only the layout decides the verdict; the key sequence yields no result that is used here.
    check_keyboard_key_sequence(p, domestic);
    const bool ok = check_keyboard_layout(p, domestic, board.keyboard);
    put_verdict(config_line(p, ConfigText::Keyboard), field::kResult, ok);
    return ok ? 0 : 1;
}

// The Timer line, then the clock back to the machine's own time, moved on by the time the test took.
unsigned check_clock(framework::ModelProgram& p, const ConfigurationForm& form, const std::optional<ClockReading>& own)
{
    // The timer has to be judged before the clock is put back, as the restore overwrites the
    // running test time.
    const bool ok = check_timer(p, form.year);
    ClockReading now;
    // If the machine's own time was 10:00:00 and the clock, started at 23:59:58, now shows
    // 00:04:58, 300 seconds have passed and 10:05:00 is set. If either reading failed, the clock
    // is left on the test time.
    if (own && read_rtc(p, now)) set_rtc(p, advanced(*own, seconds_between(new_year_eve(form.year), now)));
    return ok ? 0 : 1;
}

void draw_result_page(framework::ModelProgram& p, unsigned ng)
{
    // Has to come before the loop, which draws the verdict line along with the others.
    put_verdict(config_line(p, ConfigText::Verdict), field::kResult, ng == 0);
    screen::clear_screen(p);
    draw_firmware_lines(p);
    // Relies on the order of the enum: every text from the title to the verdict is drawn, so a new
    // one placed between them appears on the page too. The firmware texts are passed over because
    // they have a drawing routine of their own.
    for (ConfigText t = ConfigText::Title; t <= ConfigText::Verdict; t = static_cast<ConfigText>(static_cast<int>(t) + 1)) {
        if (t == ConfigText::FirmwareNumbers || t == ConfigText::Bios || t == ConfigText::BootRom ||
            t == ConfigText::Kbc || t == ConfigText::Micom)
            continue;
        screen::show(p, config_text(p, t));
    }
    screen::beep(p);
}

// The operator's answer to an NG page: beeps until a key; 'S' accepts it.
bool accepted(framework::ModelProgram& p)
{
    for (;;) {
        machine::Registers r = p.regs();
        r.ah = 0x01;
        p.interrupt(0x16, r);
        // Function 1 of INT 16H sets the zero flag while no key is waiting and leaves a waiting
        // key in the buffer, so function 0 below must still fetch it.
        if (!r.zf()) break;
        screen::beep(p);
    }
    machine::Registers r = p.regs();
    r.ah = 0x00;
    p.interrupt(0x16, r);
    // A key without a character, such as a function key, gives another code in AL and so counts as
    // a refusal.
    return r.al == 'S' || r.al == 's';
}

// The pass is kept on the diagnostics disk only: the last medium of the floppy lines may still be in drive A.
void keep_pass(framework::ModelProgram& p)
{
    // Sets the function in memory first; it reaches the disk with the log written after the loop.
    store_function(p, kConfigurationRun);
    // Asks again until the disk in the drive holds the log, so that the write cannot land on a
    // test medium. The two prompt rows are cleared each time to keep the result page readable.
    while (!framework::errorlog::floppy_holds_log(p)) {
        screen::show(p, config_text(p, ConfigText::Reinsert));
        screen::input_line(p, 0);
        screen::clear_area(p, 22, 0, 80);
        screen::clear_area(p, 23, 0, 80);
    }
    framework::errorlog::write_floppy_log(p);
    screen::input_line(p, 0);
}

// One run of every check; the NG count.
unsigned run_all_checks(framework::ModelProgram& p, const ConfigurationForm& form)
{
    blank_fields(p);
    const std::uint8_t drives = count_hard_disks(p);
    screen::clear_screen(p);
    ClockReading reading;
    // The machine's own time must be read before the next step overwrites it. An empty value
    // records that the read failed, and the restore is then left out.
    const std::optional<ClockReading> own = read_rtc(p, reading) ? std::optional(reading) : std::nullopt;
    // Set this early so that the clock passes the year's end while the operator works through the
    // other checks.
    set_rtc(p, new_year_eve(form.year));
    const BoardConfig board = ask_cpu_number(p);
    keep_board(p, board);
    fill_title(p, board);
    unsigned ng = check_firmware_lines(p, form);
    // The memory and floppy checks return true for a pass, whereas the hard-disk check returns 0
    // for one; the display check's result is added as a count.
    ng += check_memory_size(p, board) ? 0 : 1;
    ng += check_floppy_count(p, board) ? 0 : 1;
    ng += check_media(p, form);
    ng += check_printer(p, form);
    ng += check_serial(p, form);
    ng += check_hard_disk(p, board, drives) == 0 ? 0 : 1;
    ng += check_keyboard(p, board);
    // The lock lights, like the test screens at the end, are shown without adding to the count.
    run_lock_led_test(p);
    ng += check_display_type(p, board);
    ng += check_clock(p, form, own);
    const bool buzzer = check_buzzer(p);
    put_verdict(config_line(p, ConfigText::Buzzer), field::kResult, buzzer);
    if (!buzzer) ++ng;
    show_test_screens(p);
    return ng;
}

} // namespace

std::uint8_t run_system_configuration_test(framework::ModelProgram& p, const FactoryForm& form)
{
    const ConfigurationForm& c = form.configuration;
    // The short form asks for no board and touches neither the clock nor the stored run. It draws
    // its lines only when one is NG, and it is the only path that can return a failure.
    if (p.run_mode() != '2' || c.run == ConfigurationRun::FirmwareLines) {
        const std::uint16_t ng = check_firmware_lines(p, c);
        if (ng == 0) return kConfigurationPassed;
        draw_firmware_lines(p);
        return kConfigurationFailed;
    }
    // A refused NG page starts everything afresh, including the question for the CPU number.
    for (;;) {
        const unsigned ng = run_all_checks(p, c);
        // The checks leave the screen in 40 columns at several points, while the result page needs
        // 80.
        video::set_mode(p, kEightyColumns);
        draw_result_page(p, ng);
        if (ng == 0 || accepted(p)) break;
    }
    // Also reached with NG lines that the operator accepted; such a run is stored and returned as
    // passed.
    keep_pass(p);
    return kConfigurationPassed;
}

} // namespace factory
