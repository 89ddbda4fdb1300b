#include "framework/sysconfig/system_configuration.h"

#include <array>

#include "framework/program/model_program.h"
#include "framework/screen/screen_calls.h"
#include "framework/startup/cpu_speed.h"
#include "framework/sysconfig/page_fill.h"
#include "framework/sysconfig/page_texts.h"

namespace framework::sysconfig {

namespace {

// The order the values are read in, as the system reads them; a line the page lacks is skipped.
constexpr std::array kFillOrder{
    Line::BiosVersion, Line::BootRomVersion, Line::KbcVersion, Line::BaseMemory, Line::FloppyDrives,
    Line::AsyncAdapters, Line::HardDisks, Line::PrinterAdapters, Line::ExtendedMemory, Line::MicomVersion,
    Line::Coprocessor, Line::CpuClock, Line::RotarySwitch, Line::PcmciaSlots, Line::Battery,
};

} // namespace

void show_system_configuration(ModelProgram& p) { show_system_configuration(p, page_form(p.model())); }

void show_system_configuration(ModelProgram& p, const ConfigurationPage& form)
{
    screen::clear_screen(p);
    const std::vector<PageLine> lines = page_lines(form);
    const PagePlace page = find_page(p, form);
    if (form.measures_speed) startup::measure_cpu_speed(p);
    for (const Line kind : kFillOrder) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].line == kind) fill_line(p, form, lines[i], page.texts[i]);
        }
    }
    screen::show(p, page.list);
    screen::input_line(p, 0);
}

void place_texts(ImageBuilder& b, const ModelData& model) { place_page(b, page_form(model)); }

} // namespace framework::sysconfig
