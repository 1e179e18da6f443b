/*
 * Lets the user edit the tester's minimum force with the general platform minimum in view.
 * OnInitDialog fills both edits from the settings, and OnOK checks the tester's text, then either
 * refuses it or stores it and closes. The general value goes one way, from the settings to the
 * screen, as OnOK does not read its edit.
 */
#include "calibration/ui/minimum_force_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "calibration/tester_evaluation.h"
#include "controls/number_fields.h"
#include "controls/qt_text.h"
#include "core/settings.h"
#include "dialogs/dialog_template.h"

namespace {
constexpr int kTesterMinimumId = 1746;
constexpr int kGeneralMinimumId = 1747;

QLabel* PlaceQuorvinLabel(QWidget& dialog, const DialogTemplateLayout& layout, int x, int y, int w, int h,
                          const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text), &dialog);
  // Labels higher than 10 template units wrap: those of 18 can take a second line, those of 10
  // stay on one.
  label->setWordWrap(h > 10);
  layout.Place(*label, kStaticControlId, x, y, w, h);
  return label;
}
}  // namespace

CQuorvinFPMinDlg::CQuorvinFPMinDlg(QWidget* parent) : CInitDialog(parent) {
  setObjectName(DialogObjectName(463));
  setWindowTitle("Quorvin Minimum Force Threshold");
  const DialogTemplateLayout layout(*this, 260, 150);
  PlaceQuorvinLabel(*this, layout, 7, 7, 246, 18, "Set a minimum threeshold value of the force under the Quorvin rod.");
  PlaceQuorvinLabel(*this, layout, 7, 27, 246, 10, "This value acts as a NOISE GATE.");
  PlaceQuorvinLabel(*this, layout, 7, 39, 246, 18,
                    "The result is that Quorvin only computes/reports errors for forces greater than this threshold.");
  PlaceQuorvinLabel(*this, layout, 7, 66, 80, 10, "Minimum Force");
  testerMinimum_ = new QLineEdit(this);
  layout.Place(*testerMinimum_, kTesterMinimumId, 92, 64, 70, 13);
  PlaceQuorvinLabel(*this, layout, 7, 88, 246, 10, "N.B. The current minimum force computed by Kestrova is");
  generalMinimum_ = new QLineEdit(this);
  layout.Place(*generalMinimum_, kGeneralMinimumId, 92, 101, 70, 13);
  layout.Place(*MakeOkButton(), 1, 142, 128, 50, 14);
  layout.Place(*MakeCancelButton(), 2, 203, 128, 50, 14);
}

void CQuorvinFPMinDlg::OnInitDialog() {
  testerMinimum_->setText(Q(kw::calibration::QuorvinMinimumForceText()));
  // "20.0" is handed over as the default for a general minimum that has not been set.
  generalMinimum_->setText(Q(GetProfileStdStringDefault("ForcePlatform", "FPMin", "20.0")));
}

// Checks before it stores, so a refused text does not reach the setting.
void CQuorvinFPMinDlg::OnOK() {
  // Stored as typed; an empty text reads as 20 N, and any other must be a number ("35N" is refused
  // with the dialog left open, where its leading digits once stood for it).
  if (const std::string refused = kw::calibration::QuorvinMinimumForceRefusal(testerMinimum_->text().toStdString());
      !refused.empty()) {
    kw::controls::RefuseInDialog(this, refused, testerMinimum_);
    // Leaves without accept(), so the dialog keeps running and the text can be corrected or the
    // dialog cancelled.
    return;
  }
  kw::calibration::SetQuorvinMinimumForceText(testerMinimum_->text().toStdString());
  accept();
}

namespace kw::calibration::ui {
// Returns once the dialog is closed. Cancelling gives false and leaves the setting alone, since
// only OnOK writes it.
bool ModifyQuorvinMinimumForce(QWidget* parent) {
  CQuorvinFPMinDlg dialog(parent);
  return dialog.exec() == QDialog::Accepted;
}
}  // namespace kw::calibration::ui
