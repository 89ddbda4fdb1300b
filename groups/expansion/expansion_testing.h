// For the EXPANSION TEST's tests: the group on the test program's bench (testkit/group_bench.h) with the module
// in a chosen form, on the test machine with the PC Card controllers and cards that form's programs have; the
// operator's answers and what the error entry hands the log. Included by tests only.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "framework/image/sys_parameter.h"
#include "groups/expansion/expansion_module.h"
#include "groups/expansion/pcmcia_steps.h"
#include "machine/devices/key_words.h"
#include "machine/devices/pcmcia.h"
#include "machine/devices/system_registers.h"
#include "testkit/group_bench.h"

namespace groups::expansion::testing {

namespace keys = machine::keys;
using Card = machine::Profile::PcCard::Card;

inline constexpr std::uint8_t kExpansionGroup = 11;
inline constexpr std::uint16_t kKey1 = 0x0231, kKey2 = 0x0332, kKey3 = 0x0433;

// The EXP table of the programs with the file test.
inline std::vector<framework::ErrorEntry> expansion_errors()
{
    return {{0xC1, "ADDRESS LINE ERROR"}, {0xC3, "CE#1 LINE ERROR"}, {0xC4, "CE#2 LINE ERROR"},
            {0xC5, "DATA LINE ERROR"},    {0xC6, "WAIT LINE ERROR"}, {0xC7, "BSY# LINE ERROR"},
            {0xC8, "BVD1 LINE ERROR"},    {0xCD, "NO PCMCIA"},       {0xCE, "PCMCIA-HDD ERROR"}};
}

// The test program with the group in `form`; the programs with the file test keep its critical-error flag at
// SYS_PARAMATER +28h, before a raw floppy request of 17 bytes.
inline framework::ModelData expansion_model(const ExpansionForm& form = generation4_form())
{
    testkit::GroupPlug plug{.group = {.group = kExpansionGroup,
                                      .title = "EXPANSION TEST",
                                      .items = {"01 - PCMCIA wrap around"},
                                      .errors = expansion_errors()},
                            .module = expansion_module(form)};
    framework::ModelData d = testkit::test_program(plug);
    for (const SubTest t : form.subtests) {
        if (t != SubTest::CardFile) continue;
        d.floppy_request_size = 17;
        d.variants.card_file_error_flag = true;
    }
    return d;
}

// The test machine with wrap cards where the form's programs have their slots (the maker's power switches on
// where those boards' firmware leaves them on), and a hard disk card where `disk_socket` says (chip * 2 +
// socket; -1 none).
inline machine::Profile card_machine(const ExpansionForm& form = generation4_form(), int disk_socket = -1)
{
    machine::Profile p = testkit::test_machine();
    auto& c = p.pc_card.controllers;
    switch (form.sockets) {
    case SocketMap::ChipPerSlot:
        c[0] = {.present = true, .sockets = {Card::WrapCard, Card::None}};
        c[1] = {.present = true, .sockets = {Card::WrapCard, Card::None}};
        break;
    case SocketMap::OneChip:
        c[0] = {.present = true, .sockets = {Card::WrapCard, Card::WrapCard}};
        break;
    case SocketMap::ChipPerSubTest:
        c[0] = {.present = true, .sockets = {Card::WrapCard, Card::WrapCard}};
        c[1] = {.present = true, .sockets = {Card::WrapCard, Card::WrapCard}};
        break;
    }
    if (form.power_on == PowerOn::TwoStepSupply) {
        p.system_registers.values[0x66] = 0xD0;
        p.system_registers.values[0x67] = 0xD4;
    }
    if (disk_socket >= 0) {
        c[static_cast<std::size_t>(disk_socket / 2)].present = true;
        c[static_cast<std::size_t>(disk_socket / 2)].sockets[static_cast<std::size_t>(disk_socket % 2)] = Card::HardDisk;
    }
    return p;
}

// What a log record the error entry wrote carried: the report fields of SYS_PARAMATER at that moment.
struct Logged {
    std::uint8_t sub_test, status, unit, address_high;
    std::uint16_t address_word;
    std::uint8_t write_data, read_data;
    friend bool operator==(const Logged&, const Logged&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Logged& l)
{
    return os << "{sub-test " << int(l.sub_test) << " status " << std::hex << int(l.status) << " unit "
              << int(l.unit) << " high " << int(l.address_high) << " word " << l.address_word << " write "
              << int(l.write_data) << " read " << int(l.read_data) << std::dec << "}";
}

struct Bench : testkit::GroupBench {
    explicit Bench(const ExpansionForm& form = generation4_form(), machine::Profile profile = card_machine())
        : GroupBench(expansion_model(form), std::move(profile))
    {
    }
    // DIAGNOSTIC TEST, EXPANSION TEST, sub-test 01, TEST LOOP and ERROR STOP as asked, the Enter that starts
    // the run, and the slot answer when the run asks for it; on to the next wait.
    void run_slots(const std::string& answer, bool loop = false, bool stop = true)
    {
        start_from_menus();
        choose(kExpansionGroup, 1, loop, stop);
        start_run();
        if (!answer.empty()) this->answer(answer);
    }
    // The speaker step's prompt answered, as often as it comes.
    void confirm_speaker()
    {
        for (int guard = 0; guard < 4 && shows("Press [Enter] key ! (Speaker off)") && at(0, 18, 11) == "IN PROGRESS" &&
                            !halted();
             ++guard)
            keys({keys::kEnter});
    }
    std::vector<Logged> logged() const
    {
        std::vector<Logged> out;
        for (const testkit::LogEntry& e : log_entries)
            out.push_back({e.sub_test, e.status, e.unit, e.address_high, e.address_word, e.write_data, e.read_data});
        return out;
    }
    machine::PcCardController& cards() { return session->machine().pc_card(); }
    std::uint8_t reg(int chip, int socket, std::uint8_t index) { return cards().socket_register(chip, socket, index); }
    std::uint8_t maker(std::uint8_t index) { return session->machine().system_registers().value(index); }
};

} // namespace groups::expansion::testing
