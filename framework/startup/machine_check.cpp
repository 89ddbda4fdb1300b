#include "framework/startup/machine_check.h"

#include <cstring>

#include "framework/image/unit_records.h"
#include "framework/image/variables.h"
#include "framework/program/model_program.h"
#include "framework/screen/screen_service.h"
#include "framework/startup/exit.h"
#include "framework/startup/startup_texts.h"
#include "machine/bios/rom.h"

namespace framework::startup {

namespace {

constexpr std::uint8_t kDomestic = 8;
constexpr std::uint16_t kNameSize = 8;
constexpr std::uint16_t kIdentitySegment = 0xFFFF;
constexpr std::uint16_t kIdentityModelByte = 0x000E;
constexpr std::uint16_t kIdentityMachineId = 0x000A;

void take_maker_information(ModelProgram& p, std::uint16_t segment, std::uint16_t table)
{
    machine::Machine& m = p.machine();
    const std::uint16_t info = m.read16(segment, static_cast<std::uint16_t>(table + machine::rom::kConfigInfoOffset));
    const auto at = [&](std::uint16_t field) { return m.read8(segment, static_cast<std::uint16_t>(info + field)); };
    machine::RecordView v = p.vars();
    v.set_byte(vars::kDomesticFlag, at(machine::rom::kInfoMarket) & 0x0F);
    v.set_byte(vars::kInfoFlags, at(machine::rom::kInfoFlags) & 0x01);
    v.set_byte(vars::kInfo19, at(machine::rom::kInfo19) & 0x0F);
    v.set_byte(vars::kInfo1A, at(machine::rom::kInfo1A));
}

bool maker_named(ModelProgram& p, const machine::Registers& table)
{
    if (table.cf()) return false;
    const std::size_t length = std::strlen(kMakerName);
    for (std::size_t i = 0; i < length; ++i) {
        const auto at = static_cast<std::uint16_t>(table.bx + machine::rom::kConfigMakerName + i);
        if (p.machine().read8(table.es, at) != static_cast<std::uint8_t>(kMakerName[i])) return false;
    }
    return true;
}

HeaderSlot chosen_name(ModelProgram& p) { return domestic_model(p) ? HeaderSlot::MachineJ : HeaderSlot::MachineT; }

[[noreturn]] void refuse_machine(ModelProgram& p)
{
    const std::string name = p.header(chosen_name(p)).text(0, kNameSize);
    p.image(incompatible_name_place(p)).set_text(0, name);
    set_text_mode(p);
    print_message(p, Message::IncompatibleMachine);
    early_exit(p);
}

// A machine with the alternate ID carries the mark in its model name.
void mark_alternate_model(ModelProgram& p)
{
    const AlternateIdMark& mark = p.variants().alternate_id_mark;
    if (mark.position >= kNameSize) return;
    p.header(HeaderSlot::MachineT).set_byte(mark.position, static_cast<std::uint8_t>(mark.character));
}

} // namespace

bool domestic_model(ModelProgram& p) { return p.vars().byte(vars::kDomesticFlag) == kDomestic; }

std::uint8_t model_index(ModelProgram& p)
{
    return p.layout().has(HeaderSlot::Rom) ? p.header(HeaderSlot::Rom).byte(unit::kModelIndex) : 0;
}

void check_maker_bios_id(ModelProgram& p)
{
    machine::Registers r = p.regs();
    r.ah = 0xC0;
    p.interrupt(0x15, r);
    if (maker_named(p, r)) {
        take_maker_information(p, r.es, r.bx);
        return;
    }
    // The service's vector is not installed yet: its record drawing is called as a near routine.
    screen::show_records(p, p.segment(), p.text(Text::MakerIdNotice));
    machine::Registers key = p.regs();
    key.ah = 0x00;
    p.interrupt(0x16, key);
}

void check_machine_model(ModelProgram& p)
{
    if (p.variants().maker_identity_check) check_maker_bios_id(p);
    if (p.variants().machine_check == MachineCheck::Never) return;
    machine::RecordView rom = p.header(HeaderSlot::Rom);
    rom.set_byte(unit::kModelIndex, 0);
    // Docking units and stations carry no model byte and run on any machine.
    if (rom.byte(unit::kModelByte) == 0) return;
    machine::Machine& m = p.machine();
    if (m.read8(kIdentitySegment, kIdentityModelByte) != rom.byte(unit::kModelByte)) refuse_machine(p);
    const std::uint8_t id = m.read8(kIdentitySegment, kIdentityMachineId);
    if (id == rom.byte(unit::kMachineId)) return;
    if (p.variants().machine_check == MachineCheck::ExportOrDomestic) {
        rom.set_byte(unit::kModelIndex, 1);
        if (id == rom.byte(unit::kSecondId)) return;
    } else if (id == rom.byte(unit::kSecondId)) {
        rom.set_byte(unit::kModelIndex, 1);
        mark_alternate_model(p);
        return;
    }
    refuse_machine(p);
}

void check_not_v86_mode(ModelProgram& p)
{
    if (!p.variants().v86_check) return;
    const bool v86 = p.machine().cpu().machine_status_word() & machine::Cpu::kPe;
    p.vars().set_byte(vars::kV86Flag, v86 ? 1 : 0);
    if (!v86) return;
    print_message(p, Message::VirtualMode);
    early_exit(p);
}

} // namespace framework::startup
