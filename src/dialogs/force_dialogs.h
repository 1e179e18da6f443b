// The installation of the force windows behind the command-dialog seam: the force-structure
// editor, the force-platform editors, the segment-to-force assignment dialogs and the output
// signals dialog.
#pragma once

namespace kw::dialogs {

void InstallForceDialogs();

}  // namespace kw::dialogs
