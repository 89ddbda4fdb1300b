// The automatic media detection: per drive, trial reads under each parameter set tell a 1.44 MB, 1.2 MB or
// 720 KB medium from a 40-track or unreadable one, and a drive without change line from a 2HD drive.
#pragma once

namespace framework {
class ModelProgram;
}

namespace framework::media {

// The media types and sectors per track of drive 1, and of drive 2 when the equipment word has two drives, into
// the FDD record; each result line shown outside the line and PCB tests. The parameter set and drive mode of
// the last trial that read stay in force.
void detect_floppy_media(ModelProgram& p);

} // namespace framework::media
