// The one save-file prompt of the window program: every dialog that asks for a file to write asks
// through PromptSaveFile. The file dialog's own replace question (which names only the chosen
// name) is off; the prompt asks its own, naming the file a link there names, and refuses a link
// in a loop of links with the safe write's reason.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "core/safe_write.h"

class QWidget;

namespace kw::controls {

// Every save dialog of the program.
enum class SaveDialog {
  workspaceAs,
  reportTemplate,
  pointerResults,
  parameterValues,
  colourMap,
  aviExport,
  ikInfo,
  wandConfiguration,
  pipelineFile,
  workshopScript,
  c3dExport,
  videoExport,
  imageExport,
  asciiExport,
  modelFile,
  calibrationIni,
  reportExport,
};

// A save dialog's own title, filter (Qt form, ";;" between entries) and default suffix. A dialog
// whose caller words them at run time (a command's prompt) has them filled by that caller.
// callerAsks: the caller asks about a file it replaces itself (the workspace's Save As, which
// first tells another name of the open workspace from another file).
struct SaveFilePrompt {
  SaveDialog dialog = SaveDialog::pipelineFile;
  QString title;
  QString start;  // the folder, or the proposed name, the dialog opens on
  QString filter;
  QString defaultSuffix;
  bool callerAsks = false;
  // The files a save under the chosen name writes, made from that name, the chosen one among them
  // or not (a selection's numbered graphs, an XML graph's four files); null: the chosen file.
  // Every one that exists is asked about, in one question; a link that would refuse the save (one
  // where a file is written beside another, kw::core::PlannedLinkRefusal) is said instead.
  std::function<std::vector<kw::core::PlannedFile>(const std::string& chosen)> writes;
};

struct SaveDialogEntry {
  SaveDialog dialog;
  const char* name;  // the file dialog's objectName is "SaveFile_<name>"
  SaveFilePrompt prompt;
};
// The registry of every save dialog, in the order of SaveDialog.
const std::vector<SaveDialogEntry>& SaveDialogs();
// The registry's prompt of dialog (start empty).
SaveFilePrompt PromptOf(SaveDialog dialog);
QString SaveDialogObjectName(SaveDialog dialog);

// Runs the file dialog and asks before a file is replaced (the chosen one, or each the prompt's
// writes names): the chosen path, empty when cancelled,
// when the question was answered No, or when the path is refused (a loop of links).
QString PromptSaveFile(QWidget* parent, const SaveFilePrompt& prompt);

}  // namespace kw::controls
