// File > Export: the C3D export of one motion file of the workspace.
#include <string>

#include "core/settings.h"
#include "data/c3d/c3d_file.h"
#include "platform/user_interface.h"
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
  C3DExportOptions options;
  if (!Dialogs().ChooseC3DExport(options)) return false;
  C3DFile* file = FindExportedFile(m_ObjList, options.sourceFileName);
  if (file == nullptr || options.newFileName.empty()) {
    ShowDocumentMessage("No Action Taken! There are no active files.", kw::platform::MB_OK);
    return false;
  }
  if (file->m_FromWorkspaceLibrary) LoadIndexedMotionFile(*file);
  if (options.exportAllLandmarks || options.exportDigitizingLandmarks || options.exportFunctionalLandmarks) {
    // Landmarks are written as targets by the model layer; without a model the targets are exported alone.
    options.exportAllLandmarks = options.exportDigitizingLandmarks = options.exportFunctionalLandmarks = false;
  }
  file->ExportC3D(options, options.newFileName);
  return true;
}
