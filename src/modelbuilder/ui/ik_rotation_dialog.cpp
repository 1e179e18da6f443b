/*
 * Copies nine axis components from a segment of the active hybrid model into text edits and, on
 * OK, back again. The constructor only lays out empty edits; showing the dialog or a change of its
 * activation calls Fill, which looks the segment up by its stored name. OnOK looks it up again,
 * parses the nine texts and writes the segment only when none is refused. Cancel leaves the
 * segment as it was, since nothing is stored before OK.
 */
#include "modelbuilder/ui/ik_rotation_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

#include "controls/model_combo_boxes.h"
#include "controls/object_names.h"
#include "core/strings.h"
#include "models/core/segment_base.h"
#include "models/hybrid/hybrid_model.h"
#include "modelbuilder/model_rules.h"
#include "modelbuilder/ui/builder_support.h"
#include "pipeline/parameter_numbers.h"

namespace kw::modelbuilder::ui {
namespace {

QLineEdit* MakeEdit(QWidget* parent, int id, bool readOnly) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromStdString(kw::controls::ControlName(id)));
  edit->setReadOnly(readOnly);
  return edit;
}

}  // namespace

CDialogIKRotationOrder::CDialogIKRotationOrder(std::string segment, QWidget* parent)
    : QDialog(parent), segment_(std::move(segment)) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(437)));
  setWindowTitle("IK Rotation Order");
  auto* layout = new QVBoxLayout(this);
  auto* names = new QGridLayout;
  names->addWidget(new QLabel("Segment:", this), 0, 0);
  segmentEdit_ = MakeEdit(this, 2267, true);
  names->addWidget(segmentEdit_, 0, 1);
  names->addWidget(new QLabel("Parent:", this), 1, 0);
  parentEdit_ = MakeEdit(this, 2273, true);
  names->addWidget(parentEdit_, 1, 1);
  layout->addLayout(names);
  auto* grid = new QGridLayout;
  const char* headings[3] = {"X", "Y", "Z"};
  for (int c = 0; c < 3; ++c) grid->addWidget(new QLabel(headings[c], this), 0, c + 1);
  for (int row = 0; row < 3; ++row) {
    grid->addWidget(new QLabel(QString("Rotation %1:").arg(row + 1), this), row + 1, 0);
    for (int c = 0; c < 3; ++c) {
      // The edits are row-major with consecutive control numbers: row 1, column 2 is index 5 and
      // control 1751. Fill, OnOK and AxisEdit rely on the same row * 3 + column order.
      axes_[static_cast<size_t>(row * 3 + c)] = MakeEdit(this, 1746 + row * 3 + c, false);
      grid->addWidget(axes_[static_cast<size_t>(row * 3 + c)], row + 1, c + 1);
    }
  }
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  QPushButton* ok = MakeButton(this, 1, "OK");
  ok->setDefault(true);
  QPushButton* cancel = MakeButton(this, 2, "Cancel");
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CDialogIKRotationOrder::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Fill();
}

void CDialogIKRotationOrder::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Qt sends ActivationChange both when the window becomes active and when it stops being so, and
  // both times the edits are reloaded from the segment.
  if (event->type() == QEvent::ActivationChange) Fill();
}

void CDialogIKRotationOrder::Fill() {
  segmentEdit_->setText(QString::fromStdString(kw::controls::SegmentDisplayName(segment_)));
  LinkModel_Hybrid* model = ActiveHybridModel();
  const CSegment_Base* segment = model != nullptr ? model->FindBodySegment(segment_) : nullptr;
  // Without the model or the segment, the parent and axis edits keep the text they had; the
  // segment name is already shown.
  if (segment == nullptr) return;
  parentEdit_->setText(QString::fromStdString(kw::controls::SegmentDisplayName(segment->ikParentName)));
  for (size_t k = 0; k < 9; ++k) axes_[k]->setText(QString::fromStdString(FormatStdString("%7.4f", segment->ikRotationAxes[k])));
}

void CDialogIKRotationOrder::OnOK() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  CSegment_Base* segment = model != nullptr ? model->FindBodySegment(segment_) : nullptr;
  if (segment == nullptr) return;
  // Every component a plain decimal number a float holds, or nothing changes and the dialog stays.
  std::vector<kw::pipeline::NumberField> fields;
  // k / 3 + 1 names the row in a refusal: component 5 belongs to "Rotation direction 2".
  for (size_t k = 0; k < 9; ++k)
    fields.push_back({"Rotation direction " + std::to_string(k / 3 + 1), axes_[k]->text().toStdString(),
                      kw::pipeline::RealNumber().EmptyRefused()});
  if (const std::string refused = kw::pipeline::NumberFieldsRefusal(fields); !refused.empty()) {
    Tell(refused);
    return;
  }
  std::array<float, 9> components{};
  for (size_t k = 0; k < 9; ++k) components[k] = static_cast<float>(kw::pipeline::PlainNumberOf(fields[k].text).value_or(0.0));
  // Each row is scaled on its own, after the nine numbers have been parsed, so a refused text
  // never leaves the segment with some rows new and others old. A row 0, 0, 2 is stored as 0, 0,
  // 1.
  for (size_t row = 0; row < 3; ++row) {
    const std::array<float, 3> axis =
        NormalizedAxisRow({components[row * 3], components[row * 3 + 1], components[row * 3 + 2]});
    for (size_t c = 0; c < 3; ++c) segment->ikRotationAxes[row * 3 + c] = axis[c];
  }
  MarkDocumentModified();
  accept();
}

}  // namespace kw::modelbuilder::ui
