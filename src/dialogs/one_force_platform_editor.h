// What the "Modify One Force Platform" dialog (491) does, without widgets: one platform's values
// shown as control texts (platform number, type, zeros, origin, corners with their order numbers,
// channels, the calibration-matrix grid, the Kistler section), the scaled view, the type change,
// taking the platform over from the file, and Done. The record is the only store of the values;
// the controls are a view filled from it and read back into it.
#pragma once

#include <string>

#include "commands/force/modify_one_force_platform.h"
#include "dialogs/force_platform_editor.h"
#include "pipeline/number_rule.h"

class ZIdCapDataFile;

namespace kw::dialogs {

class OneForcePlatformEditor {
 public:
  // Edit 1544: the 1-based platform number, "0" or nothing for none.
  static kw::pipeline::NumberRule PlatformNumberRule() { return kw::pipeline::WholeNumber().AtLeast(0).EmptyAllowed(); }

  explicit OneForcePlatformEditor(OneForcePlatformDialogValues values = {});

  OneForcePlatformDialogValues values;
  bool displayScaled = false;    // check box 5196
  bool fileButtonsShown = false; // button 1035 and box 5196: a file is being edited
  std::string platformNumber;    // edit 1544, 1-based
  ForcePlatformControls controls;

  // The dialog's opening: the box unchecked, the file buttons shown when there is a file, the
  // controls filled.
  void Open();
  // Record to controls.
  void Fill();
  // Controls to record (nothing beyond the platform number while no type is selected).
  void Read();
  // Combo 1028 (-1: no selection, ignored): read back with the new type, then refilled.
  void SelectType(int index);
  // Box 5196: read back with the scale the controls were filled with, refilled with the new one.
  void SetDisplayScaled(bool on);
  // Button 1035: the platform of the number shown, taken over from the edited file in its point
  // units; a number beyond the file's platforms leaves every value as it is, with a message.
  void GetCurrentParameters();
  // Done: false while no type is selected (silently) or a corner-order edit does not hold an
  // integer from 1 to 4 (with a message; nothing is read); otherwise the controls are read back.
  bool Accept();

  double DisplayScale() const;
  ZIdCapDataFile* EditedFile() const;
  // The message Get Current C3D Parameters gives for a platform the file does not have.
  static std::string NoSuchPlatformText(int number, int count);

 private:
  bool readBackWithPreviousScale_ = false;
  // What the last fill showed: a number edit still showing its text keeps the exact value it came
  // from, the cells are judged by the moment rule of the type they were filled for, and a corner
  // text left as shown keeps the stored text it came from.
  ForcePlatformControls shown_;
  int shownType_ = 1;
  std::array<std::array<std::string, 3>, 4> shownCornerSources_;
};

}  // namespace kw::dialogs
