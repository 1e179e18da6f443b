/*
 * Computes the state of the manufacturer dialog's combo boxes as plain values. A choice of
 * manufacturer or software goes through UpdateChoices, which refills the lists from the vendor
 * table and decides what is visible. Each step takes the previous state and returns a new one, so
 * the caller must keep the result. AnswerFromChoices finally reads the edit texts and checks them
 * against the table.
 */
#include "dialogs/c3d_manufacturer_choices.h"

#include "core/strings.h"

namespace {

// The combo box's exact-string search: whole text, letter case ignored, first match.
int FindExact(const std::vector<std::string>& items, const std::string& text) {
  // The first match wins, so of two entries that differ only in letter case the earlier one is
  // found.
  for (std::size_t i = 0; i < items.size(); ++i)
    if (CompareNoCase(items[i], text) == 0) return static_cast<int>(i);
  return -1;
}

// Clears selection and edit text along with the items, since an old index could point past the new
// list.
void Refill(ChoiceComboState& combo, std::vector<std::string> items) {
  combo.items = std::move(items);
  combo.selected = -1;
  combo.editText.clear();
}

// The index must lie within the items; it is not checked here.
void Select(ChoiceComboState& combo, int index) {
  combo.selected = index;
  combo.editText = combo.items[static_cast<std::size_t>(index)];
}

// Fills a combo and chooses an entry: 0 when the list is empty; 1 when its only entry was taken
// or an entry matching the text was looked for; 2 when several entries wait for a choice.
int FillAndChoose(ChoiceComboState& combo, std::vector<std::string> items, std::string& text) {
  Refill(combo, std::move(items));
  if (combo.items.empty()) return 0;
  // A single entry is taken even when the text says something else, and the text is overwritten:
  // with only A listed, B becomes A.
  if (combo.items.size() == 1) {
    Select(combo, 0);
    text = combo.items.front();
    return 1;
  }
  if (text.empty()) return 2;
  const int found = FindExact(combo.items, text);
  // A match also replaces the text with the list's own spelling. Without one, nothing is selected
  // and the text stays as it was.
  if (found >= 0) {
    Select(combo, found);
    text = combo.items[static_cast<std::size_t>(found)];
  }
  return 1;
}

// The version-label combo: like FillAndChoose, but a text the list lacks stays in the edit field.
int FillVersionLabel(ChoiceComboState& combo, std::vector<std::string> labels, std::string& text) {
  Refill(combo, std::move(labels));
  // An empty list counts as nothing to show only when there is no text either. With no labels and
  // the text 2.1, the search fails, 2.1 goes into the edit field and the result is 1.
  if (combo.items.empty() && text.empty()) return 0;
  if (combo.items.size() > 1 && text.empty()) return 2;
  if (combo.items.size() == 1) {
    Select(combo, 0);
    text = combo.items.front();
    return 1;
  }
  const int found = FindExact(combo.items, text);
  if (found >= 0) {
    Select(combo, found);
    text = combo.items[static_cast<std::size_t>(found)];
  } else {
    combo.editText = text;
  }
  return 1;
}

void ShowSoftwareRows(ManufacturerChoices& s, bool show) {
  s.software.visible = show;
  s.softwareTitleVisible = show;
  s.versionLabel.visible = show;
  s.versionLabelTitleVisible = show;
}

std::vector<std::string> VendorNames(const C3DVendorTable& table) {
  std::vector<std::string> names;
  for (const C3DVendorRecord& vendor : table.vendors) names.push_back(vendor.name);
  return names;
}

std::vector<std::string> SoftwareNames(const C3DVendorTable& table, int vendor) {
  std::vector<std::string> names;
  // A negative index stands for a vendor that is not in the table and gives an empty list.
  if (vendor < 0) return names;
  for (const C3DSoftwareRecord& software : table.vendors[static_cast<std::size_t>(vendor)].software)
    names.push_back(software.name);
  return names;
}

std::vector<std::string> VersionLabelsOfSelection(const C3DVendorTable& table, int vendor, int software) {
  // With several software entries and no match the selection is -1, which ends here as no labels.
  if (vendor < 0 || software < 0) return {};
  const auto& list = table.vendors[static_cast<std::size_t>(vendor)].software;
  if (software >= static_cast<int>(list.size())) return {};
  return list[static_cast<std::size_t>(software)].versionLabels;
}

bool InRange(const ChoiceComboState& combo) {
  return combo.selected >= 0 && combo.selected < static_cast<int>(combo.items.size());
}

}  // namespace

C3DVendorTable MakeManufacturerDialogVendorTable() {
  C3DVendorTable table;
  table.AddOwnVendor();
  table.AddCodamotionVendor();
  table.AddMotionAnalysisVendor();
  table.AddViconVendor();
  return table;
}

// Two texts 1.0 and 2.3 give "1.0 + 2.3"; an empty list gives an empty text.
std::string JoinVersionTexts(const std::vector<std::string>& versionTexts) {
  std::string joined;
  for (std::size_t i = 0; i < versionTexts.size(); ++i) {
    if (i > 0) joined += " + ";
    joined += versionTexts[i];
  }
  return joined;
}

ManufacturerChoices UpdateChoices(const C3DVendorTable& table, const ManufacturerChoices& previous,
                                  const std::vector<std::string>& versionTexts, const std::string& company,
                                  const std::string& software, const std::string& versionLabel) {
  // Starts from a copy, so whatever is not set below carries over from the previous state.
  ManufacturerChoices s = previous;
  s.company = company;
  s.softwareText = software;
  s.versionLabelText = versionLabel;

  Refill(s.manufacturer, VendorNames(table));
  // Without a company only the manufacturer list is filled, with nothing selected, and the rows
  // below it are hidden.
  if (company.empty()) {
    ShowSoftwareRows(s, false);
    s.version.visible = false;
    s.versionTitleVisible = false;
    return s;
  }
  const int listed = FindExact(s.manufacturer.items, company);
  if (listed >= 0) Select(s.manufacturer, listed);

  const int vendor = table.FindVendor(company);
  const int result = FillAndChoose(s.software, SoftwareNames(table, vendor), s.softwareText);
  if (result == 1) {
    s.noticeVisible = false;
    // Shows the software and label rows together; the label row's visibility is then settled by
    // its own fill below, so this call has to come first.
    ShowSoftwareRows(s, true);
    const std::vector<std::string> labels = VersionLabelsOfSelection(table, vendor, s.software.selected);
    // A local text, because the fill may overwrite it with the entry it takes; the caller's
    // version texts stay unchanged.
    std::string joined = JoinVersionTexts(versionTexts);
    const bool versionShown = FillAndChoose(s.version, labels, joined) != 0;
    s.version.visible = versionShown;
    s.versionTitleVisible = versionShown;
    const bool labelShown = FillVersionLabel(s.versionLabel, labels, s.versionLabelText) != 0;
    s.versionLabel.visible = labelShown;
    s.versionLabelTitleVisible = labelShown;
  } else if (result == 2) {
    s.softwareTitleAsksForChoice = true;
    ShowSoftwareRows(s, true);
  } else {
    // No software is listed for this company, so the notice takes the place of the software and
    // version rows.
    s.noticeVisible = true;
    ShowSoftwareRows(s, false);
    s.version.visible = false;
    s.versionTitleVisible = false;
  }
  return s;
}

ManufacturerChoices InitialManufacturerChoices(const C3DVendorTable& table, const std::vector<std::string>& versionTexts,
                                               const std::string& company, const std::string& software,
                                               const std::string& versionLabel) {
  ManufacturerChoices start;
  start.noticeVisible = false;
  return UpdateChoices(table, start, versionTexts, company, software, versionLabel);
}

// The software and label texts are carried over and looked up again under the new manufacturer. A
// selection outside the list returns the state unchanged.
ManufacturerChoices OnManufacturerChosen(const C3DVendorTable& table, const ManufacturerChoices& state,
                                         const std::vector<std::string>& versionTexts) {
  if (!InRange(state.manufacturer)) return state;
  const std::string company = state.manufacturer.items[static_cast<std::size_t>(state.manufacturer.selected)];
  return UpdateChoices(table, state, versionTexts, company, state.softwareText, state.versionLabelText);
}

ManufacturerChoices OnSoftwareChosen(const C3DVendorTable& table, const ManufacturerChoices& state,
                                     const std::vector<std::string>& versionTexts) {
  // Both selections are used as indices below, so both must be in range.
  if (!InRange(state.manufacturer) || !InRange(state.software)) return state;
  const std::string company = state.manufacturer.items[static_cast<std::size_t>(state.manufacturer.selected)];
  const std::string software = state.software.items[static_cast<std::size_t>(state.software.selected)];
  return UpdateChoices(table, state, versionTexts, company, software, state.versionLabelText);
}

// Reads the edit texts rather than the selections, so a version label that the list lacks is still
// passed on; the table then decides whether the combination is accepted.
ManufacturerAnswer AnswerFromChoices(const C3DVendorTable& table, const ManufacturerChoices& state) {
  ManufacturerAnswer answer;
  answer.company = state.manufacturer.editText;
  answer.software = state.software.editText;
  answer.versionLabel = state.versionLabel.editText;
  answer.accepted = table.IsKnown(answer.company, answer.software, answer.versionLabel);
  return answer;
}
