/*
 * Lays out the dialog for one force platform and ties its controls to an editor object that holds
 * the values and rules. Typed text goes straight into the editor's strings; buttons and choices
 * call an editor method and then Refresh, which writes the editor's state back to the controls.
 * The filling_ flag is set during Refresh so that these writes are not taken for typing. OK checks
 * the platform number, lets the editor accept, and then has the resulting values checked before
 * closing.
 */
#include "dialogs/one_force_platform_dialog.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/scoped_value.h"
#include "controls/number_fields.h"
#include "controls/qt_text.h"
#include "dialogs/command_form.h"
#include "dialogs/dialog_template.h"
#include "dialogs/force_platform_fields.h"
#include "force/force_items.h"
#include "pipeline/ui/kw_edit.h"

using kw::dialogs::SetEditText;

// The 541 by 350 size must match the layout built in the constructor, or the edits would be scaled
// differently from the labels and groups around them. The expression flag selects a KWEdit in
// place of a plain line edit.
QLineEdit* CCommandModifyOneForcePlatformDlg::Edit(int id, int x, int y, int w, bool expression) {
  QLineEdit* edit = expression ? new KWEdit(this) : new QLineEdit(this);
  DialogTemplateLayout(*this, 541, 350).Place(*edit, id, x, y, w, 12);
  return edit;
}

CCommandModifyOneForcePlatformDlg::CCommandModifyOneForcePlatformDlg(const OneForcePlatformDialogValues& values,
                                                                     QWidget* parent)
    : CInitDialog(parent), editor_(values) {
  setObjectName(DialogObjectName(491));
  setWindowTitle("Modify One Force Platform Dialog");
  const DialogTemplateLayout layout(*this, 541, 350);
  auto label = [&](int id, int x, int y, int w, int h, const char* text) {
    auto* control = new QLabel(text, this);
    layout.Place(*control, id, x, y, w, h);
    return control;
  };
  auto group = [&](int id, int x, int y, int w, int h, const char* text) {
    return PlaceGroup(*this, layout, id, x, y, w, h, text);
  };

  // The top lines.
  label(1382, 7, 9, 80, 8, "Selected Force Platform");
  platformNumber_ = Edit(1544, 90, 7, 24);
  // The rule installed here is enforced where NumberFieldsTaken is called: before the current
  // parameters are fetched and again on OK.
  kw::controls::InstallNumberField(platformNumber_, "Selected Force Platform", kw::dialogs::OneForcePlatformEditor::PlatformNumberRule());
  getCurrent_ = new QPushButton("Get Current C3D Parameters", this);
  getCurrent_->setAutoDefault(false);
  layout.Place(*getCurrent_, 1035, 120, 6, 110, 14);
  update_ = new QCheckBox("Update C3D File", this);
  layout.Place(*update_, 1677, 240, 8, 80, 10);
  scaled_ = new QCheckBox(
      "Display Scaled Data as used by Kestrova to compute Force Signals. NOTE: Kestrova computes all data in MKS units.",
      this);
  layout.Place(*scaled_, 5196, 7, 24, 300, 10);
  label(1381, 320, 26, 100, 8, "Datafile POINT Units");

  // The left column: type, zeros, origin and corners.
  label(5200, 7, 40, 150, 24, "Type                 Zeros             Origin");
  platform_.type = new QComboBox(this);
  std::vector<std::string> names;
  GetForcePlatformTypeNames(names);
  for (const std::string& name : names) platform_.type->addItem(Q(name));
  layout.Place(*platform_.type, 1028, 7, 66, 110, 100);
  platform_.type->view()->setMinimumWidth(208);
  // Adding the first item to an empty combo selects it; -1 undoes that, so no type appears chosen
  // before the editor's state is shown.
  platform_.type->setCurrentIndex(-1);
  platform_.zeros[0] = Edit(1494, 7, 82, 50, true);
  platform_.zeros[1] = Edit(1660, 60, 82, 50, true);
  for (size_t i = 0; i < 3; ++i)
    platform_.origin[i] = Edit(kw::dialogs::kOriginEditIds[i], 7 + 45 * static_cast<int>(i), 98, 42);
  group(kStaticControlId, 7, 114, 150, 76, "Corners");
  for (size_t row = 0; row < 4; ++row) {
    const int y = 126 + 15 * static_cast<int>(row);
    platform_.cornerOrder[row] = Edit(kw::dialogs::kCornerOrderIds[row], 12, y, 14);
    for (size_t c = 0; c < 3; ++c)
      platform_.corners[row][c] = Edit(kw::dialogs::kCornerEditIds[row][c], 30 + 41 * static_cast<int>(c), y, 39, true);
  }

  // The calibration matrix with its row captions and channels.
  group(kStaticControlId, 165, 40, 369, 190,
        "Calibration Matrix:                            [Scaled Analog] = [Scaled CalMatrix] [Analog]                 "
        "                           Analog");
  // The 144 cells are stored row by row, so the cell at r = 2, c = 3 has index 27 and sits at x =
  // 251, y = 80. The id table is read with the same index.
  for (size_t r = 0; r < 12; ++r) {
    const int y = 52 + 14 * static_cast<int>(r);
    for (size_t c = 0; c < 12; ++c)
      platform_.cells[12 * r + c] = Edit(kw::dialogs::kCalMatrixCellIds[12 * r + c], 170 + 27 * static_cast<int>(c), y, 26);
    platform_.rowCaptions[r] = label(kw::dialogs::kRowCaptionIds[r], 496, y + 2, 16, 8, "FX");
    platform_.rowCaptions[r]->setAlignment(Qt::AlignRight);
    platform_.channels[r] = Edit(kw::dialogs::kChannelEditIds[r], 514, y, 18);
  }

  // The Kistler section and the miscellaneous data.
  platform_.copGroup = group(5202, 165, 234, 240, 40,
                    "Kistler: Center of Pressure Correction Factors (4th order Polynomial Coefficients");
  label(5203, 170, 246, 12, 20, "X    Y");
  // Twelve coefficients in two rows of six, X above Y: index 7 gives column 1 of the second row,
  // at x = 221, y = 258.
  for (size_t i = 0; i < 12; ++i)
    platform_.cop[i] = Edit(kw::dialogs::kCopCellIds[i], 185 + 36 * static_cast<int>(i % 6), 245 + 13 * static_cast<int>(i / 6),
                   34, true);
  group(2088, 410, 234, 124, 56, "Miscellaneous Data");
  platform_.translationCaption = label(2089, 414, 244, 116, 8, "CoP Translation (Point Units) ( X , Y)");
  platform_.copMiscellaneous[0] = Edit(1832, 414, 254, 40, true);
  platform_.copMiscellaneous[1] = Edit(1833, 456, 254, 40, true);
  platform_.rotationCaption = label(2090, 414, 270, 80, 8, "Rotation (Degrees)      Z");
  platform_.rotationCaption->setAlignment(Qt::AlignRight);
  platform_.copMiscellaneous[2] = Edit(1834, 496, 268, 36, true);

  QPushButton* ok = MakeOkButton();
  ok->setText("Done");
  layout.Place(*ok, 1, 215, 329, 50, 14);
  layout.Place(*MakeCancelButton(), 2, 275, 329, 50, 14);

  // Wiring: the handlers go to the editor, then the controls show it again.
  connect(getCurrent_, &QPushButton::clicked, this, [this] {
    if (!kw::controls::NumberFieldsTaken({platformNumber_})) return;
    editor_.GetCurrentParameters();
    Refresh();
  });
  // toggled also fires when Refresh sets the box, hence the filling_ test; the clicked signal used
  // for the next check box comes from the user alone and needs none.
  connect(update_, &QCheckBox::toggled, this, [this](bool on) {
    if (!filling_) editor_.values.updateC3DFile = on;
  });
  connect(scaled_, &QCheckBox::clicked, this, [this](bool on) {
    editor_.SetDisplayScaled(on);
    Refresh();
  });
  connect(platform_.type, &QComboBox::activated, this, [this](int index) {
    editor_.SelectType(index);
    Refresh();
  });
  // The handler keeps a reference to the target string, so the target must live as long as the
  // dialog, as the members of editor_ do; a local string would dangle. textChanged fires for
  // setText too, so the flag is tested here as well.
  auto typed = [this](QLineEdit* edit, std::string& target) {
    connect(edit, &QLineEdit::textChanged, this, [this, &target](const QString& text) {
      if (!filling_) target = text.toStdString();
    });
  };
  auto& c = editor_.controls;
  typed(platformNumber_, editor_.platformNumber);
  for (size_t i = 0; i < 2; ++i) typed(platform_.zeros[i], c.zeros[i]);
  for (size_t k = 0; k < 12; ++k) typed(platform_.channels[k], c.channels[k]);
  // The remaining platform boxes are connected by the shared fields object, which gets the same
  // flag.
  platform_.StoreTyped(*this, c, filling_);
}

// Open comes first because Refresh only displays what the editor already holds.
void CCommandModifyOneForcePlatformDlg::OnInitDialog() {
  editor_.Open();
  Refresh();
}

// ScopedValue restores the flag on leaving the function. Without it, each setText would run the
// change handlers and write back into the strings being shown.
void CCommandModifyOneForcePlatformDlg::Refresh() {
  const kw::core::ScopedValue fillingNow(filling_, true);
  const auto& c = editor_.controls;
  SetEditText(platformNumber_, editor_.platformNumber);
  getCurrent_->setVisible(editor_.fileButtonsShown);
  scaled_->setVisible(editor_.fileButtonsShown);
  scaled_->setChecked(editor_.displayScaled);
  update_->setChecked(editor_.values.updateC3DFile);
  platform_.Show(c);
}

void CCommandModifyOneForcePlatformDlg::OnOK() {
  if (!kw::controls::NumberFieldsTaken({platformNumber_})) return;
  // Copied before Accept, which may change the values, so that a later refusal can put them back.
  const OneForcePlatformDialogValues shown = editor_.values;
  if (!editor_.Accept()) return;
  // The command being edited refuses a number its rule does not take ("abc" as a corner).
  if (!kw::dialogs::EditedValuesTaken(this, editor_.values)) {
    // Returns to the values from before this attempt, so the next OK or Refresh does not start
    // from refused entries. The dialog stays open with the typed text still in its boxes.
    editor_.values = shown;
    return;
  }
  accept();
}
