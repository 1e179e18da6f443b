// The choices of the C3D manufacturer dialog as plain data: what each combo box holds and shows,
// which rows are visible, and the company, software and version-label texts the choices resolve
// to. UpdateChoices is the one routine that changes them; the dialog only displays the result.
#pragma once

#include <string>
#include <vector>

#include "data/c3d/c3d_manufacturer.h"

struct ChoiceComboState {
  std::vector<std::string> items;
  int selected = -1;      // index into items, -1 for none
  std::string editText;   // the text of the combo's edit field
  bool visible = true;
};

struct ManufacturerChoices {
  // Combos: 1028 manufacturer, 1029 software, 1031 version label, 1030 version.
  ChoiceComboState manufacturer;
  ChoiceComboState software;
  ChoiceComboState versionLabel;
  ChoiceComboState version;
  // Labels: 2231 the "no information" notice, 2230 software, 2237 version label, 2229 version.
  bool noticeVisible = false;
  bool softwareTitleVisible = true;
  bool softwareTitleAsksForChoice = false;  // 2230 reads "**Software**" instead of "Software"
  bool versionLabelTitleVisible = true;
  bool versionTitleVisible = true;
  // The dialog's texts as the last update left them.
  std::string company;
  std::string softwareText;
  std::string versionLabelText;
};

// The vendor table the dialog offers, in the order of its combo list.
C3DVendorTable MakeManufacturerDialogVendorTable();

// Joins the VERSION texts the way the version combo matches them: " + " between every two.
std::string JoinVersionTexts(const std::vector<std::string>& versionTexts);

// Fills and shows the controls for a company, software and version label. Controls that a path of
// the cascade does not touch keep their state from `previous`.
ManufacturerChoices UpdateChoices(const C3DVendorTable& table, const ManufacturerChoices& previous,
                                  const std::vector<std::string>& versionTexts, const std::string& company,
                                  const std::string& software, const std::string& versionLabel);

// The state the dialog opens with: the three explanations and the manufacturer row, the notice
// hidden, then UpdateChoices with the texts given.
ManufacturerChoices InitialManufacturerChoices(const C3DVendorTable& table, const std::vector<std::string>& versionTexts,
                                               const std::string& company, const std::string& software,
                                               const std::string& versionLabel);

// The selection-change handlers: `state` is the current state with the user's selection in the
// combo that changed. Without the selection they need, the state comes back unchanged.
ManufacturerChoices OnManufacturerChosen(const C3DVendorTable& table, const ManufacturerChoices& state,
                                         const std::vector<std::string>& versionTexts);
ManufacturerChoices OnSoftwareChosen(const C3DVendorTable& table, const ManufacturerChoices& state,
                                     const std::vector<std::string>& versionTexts);

// OK: the company, software and version label taken from the edit texts of 1028, 1029 and 1031;
// `accepted` when the table knows the combination.
struct ManufacturerAnswer {
  std::string company;
  std::string software;
  std::string versionLabel;
  bool accepted = false;
};
ManufacturerAnswer AnswerFromChoices(const C3DVendorTable& table, const ManufacturerChoices& state);
