/*
 * Collects the texts a user can pick from, queues replacement pairs and runs them over the report
 * items in the global object list. The old-text lists come from the items, the new-text lists from
 * the loaded motion files and the EVENT_LABEL rows of the data table. Pairs lie in four vectors
 * that share one index, so adding and removing must touch all four. Applying leaves the queue as
 * it is.
 */
#include "reports/items/report_search_replace.h"

#include <algorithm>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "reports/page_view.h"
#include "reports/report_item.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"

namespace kw::reports::items {

namespace {
const char* const kAllFiles = "ALL_FILES";
}

// The scan and the sort order both ignore case, which is what keeps upper_bound valid on the list.
// The first spelling wins: adding "walk" after "Walk" leaves just "Walk".
void AddChoice(std::vector<std::string>& list, const std::string& text) {
  for (const std::string& entry : list)
    if (CompareNoCase(entry, text) == 0) return;
  list.insert(std::upper_bound(list.begin(), list.end(), text,
                               [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; }),
              text);
}

SearchReplaceChoices CReportItemSearchReplace::CollectChoices() {
  SearchReplaceChoices choices;
  // Sorted in like any other text, so it need not end up first in the list.
  AddChoice(choices.oldFileTags, kAllFiles);
  AddChoice(choices.newFileTags, kAllFiles);
  if (g_pObjList != nullptr) {
    for (int32_t i = 0; i < g_pObjList->GetSize(); ++i) {
      KWObject* object = g_pObjList->GetAt(i);
      if (auto* item = dynamic_cast<CInteractiveGraphViewItem*>(object)) {
        std::vector<std::string> texts;
        item->GetFileTags(texts);
        for (const std::string& tag : texts)
          if (!tag.empty()) AddChoice(choices.oldFileTags, tag);
        texts.clear();
        item->GetEventNames(texts);
        for (const std::string& name : texts)
          if (!name.empty()) AddChoice(choices.oldEventLabels, name);
      } else if (auto* file = dynamic_cast<ZIdCapDataFile*>(object); file != nullptr && !IsCalibrationFile(file)) {
        for (const std::string& tag : file->m_Tags) AddChoice(choices.newFileTags, tag);
      }
    }
  }
  if (g_pDataTable != nullptr) {
    for (const auto& entry : g_pDataTable->FileEntries) {
      if (!entry) continue;
      const DataTableFileEntry::RowList* events = entry->Slot(SignalTypes::EVENT_LABEL);
      if (events == nullptr) continue;
      // Without a workspace file list no entry counts as calibration, and its labels are offered.
      const bool calibration =
          g_pWorkspaceFileList != nullptr && g_pWorkspaceFileList->FindCalibrationFileByPath(entry->FileName) != nullptr;
      if (calibration) continue;
      for (const auto& row : *events)
        if (row) AddChoice(choices.newEventLabels, row->signalName);
    }
  }
  return choices;
}

bool CReportItemSearchReplace::AddEventPair(const std::string& oldLabel, const std::string& newLabel,
                                            std::string& message) {
  if (oldLabel.empty() || newLabel.empty()) {
    message = "You must select an old label name and a new label name!";
    return false;
  }
  // One push per vector and pair; Count() reads kinds_ alone, so a vector left out would shift
  // every later pair.
  oldTexts_.push_back(oldLabel);
  newTexts_.push_back(newLabel);
  kinds_.push_back(kEventLabel);
  lines_.push_back(FormatStdString("Replace Event %s with %s", oldLabel.c_str(), newLabel.c_str()));
  return true;
}

bool CReportItemSearchReplace::AddTagPair(const std::string& oldTag, const std::string& newTag, std::string& message) {
  if (oldTag.empty() || newTag.empty()) {
    message = "You must select an old file tag and a new file tag!";
    return false;
  }
  // The empty text stands for all files, as the items' ReplaceFileTag expects. The match is
  // case-sensitive, and the list line below still shows the name as chosen.
  oldTexts_.push_back(oldTag == kAllFiles ? std::string() : oldTag);
  newTexts_.push_back(newTag == kAllFiles ? std::string() : newTag);
  kinds_.push_back(kFileTag);
  lines_.push_back(FormatStdString("Replace Tag %s with %s", oldTag.c_str(), newTag.c_str()));
  return true;
}

bool CReportItemSearchReplace::RemoveItem(int32_t index) {
  if (index < 0 || index >= Count()) return false;
  const auto at = static_cast<std::ptrdiff_t>(index);
  oldTexts_.erase(oldTexts_.begin() + at);
  newTexts_.erase(newTexts_.begin() + at);
  kinds_.erase(kinds_.begin() + at);
  lines_.erase(lines_.begin() + at);
  return true;
}

int32_t CReportItemSearchReplace::ApplyReplacements() {
  int32_t visited = 0;
  if (g_pObjList == nullptr) return visited;
  for (int32_t i = 0; i < g_pObjList->GetSize(); ++i) {
    auto* item = dynamic_cast<CInteractiveGraphViewItem*>(g_pObjList->GetAt(i));
    // pageNumber matters only while entireReport is false.
    if (item == nullptr || !(entireReport || item->page == pageNumber)) continue;
    ++visited;
    // Pairs run in list order on the same item, so a later one sees the result of an earlier one:
    // A to B followed by B to C turns A into C.
    for (size_t k = 0; k < kinds_.size(); ++k) {
      if (kinds_[k] == kEventLabel) {
        item->ReplaceEventName(oldTexts_[k], newTexts_[k]);
      } else {
        item->ReplaceFileTag(oldTexts_[k], newTexts_[k]);
      }
    }
  }
  // visited counts items in scope, not items changed, so the document is marked modified even when
  // no text matched.
  if (visited > 0 && !kinds_.empty()) {
    if (g_pDocument != nullptr) g_pDocument->SetModifiedFlag(true);
    if (g_pReportView != nullptr) g_pReportView->Window().Invalidate();
  }
  return visited;
}

}  // namespace kw::reports::items
