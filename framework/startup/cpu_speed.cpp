/*
 * Times the processor by counting equal busy loops until 20 BIOS ticks have passed, then stores a
 * class, its text and a processor name in the program's variables. The measuring borrows the BIOS
 * tick count, so it saves the count first and writes it back corrected before classing. The
 * classing itself depends only on the variant's table and the count, and can be called without a
 * running program.
 */
#include "framework/startup/cpu_speed.h"

#include <algorithm>

#include "framework/image/variables.h"
#include "framework/program/model_program.h"
#include "machine/bios/data_area.h"
#include "machine/bios/rom.h"

namespace framework::startup {

namespace {

constexpr std::uint64_t kLoopIterations = 0x1000;
constexpr std::uint16_t kTicksMeasured = 20;
constexpr std::size_t kSpeedTextSize = 6;
constexpr std::size_t kProcessorTextSize = 4;

std::uint32_t read_ticks(ModelProgram& p)
{
    machine::Registers r = p.regs();
    r.ah = 0x00;
    p.interrupt(0x1A, r);
    return static_cast<std::uint32_t>(r.cx) << 16 | r.dx;
}

void set_ticks(ModelProgram& p, std::uint32_t ticks)
{
    machine::Registers r = p.regs();
    r.ah = 0x01;
    r.cx = static_cast<std::uint16_t>(ticks >> 16);
    r.dx = static_cast<std::uint16_t>(ticks);
    p.interrupt(0x1A, r);
}

void put_text(ModelProgram& p, std::uint16_t at, std::string text, std::size_t size)
{
    // Shorter texts are padded and longer ones cut, so the field is filled exactly: "25MH" becomes
    // "25MH" and two spaces.
    text.resize(size, ' ');
    p.vars().set_text(at, text);
}

void name_processor(ModelProgram& p, const CpuSpeedClasses& c)
{
    if (c.processor_texts.empty()) return;
    const std::uint8_t nibble = p.machine().read8(machine::rom::kBase >> 4, machine::rom::kCpuType) >> 4;
    const auto found = std::find(c.processor_nibbles.begin(), c.processor_nibbles.end(), nibble);
    // The first matching nibble gives the index. With no match the index is the number of nibbles,
    // limited to the last text, so a table with one text more than nibbles ends in its fallback
    // name.
    const auto index = std::min<std::size_t>(static_cast<std::size_t>(found - c.processor_nibbles.begin()),
                                             c.processor_texts.size() - 1);
    put_text(p, vars::kProcessorText, c.processor_texts[index], kProcessorTextSize);
}

} // namespace

std::uint8_t speed_class(const CpuSpeedClasses& c, std::uint16_t count)
{
    if (count < c.lowest || count > c.highest) return kNoSpeedClass;
    for (std::size_t i = 0; i < c.thresholds.size(); ++i) {
        // The first threshold not passed decides, so thresholds must ascend. A count of 0x3D0
        // against a threshold of 0x3D0 stays in the lower class with at_most and moves up without
        // it.
        if (c.at_most ? count <= c.thresholds[i] : count < c.thresholds[i]) return static_cast<std::uint8_t>(i);
    }
    return static_cast<std::uint8_t>(c.thresholds.size());
}

std::string speed_text(const CpuSpeedClasses& c, std::uint8_t speed_class)
{
    // kNoSpeedClass is 0xFF, past the end of any ordinary table, and so gets the unrecognised
    // text.
    return speed_class < c.texts.size() ? c.texts[speed_class] : c.unrecognised;
}

void measure_cpu_speed(ModelProgram& p)
{
    const CpuSpeedClasses& c = p.variants().cpu_speed;
    const std::uint32_t kept = read_ticks(p);
    // With the low word at 0 the loop can compare it directly with 20. A kept count of 0xC3456 is
    // set to 0xC0000, the loop ends at 0xC0014, and 0xC346A is written back.
    const std::uint32_t from = kept & 0xFFFF0000u;
    set_ticks(p, from);
    std::uint32_t count = 0;
    std::uint32_t now = from;
    do {
        p.machine().busy_loop(kLoopIterations);
        ++count;
        now = read_ticks(p);
    } while (static_cast<std::uint16_t>(now) < kTicksMeasured);
    // The ticks the measuring took are added back, so the time of day loses nothing.
    set_ticks(p, (kept + (now - from)) % machine::bda::kTicksADay);
    // A count past a word is simply faster than the top class.
    const std::uint8_t cls = speed_class(c, static_cast<std::uint16_t>(std::min<std::uint32_t>(count, 0xFFFF)));
    p.vars().set_byte(vars::kCpuClass, cls);
    put_text(p, vars::kSpeedText, speed_text(c, cls), kSpeedTextSize);
    name_processor(p, c);
}

} // namespace framework::startup
