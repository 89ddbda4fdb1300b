/*
 * Holds a polled dialogue with the keyboard controller and turns part of the answer into a version
 * text. The reply is gathered into a buffer in the program's variables while interrupts are off;
 * the image field is filled from that buffer once the InterruptsOff scope has closed.
 */
#include "framework/sysconfig/kbc_version.h"

#include "framework/image/variables.h"
#include "framework/program/model_program.h"
#include "framework/sysconfig/sys_registers.h"

namespace framework::sysconfig {

namespace {

constexpr std::uint16_t kData = 0x60;
constexpr std::uint16_t kStatus = 0x64;
constexpr std::uint8_t kOutputFull = 0x01;
constexpr std::uint8_t kInputFull = 0x02;
constexpr std::uint32_t kPollBudget = 65536;

// Into the reply buffer; the count of bytes that came.
std::uint16_t collect_reply(ModelProgram& p)
{
    machine::Machine& m = p.machine();
    machine::RecordView reply = p.vars().at(vars::kKbcReply);
    std::uint32_t budget = kPollBudget;
    for (std::uint16_t n = 0; n < kKbcReplyLength; ++n) {
        while (budget && !(m.in8(kStatus) & kOutputFull)) --budget;
        if (!budget) {
            reply.set_byte(n, 0xFF);
            return n;
        }
        reply.set_byte(n, m.in8(kData));
    }
    return kKbcReplyLength;
}

} // namespace

void read_kbc_version(ModelProgram& p, std::uint16_t field)
{
    machine::Machine& m = p.machine();
    {
        const InterruptsOff cli(p);
        m.in8(kData); // a byte left waiting would pass for the first of the answer
        for (std::uint32_t polls = 0; polls < kPollBudget && (m.in8(kStatus) & kInputFull); ++polls) {}
        m.out8(kStatus, 0xAC);
        // A reply cut short returns a count below 20, so the closing FFh goes out only after a
        // full one.
        if (collect_reply(p) == kKbcReplyLength) m.out8(kStatus, 0xFF);
    }
    const machine::RecordView reply = p.vars().at(vars::kKbcReply);
    machine::RecordView f = p.image(field);
    // Offset 2 is skipped, so the caller's field must already hold the point: reply "V100" over
    // "VX.XX" gives "V1.00".
    f.set_byte(0, 'V');
    f.set_byte(1, reply.byte(1));
    f.set_byte(3, reply.byte(2));
    f.set_byte(4, reply.byte(3));
}

} // namespace framework::sysconfig
