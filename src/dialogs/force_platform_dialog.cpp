/*
 * Shows a force-platform editor object in a dialog and registers this dialog and the
 * single-platform one for their commands. The platform data lives in editor_: button presses and
 * selections change it, and Refresh then rewrites the controls from its state. Typed text is
 * stored at once without a full refresh. While code writes the controls, filling_ is true, so the
 * signals this raises are not taken for user input. OK closes the dialog only if the editor
 * accepts, and only then does the command receive the values.
 */
#include "dialogs/force_platform_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "core/scoped_value.h"
#include "controls/qt_text.h"
#include "dialogs/dialog_template.h"
#include "dialogs/force_platform_fields.h"
#include "dialogs/one_force_platform_dialog.h"
#include "force/force_items.h"
#include "pipeline/command_dialogs.h"

using kw::dialogs::ForcePlatformEditor;
using kw::dialogs::SetEditText;

QLineEdit* CCommandFixForcePlatformDlg::Edit(int id, int x, int y, int w) {
  auto* edit = new QLineEdit(this);
  // A temporary layout of the same 541 by 403 size as the constructor's places the edit, so both
  // use the same coordinates. The two sizes have to change together.
  DialogTemplateLayout(*this, 541, 403).Place(*edit, id, x, y, w, 12);
  return edit;
}

CCommandFixForcePlatformDlg::CCommandFixForcePlatformDlg(const ForcePlatformDialogValues& values, QWidget* parent)
    : CInitDialog(parent), editor_(values) {
  setObjectName(DialogObjectName(291));
  setWindowTitle("Modify Force Platform Parameters");
  const DialogTemplateLayout layout(*this, 541, 403);
  auto label = [&](int id, int x, int y, int w, const char* text) {
    auto* control = new QLabel(text, this);
    layout.Place(*control, id, x, y, w, 8);
    return control;
  };
  auto button = [&](int id, int x, int y, int w, const char* text) {
    return PlaceButton(*this, layout, id, x, y, w, text);
  };
  auto group = [&](int id, int x, int y, int w, int h, const char* text) {
    return PlaceGroup(*this, layout, id, x, y, w, h, text);
  };

  // The file-wide part: platform list and buttons.
  QPushButton* add = button(1489, 7, 7, 120, "Add an Additional Force Platform");
  QPushButton* remove = button(1034, 7, 23, 120, "Delete Selected Force Platform");
  QPushButton* getCurrent = button(1035, 7, 39, 120, "Get Current C3D Parameters");
  update_ = new QCheckBox("Update C3D File", this);
  layout.Place(*update_, 1677, 7, 57, 80, 10);
  label(kStaticControlId, 7, 70, 140, "Force Platform Zero Baseline Interval");
  zeroInterval_[0] = Edit(1544, 7, 80, 40);
  zeroInterval_[1] = Edit(1036, 50, 80, 40);
  label(5201, 7, 96, 120, "Input read order for the CalMatrix");
  storageOrder_ = Edit(5215, 7, 106, 60);
  // The order is only displayed here; Refresh takes its text from the editor's frame.
  storageOrder_->setReadOnly(true);
  reRead_ = button(5191, 7, 122, 120, "Re-Read the CalMatrix BYROW");
  label(kStaticControlId, 135, 7, 150, "Select Force Platform to Modify");
  list_ = new QTreeWidget(this);
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  // These six headings match the six columns that RefreshList writes, in the same order.
  list_->setHeaderLabels({"FP_Type", "Origin X", "Origin Y", "Origin Z", "Zero Start", "Zero End"});
  layout.Place(*list_, 1488, 135, 17, 399, 100);
  scaled_ = new QCheckBox(
      "Display Scaled Data as used by Kestrova to compute Force Signals. NOTE: Kestrova computes all data in MKS units.",
      this);
  layout.Place(*scaled_, 5196, 135, 121, 300, 10);
  unitLine_ = label(1381, 135, 133, 250, "Datafile POINT Units");

  // The shown platform.
  platform_.typeCaption = label(5200, 7, 145, 200, "Type                 Zeros             Origin");
  platform_.type = new QComboBox(this);
  std::vector<std::string> names;
  GetForcePlatformTypeNames(names);
  // The row number is later passed to SelectType, so the box must keep the order in which the
  // names were supplied.
  for (const std::string& name : names) platform_.type->addItem(Q(name));
  layout.Place(*platform_.type, 1028, 7, 156, 110, 100);
  // The popup may be wider than the box itself, which leaves room for long type names.
  platform_.type->view()->setMinimumWidth(208);
  platform_.zeros[0] = Edit(1494, 7, 172, 50);
  platform_.zeros[1] = Edit(1660, 60, 172, 50);
  // Each edit starts 45 units after the previous one and is 42 wide, so the three stand at x 7, 52
  // and 97 with gaps of 3.
  for (size_t i = 0; i < 3; ++i) platform_.origin[i] = Edit(kw::dialogs::kOriginEditIds[i], 7 + 45 * static_cast<int>(i), 188, 42);
  group(kStaticControlId, 7, 204, 150, 76, "Corners");
  // One row per corner: the order number first, then three coordinates at x 30, 71 and 112. The
  // rows start at y 216 and the last one, at 261, ends at 273, inside the group's bottom edge at
  // 280.
  for (size_t row = 0; row < 4; ++row) {
    const int y = 216 + 15 * static_cast<int>(row);
    platform_.cornerOrder[row] = Edit(kw::dialogs::kCornerOrderIds[row], 12, y, 14);
    for (size_t c = 0; c < 3; ++c) platform_.corners[row][c] = Edit(kw::dialogs::kCornerEditIds[row][c], 30 + 41 * static_cast<int>(c), y, 39);
  }
  transpose_ = button(5199, 7, 284, 110, "Transpose CalMatrix");
  pcs_ = button(5204, 7, 300, 150, "Modify CalMatrix from PCS Coordinates");
  kyowa_ = button(2275, 7, 316, 150, "Modify Kyowa Dengyo Parameters");

  // The calibration matrix with its row captions and channels.
  group(kStaticControlId, 165, 145, 369, 190,
        "Calibration Matrix:                            [Scaled Analog] = [Scaled CalMatrix] [Analog]                 "
        "                           Analog");
  // The 144 cells are stored row by row, so row 2, column 3 is cell 27 and stands at x 251, y 185.
  // The last column ends at 493, just before the captions at 496. The id table is indexed the same
  // way.
  for (size_t r = 0; r < 12; ++r) {
    const int y = 157 + 14 * static_cast<int>(r);
    for (size_t c = 0; c < 12; ++c)
      platform_.cells[12 * r + c] = Edit(kw::dialogs::kCalMatrixCellIds[12 * r + c], 170 + 27 * static_cast<int>(c), y, 26);
    platform_.rowCaptions[r] = label(kw::dialogs::kRowCaptionIds[r], 496, y + 2, 16, "FX");
    platform_.rowCaptions[r]->setAlignment(Qt::AlignRight);
    platform_.channels[r] = Edit(kw::dialogs::kChannelEditIds[r], 514, y, 18);
  }

  // The Kistler section and the miscellaneous data.
  platform_.copGroup = group(5202, 165, 338, 240, 40,
                    "Kistler: Center of Pressure Correction Factors (4th order Polynomial Coefficients");
  platform_.copCaption = label(5203, 170, 350, 12, "X    Y");
  // The twelve factors fill two rows of six: factor 7 falls in column 1 of the second row, at x
  // 221 and y 362.
  for (size_t i = 0; i < 12; ++i)
    platform_.cop[i] = Edit(kw::dialogs::kCopCellIds[i], 185 + 36 * static_cast<int>(i % 6), 349 + 13 * static_cast<int>(i / 6), 34);
  platform_.miscellaneousGroup = group(2088, 410, 338, 124, 40, "Miscellaneous Data");
  platform_.translationCaption = label(2089, 414, 348, 116, "CoP Translation (Point Units) ( X , Y)");
  platform_.copMiscellaneous[0] = Edit(1832, 414, 358, 40);
  platform_.copMiscellaneous[1] = Edit(1833, 456, 358, 40);
  platform_.rotationCaption = label(2090, 414, 370, 80, "Rotation (Degrees)      Z");
  platform_.copMiscellaneous[2] = Edit(1834, 496, 368, 36);

  QPushButton* ok = MakeOkButton();
  ok->setText("Done");
  layout.Place(*ok, 1, 215, 384, 50, 14);
  layout.Place(*MakeCancelButton(), 2, 275, 384, 50, 14);

  // Wiring: what the user does goes to the editor, then the controls show the editor again.
  auto act = [this](auto&& action) {
    // Turns an editor action into a slot that ignores signals raised during filling and redraws
    // the controls afterwards. The action is captured by copy because the connection outlives this
    // constructor.
    return [this, action] {
      if (filling_) return;
      action();
      Refresh();
    };
  };
  connect(add, &QPushButton::clicked, this, act([this] { editor_.AddPlatform(); }));
  connect(remove, &QPushButton::clicked, this, act([this] { editor_.DeletePlatform(); }));
  connect(getCurrent, &QPushButton::clicked, this, act([this] { editor_.GetCurrentParameters(); }));
  connect(reRead_, &QPushButton::clicked, this, act([this] { editor_.ReReadCalMatrix(); }));
  connect(transpose_, &QPushButton::clicked, this, act([this] { editor_.Transpose(); }));
  connect(pcs_, &QPushButton::clicked, this, act([this] { editor_.ModifyFromPcsCoordinates(); }));
  connect(kyowa_, &QPushButton::clicked, this, act([this] { editor_.ModifyKyowaDengyo(); }));
  connect(update_, &QCheckBox::toggled, this, [this](bool on) {
    // setChecked in Refresh raises toggled as well, hence the test. No redraw follows, since the
    // box already shows the stored value.
    if (!filling_) editor_.values.updateFile = on;
  });
  // clicked here and activated below come only from the user, not from setChecked or
  // setCurrentIndex, so these two handlers need no filling_ test.
  connect(scaled_, &QCheckBox::clicked, this, [this](bool on) {
    editor_.SetDisplayScaled(on);
    Refresh();
  });
  connect(platform_.type, &QComboBox::activated, this, [this](int index) {
    editor_.SelectType(index);
    Refresh();
  });
  // Clicks and keyboard moves alike store the shown platform and show the new one.
  connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // RefreshList sets the current row and so raises this signal itself. Without the test, the
    // handler would select again and call Refresh from within Refresh.
    if (filling_) return;
    // When no row is current the item is null, which is passed to the editor as row -1.
    editor_.SelectRow(item != nullptr ? list_->indexOfTopLevelItem(item) : -1);
    Refresh();
  });
  auto typed = [this](QLineEdit* edit, auto&& store) {
    // Stores each keystroke without calling Refresh, so the field being typed in is not rewritten
    // under the cursor.
    connect(edit, &QLineEdit::textEdited, this, [this, store](const QString& text) {
      if (!filling_) store(text.toStdString());
    });
  };
  for (size_t i = 0; i < 2; ++i) {
    typed(zeroInterval_[i], [this, i](const std::string& t) { editor_.zeroInterval[i] = t; });
    // The list has columns for the zero start and end, so it is brought up to date with each
    // keystroke while the edits are left alone.
    typed(platform_.zeros[i], [this, i](const std::string& t) {
      editor_.SetZeroText(static_cast<int>(i), t);
      RefreshList();
    });
  }
  for (size_t k = 0; k < 12; ++k)
    typed(platform_.channels[k], [this, k](const std::string& t) { editor_.SetChannelText(static_cast<int>(k), t); });
  platform_.StoreTyped(*this, editor_.controls, filling_);
}

void CCommandFixForcePlatformDlg::OnInitDialog() {
  // Refresh only shows what the editor holds, so the editor must be opened first.
  editor_.Open();
  Refresh();
}

// Matches the rows to the editor's while reusing existing items. This also runs from the list's
// own currentItemChanged signal, where clearing the list would delete the very item being
// reported.
void CCommandFixForcePlatformDlg::RefreshList() {
  const kw::core::ScopedValue fillingNow(filling_, true);
  // Surplus rows go from the end: with 5 items and 3 rows, items 4 and 3 are removed.
  // takeTopLevelItem gives up the list's ownership, so the item has to be deleted here.
  while (list_->topLevelItemCount() > static_cast<int>(editor_.listRows.size()))
    delete list_->takeTopLevelItem(list_->topLevelItemCount() - 1);
  for (size_t r = 0; r < editor_.listRows.size(); ++r) {
    QTreeWidgetItem* item = list_->topLevelItem(static_cast<int>(r));
    if (item == nullptr) item = new QTreeWidgetItem(list_);
    // Each entry of listRows must hold at least six texts, as the columns are read by position.
    for (int column = 0; column < 6; ++column) item->setText(column, Q(editor_.listRows[r][static_cast<size_t>(column)]));
  }
  const int row = editor_.selectedPlatform;
  // A negative row clears the current item, so no platform appears selected.
  list_->setCurrentItem(row >= 0 ? list_->topLevelItem(row) : nullptr);
}

void CCommandFixForcePlatformDlg::Refresh() {
  // RefreshList sets the same flag and gives back the value it found, here true, so the rest of
  // this method stays guarded after that call.
  const kw::core::ScopedValue fillingNow(filling_, true);
  RefreshList();
  const auto& c = editor_.controls;
  const auto& f = editor_.frame;
  update_->setChecked(editor_.values.updateFile);
  scaled_->setChecked(editor_.displayScaled);
  scaled_->setVisible(f.scaledBoxShown);
  unitLine_->setVisible(f.unitLineShown);
  unitLine_->setText(Q(f.unitLine));
  storageOrder_->setText(Q(f.storageOrder));
  reRead_->setText(Q(f.reReadCaption));
  reRead_->setVisible(f.reReadShown);
  reRead_->setEnabled(f.reReadEnabled);
  transpose_->setVisible(f.transposeShown);
  transpose_->setEnabled(f.transposeEnabled);
  pcs_->setVisible(f.pcsShown);
  kyowa_->setVisible(f.kyowaShown);
  kyowa_->setEnabled(f.kyowaEnabled);
  platform_.Show(c);
  // The update box and the zero interval are not part of platform_, so they are enabled
  // separately, by the same flag from the editor's controls.
  update_->setEnabled(c.enabled);
  for (size_t i = 0; i < 2; ++i) {
    SetEditText(zeroInterval_[i], editor_.zeroInterval[i]);
    zeroInterval_[i]->setEnabled(c.enabled);
  }
}

void CCommandFixForcePlatformDlg::OnOK() {
  // If the editor does not accept its values the dialog stays open, so the entries can still be
  // changed.
  if (editor_.Accept()) accept();
}

namespace kw::dialogs {

// Both registered functions follow one pattern: a new dialog over the active window starts from
// the command's values, and these are replaced only after acceptance. Any other way of closing
// returns false and leaves them unchanged.
void InstallForcePlatformDialogs() {
  kw::pipeline::SetCommandDialog<ForcePlatformDialogValues>([](ForcePlatformDialogValues& values) {
    CCommandFixForcePlatformDlg dialog(values, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return false;
    values = dialog.Values();
    return true;
  });
  kw::pipeline::SetCommandDialog<OneForcePlatformDialogValues>([](OneForcePlatformDialogValues& values) {
    CCommandModifyOneForcePlatformDlg dialog(values, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return false;
    values = dialog.Values();
    return true;
  });
}

}  // namespace kw::dialogs
