// File > Export: the C3D export of one motion file of the workspace, with the model's landmarks
// as targets when asked.
#include <string>

#include "core/settings.h"
#include "data/c3d/c3d_file.h"
#include "pipeline/output_paths.h"
#include "platform/user_interface.h"
#include "workspace/c3d_export.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/workspace_library.h"

using kw::document::ShowDocumentMessage;

namespace {
// The motion file the dialog names: by full path, or by short name while long file names are off.
C3DFile* FindExportedFile(CObjList& objects, const std::string& name) {
  const bool longNames = GetProfileIntStd("GUI_Properties", "LongFilename", 1) != 0;
  for (ZIdCapDataFile* file : objects.MotionFiles()) {
    const std::string shown = longNames ? file->GetFileName() : file->GetShortFileName();
    if (shown == name || file->GetFileName() == name) return dynamic_cast<C3DFile*>(file);
  }
  return nullptr;
}
}  // namespace

bool CKestrovaDoc::OnExportC3DFile() {
  // The export never replaces a file the workspace has open or the program has read.
  const kw::pipeline::ScopedOpenFileGuard keepOpenFiles;
  C3DExportOptions options;
  if (!Dialogs().ChooseC3DExport(options)) return false;
  C3DFile* file = FindExportedFile(m_ObjList, options.sourceFileName);
  if (file == nullptr || options.newFileName.empty()) {
    ShowDocumentMessage("No Action Taken! There are no active files.", kw::platform::MB_OK);
    return false;
  }
  if (file->m_FromWorkspaceLibrary) LoadIndexedMotionFile(*file);
  // The export finds the file by its full name; with a landmark option the file's model writes
  // its landmarks as targets.
  options.sourceFileName = file->GetFileName();
  if (ExportMotionFileToC3D(options)) return true;
  const std::string reason = file->GetWriteError();
  ShowDocumentMessage("Unable to export " + options.newFileName + (reason.empty() ? "" : "\n\n" + reason),
                      kw::platform::MB_OK);
  return false;
}
