// Search and replace of the event labels and file tags that report items refer to: a list of
// pending replacements (old text, new text, kind) applied in order to every item of a page or of
// the whole report, and the choice lists the dialog offers. Runs headless; the dialog
// (reports/ui) and the pipeline command drive it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kw::reports::items {

struct SearchReplaceChoices {
  std::vector<std::string> oldEventLabels;  // the items' event names
  std::vector<std::string> newEventLabels;  // EVENT_LABEL signals of files other than calibration files
  std::vector<std::string> oldFileTags;     // "ALL_FILES" and the items' file tags
  std::vector<std::string> newFileTags;     // "ALL_FILES" and the tags of motion files other than calibration files
};

// Adds a text to a sorted choice list unless an entry equal to it without regard to case is there.
void AddChoice(std::vector<std::string>& list, const std::string& text);

class CReportItemSearchReplace {
 public:
  enum Kind : int32_t { kEventLabel = 1, kFileTag = 2 };

  // The choice lists from the workspace object list and the signal table.
  static SearchReplaceChoices CollectChoices();

  // Appends an event-label pair; false with the message when either text is empty.
  bool AddEventPair(const std::string& oldLabel, const std::string& newLabel, std::string& message);
  // Appends a file-tag pair ("ALL_FILES" stored as empty text); false with the message when
  // either text is empty.
  bool AddTagPair(const std::string& oldTag, const std::string& newTag, std::string& message);
  // Removes pending replacement index; false (nothing removed) when there is none there.
  bool RemoveItem(int32_t index);
  // The list line of each pending replacement.
  const std::vector<std::string>& ListLines() const { return lines_; }
  int32_t Count() const { return static_cast<int32_t>(kinds_.size()); }

  // Applies every pending replacement in order to each report item in scope; when any item was
  // in scope the document is marked modified and the report view redrawn. Returns the number of
  // items visited.
  int32_t ApplyReplacements();

  int32_t pageNumber = 0;
  bool entireReport = true;

 private:
  std::vector<std::string> oldTexts_;
  std::vector<std::string> newTexts_;
  std::vector<int32_t> kinds_;
  std::vector<std::string> lines_;
};

}  // namespace kw::reports::items
