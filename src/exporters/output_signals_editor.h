// The parameter dialog of Export_Data_To_Ascii_File without its widgets: the values it exchanges
// with the command, the signal picker with its event lists (SignalSelectionEditor, which other
// signal dialogs reuse) and the rules of the signal table (OutputSignalsEditor). The Qt dialog
// only binds controls to these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/signal_selection.h"
#include "exporters/signal_pickers.h"

namespace kw::exporters {

// What the dialog edits: the file name, the seven switches and one row per signal.
struct OutputSignalsDialogValues {
  std::string fileName;
  bool usePointRate = false;
  bool meanAndStdDev = false;
  bool p2d = false;
  bool xml = false;
  bool normalize = false;
  bool shortFileNames = false;
  bool withoutHeader = false;
  std::vector<CSignalOutputSpec> rows;
};

// The type, folder, name and component pickers with the defined-events, sequence and
// exclusion lists: the current selection and sequence that the controls show.
class SignalSelectionEditor {
 public:
  // The component choices in order; the last only with offerAllComponents.
  static constexpr const char* kComponentChoices[] = {"1 (X)", "2 (Y)", "3 (Z)", "4 (R)", "5", "All Components"};

  bool offerAllComponents = false;
  bool offerMetricAndEventTypes = false;

  // Reads the defined events and the type names from the signal table; the current selection's
  // component becomes "X".
  void Init();
  // Type names offered (those with signals in the table's index; EVENT_LABEL and METRIC only
  // when offered), the folders of the current type and the names of its current folder.
  std::vector<std::string> TypeChoices() const;
  std::vector<std::string> FolderChoices() const;
  std::vector<std::string> NameChoices() const;
  std::vector<std::string> ComponentChoices() const;
  const std::vector<std::string>& DefinedEvents() const { return definedEvents_; }

  // Picking in the cascade: a new type clears folder, name and components; a folder clears name
  // and components; a name clears the components. Typing sets the field from the text (an
  // unknown type name gives type 0; a typed component becomes the only component).
  void ChooseType(const std::string& typeName);
  void ChooseFolder(const std::string& folder);
  void ChooseName(const std::string& name);
  void TypeComponent(const std::string& text);

  // The event lists: ">>" appends the defined event to the sequence (replacing a lone empty
  // label); the exclusion refuses an event of the sequence (false, with the message box) and
  // ignores one already excluded; "<<" removes the item at the index; the spin moves it.
  void AddToSequence(const std::string& event);
  void RemoveFromSequence(size_t index);
  bool MoveInSequence(size_t index, int step);
  bool AddToExclusions(const std::string& event);
  void RemoveFromExclusions(size_t index);

  CSignalOutputSpec selection;
  std::vector<std::string> sequence;
  std::vector<std::string> exclusions;

 private:
  std::vector<std::string> definedEvents_;
};

// The components of a row from the component combo: positions 0 to 3 give X, Y, Z, R; any other
// position or typed text gives its items split at "+", "," and blanks, upper-cased
// ("All Components" counts as ALL).
std::vector<std::string> ComponentsFromChoice(int position, const std::string& text);

// The signal table of the dialog over its values.
class OutputSignalsEditor {
 public:
  explicit OutputSignalsEditor(OutputSignalsDialogValues& values) : values_(values) {}

  SignalSelectionEditor picker;

  // The texts of one table row: type, folder, name, component, precision, event sequence,
  // excluded events, normalisation points.
  static std::vector<std::string> RowTexts(const CSignalOutputSpec& row);
  // Makes the picker show row index (or an empty selection for none).
  void ShowRow(int index);
  // A row from the picker, the precision and points boxes (empty: "5" and "101") and the
  // component combo; appended only when its type is above 0. True when added.
  bool AddRow(const std::string& precision, const std::string& points, int componentPosition,
              const std::string& componentText);
  // Overwrites row index from the picker (no defaults); needs a type of 0 or more and a folder.
  bool ModifyRow(int index, const std::string& precision, const std::string& points, int componentPosition,
                 const std::string& componentText);
  // Removes the rows at the given indices.
  void DeleteRows(std::vector<int> indices);
  // Moves the selected rows one place together (step -1 up, +1 down); the indices become their
  // new places. False (nothing moved) when the move would leave the table.
  bool MoveRows(std::vector<int>& indices, int step);

 private:
  OutputSignalsDialogValues& values_;
};

}  // namespace kw::exporters
