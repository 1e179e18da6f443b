// The "Compute Model Based Data" dialog without widgets: its lists, the layout each signal type
// gets, loading a definition into the controls and reading it back, and what Done (or Create)
// does. The Qt dialog binds its widgets to the Controls and calls the handlers.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/link_model_signal_definition.h"

class CProcessingLog;

namespace kw::models {

// One combo: its items (the shown text and, for segments, the segment name behind it), whether it
// is shown and its edit text.
struct FormCombo {
  struct Item {
    std::string text;
    std::string data;
  };
  std::vector<Item> items;
  std::string text;
  int selected = -1;
  bool shown = true;
  bool enabled = true;
  // The item whose text equals the text ignoring case, or -1.
  int Find(const std::string& value) const;
  void Add(const std::string& shownText, const std::string& data);
  void Select(const std::string& value);
  void Clear();
  // The selected item's data, else the edit text.
  std::string Value() const;
};

// Which list the segment combo holds, and the other controls each signal type shows.
enum class SegmentList { Segments, JointsOfSegments, AllJoints, Targets, Muscles, Emptied };
enum class NegationLayout { Shown, Cleared, Hidden, XOnly };
enum class NormalisationLayout { Shown, ShownDisabled, Off };
struct SignalTypeLayout {
  const char* type;  // "" for any other text
  int32_t id;
  SegmentList segments;
  const char* segmentLabel;
  bool segmentShown, reference, resolution, cardan, useCardan;
  NegationLayout negation;
  NormalisationLayout normalisation;
};
// The 30 offered types in list order, then the row of any other text.
const std::vector<SignalTypeLayout>& SignalTypeLayouts();
const SignalTypeLayout& LayoutOf(const std::string& type);
// The help text of a function id (empty for ids without one).
std::string ModelSignalHelpText(int32_t function);

class ModelSignalForm {
 public:
  struct Controls {
    FormCombo dataName, folder, signalType, normalisation, metric, segment, reference, resolution, cardan;
    std::string segmentLabel = "Segment";
    std::array<bool, 3> negate{false, false, false};
    std::array<bool, 3> negateShown{false, false, false};
    bool negateLabelShown = true;
    bool useCardan = false, useCardanShown = false;
    bool normalisationShown = false;
    std::string help;
    std::string doneText = "Done", cancelText = "Cancel";
  };
  enum class Outcome { StayOpen, Accept };

  explicit ModelSignalForm(bool createMode = false);

  // Start-up: lists, the definition and result name shown.
  void Start(const LinkModelSignalDefinition& definition, const std::string& resultName);
  void LoadDefinition(const LinkModelSignalDefinition& definition, const std::string& resultName);
  void ApplySignalTypeLayout(const std::string& type);
  void OnSignalTypeChanged();
  void OnUseCardanSequence();
  void OnNormalizationChanged();
  // Reads the controls; false with the message (shown by the caller) when not acceptable.
  bool ReadDefinition(std::string& resultName, LinkModelSignalDefinition& definition, std::string& message);
  // Done, Create, and the Enter key (which does the same as Done).
  Outcome OnDone();
  void OnResetDialog();
  void OnDataNameChanged();

  Controls controls;
  LinkModelSignalDefinition definition;
  std::string resultName;
  bool createMode = false;
  std::string fileName;  // create mode: the file computed instead of the selection
  // What the dialog tells the user (message boxes and the results window); the Qt dialog shows it.
  std::function<void(const std::string&)> tell;
  std::function<bool(const std::string&)> askYesNo;
  std::function<void(const std::string& title, const CProcessingLog&)> showResults;
  std::string lastMessage;

 private:
  void FillSignalTypes();
  void FillSegmentLists();
  void FillJointSegmentList();
  void FillJointList();
  void FillTargetList();
  void FillMuscleLists();
  void FillNormalisation(bool refill);
  void FillMetricItems();
  void FillDataNames();
  void ShowSegments(const LinkModelSignalDefinition& shown);
};

}  // namespace kw::models
