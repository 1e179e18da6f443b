// The document's menu items of the File, Settings and KWO Library menus that the program runs
// through the catalogue's commands, its dialogs and the workspace library: File > Rename, the
// export with embedded segment graphics, Settings > Modify Lab Coordinate System and the library's
// catalogue, compressed copy, browsing, folder and unloading.
#pragma once

#include <functional>
#include <string>

#include "force/laboratory_orientation.h"

class CKestrovaDoc;
class CMainFrame;
class CProcessingLog;

namespace kw::app {

class CommandTarget;

// After each command runs `afterCommand` (the frame's refresh); `frame` gives the main frame
// (null before it exists).
void RegisterDocumentMenuCommands(CommandTarget& target, CKestrovaDoc& document, std::function<CMainFrame*()> frame,
                                  std::function<void()> afterCommand);

// The script word of a signed coordinate axis ("X", "-Y", ...), empty for any other vector.
std::string AxisWord(const kw::force::AxisVector& axis);

// The laboratory orientation dialog's target: the laboratory axes in, and an accepted orientation
// applied through Set_Laboratory_Coordinate_System (its defaults stored by the dialog already).
class LaboratoryAxesFromMenu : public kw::force::ILaboratoryAxesTarget {
 public:
  explicit LaboratoryAxesFromMenu(CProcessingLog& log) : log_(log) {}
  kw::force::AxisVector AnteriorPosterior() const override;
  kw::force::AxisVector Vertical() const override;
  void ApplyOrientation(const kw::force::LaboratoryOrientation& orientation) override;

 private:
  CProcessingLog& log_;
};

}  // namespace kw::app
