#include "framework/module/frame.h"

#include <string>

#include "framework/control/entries.h"
#include "framework/control/test_control.h"
#include "framework/image/image_builder.h"
#include "framework/image/sys_parameter.h"
#include "framework/model/model_data.h"
#include "framework/module/module.h"
#include "framework/module/variable_layout.h"
#include "framework/program/model_program.h"
#include "machine/core/trampoline.h"

namespace framework::module {

namespace {

constexpr std::uint16_t kEntryBytes = 32;
constexpr std::uint16_t kStubBytes = 8;

void place_slot(ImageBuilder& b, std::uint16_t& at)
{
    at = b.here();
    b.place_code_bytes(kEntryBytes);
}

[[noreturn]] void enter(ModelProgram& p, const ModuleDefinition& definition, const ModulePlace& place)
{
    Module m(p, definition, place);
    if (definition.prepare) definition.prepare(m);
    const std::uint16_t record = m.unit_record();
    if (record != 0) {
        for (std::uint16_t i = 0; i < definition.unit_bytes; ++i) {
            m.variables().set_byte(i, p.image(static_cast<std::uint16_t>(record + i)).byte(0));
        }
    }
    if (definition.init) definition.init(m);
    if (definition.preset_normal_end) m.set_resume_to_normal_end();
    const unsigned n = (m.sub_test() & 0x0Fu);
    if (n == 0 || n > definition.subtests.size() || !definition.subtests[n - 1]) {
        if (definition.normal_end) definition.normal_end(m);
        m.normal_end();
    }
    machine::jump_to({p.segment(), p.image(static_cast<std::uint16_t>(place.table + 2 * (n - 1))).word(0)});
}

// "HURVEL group 5 (FLOPPY DISK)": the program, the group and its sub-test menu's title.
std::string module_name(const ModelData& model, const ModuleDefinition& definition)
{
    std::string name = model.name + " group " + std::to_string(definition.group);
    for (const GroupData& g : model.groups) {
        if (g.group == definition.group && !g.title.empty()) name += " (" + g.title + ")";
    }
    return name;
}

} // namespace

void place_modules(ImageBuilder& b, const ModelData& model)
{
    ImageLayout& l = b.layout();
    l.modules.clear();
    for (const ModuleDefinition& definition : model.modules) {
        check_variable_layout(definition, module_name(model, definition));
        ModulePlace place;
        place.group = definition.group;
        place.code_start = b.here();
        place_slot(b, place.handler);
        place.table = b.here();
        b.zeros(static_cast<std::uint16_t>(2 * definition.subtests.size()));
        for (std::size_t i = 0; i < definition.subtests.size(); ++i) {
            place.subtests.emplace_back();
            place_slot(b, place.subtests.back());
            b.set_word(static_cast<std::uint16_t>(place.table + 2 * i), place.subtests.back());
        }
        for (std::size_t i = 0; i < definition.points.size(); ++i) {
            place.points.emplace_back();
            place_slot(b, place.points.back());
        }
        b.place_code_bytes(definition.code_bytes);
        place.variables = b.here();
        b.zeros(definition.variable_bytes);
        for (std::uint16_t& stub : place.stubs) {
            stub = b.here();
            b.place_code_bytes(kStubBytes);
        }
        place.code_end = b.here();
        for (std::uint16_t code = static_cast<std::uint16_t>(definition.group << 4);
             code < static_cast<std::uint16_t>((definition.group + 1) << 4) && code < model.item_jump_entries; ++code) {
            b.set_word(static_cast<std::uint16_t>(l.item_jump_table + 2 * code), place.handler);
        }
        l.modules.push_back(std::move(place));
    }
}

void map_modules(ModelProgram& p)
{
    const auto& specs = p.model().modules;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const ModuleDefinition& definition = specs[i];
        const ModulePlace& place = p.layout().modules.at(i);
        const std::string name = p.model().name + " group " + std::to_string(definition.group);
        auto map = [&](std::uint16_t at, std::string what, machine::NativeFn fn) {
            p.machine().code().map({p.segment(), at}, name + " " + what, std::move(fn), p.owner());
        };
        map(place.handler, "handler", [&p, &definition, &place](machine::Registers&) { enter(p, definition, place); });
        for (std::size_t s = 0; s < definition.subtests.size(); ++s) {
            if (!definition.subtests[s]) continue;
            map(place.subtests[s], "sub-test " + std::to_string(s + 1), [&p, &definition, &place, s](machine::Registers&) {
                Module m(p, definition, place);
                definition.subtests[s](m);
                m.normal_end();
            });
        }
        for (std::size_t k = 0; k < definition.points.size(); ++k) {
            map(place.points[k], "point " + std::to_string(k), [&p, &definition, &place, k](machine::Registers&) {
                Module m(p, definition, place);
                definition.points[k](m);
                m.normal_end();
            });
        }
        static const std::uint8_t functions[4] = {0x00, 0x01, 0x04, 0x05};
        static const char* const names[4] = {"error stub", "normal end", "abort", "back to TEST SELECT"};
        for (std::size_t k = 0; k < 4; ++k) {
            map(place.stubs[k], names[k], [&p, &definition, k](machine::Registers&) {
                machine::RecordView sys = p.sys();
                if (k == 0 && definition.stub_refreshes_status) control::refresh_status_fields(p);
                if (k == 0) sys.set_byte(sys::kCodeSegmentByte, static_cast<std::uint8_t>(p.segment() >> 8));
                machine::Registers r = p.regs();
                r.ah = functions[k];
                p.interrupt(0x50, r);
                throw machine::MachineFault(p.model().name + ": INT 50H came back from a stub that never returns");
            });
        }
    }
}

} // namespace framework::module
