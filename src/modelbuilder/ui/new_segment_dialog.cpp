/*
 * Asks for the name of a new segment and creates it in the workspace's current model. OnOK turns
 * the chosen or typed text into a segment name, has it checked, makes sure the subject's mass is
 * known, and only then creates the segment. A step that fails returns with the dialog still open,
 * and the document is marked only once the segment exists.
 */
#include "modelbuilder/ui/new_segment_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "controls/model_combo_boxes.h"
#include "controls/object_names.h"
#include "core/strings.h"
#include "dialogs/model_dialogs.h"
#include "models/core/link_model_base.h"
#include "modelbuilder/model_rules.h"
#include "modelbuilder/ui/builder_support.h"
#include "workspace/file_list.h"

namespace kw::modelbuilder::ui {

CNewSegmentDialog::CNewSegmentDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(132)));
  setWindowTitle("Create a New Segment");
  auto* layout = new QGridLayout(this);
  layout->addWidget(MakeLabel(this, 1005, "Name:"), 0, 0);
  name_ = new CSegmentComboBox(&ActiveModelPicker(), this);
  name_->setObjectName(QString::fromStdString(kw::controls::ControlName(1007)));
  name_->setEditable(true);
  name_->setInsertPolicy(QComboBox::NoInsert);
  layout->addWidget(name_, 0, 1);
  kinematicOnly_ = new QCheckBox("Kinematic Only", this);
  kinematicOnly_->setObjectName(QString::fromStdString(kw::controls::ControlName(1094)));
  layout->addWidget(kinematicOnly_, 1, 1);
  QPushButton* ok = MakeButton(this, 1009, "OK");
  QPushButton* cancel = MakeButton(this, 1010, "Cancel");
  layout->addWidget(ok, 2, 0);
  layout->addWidget(cancel, 2, 1);
  name_->FillUnusedSegmentCodes();
  name_->model()->sort(0);
  // Cleared after filling and sorting, so the dialog opens with no code chosen.
  name_->setCurrentIndex(-1);
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CNewSegmentDialog::OnOK() {
  // The cast gives null for a current model of another kind, and OK then does nothing.
  auto* model = g_pWorkspaceModelList != nullptr ? dynamic_cast<LinkModelBase*>(g_pWorkspaceModelList->currentModel)
                                                 : nullptr;
  if (model == nullptr) return;
  std::string name;
  // MatchFixedString compares the whole text without case, so typing a listed entry counts as
  // choosing it. Other text is trimmed and put in upper case: " abc " becomes "ABC".
  const int index = name_->findText(name_->currentText(), Qt::MatchFixedString);
  if (index >= 0) {
    name = kw::controls::SegmentNameOfDisplay(name_->itemText(index).toStdString());
  } else {
    name = TrimmedBlanks(name_->currentText().toStdString());
    MakeUpper(name);
  }
  const std::string refusal = NewClassicSegmentRefusal(name);
  if (!refusal.empty()) {
    Tell(refusal);
    return;
  }
  // A model without the subject's mass (none, or a default it took) asks for it first.
  if (!model->HasSubjectMass()) {
    CTotalMassDialog mass(*model, this);
    // The mass is asked about again, since accepting that dialog does not by itself prove a mass
    // was set.
    if (mass.exec() != QDialog::Accepted || !model->HasSubjectMass()) return;
  }
  if (CreateClassicSegment(*model, name, kinematicOnly_->isChecked()) == nullptr) return;
  MarkDocumentModified();
  accept();
}

}  // namespace kw::modelbuilder::ui
