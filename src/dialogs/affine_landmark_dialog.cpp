/*
 * Edits the form of a landmark placed by affine scaling: its name, calibration file, segment,
 * landmark and marker coordinates and two scale switches. EditAffineLandmark collects the
 * workspace's models and the last model's segments, runs the dialog on a copy of the form and
 * writes the copy back only after OK. The constructor fills the controls from the form and OnOK
 * reads them back, turning shown model and segment names into the stored ones. Both rely on one
 * index layout of the edits: 0 to 2 for the landmark, then three for each marker.
 */
#include "dialogs/affine_landmark_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>
#include <string>
#include <vector>

#include "controls/number_fields.h"
#include "controls/object_names.h"
#include "core/ini_file.h"
#include "core/settings.h"
#include "core/strings.h"
#include "models/core/link_model_base.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"

namespace {

using kw::controls::ControlName;

// Dialog 393's edits of the landmark location and the four markers, in the order of the form.
const int kCoordinateIds[15] = {1746, 1747, 1748, 1999, 2000, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010};

QString Text(const std::string& text) { return QString::fromStdString(text); }

QLineEdit* Edit(int id, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(Text(ControlName(id)));
  return edit;
}

// Without a loaded names file the segment's own name is shown. OnOK undoes this mapping through
// GetSegmentNamesKey, so both must use the same section of names.
std::string DisplayName(const std::string& segment) {
  return g_pSegmentNamesIni != nullptr ? g_pSegmentNamesIni->GetString("Segment Names", segment, segment) : segment;
}

}  // namespace

CCommandAddAffineLandmarkDlg::CCommandAddAffineLandmarkDlg(const kw::models::AffineLandmarkForm& form,
                                                           std::vector<AffineDialogModel> models,
                                                           std::vector<std::string> segments, bool longNames,
                                                           QWidget* parent)
    : QDialog(parent), form_(form), models_(std::move(models)) {
  setObjectName(Text(kw::controls::DialogName(393)));
  setWindowTitle("Add Landmark With Affine Scaling");
  auto* layout = new QVBoxLayout(this);
  auto* top = new QGridLayout;
  layout->addLayout(top);
  name_ = Edit(1998, this);
  calibration_ = new QComboBox(this);
  calibration_->setObjectName(Text(ControlName(1029)));
  calibration_->setEditable(true);
  // Typed text must not become a list item: it would carry no model index, and OnOK would read the
  // missing index as 0 and take the first model.
  calibration_->setInsertPolicy(QComboBox::NoInsert);
  segment_ = new QComboBox(this);
  segment_->setObjectName(Text(ControlName(1028)));
  segment_->setEditable(true);
  segment_->setInsertPolicy(QComboBox::NoInsert);
  top->addWidget(new QLabel("Landmark Name", this), 0, 0);
  top->addWidget(name_, 0, 1);
  top->addWidget(new QLabel("Calibration File", this), 1, 0);
  top->addWidget(calibration_, 1, 1);
  top->addWidget(new QLabel("Reference Segment Name", this), 2, 0);
  top->addWidget(segment_, 2, 1);

  auto coordinates = [this](QGroupBox* box, const std::vector<const char*>& labels, int first) {
    auto* grid = new QGridLayout(box);
    for (size_t row = 0; row < labels.size(); ++row) {
      grid->addWidget(new QLabel(labels[row], box), static_cast<int>(row), 0);
      for (int c = 0; c < 3; ++c) {
        // Maps a grid cell to its place in edits_ and kCoordinateIds. For Marker 2, Y: first 3,
        // row 1 and c 1 give 3 + 3 + 1 = 7, which is id 2003, and the field is called "Marker 2 Y"
        // in messages.
        const size_t index = static_cast<size_t>(first) + 3 * row + static_cast<size_t>(c);
        edits_[index] = Edit(kCoordinateIds[index], box);
        grid->addWidget(edits_[index], static_cast<int>(row), c + 1);
        // Each coordinate is a plain number (an empty one is left out of its list).
        kw::controls::InstallNumberField(edits_[index], std::string(labels[row]) + " " + "XYZ"[c],
                                         kw::pipeline::RealNumber().EmptyAllowed());
      }
    }
  };
  auto* landmarkBox = new QGroupBox("Location of the Landmark in the Local Coordinate System", this);
  coordinates(landmarkBox, {"Landmark Location"}, 0);
  layout->addWidget(landmarkBox);
  auto* markerBox = new QGroupBox("Location of the Markers in the Local Coordinate System", this);
  coordinates(markerBox, {"Marker 1", "Marker 2", "Marker 3", "Marker 4 (*)"}, 3);
  layout->addWidget(markerBox);
  scaleML_ = new QCheckBox("SCALE_ML", this);
  scaleML_->setObjectName(Text(ControlName(1023)));
  scaleAxial_ = new QCheckBox("SCALE_AXIAL", this);
  scaleAxial_->setObjectName(Text(ControlName(1022)));
  layout->addWidget(scaleML_);
  layout->addWidget(scaleAxial_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName("IDOK");
  buttons->button(QDialogButtonBox::Cancel)->setObjectName("IDCANCEL");
  layout->addWidget(buttons);
  // OK goes to OnOK and not straight to accept, so that a number field that is not accepted can
  // keep the dialog open.
  connect(buttons, &QDialogButtonBox::accepted, this, &CCommandAddAffineLandmarkDlg::OnOK);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  name_->setText(Text(form_.landmarkName));
  // A sorted list whose items carry the index of their model, so a pick maps back to its full name.
  for (size_t i = 0; i < models_.size(); ++i) {
    const QString shown = Text(longNames ? models_[i].fullName : models_[i].shortName);
    int at = 0;
    // Finds the first item that does not sort before the new name, ignoring case. With models "b"
    // and then "A", "A" is inserted at 0 and carries index 1, so list position and model index
    // differ.
    while (at < calibration_->count() && QString::compare(calibration_->itemText(at), shown, Qt::CaseInsensitive) < 0)
      ++at;
    calibration_->insertItem(at, shown, static_cast<int>(i));
    // Compares full names even when short ones are shown, and keeps the first match, so later
    // duplicates do not change the start model.
    if (startModel_ < 0 && CompareNoCase(models_[i].fullName, form_.calibrationFile) == 0) startModel_ = static_cast<int>(i);
  }
  for (const std::string& segment : segments) {
    const QString shown = Text(segment);
    int at = 0;
    while (at < segment_->count() && QString::compare(segment_->itemText(at), shown, Qt::CaseInsensitive) < 0) ++at;
    segment_->insertItem(at, shown);
  }
  // Filling an empty combo box can select its first item. The selection is removed before the text
  // is set, because clearing it afterwards would also clear the text.
  segment_->setCurrentIndex(-1);
  segment_->setEditText(Text(DisplayName(form_.segmentName)));
  calibration_->setCurrentIndex(-1);
  startText_ = startModel_ >= 0 ? Text(longNames ? models_[static_cast<size_t>(startModel_)].fullName
                                                 : models_[static_cast<size_t>(startModel_)].shortName)
                                : Text(form_.calibrationFile);
  calibration_->setEditText(startText_);
  scaleML_->setChecked(form_.scaleML);
  scaleAxial_->setChecked(form_.scaleAxial);
  for (size_t k = 0; k < 3; ++k) edits_[k]->setText(Text(form_.landmarkLocation[k]));
  for (size_t m = 0; m < 4; ++m) {
    for (size_t k = 0; k < 3; ++k) edits_[3 + 3 * m + k]->setText(Text(form_.markers[m][k]));
  }
}

void CCommandAddAffineLandmarkDlg::OnOK() {
  // Checked before form_ is touched, so a refused number leaves the form as it was and the dialog
  // open.
  if (!kw::controls::NumberFieldsTaken(std::vector<QLineEdit*>(std::begin(edits_), std::end(edits_)))) return;
  form_.landmarkName = name_->text().toStdString();
  const int index = calibration_->currentIndex();
  const QString text = calibration_->currentText();
  // An item counts as picked only while its text is unchanged. Two models "a/cal.c3d" and
  // "b/cal.c3d" both show as "cal.c3d" with short names; the item's index still tells them apart,
  // which a search by text could not.
  if (index >= 0 && calibration_->itemText(index) == text) {
    // not the number rule: the item's own index
    form_.calibrationFile = models_[static_cast<size_t>(calibration_->itemData(index).toInt())].fullName;
  } else if (startModel_ >= 0 && text == startText_) {
    // The name shown at start-up, untouched: the full name of the model it stands for.
    form_.calibrationFile = models_[static_cast<size_t>(startModel_)].fullName;
  } else {
    // Text that matches neither the pick nor the start-up name is stored as typed, so a file
    // outside the workspace can be named.
    form_.calibrationFile = text.toStdString();
  }
  const std::string segment = segment_->currentText().toStdString();
  form_.segmentName = GetSegmentNamesKey("Segment Names", segment, segment);
  for (size_t k = 0; k < 3; ++k) form_.landmarkLocation[k] = edits_[k]->text().toStdString();
  for (size_t m = 0; m < 4; ++m) {
    for (size_t k = 0; k < 3; ++k) form_.markers[m][k] = edits_[3 + 3 * m + k]->text().toStdString();
  }
  form_.scaleML = scaleML_->isChecked();
  form_.scaleAxial = scaleAxial_->isChecked();
  accept();
}

namespace kw::dialogs {

bool EditAffineLandmark(kw::models::AffineLandmarkForm& form, QWidget* parent) {
  std::vector<AffineDialogModel> models;
  std::vector<std::string> segments;
  if (g_pWorkspaceModelList != nullptr) {
    const std::vector<IWorkspaceLinkModel*> list = CWorkspaceModelList::Models(g_pWorkspaceModelList->objectList);
    for (IWorkspaceLinkModel* model : list) {
      const std::string full = model->GetName();
      // Both kinds of slash count as separators: "data/sub\cal.c3d" gives "cal.c3d", and a name
      // without a separator is its own short name.
      const size_t slash = full.find_last_of("/\\");
      models.push_back({full, slash == std::string::npos ? full : full.substr(slash + 1)});
    }
    // The last model exists only in a non-empty list. Its segments are offered from index 1,
    // leaving out segment 0; without models both lists stay empty and the names can still be
    // typed.
    if (!list.empty()) {
      IWorkspaceLinkModel* last = list.back();
      for (int32_t s = 1; s < last->SegmentCount(); ++s) segments.push_back(DisplayName(last->GetSegmentName(s)));
    }
  }
  const bool longNames = GetProfileIntStd("GUI_Properties", "LongFilename", 0) == 1;
  CCommandAddAffineLandmarkDlg dialog(form, std::move(models), std::move(segments), longNames, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The caller's form is written only here, so Cancel leaves it unchanged.
  form = dialog.Form();
  return true;
}

void InstallAffineLandmarkDialog() {
  // The parent is looked up each time the editor opens, so the dialog belongs to the window active
  // then, not to the one active at installation.
  kw::models::SetAffineLandmarkDialog(
      [](kw::models::AffineLandmarkForm& form) { return EditAffineLandmark(form, QApplication::activeWindow()); });
}

}  // namespace kw::dialogs
