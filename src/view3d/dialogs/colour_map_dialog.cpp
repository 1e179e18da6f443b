/*
 * Lets the user colour the segments and muscles of a model by the value of a signal component.
 * Initialize fills the item and signal lists; after that the selected item, the chosen signal and
 * the current colour table are combined by ApplyColorization and written to the model. The colours
 * exist twice, as three control colours in map_ and as the full table_, and whatever changes one
 * must bring the other into line and repaint the bar. Colour and file choices go through the
 * replaceable functions pickColour and chooseFile.
 */
#include "view3d/dialogs/colour_map_dialog.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/model_combo_boxes.h"
#include "controls/object_names.h"
#include "controls/save_file_prompt.h"
#include "core/message_boxes.h"
#include "core/strings.h"
#include "data/signal_types.h"

namespace {

QString MapName(int id) { return QString::fromStdString(kw::controls::ControlName(id)); }

void TellMap(const std::string& text) {
  ShowMessageBox(text, nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
}

// The colour table as a bar: one 10-pixel line per entry, entry 0 at the top.
class ColourBar : public QWidget {
 public:
  // Keeps a reference to the dialog's table, not a copy, so a changed table shows up after a plain
  // update(). The minimum height of 270 has room for 265 entries, the last at y = 269.
  ColourBar(const std::vector<uint32_t>& table, QWidget* parent) : QWidget(parent), table_(table) {
    setMinimumSize(60, 270);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    for (size_t i = 0; i < table_.size(); ++i) {
      // Red is in the lowest byte, then green, then blue: 0x00FF8000 is red 0, green 128, blue
      // 255.
      const uint32_t c = table_[i];
      painter.setPen(QPen(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF), 1));
      const int y = 5 + static_cast<int>(i);
      painter.drawLine(25, y, 35, y);
    }
  }

 private:
  const std::vector<uint32_t>& table_;
};

const char* const kNoModel = "There is no active model.\n\nYou must first create a model, or select an active file with a model assigned.";

}  // namespace

// Builds the widgets and connections only. Model and signal table may both be null here;
// Initialize deals with either case.
CMapSegmentToColorMap::CMapSegmentToColorMap(IDrawableLinkModel* model, CDataTable* table, QWidget* parent,
                                             std::function<bool(const std::string&)> isCalibrationFile)
    : QDialog(parent), model_(model), signalTable_(table), isCalibrationFile_(std::move(isCalibrationFile)) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(242)));
  setWindowTitle("Map Colors to Signal Values");
  auto* grid = new QGridLayout(this);
  auto* colours = new QGroupBox("Color to Signal Value Map", this);
  auto* colourGrid = new QGridLayout(colours);
  colourBar_ = new ColourBar(table_, colours);
  colourGrid->addWidget(colourBar_, 0, 0, 3, 1);
  auto button = [this](int id, const char* text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(MapName(id));
    return b;
  };
  // The position in this array is the index into map_.colours: 0 for the minimum, 1 for the mean
  // and 2 for the maximum.
  const std::pair<int, const char*> pointButtons[] = {{1240, "Min Value Color"}, {1033, "Mean Value Color"},
                                                      {1241, "Max Value Color"}};
  for (int point = 0; point < 3; ++point) {
    QPushButton* b = button(pointButtons[point].first, pointButtons[point].second);
    // Reverses the order so that the maximum is in the top row: point 2 goes to row 0 and point 0
    // to row 2.
    colourGrid->addWidget(b, 2 - point, 1);
    connect(b, &QPushButton::clicked, this, [this, point] { PickControlColor(point); });
  }
  grid->addWidget(colours, 0, 0, 4, 1);
  auto* instructions = new QLabel(
      "Single-Click an item to select it. Select a signal, component and colormap then press the Apply "
      "Colorization button to complete the mapping:\n\nDouble-Click an item to view the current signal and "
      "colormap applied to the item.",
      this);
  instructions->setWordWrap(true);
  grid->addWidget(instructions, 0, 1, 1, 2);
  items_ = new QListWidget(this);
  items_->setObjectName(MapName(1192));
  grid->addWidget(items_, 1, 1, 1, 2);
  signalPicker_ = new QComboBox(this);
  signalPicker_->setObjectName(MapName(1029));
  auto* signalLabel = new QLabel("Signal", this);
  signalLabel->setBuddy(signalPicker_);
  grid->addWidget(signalLabel, 2, 1);
  grid->addWidget(signalPicker_, 2, 2);
  components_ = new QComboBox(this);
  components_->setObjectName(MapName(1242));
  auto* componentLabel = new QLabel("Signal Component", this);
  componentLabel->setBuddy(components_);
  grid->addWidget(componentLabel, 3, 1);
  grid->addWidget(components_, 3, 2);
  auto* buttons = new QGridLayout;
  QPushButton* remove = button(1243, "Remove Colorization");
  QPushButton* apply = button(1244, "Apply Colorization");
  QPushButton* saveMap = button(1245, "Save Color Map");
  QPushButton* loadMap = button(1246, "Load Color Map");
  QPushButton* saveAll = button(1563, "Save All Mappings");
  QPushButton* loadAll = button(1034, "Load Saved Mappings");
  QPushButton* close = button(kw::controls::kIdOk, "Close");
  close->setDefault(true);
  buttons->addWidget(remove, 0, 0);
  buttons->addWidget(apply, 0, 1);
  buttons->addWidget(saveMap, 1, 0);
  buttons->addWidget(loadMap, 1, 1);
  buttons->addWidget(saveAll, 2, 0);
  buttons->addWidget(loadAll, 2, 1);
  buttons->addWidget(close, 3, 1);
  grid->addLayout(buttons, 4, 0, 1, 3);
  connect(items_, &QListWidget::currentRowChanged, this, [this](int row) { SelectItem(row); });
  connect(items_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) { ShowItemMapping(items_->row(item)); });
  // The activated signal comes only from a choice by the user. SelectSignal, which sets the index
  // from code, therefore does not trigger this reset to component 0 and can show a stored
  // component.
  connect(signalPicker_, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
    const std::optional<kw::view3d::MappableSignal> signal = SelectedSignal();
    ShowComponentPicker(signal ? signal->type : 0);
    components_->setCurrentIndex(0);
  });
  connect(remove, &QPushButton::clicked, this, [this] { RemoveColorization(); });
  connect(apply, &QPushButton::clicked, this, [this] { ApplyColorization(); });
  connect(saveMap, &QPushButton::clicked, this, [this] { SaveColourMap(); });
  connect(loadMap, &QPushButton::clicked, this, [this] { LoadColourMap(); });
  connect(saveAll, &QPushButton::clicked, this, [this] { SaveMappings(); });
  connect(loadAll, &QPushButton::clicked, this, [this] { LoadMappings(); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // A cancelled dialog gives an invalid colour, which becomes an empty optional, so the caller can
  // tell it from black.
  pickColour = [this](uint32_t start) -> std::optional<uint32_t> {
    const QColor chosen = QColorDialog::getColor(QColor(start & 0xFF, (start >> 8) & 0xFF, (start >> 16) & 0xFF), this);
    if (!chosen.isValid()) return std::nullopt;
    return kw::view3d::PackColour(chosen.red(), chosen.green(), chosen.blue());
  };
  // The callers take an empty path as a cancelled choice and then do nothing.
  chooseFile = [this](bool save, const char* filter) {
    kw::controls::SaveFilePrompt prompt = kw::controls::PromptOf(kw::controls::SaveDialog::colourMap);
    prompt.filter = QString::fromUtf8(filter);
    const QString path = save ? kw::controls::PromptSaveFile(this, prompt)
                              : QFileDialog::getOpenFileName(this, "Open", QString(), filter);
    return path.toStdString();
  };
}

// Fills the lists for the current model and preselects the preset signal. Without a model it tells
// the user and returns false with nothing filled in.
bool CMapSegmentToColorMap::Initialize(const kw::workspace::ColourMapSignalPreset& preset) {
  if (model_ == nullptr) {
    TellMap("There are no active model defined.\n\nYou must first select a model or select a file with a model.");
    return false;
  }
  items_->clear();
  // Segment 0 is left out, so row r stands for segment r + 1, and the muscles follow. With 5
  // segments, rows 0 to 3 are segments 1 to 4 and row 4 is muscle 0.
  for (int32_t s = 1; s < model_->SegmentCount(); ++s) {
    DrawnSegment segment;
    model_->GetSegment(s, segment);
    items_->addItem(QString::fromStdString(kw::controls::SegmentDisplayName(segment.name)));
  }
  // Marks where the muscles begin for SelectItem. The lower bound of 0 keeps a model without
  // segments from giving -1.
  segmentRows_ = std::max(model_->SegmentCount() - 1, 0);
  for (int32_t m = 0; m < model_->MuscleCount(); ++m) items_->addItem(QString::fromStdString(model_->MuscleName(m)));
  ResetColourMap();
  signals_ = signalTable_ != nullptr ? kw::view3d::MappableSignals(*signalTable_, isCalibrationFile_)
                                     : std::vector<kw::view3d::MappableSignal>();
  signalPicker_->clear();
  // The item carries its index in signals_ as data, which SelectedSignal and SelectSignal use to
  // go between picker and list.
  for (size_t i = 0; i < signals_.size(); ++i)
    signalPicker_->addItem(QString::fromStdString(kw::view3d::MappableSignalText(signals_[i])), static_cast<int>(i));
  signalPicker_->view()->setMinimumWidth(300);
  components_->clear();
  components_->addItems({"X", "Y", "Z", "Magnitude"});
  SelectSignal({preset.type, preset.name, preset.processed, preset.folder}, preset.component);
  return true;
}

// Returns a copy of the chosen signal, or nothing when no item is selected or its stored index
// does not fit signals_.
std::optional<kw::view3d::MappableSignal> CMapSegmentToColorMap::SelectedSignal() const {
  const int index = signalPicker_->currentIndex();
  if (index < 0) return std::nullopt;
  const int entry = signalPicker_->itemData(index).toInt();  // not the number rule: the item's entry
  if (entry < 0 || static_cast<size_t>(entry) >= signals_.size()) return std::nullopt;
  return signals_[static_cast<size_t>(entry)];
}

// Shows a signal and component in the pickers. The first match wins; without a match the signal
// picker is left with no selection, so ApplyColorization refuses until the user picks one.
void CMapSegmentToColorMap::SelectSignal(const kw::view3d::MappableSignal& signal, int32_t component) {
  // The entry of the same type, processed flag, name and display folder (letter case ignored).
  int found = -1;
  for (size_t i = 0; i < signals_.size() && found < 0; ++i) {
    const kw::view3d::MappableSignal& s = signals_[i];
    if (s.type == signal.type && s.processed == signal.processed && CompareNoCase(s.name, signal.name) == 0 &&
        CompareNoCase(FolderNameFromFlag(s.processed, s.folder), FolderNameFromFlag(signal.processed, signal.folder)) == 0)
      found = static_cast<int>(i);
  }
  signalPicker_->setCurrentIndex(found < 0 ? -1 : signalPicker_->findData(found));
  ShowComponentPicker(found < 0 ? 0 : signal.type);
  components_->setCurrentIndex(component);
}

// Visibility is more than looks here: ApplyColorization uses component 0 when this picker is
// hidden.
void CMapSegmentToColorMap::ShowComponentPicker(int32_t type) { components_->setVisible(kw::view3d::HasThreeComponents(type)); }

void CMapSegmentToColorMap::ResetColourMap() {
  map_ = kw::view3d::DefaultColourMap();
  table_ = kw::view3d::BuildColorTable(map_);
  colourBar_->update();
}

// Keeps exactly one of the two selections set and the other at -1, which the other methods rely
// on. With 4 segment rows, row 5 is muscle 1. A negative row leaves the earlier selection in
// place.
void CMapSegmentToColorMap::SelectItem(int row) {
  if (row < 0) return;
  if (row < segmentRows_) {
    selectedSegment_ = row + 1;
    selectedMuscle_ = -1;
  } else {
    selectedMuscle_ = row - segmentRows_;
    selectedSegment_ = -1;
  }
}

// Loads the item's stored colouring into the dialog, so a following ApplyColorization can give the
// same table and signal to another item. Colours edited but not applied are replaced.
void CMapSegmentToColorMap::ShowItemMapping(int row) {
  SelectItem(row);
  if (row < 0) return;
  if (model_ == nullptr) {
    TellMap("There are no segments defined.\n\nYou must first create a model.");
    return;
  }
  kw::view3d::ColourMappingTarget target;
  if (selectedSegment_ >= 0) target = kw::view3d::SegmentMappingTarget(*model_, selectedSegment_);
  // The target only points to this local record, so the record must live until
  // CurrentColourMapping has returned.
  ColourMappingRecord muscle;
  if (selectedMuscle_ >= 0 && model_->GetMuscleColourMapping(selectedMuscle_, muscle)) target.muscle = &muscle;
  std::vector<uint32_t> table;
  kw::view3d::MappableSignal signal;
  int32_t component = 0;
  if (kw::view3d::CurrentColourMapping(target, table, signal, component)) {
    table_ = table;
    // Recovers the three control colours from the table, so that the colour buttons start from
    // what the bar shows.
    map_ = kw::view3d::DeriveColourMap(table_);
    SelectSignal(signal, component);
  } else {
    // An item without a mapping gets the default colours and no signal, so nothing left from the
    // previous item looks like its own.
    ResetColourMap();
    signalPicker_->setCurrentIndex(-1);
    components_->hide();
  }
  colourBar_->update();
}

void CMapSegmentToColorMap::ApplyColorization() {
  if (selectedSegment_ < 0 && selectedMuscle_ < 0) {
    TellMap("There are no segments selected!");
    return;
  }
  const std::optional<kw::view3d::MappableSignal> signal = SelectedSignal();
  if (!signal) {
    TellMap("There is no signal selected!");
    return;
  }
  // A hidden component picker means component 0.
  const int32_t component = components_->isVisibleTo(this) ? components_->currentIndex() : 0;
  if (component < 0) {
    TellMap("There is no signal component selected!");
    return;
  }
  // Capturing by reference is sound because ChangeSelectedMappings calls the function before it
  // returns and does not keep it.
  ChangeSelectedMappings([&](const kw::view3d::ColourMappingTarget& target) {
    kw::view3d::ApplyColourMapping(target, table_, *signal, component);
  });
}

void CMapSegmentToColorMap::RemoveColorization() {
  if (selectedSegment_ < 0 && selectedMuscle_ < 0) {
    TellMap("There are no items selected!");
    return;
  }
  ChangeSelectedMappings(kw::view3d::RemoveColourMapping);
}

// Runs one change on the selected item, for both applying and removing. A segment is changed
// through the target itself, while a muscle is read into a local record, changed there and written
// back.
void CMapSegmentToColorMap::ChangeSelectedMappings(
    const std::function<void(const kw::view3d::ColourMappingTarget&)>& change) {
  kw::view3d::ColourMappingTarget target;
  if (model_ != nullptr && selectedSegment_ >= 0) target = kw::view3d::SegmentMappingTarget(*model_, selectedSegment_);
  ColourMappingRecord muscle;
  if (model_ != nullptr && selectedMuscle_ >= 0 && model_->GetMuscleColourMapping(selectedMuscle_, muscle))
    target.muscle = &muscle;
  change(target);
  // The pointer is set only if the muscle's record could be read, so a failed read is not followed
  // by writing an empty record to the model.
  if (target.muscle != nullptr) model_->SetMuscleColourMapping(selectedMuscle_, muscle);
}

// Changes one control colour. An index out of range, a missing pickColour or a cancelled choice
// leaves everything as it was.
void CMapSegmentToColorMap::PickControlColor(int point) {
  if (point < 0 || static_cast<size_t>(point) >= map_.colours.size() || !pickColour) return;
  const std::optional<uint32_t> chosen = pickColour(map_.colours[static_cast<size_t>(point)]);
  if (!chosen) return;
  map_.colours[static_cast<size_t>(point)] = *chosen;
  // The whole table is rebuilt from the three control colours, so a table loaded from a file is
  // replaced here and not just adjusted near the chosen point.
  table_ = kw::view3d::BuildColorTable(map_);
  colourBar_->update();
}

// Writes the full table and not the three control colours; LoadColourMap derives those again after
// reading.
void CMapSegmentToColorMap::SaveColourMap() {
  const std::string path = chooseFile ? chooseFile(true, "Color Map File (*.cmf);;All Files (*)") : std::string();
  if (path.empty()) return;
  if (const kw::core::SafeWriteResult saved = kw::view3d::SaveColourMapFile(path, table_); !saved)
    TellMap("The color map file " + path + " could not be written.\n\n" + saved.Describe(path));
}

void CMapSegmentToColorMap::LoadColourMap() {
  const std::string path = chooseFile ? chooseFile(false, "Color Map File (*.cmf);;All Files (*)") : std::string();
  if (path.empty()) return;
  if (!kw::view3d::LoadColourMapFile(path, table_)) {
    TellMap("The color map file " + path + " could not be read.");
    return;
  }
  // Must follow the successful load, since it works from the new table_. Items already coloured
  // keep their mapping until ApplyColorization is used.
  map_ = kw::view3d::DeriveColourMap(table_);
  colourBar_->update();
}

// Saves the mappings held by the model, so colours or a signal chosen in the dialog but not yet
// applied are not included.
void CMapSegmentToColorMap::SaveMappings() {
  if (model_ == nullptr) return TellMap(kNoModel);
  const std::string path = chooseFile ? chooseFile(true, "Color Assignment File (*.caf);;All Files (*)") : std::string();
  if (path.empty()) return;
  if (const kw::core::SafeWriteResult saved = kw::view3d::SaveColourAssignmentFile(path, *model_); !saved)
    TellMap("The color assignment file " + path + " could not be written.\n\n" + saved.Describe(path));
}

// Reads the mappings straight into the model. The bar and pickers keep what they showed;
// double-clicking an item brings up its loaded mapping.
void CMapSegmentToColorMap::LoadMappings() {
  if (model_ == nullptr) return TellMap(kNoModel);
  const std::string path = chooseFile ? chooseFile(false, "Color Assignment File (*.caf);;All Files (*)") : std::string();
  if (path.empty()) return;
  if (!kw::view3d::LoadColourAssignmentFile(path, *model_))
    TellMap("The color assignment file " + path + " could not be read.");
}
