/*
 * Edits a private copy of the force structure records through a model, with the widgets acting as
 * a view of it. A user action calls one model method, and where the display depends on the result
 * ShowCurrent then refills the controls from the model. Refilling itself raises change signals, so
 * filling_ is set meanwhile and the handlers that could write back return early. The caller's
 * records are replaced after the dialog is accepted, by the callback that
 * InstallForceStructureDialog registers.
 */
#include "dialogs/force_structure_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "core/scoped_value.h"
#include "controls/qt_text.h"
#include "core/message_boxes.h"
#include "dialogs/dialog_template.h"
#include "dialogs/signal_picker_boxes.h"
#include "pipeline/command_dialogs.h"

using kw::dialogs::ForceStructureDialogModel;

namespace {

// Rows are corners 1 to 4 and columns are X, Y and Z. The first id is out of sequence with the
// rest, so ids have to be looked up here and cannot be computed from row and axis.
constexpr int kCornerEditIds[4][3] = {{2157, 1036, 1037}, {1038, 1039, 1040}, {1041, 1042, 1043}, {1044, 1045, 1046}};
constexpr int kCornerChoiceIds[4] = {2166, 2167, 2168, 2169};

}  // namespace

// The model receives its own copy of the records, so edits do not reach the caller's object
// directly. Controls are only created and connected here; OnInitDialog fills them.
CModifyForceStructuresDlg::CModifyForceStructuresDlg(const CForceStructureParameterItems& structures, QWidget* parent)
    : CInitDialog(parent), model_(structures) {
  setObjectName(DialogObjectName(422));
  setWindowTitle("Modify Force Structure Parameters");
  // The left column is wide enough for its buttons' labels; the properties stand right of it.
  constexpr int kRight = 40;
  const DialogTemplateLayout layout(*this, 470 + kRight, 263);
  auto label = [&](int x, int y, int w, const char* text) {
    auto* control = new QLabel(text, this);
    layout.Place(*control, kStaticControlId, x, y, w, 8);
    return control;
  };
  auto group = [&](int x, int y, int w, int h, const char* text) {
    auto* control = new QGroupBox(text, this);
    layout.Place(*control, kStaticControlId, x, y, w, h);
    // Puts the frame beneath its siblings, so that it does not cover or take clicks from the
    // controls standing inside its rectangle.
    control->lower();
  };
  auto button = [&](int id, int x, int y, int w, const char* text) {
    auto* control = new QPushButton(text, this);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a coordinate
    // edit could then press one of these, for example adding or removing a structure.
    control->setAutoDefault(false);
    layout.Place(*control, id, x, y, w, 14);
    return control;
  };
  auto list = [&](int id, int x, int y, int w, int h) {
    auto* control = new QListWidget(this);
    layout.Place(*control, id, x, y, w, h);
    return control;
  };

  label(7, 7, 150, "Select a force structure to view or modify");
  structures_ = list(2152, 7, 18, 80, 180);
  QPushButton* addStructure = button(2161, 7, 202, 110 + kRight, "Add a New Force Structure");
  QPushButton* removeStructure = button(1846, 7, 219, 110 + kRight, "Remove Selected Force Structure");
  QPushButton* getCurrent = button(2163, 7, 236, 110 + kRight, "Get Current C3D Parameters");
  group(125 + kRight, 7, 338, 230, "Selected Force Structure Properties");
  label(133 + kRight, 20, 200, "Select All Input Force Platforms (ctrl-click to multi select)");
  platforms_ = list(2153, 133 + kRight, 31, 70, 70);
  platforms_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  QLabel* typeCaption = label(215 + kRight, 31, 80, "Force Structure Type");
  typeCaption->hide();
  types_ = new QComboBox(this);
  layout.Place(*types_, 1028, 215 + kRight, 42, 160, 60);
  // The type list stays hidden together with its caption, and no handler is connected to it.
  // ShowCurrent still fills it, but a choice in it would not reach the records.
  types_->hide();
  kinetics_ = new QCheckBox("Use Resulting Force Structure Forces For Kinetics", this);
  layout.Place(*kinetics_, 2160, 215 + kRight, 60, 240, 10);
  combine_ = new QCheckBox("Combine All Input Forces Into a Single Force Structure Force", this);
  layout.Place(*combine_, 2159, 215 + kRight, 74, 240, 10);
  group(133 + kRight, 106, 322, 125, "Force Structure Surfaces");
  QPushButton* addSurface = button(2155, 141 + kRight, 118, 40, "Add");
  QPushButton* removeSurface = button(2156, 185 + kRight, 118, 40, "Remove");
  surfaces_ = list(2154, 141 + kRight, 136, 120, 88);
  // One line per corner, 22 units apart: row 2 stands at y 136 + 44 = 180, with its edits 43 units
  // apart. The lambdas capture row and axis by value because they run long after these loops have
  // ended.
  for (int row = 0; row < 4; ++row) {
    auto* choice = new QComboBox(this);
    for (int c = 1; c <= 4; ++c) choice->addItem(QString("Corner %1").arg(c));
    layout.Place(*choice, kCornerChoiceIds[row], 268 + kRight, 136 + 22 * row, 50, 60);
    cornerChoices_[static_cast<size_t>(row)] = choice;
    for (int axis = 0; axis < 3; ++axis) {
      auto* edit = new QLineEdit(this);
      layout.Place(*edit, kCornerEditIds[row][axis], 322 + kRight + 43 * axis, 136 + 22 * row, 40, 12);
      cornerEdits_[static_cast<size_t>(row)][static_cast<size_t>(axis)] = edit;
      connect(edit, &QLineEdit::textChanged, this, [this, row, axis](const QString& text) {
        // textChanged also fires for setText, so without the guard filling the edits would write
        // their texts back into the records. ShowCurrent is not called here, which leaves the
        // cursor alone while typing; the surface list keeps the old coordinates until the next
        // refill.
        if (!filling_) model_.SetCornerText(row, axis, text.toStdString());
      });
    }
    connect(choice, &QComboBox::currentIndexChanged, this, [this, row](int chosen) {
      if (filling_ || chosen < 0) return;
      // The box is a command rather than a stored setting. Choosing "Corner 3" in row 0 swaps the
      // texts of corners 1 and 3, and ShowCurrent then sets the box back to "Corner 1".
      model_.ExchangeCorners(row, chosen);
      ShowCurrent();
    });
  }
  auto* ok = MakeOkButton();
  layout.Place(*ok, 1, 358 + kRight, 243, 50, 14);
  auto* cancel = MakeCancelButton();
  layout.Place(*cancel, 2, 413 + kRight, 243, 50, 14);

  connect(structures_, &QListWidget::currentRowChanged, this, [this](int row) {
    // Clearing or refilling the list also changes the current row, even to -1. Acting on that
    // would move the model's selection in the middle of a refill.
    if (filling_ || row < 0) return;
    model_.SelectStructure(row);
    ShowCurrent();
  });
  connect(surfaces_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (filling_ || row < 0) return;
    model_.SelectSurface(row);
    ShowCurrent();
  });
  connect(platforms_, &QListWidget::itemSelectionChanged, this, [this] {
    if (filling_) return;
    std::vector<bool> selected;
    // The whole selection is sent each time, one flag per item in list order; the model turns
    // positions back into platform numbers.
    for (int i = 0; i < platforms_->count(); ++i) selected.push_back(platforms_->item(i)->isSelected());
    model_.SetInputPlatforms(selected);
  });
  // clicked is raised by the user and not by setChecked, so the two check boxes need no filling_
  // guard.
  connect(kinetics_, &QCheckBox::clicked, this, [this](bool on) { model_.SetUseForKinetics(on); });
  connect(combine_, &QCheckBox::clicked, this, [this](bool on) { model_.SetCombineInputForces(on); });
  // Makes a slot from a pointer to a model method without arguments: it runs the method, then
  // redraws. The model moves its own selection, so the redraw shows the added item or a neighbour
  // of the removed one.
  auto handler = [this](void (ForceStructureDialogModel::*action)()) {
    return [this, action] {
      (model_.*action)();
      ShowCurrent();
    };
  };
  connect(addStructure, &QPushButton::clicked, this, handler(&ForceStructureDialogModel::AddStructure));
  connect(removeStructure, &QPushButton::clicked, this, handler(&ForceStructureDialogModel::RemoveStructure));
  connect(addSurface, &QPushButton::clicked, this, handler(&ForceStructureDialogModel::AddSurface));
  connect(removeSurface, &QPushButton::clicked, this, handler(&ForceStructureDialogModel::RemoveSurface));
  connect(getCurrent, &QPushButton::clicked, this, [this] { OnGetCurrent(); });
}

void CModifyForceStructuresDlg::OnInitDialog() {
  if (model_.records.loadCurrentAtStart) {
    // OnGetCurrent redraws whether or not it finds a source, so nothing more is needed on this
    // path.
    OnGetCurrent();
    return;
  }
  // The model starts with no structure selected, which would leave the lists empty even when
  // records exist.
  model_.Show(0, 0);
  ShowCurrent();
}

void CModifyForceStructuresDlg::ShowCurrent() {
  const kw::core::ScopedValue fillingNow(filling_, true);
  // Row r always shows corner r + 1, which undoes the choice that started an exchange.
  for (int row = 0; row < 4; ++row) cornerChoices_[static_cast<size_t>(row)]->setCurrentIndex(row);
  const CForceStructureParameters* shown = model_.Shown();
  kw::dialogs::ShowListItems(*structures_, model_.StructureItems());
  kw::dialogs::ShowListItems(*surfaces_, model_.SurfaceItems());
  types_->clear();
  platforms_->clear();
  if (shown != nullptr) {
    // The lists are refilled before their current rows are set, because a row can be selected only
    // once it exists.
    structures_->setCurrentRow(model_.structure);
    for (const std::string& text : kw::dialogs::ForceStructureTypeTexts()) types_->addItem(Q(text));
    // The count is taken afresh on each refill, and the same number sizes both the items and the
    // selection flags, so indexing selected by item stays within range.
    const int count = kw::dialogs::ForceStructurePlatformCount(model_.records.useCalibrationFile);
    kw::dialogs::ShowListItems(*platforms_, ForceStructureDialogModel::PlatformItems(count));
    const std::vector<bool> selected = model_.PlatformSelection(count);
    for (int i = 0; i < platforms_->count(); ++i) platforms_->item(i)->setSelected(selected[static_cast<size_t>(i)]);
    if (model_.surface >= 0) surfaces_->setCurrentRow(model_.surface);
  }
  kinetics_->setChecked(shown != nullptr && shown->useForKinetics);
  combine_->setChecked(shown != nullptr && shown->combineForces);
  // CornerText gives an empty string when no surface is shown, so this also blanks the edits.
  for (int row = 0; row < 4; ++row)
    for (int axis = 0; axis < 3; ++axis)
      cornerEdits_[static_cast<size_t>(row)][static_cast<size_t>(axis)]->setText(Q(model_.CornerText(row, axis)));
}

void CModifyForceStructuresDlg::OnGetCurrent() {
  // Without a source the records stay as they were; the user gets a message and the first
  // structure is selected.
  if (!model_.TakeOver(kw::dialogs::ForceStructureSourceFile(model_.records.useCalibrationFile))) {
    ShowMessageBox(kw::dialogs::kNoForceStructureSource, nullptr, 0, kw::platform::MB_OK);
    model_.Show(0, 0);
  }
  ShowCurrent();
}

// Nothing is read from the controls here, because each edit went into the model as it was made.
void CModifyForceStructuresDlg::OnOK() { accept(); }

namespace kw::dialogs {

void InstallForceStructureDialog() {
  kw::pipeline::SetCommandDialog<CForceStructureParameterItems>([](CForceStructureParameterItems& structures) {
    CModifyForceStructuresDlg dialog(structures, QApplication::activeWindow());
    // Returning before the assignment is what leaves the caller's records untouched on Cancel,
    // since by then the dialog's own copy may have been edited.
    if (dialog.exec() != QDialog::Accepted) return false;
    structures = dialog.Structures();
    return true;
  });
}

}  // namespace kw::dialogs
