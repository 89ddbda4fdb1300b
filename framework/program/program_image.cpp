/*
 * Builds a program's initial image from its model data by appending stack, header, data blocks,
 * texts, variables and code in a fixed order. The layout is filled in on the way, and later steps
 * use it to patch bytes already laid. The item jump table shows this best: it is reserved as zeros
 * early and filled only when the routines have addresses. Moving a step shifts everything placed
 * after it.
 */
#include "framework/program/program_image.h"

#include "framework/image/image_builder.h"
#include "framework/image/sys_parameter.h"
#include "framework/image/variables.h"
#include "framework/breaks/break_keys.h"
#include "framework/comload/com_file_load.h"
#include "framework/control/test_screen.h"
#include "framework/sysconfig/system_configuration.h"
#include "framework/errorlog/error_log.h"
#include "framework/errors/error_messages.h"
#include "framework/media/media_questions.h"
#include "framework/module/frame.h"
#include "framework/screen/public_info.h"
#include "framework/subtest/subtest_select.h"
#include "framework/menus/task_select.h"
#include "framework/modes/factory_modes.h"
#include "framework/startup/startup.h"

namespace framework {

namespace {

// Each block is a 16-character title followed by its data. The address is taken between the two,
// so it names the first data byte and not the title.
void place_blocks(ImageBuilder& b, const ModelData& model)
{
    ImageLayout& l = b.layout();
    b.put("ITEM JUMP TABLE*");
    l.item_jump_table = b.here();
    l.item_jump_entries = model.item_jump_entries;
    // One 16-bit address per item code; zeros hold the place until build_program_image fills the
    // table.
    b.zeros(static_cast<std::uint16_t>(2 * model.item_jump_entries));

    b.put("* TEST CONTROL *");
    l.test_control = b.here();
    b.zeros(tc::kSize);

    b.put("* SYS_PARAMATER ");
    l.sys_parameter = b.here();
    // The length of the block and the place of the divisor both depend on the model's floppy
    // request size.
    const sys::Tail tail = sys::tail_for(model.floppy_request_size);
    std::vector<std::uint8_t> block(tail.end, 0);
    block[sys::kTaskItem] = 1;
    // Low byte first, these two bytes make the word 8000h.
    block[sys::kReadBuffer] = 0x00;
    block[sys::kReadBuffer + 1] = 0x80;
    // The two cursors start as the character '1', unlike the task item above, which is the number
    // 1.
    block[sys::kTestSelectCursor] = '1';
    block[sys::kSubTestCursor] = '1';
    block[tail.divisor] = 10;
    b.put_bytes(block);

    b.put("* HDD PAR_TABLE ");
    l.hdd_par_table = b.here();
    b.zeros(32);
}

// The code in module order, each module headed by its marker.
void place_code(ImageBuilder& b)
{
    // The entry and the main loop have no marker. Where a marker is placed, the routine follows it
    // directly, so the marker can be found 16 bytes before the routine's address.
    b.place_routine(Routine::ProgramEntry);
    b.place_routine(Routine::MainLoop);
    b.place_marker("[ TASK SELECT  ]");
    b.place_routine(Routine::TaskSelect, 64);
    b.place_marker("[ TEST SELECT  ]");
    b.place_routine(Routine::TestSelect, 64);
    b.place_marker("[ SUB-TEST SEL ]");
    b.place_routine(Routine::SubTestSel, 64);
    b.place_marker("[ TEST CONTROL ]");
    b.place_routine(Routine::TestControl);
    b.place_routine(Routine::TestControlNext);
    b.place_marker("[GOTO TEST PAGE]");
    b.place_routine(Routine::GotoTestPage);
    b.place_marker("[UNIT/PCB ENTRY]");
    b.place_routine(Routine::UnitPcbEntry);
    b.place_marker("[ INT 50H ENTRY]");
    b.place_routine(Routine::TestControlService);
    b.place_marker("* ERROR ENTRY **");
    b.place_routine(Routine::ErrorEntry, 64);
    b.place_marker("* NORMAL ENTRY *");
    b.place_routine(Routine::NormalEntry, 64);
    b.place_marker("[ COM FILE LOAD]");
    b.place_routine(Routine::ComFileLoad, 64);
    b.place_routine(Routine::FddUtilities);
    b.place_routine(Routine::CtrlCHandler);
    b.place_routine(Routine::CriticalErrorHandler);
    b.place_routine(Routine::CtrlBreakHandler, 16);
    b.place_routine(Routine::SysReqHook, 16);
    b.place_marker("[  SUBROUTINE  ]");
    b.place_routine(Routine::LineTestRestart);
    b.place_routine(Routine::ScreenService, 64);
}

} // namespace

ProgramImage build_program_image(const ModelData& model)
{
    ImageBuilder b(model.image_size);
    b.place_stack(model.stack_size);
    b.place_header(model.header);
    place_blocks(b, model);
    menus::place_texts(b, model);
    startup::place_texts(b, model);
    breaks::place_texts(b, model);
    factory_modes_of(model).place_texts(b);
    control::place_texts(b, model);
    subtest::place_texts(b, model);
    errorlog::place_texts(b, model);
    media::place_texts(b, model);
    comload::place_texts(b, model);
    sysconfig::place_texts(b, model);
    // The variables begin on a paragraph boundary; their address is recorded before the zeros
    // advance the position.
    b.align(16);
    b.layout().variables = b.here();
    b.zeros(vars::kSize);
    // Patches the zeroed block with the model's image size, so the running program can read it
    // from its own variables.
    b.set_word(static_cast<std::uint16_t>(b.layout().variables + vars::kImageSize), model.image_size);
    screen::place_texts(b, model);
    // The TEST LOOP / ERROR STOP form opens on TEST LOOP with both answers YES; the hard-disk answers as built.
    for (const std::uint16_t v : {vars::kFormLoop, vars::kFormStop, vars::kFormCursor}) {
        // Number 1 here, but the character '1' for the answers below; the two groups aren't
        // interchangeable.
        b.set_byte(static_cast<std::uint16_t>(b.layout().variables + v), 1);
    }
    for (const std::uint16_t v : {vars::kHdcRetryAnswer, vars::kCompareDumpAnswer, vars::kDetailStatusAnswer}) {
        b.set_byte(static_cast<std::uint16_t>(b.layout().variables + v), '1');
    }
    // Has to come before the jump table is filled, which needs the addresses of SUB-TEST SEL and
    // COM FILE LOAD.
    place_code(b);
    // Groups without a module lead back to SUB-TEST SEL.
    for (std::uint16_t code = 0; code < model.item_jump_entries; ++code) {
        // Fills every entry first, so that a later step overwrites only the codes it takes over.
        b.set_word(static_cast<std::uint16_t>(b.layout().item_jump_table + 2 * code),
                   b.layout().routine(Routine::SubTestSel));
    }
    errors::place_tables(b, model);
    module::place_modules(b, model);
    for (const std::uint8_t code : model.auxiliary_items) {
        // A code beyond the table is skipped; its word would land in the blocks that follow. This
        // loop runs after the modules are placed, so an auxiliary item wins over an earlier entry
        // for the same code.
        if (code < model.item_jump_entries) {
            b.set_word(static_cast<std::uint16_t>(b.layout().item_jump_table + 2 * code),
                       b.layout().routine(Routine::ComFileLoad));
        }
    }
    ProgramImage image;
    image.layout = b.layout();
    image.bytes = b.finish();
    // The layout was copied before finish(), so the end of the code is read again to return the
    // value that holds after it.
    image.layout.code_end = b.layout().code_end;
    return image;
}

} // namespace framework
