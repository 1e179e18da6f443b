// "Map Colors to Signal Values" (dialog 242): colours the active link model's segments and muscles
// by a signal's value. The item list holds the segments (the laboratory left out) and then the
// muscles; the signal picker offers each signal of the workspace once and keeps its identity with
// the entry; applying and removing act on the model at once.
#pragma once

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "view3d/scene/colour_map_items.h"
#include "view3d/scene/colour_maps.h"
#include "workspace/model_item_dialogs.h"

class CDataTable;
class QComboBox;
class QListWidget;
class QWidget;

class CMapSegmentToColorMap : public QDialog {
  Q_OBJECT
 public:
  // model: the active link model (null: none); table: the workspace's signals.
  CMapSegmentToColorMap(IDrawableLinkModel* model, CDataTable* table, QWidget* parent = nullptr,
                        std::function<bool(const std::string&)> isCalibrationFile = {});

  // Fills the lists and selects the preset signal; false (after the message) without a model.
  bool Initialize(const kw::workspace::ColourMapSignalPreset& preset);

  void SelectItem(int row);
  void ShowItemMapping(int row);
  void ApplyColorization();
  void RemoveColorization();
  // Control colour 0, 1 or 2 chosen anew (pickColour), then the table rebuilt.
  void PickControlColor(int point);
  void SelectSignal(const kw::view3d::MappableSignal& signal, int32_t component);

  // The colour chooser (the system's; tests replace it). Empty: cancelled.
  std::function<std::optional<uint32_t>(uint32_t start)> pickColour;
  // Files of the four file buttons (tests replace them). Empty: cancelled.
  std::function<std::string(bool save, const char* filter)> chooseFile;

  const std::vector<uint32_t>& ColourTable() const { return table_; }
  const kw::view3d::ColourMap& Map() const { return map_; }
  int32_t SelectedSegment() const { return selectedSegment_; }
  int32_t SelectedMuscle() const { return selectedMuscle_; }
  // The identity behind the picker's selected entry, or none.
  std::optional<kw::view3d::MappableSignal> SelectedSignal() const;

 private:
  // Runs change on the selected segment's geometry and muscle mapping; the muscle's goes back to the
  // model afterwards.
  void ChangeSelectedMappings(const std::function<void(const kw::view3d::ColourMappingTarget&)>& change);
  void ResetColourMap();
  void ShowComponentPicker(int32_t type);
  void SaveColourMap();
  void LoadColourMap();
  void SaveMappings();
  void LoadMappings();

  IDrawableLinkModel* model_;
  CDataTable* signalTable_;
  std::function<bool(const std::string&)> isCalibrationFile_;
  kw::view3d::ColourMap map_;
  std::vector<uint32_t> table_;
  std::vector<kw::view3d::MappableSignal> signals_;
  int32_t selectedSegment_ = -1, selectedMuscle_ = -1, segmentRows_ = 0;
  QListWidget* items_ = nullptr;
  QComboBox* signalPicker_ = nullptr;
  QComboBox* components_ = nullptr;
  QWidget* colourBar_ = nullptr;
};
