// The Test Item Editor: one mode's loop count (and the heat run's), error stop and item list, saved to the
// Parameter file and the header, then the UnitRecords saved to the ItemTableFile.
#pragma once

namespace olderframework {
class OldProgram;
}

namespace olderframework::editor {

// `mode`: 0 CE (RUNNING TEST), 2 unit, 3 PCB.
void run_test_item_editor(OldProgram& p, int mode);

} // namespace olderframework::editor
