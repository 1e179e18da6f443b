/*
 * Shows the models in a combo box with a pair of arrows beside it. The texts, the selection and
 * the spin position are kept by list_; user input goes there first, and ShowList then copies the
 * result to both widgets.
 */
#include "app/model_bar.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QSpinBox>

#include "core/scoped_value.h"
#include "app/main_frame.h"
#include "controls/list_controls.h"
#include "controls/object_names.h"

namespace {

// The spin's up arrow moves towards the first entry.
class ModelSpin : public QSpinBox {
 public:
  ModelSpin(CKestrovaModelDlgBar* bar, QWidget* parent) : QSpinBox(parent), bar_(bar) {}
  void stepBy(int steps) override { bar_->OnDeltaposModelSpin(-steps); }

 protected:
  // Both arrows stay enabled, because the box would otherwise disable them at the ends of its
  // range, which starts as 0 to 0. Whether a step leads anywhere is left to list_.
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

 private:
  CKestrovaModelDlgBar* bar_;
};

}  // namespace

CKestrovaModelDlgBar::CKestrovaModelDlgBar(kw::app::IModelBarHost* host, QWidget* parent)
    : QToolBar(parent), list_(host) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(238)));
  combo_ = new QComboBox(this);
  combo_->setObjectName(QString::fromStdString(kw::controls::ControlName(1230)));
  combo_->setMinimumWidth(309);
  combo_->view()->setMinimumWidth(500);
  spin_ = new ModelSpin(this, this);
  spin_->setObjectName(QString::fromStdString(kw::controls::ControlName(1231)));
  spin_->setRange(0, 0);
  ShowArrowsOnly(*spin_);
  addWidget(combo_);
  addWidget(spin_);
  // activated is sent for the user's choice, not for the setCurrentIndex call in ShowList.
  connect(combo_, &QComboBox::activated, this, [this](int index) { OnSelchangeModel(index); });
}

void CKestrovaModelDlgBar::UpdateModelList(int show) {
  list_.UpdateModelList(show);
  ShowList();
}

void CKestrovaModelDlgBar::OnSelchangeModel(int index) {
  if (filling_) return;
  list_.OnSelchangeModel(index);
  ShowList();
}

void CKestrovaModelDlgBar::OnDeltaposModelSpin(int delta) {
  if (list_.OnDeltaposModelSpin(delta)) ShowList();
}

void CKestrovaModelDlgBar::ShowList() {
  const kw::core::ScopedValue fillingNow(filling_, true);
  // With an unchanged count the items are kept and just given their texts; otherwise the combo is
  // rebuilt.
  if (combo_->count() != static_cast<int>(list_.Texts().size())) {
    combo_->clear();
    for (const std::string& text : list_.Texts()) combo_->addItem(QString::fromStdString(text));
  } else {
    for (int i = 0; i < combo_->count(); ++i)
      combo_->setItemText(i, QString::fromStdString(list_.Texts()[static_cast<size_t>(i)]));
  }
  combo_->setCurrentIndex(list_.Selected());
  // The range goes first, as setValue clamps: position 4 under an old range of 0 to 2 would end at
  // 2.
  spin_->setRange(0, list_.SpinLowest());
  spin_->setValue(list_.SpinPosition());
}

CKestrovaModelDlgBar* CreateModelBar(CMainFrame& frame, kw::app::IModelBarHost* host) {
  // The frame is the Qt parent and so deletes the bar; the returned pointer is not the caller's to
  // free.
  auto* bar = new CKestrovaModelDlgBar(host, &frame);
  bar->setMovable(false);
  frame.addToolBar(Qt::BottomToolBarArea, bar);
  frame.InstallBar(CMainFrame::kModelBar, bar);
  bar->UpdateModelList(5);
  return bar;
}
