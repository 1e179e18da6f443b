// The parameter dialogs of the animation exports: "Export 3D Animation to Video File" (458) and
// "Export 3D Animation Frame to Image File" (462). They edit the commands' values structs; the
// commands check the values when they run.
#pragma once

#include "commands/file_save_export/animation_export_commands.h"

class QWidget;

namespace kw::dialogs {

bool EditVideoExportDialog(VideoExportValues& values, QWidget* parent);
bool EditImageExportDialog(AnimationImageExportValues& values, QWidget* parent);
// Installs both into the command-dialog seam.
void InstallAnimationExportDialogs();

// The window size the video dialog shows as a guide ("Current Window Size"); the 3D view's.
void AnimationWindowSize(int& width, int& height);

}  // namespace kw::dialogs
