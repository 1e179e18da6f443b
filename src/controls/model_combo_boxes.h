// Target, segment and geometry pickers that fill themselves from the active model and the
// calibration file of the active motion file. Segments are shown by their display names from
// section "Segment Names" of the segment-names INI file.
#pragma once

#include <QComboBox>
#include <QListWidget>

#include <optional>
#include <string>
#include <vector>

namespace kw::controls {

// What the pickers read from the workspace.
class IModelPickerSource {
 public:
  virtual ~IModelPickerSource() = default;
  virtual bool HasActiveModel() = 0;
  // The active model's segment names in model order.
  virtual std::vector<std::string> SegmentNames() = 0;
  // The virtual targets of an active six-degree-of-freedom (KSX) model; empty for other models.
  virtual std::vector<std::string> VirtualTargetNames() = 0;
  virtual bool HasCalibrationFile() = 0;
  // Target labels 1 to N of the active file's calibration file.
  virtual std::vector<std::string> CalibrationTargetLabels() = 0;
};

const std::vector<std::string>& SegmentCodes();
const std::vector<std::string>& GeometryKinds();
// The value of the segment's key in "Segment Names" of the segment-names INI file, else the name.
std::string SegmentDisplayName(const std::string& segmentName);
// The one key whose value is the display name, else the display name itself.
std::string SegmentNameOfDisplay(const std::string& displayName);
// The entries of a targets picker; nullopt when the list is to stay as it is.
std::optional<std::vector<std::string>> TargetEntries(IModelPickerSource& source, bool withOrigin);
std::vector<std::string> UnusedSegmentCodeEntries(IModelPickerSource& source);

}  // namespace kw::controls

class CCustomComboBox : public QComboBox {
 public:
  explicit CCustomComboBox(kw::controls::IModelPickerSource* source = nullptr, QWidget* parent = nullptr);
  // Index of the selected entry (also kept as the selected index); -1 leaves text alone.
  virtual int GetSelection(std::string& text);
  virtual void Fill() {}
  int selectedIndex = -1;
  kw::controls::IModelPickerSource* source = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void SetEntries(const std::vector<std::string>& entries);
};

class CTargetsComboBox : public CCustomComboBox {
 public:
  using CCustomComboBox::CCustomComboBox;
  void Fill() override;
};

class CTargetsAndOriginComboBox : public CCustomComboBox {
 public:
  using CCustomComboBox::CCustomComboBox;
  void Fill() override;
};

class CSegmentComboBox : public CCustomComboBox {
 public:
  using CCustomComboBox::CCustomComboBox;
  void Fill() override;
  // The text becomes the segment name of the selected display name.
  int GetSelection(std::string& text) override;
  void SelectSegment(const std::string& segmentName);
  void FillUnusedSegmentCodes();
};

class CGeometryComboBox : public CCustomComboBox {
 public:
  using CCustomComboBox::CCustomComboBox;
  void Fill() override;
};

class CCustomListCtrl : public QListWidget {
 public:
  explicit CCustomListCtrl(kw::controls::IModelPickerSource* source = nullptr, QWidget* parent = nullptr);
  virtual void Fill() {}
  kw::controls::IModelPickerSource* source = nullptr;
};

class CTargetsListCtrl : public CCustomListCtrl {
 public:
  using CCustomListCtrl::CCustomListCtrl;
  void Fill() override;
};
