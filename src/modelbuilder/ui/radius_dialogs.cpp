/*
 * Asks for one radius in a small modal form, where a flag given to the constructor picks the
 * wording and control ids for either end of a segment. OK trims and converts the typed text, then
 * either stores the number and closes, or shows a message and stays open for another try.
 */
#include "modelbuilder/ui/radius_dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/strings.h"
#include "dialogs/dialog_template.h"
#include "modelbuilder/calibration_page.h"
#include "modelbuilder/ui/builder_support.h"
#include "pipeline/parameter_numbers.h"

namespace kw::modelbuilder::ui {

CRadiusDialog::CRadiusDialog(bool proximal, QWidget* parent) : CInitDialog(parent), proximal_(proximal) {
  setObjectName(DialogObjectName(proximal ? 151 : 209));
  setWindowTitle("Dialog");
  const DialogTemplateLayout layout(*this, 186, 62);
  auto* error = new QLabel(proximal ? "Error: Proximal Radius Required to Calibrate"
                                    : "Error: Distal Radius Required to Calibrate",
                           this);
  layout.Place(*error, proximal ? 1073 : 1076, 7, 7, 170, 10);
  auto* label = new QLabel(proximal ? "Proximal Radius:" : "Distal Radius:", this);
  layout.Place(*label, proximal ? 1074 : 1077, 7, 24, 60, 10);
  edit_ = new QLineEdit(this);
  layout.Place(*edit_, proximal ? 1075 : 1078, 70, 22, 60, 13);
  auto* unit = new QLabel("Meters", this);
  layout.Place(*unit, kStaticControlId, 134, 24, 40, 10);
  layout.Place(*MakeOkButton(), 1, 70, 42, 50, 14);
  layout.Place(*MakeCancelButton(), 2, 129, 42, 50, 14);
}

void CRadiusDialog::OnOK() {
  // Reset before the text is read, so a refused text leaves -999999 and not a number from an
  // earlier OK.
  radius = -999999.0f;
  const std::string text = TrimmedBlanks(edit_->text().toStdString());
  const std::optional<float> value = RadiusOfText(text);
  // A blank box gets its own short message, while text that was typed but refused goes on to the
  // message that names the field and its lower limit of 0.
  if (!value && text.empty()) {
    Tell(proximal_ ? "Error: Segment requires a Proximal Radius to Build" : "Error: Segment requires a Distal Radius to Build");
    return;
  }
  if (!value) {
    Tell(kw::pipeline::NumberFieldsRefusal(
        {{proximal_ ? "Proximal Radius" : "Distal Radius", text, kw::pipeline::RealNumber().AtLeast(0)}},
        "no radius was set"));
    return;
  }
  radius = *value;
  accept();
}

}  // namespace kw::modelbuilder::ui
