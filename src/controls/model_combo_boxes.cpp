/*
 * Fills pickers from a model and calibration source, and maps segments between their stored names
 * and the names shown. The free functions build the entries, and the widgets put them in place
 * after checking the source pointer for null. Segment text goes through SegmentDisplayName on its
 * way in and SegmentNameOfDisplay on its way out, so callers work with model names while the user
 * sees those of the INI file.
 */
#include "controls/model_combo_boxes.h"

#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

#include "core/ini_file.h"

namespace kw::controls {

namespace {
const char kSection[] = "Segment Names";
}

const std::vector<std::string>& SegmentCodes() {
  // Codes must stay three letters long: UnusedSegmentCodeEntries compares the first three
  // characters of a name, so a longer code would never match.
  static const std::vector<std::string> codes = {"RFT", "RSK", "RTH", "LFT", "LSK", "LTH", "RHA",
                                                 "RFA", "RAR", "LHA", "LFA", "LAR", "RPV", "RTK",
                                                 "RTA", "RHE", "RFH", "LFH", "RPA", "LPA"};
  return codes;
}

const std::vector<std::string>& GeometryKinds() {
  static const std::vector<std::string> kinds = {"CONE", "CYLINDER", "SPHERE", "ELLIPSOID", "CUSTOM_SEGMENT"};
  return kinds;
}

std::string SegmentDisplayName(const std::string& segmentName) {
  if (!g_pSegmentNamesIni) return segmentName;
  return g_pSegmentNamesIni->GetString(kSection, segmentName, segmentName);
}

std::string SegmentNameOfDisplay(const std::string& displayName) {
  return GetSegmentNamesKey(kSection, displayName, displayName);
}

std::optional<std::vector<std::string>> TargetEntries(IModelPickerSource& source, bool withOrigin) {
  // nullopt and a one-entry list differ: without a model or calibration file the picker keeps its
  // old entries, while a file with no targets still yields "None" or "ORIGIN".
  if (!source.HasActiveModel() || !source.HasCalibrationFile()) return std::nullopt;
  std::vector<std::string> entries{withOrigin ? "ORIGIN" : "None"};
  for (const auto& label : source.CalibrationTargetLabels()) entries.push_back(label);
  for (const auto& name : source.VirtualTargetNames()) entries.push_back(name);
  return entries;
}

std::vector<std::string> UnusedSegmentCodeEntries(IModelPickerSource& source) {
  const std::vector<std::string> used = source.HasActiveModel() ? source.SegmentNames() : std::vector<std::string>{};
  std::vector<std::string> entries;
  for (const auto& code : SegmentCodes()) {
    bool taken = false;
    // A case-sensitive prefix test: a segment "RFT2" uses up the code "RFT", while "rft" does not.
    for (const auto& name : used)
      if (name.compare(0, 3, code) == 0) taken = true;
    if (!taken) entries.push_back(SegmentDisplayName(code));
  }
  return entries;
}

}  // namespace kw::controls

CCustomComboBox::CCustomComboBox(kw::controls::IModelPickerSource* pickerSource, QWidget* parent)
    : QComboBox(parent), source(pickerSource) {}

int CCustomComboBox::GetSelection(std::string& text) {
  selectedIndex = currentIndex();
  if (selectedIndex >= 0) text = itemText(selectedIndex).toStdString();
  return selectedIndex;
}

void CCustomComboBox::keyPressEvent(QKeyEvent* event) {
  // Backspace deselects, so that a picked entry can be taken back; the key still goes on to the
  // base class.
  if (event->key() == Qt::Key_Backspace) setCurrentIndex(-1);
  QComboBox::keyPressEvent(event);
}

void CCustomComboBox::SetEntries(const std::vector<std::string>& entries) {
  clear();
  for (const auto& entry : entries) addItem(QString::fromStdString(entry));
}

void CTargetsComboBox::Fill() {
  if (!source) return;
  if (auto entries = kw::controls::TargetEntries(*source, false)) SetEntries(*entries);
}

void CTargetsAndOriginComboBox::Fill() {
  if (!source) return;
  if (auto entries = kw::controls::TargetEntries(*source, true)) SetEntries(*entries);
}

void CSegmentComboBox::Fill() {
  // Cleared before the checks, so without an active model the list ends up empty, unlike the
  // target combo boxes, which keep their entries.
  clear();
  if (!source || !source->HasActiveModel()) return;
  for (const auto& name : source->SegmentNames()) addItem(QString::fromStdString(kw::controls::SegmentDisplayName(name)));
}

int CSegmentComboBox::GetSelection(std::string& text) {
  // The base call stores selectedIndex and gives the display name. At -1 it leaves text untouched,
  // so there is nothing to translate.
  const int index = CCustomComboBox::GetSelection(text);
  if (index >= 0) text = kw::controls::SegmentNameOfDisplay(text);
  return index;
}

void CSegmentComboBox::SelectSegment(const std::string& segmentName) {
  // An unknown name makes findText give -1, which clears the selection. MatchFixedString ignores
  // case.
  setCurrentIndex(findText(QString::fromStdString(kw::controls::SegmentDisplayName(segmentName)), Qt::MatchFixedString));
}

void CSegmentComboBox::FillUnusedSegmentCodes() {
  clear();
  if (source) SetEntries(kw::controls::UnusedSegmentCodeEntries(*source));
}

void CGeometryComboBox::Fill() { SetEntries(kw::controls::GeometryKinds()); }

CCustomListCtrl::CCustomListCtrl(kw::controls::IModelPickerSource* pickerSource, QWidget* parent)
    : QListWidget(parent), source(pickerSource) {
  setIconSize(QSize(16, 16));
}

namespace {
QIcon TargetIcon() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0, 160, 0));
  painter.setPen(Qt::black);
  painter.drawEllipse(3, 3, 10, 10);
  return QIcon(pixmap);
}
}  // namespace

void CTargetsListCtrl::Fill() {
  clear();
  // Only the calibration file matters here, not an active model, and virtual targets are left out.
  if (!source || !source->HasCalibrationFile()) return;
  const QIcon icon = TargetIcon();
  for (const auto& label : source->CalibrationTargetLabels()) addItem(new QListWidgetItem(icon, QString::fromStdString(label)));
}
