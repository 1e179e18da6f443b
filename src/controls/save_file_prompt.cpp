/*
 * Asks the user where to save and whether existing files may be replaced. A fixed table holds the
 * title, filter and suffix of each save dialog; PromptOf hands out a copy for the caller to
 * complete, and PromptSaveFile runs the Qt dialog with it. Unless the caller asks for itself, the
 * chosen path is turned into the list of files the save will write, and ConfirmSaveOver puts one
 * question for all of them.
 */
#include "controls/save_file_prompt.h"

#include <sys/stat.h>

#include <QFileDialog>
#include <algorithm>
#include <cerrno>

#include "core/message_boxes.h"
#include "core/safe_write.h"

namespace kw::controls {

namespace {
// Arguments left out become empty strings, and the row's prompt carries its own dialog value, from
// which PromptSaveFile derives the object name.
SaveDialogEntry RegistryRow(SaveDialog dialog, const char* name, const char* title = "",
                            const char* filter = "", const char* suffix = "", bool callerAsks = false) {
  SaveFilePrompt prompt;
  prompt.dialog = dialog;
  prompt.title = QString::fromUtf8(title);
  prompt.filter = QString::fromUtf8(filter);
  prompt.defaultSuffix = QString::fromUtf8(suffix);
  prompt.callerAsks = callerAsks;
  return {dialog, name, prompt};
}

// True when the files a save under path writes (path alone, or writes) may be written: new
// files, or Yes to the question; false after No or a refusal, which it shows.
bool ConfirmSaveOver(const std::string& path, const std::vector<kw::core::PlannedFile>& writes) {
  std::vector<std::string> existing;
  for (const kw::core::PlannedFile& file : writes) {
    // lstat looks at a link itself, so a link whose target is gone still counts as existing. Empty
    // paths are skipped, and a path listed twice is named once in the question.
    struct stat found {};
    if (file.path.empty() || ::lstat(file.path.c_str(), &found) != 0 ||
        std::find(existing.begin(), existing.end(), file.path) != existing.end())
      continue;
    existing.push_back(file.path);
    // A link the write would refuse (a loop of links, a link where a file is written beside
    // another) is no file to replace: refused first, with the reason the write would give.
    if (const kw::core::SafeWriteResult refusal = kw::core::PlannedLinkRefusal(file); !refusal) {
      ShowMessageBox("Error! " + refusal.Describe(file.path), nullptr, 0,
                     kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
      return false;
    }
  }
  // Stands after the loop so that refused links are reported even when path is empty; an empty
  // path only leaves out the question.
  if (path.empty() || existing.empty()) return true;
  // A link is asked about with the file it names, which is the one written.
  std::string names, links;
  for (size_t i = 0; i < existing.size(); ++i) {
    // Gives "a", "a and b" or "a, b and c"; the test for the first name comes before that for the
    // last, so a single name gets no joiner.
    names += (i == 0 ? "" : i + 1 == existing.size() ? " and " : ", ") + existing[i];
    if (const std::string link = kw::core::LinkReplacementNote(existing[i]); !link.empty()) links += "\n\n" + link;
  }
  const std::string text = names + (existing.size() == 1 ? " already exists.\nDo you want to replace it?"
                                                         : " already exist.\nDo you want to replace them?") +
                           links;
  // Any answer other than Yes counts as No.
  return ShowMessageBox(text, nullptr, 0, kw::platform::MB_YESNO | kw::platform::MB_ICONQUESTION) ==
         kw::platform::IDYES;
}
}  // namespace

const std::vector<SaveDialogEntry>& SaveDialogs() {
  using D = SaveDialog;
  // PromptOf and SaveDialogObjectName use the SaveDialog value as an index, so the rows must stand
  // in the order of the enumerators, with none left out. A row out of place would give another
  // dialog's title and filter; a value past the end makes at() throw.
  static const std::vector<SaveDialogEntry> dialogs = {
      RegistryRow(D::workspaceAs, "WorkspaceAs", "Save Workspace As",
                  "Workspace Files (*.kwo);;All Files (*)", "", true),
      RegistryRow(D::reportTemplate, "ReportTemplate", "Save Report Template",
                  "Report Template Files (*.rgt);;All Files (*)"),
      RegistryRow(D::pointerResults, "PointerResults"),
      RegistryRow(D::parameterValues, "ParameterValues", "Save List As",
                  "Comma Separated Value File (*.csv);;All Files (*.*)", "csv"),
      RegistryRow(D::colourMap, "ColourMap", "Save As"),
      RegistryRow(D::aviExport, "AviExport", "Save As", "AVI Files (*.avi);;All Files (*)", "avi"),
      RegistryRow(D::ikInfo, "IkInfo", "Save IK Info", "IK Degrees of Freedom (*.kik);;All Files (*)"),
      RegistryRow(D::wandConfiguration, "WandConfiguration", "Save Digitizing Wand Configuration",
                  "Digitizing Wand Configuration (*.kdw)", "kdw"),
      RegistryRow(D::pipelineFile, "PipelineFile"),
      RegistryRow(D::workshopScript, "WorkshopScript"),
      RegistryRow(D::c3dExport, "C3dExport"),
      RegistryRow(D::videoExport, "VideoExport", "Export 3D Animation to Video File",
                  "Video File (*.avi);;All Files (*.*)", "avi"),
      RegistryRow(D::imageExport, "ImageExport", "Export 3D Animation Frame to Image File",
                  "Portable Network Graphic File (*.png);;BMP Files (*.bmp);;JPEG File (*.jpg);;GIF File "
                  "(*.gif);;All Files "
                  "(*.*)"),
      RegistryRow(D::asciiExport, "AsciiExport", "Export Data to Ascii File"),
      RegistryRow(D::modelFile, "ModelFile"),
      RegistryRow(D::calibrationIni, "CalibrationIni", "", "INI File (*.ini);;All Files (*.*)"),
      RegistryRow(D::reportExport, "ReportExport"),
  };
  return dialogs;
}

// Returned by value, so a caller can set the start path or writes without changing the shared
// table.
SaveFilePrompt PromptOf(SaveDialog dialog) {
  return SaveDialogs().at(static_cast<size_t>(dialog)).prompt;
}

QString SaveDialogObjectName(SaveDialog dialog) {
  return QStringLiteral("SaveFile_") + QString::fromUtf8(SaveDialogs().at(static_cast<size_t>(dialog)).name);
}

// An empty result means that nothing is to be written: the user cancelled, answered No, or a link
// was refused. The dialog is not opened again after a No.
QString PromptSaveFile(QWidget* parent, const SaveFilePrompt& prompt) {
  QFileDialog dialog(parent, prompt.title, prompt.start, prompt.filter);
  dialog.setObjectName(SaveDialogObjectName(prompt.dialog));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Qt's own question would cover the chosen name alone and come on top of the one from
  // ConfirmSaveOver, or of the caller's when callerAsks is set.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // Qt adds the suffix to a name typed without one before selectedFiles returns it, so the check
  // for existing files sees the final name: "run" becomes "run.csv" with the suffix "csv".
  if (!prompt.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(prompt.defaultSuffix);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  const QString chosen = dialog.selectedFiles().front();
  if (chosen.isEmpty() || prompt.callerAsks) return chosen;
  const std::string path = chosen.toStdString();
  // A writes function replaces the default list, so the chosen path itself is checked only if that
  // function includes it.
  return ConfirmSaveOver(path, prompt.writes ? prompt.writes(path) : std::vector<kw::core::PlannedFile>{{path, {}}})
             ? chosen
             : QString();
}

}  // namespace kw::controls
