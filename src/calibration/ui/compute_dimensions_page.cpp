/*
 * Lets the user run the tip steps in order and shows how far they have come. The widgets hold no
 * results: trial choices go straight into page_, the calibration functions work on page_, and
 * ShowState copies it back to the lists, status texts and buttons. Every step therefore ends in
 * ShowState, and a step that skipped it would leave the old state on screen. The trial lists are
 * asked for again only through RefreshControls, which runs when the page is activated.
 */
#include "calibration/ui/compute_dimensions_page.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "dialogs/dialog_template.h"

namespace {
// Set as the constructor's last step, so whoever finds the page here finds it with its controls
// built.
CQuorvinComputeDimensionsPP* g_quorvinComputeDimensionsPage = nullptr;

// The page owns the label as its Qt parent. Wrapping and top alignment let a status of several
// lines fill its box from the top.
QLabel* AddText(QWidget& page, const DialogTemplateLayout& layout, int id, const char* text, int x, int y, int w, int h) {
  auto* label = new QLabel(text, &page);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout.Place(*label, id, x, y, w, h);
  return label;
}
}  // namespace

CQuorvinComputeDimensionsPP::CQuorvinComputeDimensionsPP(QWidget* parent) : QWidget(parent) {
  setObjectName(DialogObjectName(388));
  setWindowTitle("Compute Dimensions");
  const DialogTemplateLayout layout(*this, 234, 338);
  const auto group = [&](const char* title, int x, int y, int w, int h) {
    auto* box = new QGroupBox(title, this);
    // The box is a sibling of the controls it frames, not their parent, so it is lowered to stay
    // beneath them.
    box->lower();
    layout.Place(*box, -1, x, y, w, h);
  };
  const auto button = [&](const char* text, int id, int x, int y, int w, int h) {
    auto* b = new QPushButton(text, this);
    layout.Place(*b, id, x, y, w, h);
    return b;
  };
  group("WARNING!!!!", 7, 7, 220, 56);
  AddText(*this, layout, -1,
          "Laboratories using the QRM1 or QRM2 Quorvin rod need not perform these calculations: they serve "
          "laboratories whose temporary calibration rods have dimensions that were never measured.",
          12, 16, 213, 26);
  AddText(*this, layout, -1,
          "Due to the statistical nature of the calculations, it is advisable to repeat the process at least 2 times.",
          12, 44, 213, 15);
  group("Circular Movements with the Rod Upside Down", 7, 65, 220, 113);
  topTrials_ = new QComboBox(this);
  layout.Place(*topTrials_, 1028, 7, 75, 220, 58);
  QPushButton* computeTop = button("Compute Top Tip", 2002, 7, 91, 220, 15);
  topStatus_ = AddText(*this, layout, 2005, "Static", 12, 114, 213, 54);
  group("Circular Movement with the Rod Upright", 7, 180, 220, 112);
  bottomTrials_ = new QComboBox(this);
  layout.Place(*bottomTrials_, 1029, 7, 193, 220, 58);
  QPushButton* computeBottom = button("Compute Bottom Tip", 2003, 7, 209, 220, 15);
  bottomStatus_ = AddText(*this, layout, 2004, "Static", 12, 229, 213, 54);
  merge_ = button("Merge Landmarks From the Two Trials", 2006, 7, 298, 220, 15);
  modify_ = button("Modify the Rod Dimensions", 2007, 7, 317, 220, 15);
  // OK and Cancel share the row of the modify button, which spans 7 to 227: OK would cover 177 to
  // 227 and Cancel 7 to 57. Both stay hidden.
  QPushButton* ok = button("OK", 1, 177, 317, 50, 14);
  ok->setDefault(true);
  ok->hide();
  button("Cancel", 2, 7, 317, 50, 14)->hide();

  connect(computeTop, &QPushButton::clicked, this, [this] { OnComputeTopTip(); });
  connect(computeBottom, &QPushButton::clicked, this, [this] { OnComputeBottomTip(); });
  connect(merge_, &QPushButton::clicked, this, [this] { OnMergeLandmarks(); });
  connect(modify_, &QPushButton::clicked, this, [this] { OnModifyRodDimensions(); });
  connect(topTrials_, &QComboBox::currentIndexChanged, this,
          [this](int index) { kw::calibration::SelectRodComputePageTrial(page_, true, index); });
  connect(bottomTrials_, &QComboBox::currentIndexChanged, this,
          [this](int index) { kw::calibration::SelectRodComputePageTrial(page_, false, index); });
  // Needs all the controls above to exist. It replaces the "Static" placeholders with the texts of
  // page_.
  ShowState();
  g_quorvinComputeDimensionsPage = this;
}

CQuorvinComputeDimensionsPP::~CQuorvinComputeDimensionsPP() {
  // A page created later may have taken the pointer over; it must not be cleared on that page's
  // behalf.
  if (g_quorvinComputeDimensionsPage == this) g_quorvinComputeDimensionsPage = nullptr;
}

bool CQuorvinComputeDimensionsPP::OnSetActive() {
  RefreshControls();
  return true;
}

void CQuorvinComputeDimensionsPP::RefreshControls() {
  kw::calibration::RefreshRodComputePage(page_);
  ShowState();
}

void CQuorvinComputeDimensionsPP::ShowState() {
  for (auto [list, selection] : {std::pair{topTrials_, page_.topSelection}, std::pair{bottomTrials_, page_.bottomSelection}}) {
    // Clearing and refilling a list emits currentIndexChanged, which would pass passing indexes to
    // SelectRodComputePageTrial and overwrite the stored selection.
    const QSignalBlocker quiet(list);
    list->clear();
    for (const std::string& name : page_.trialNames) list->addItem(QString::fromStdString(name));
    // Needed for no selection too: adding the first item to an empty combo box selects it, and -1
    // takes that away again.
    list->setCurrentIndex(selection);
  }
  topStatus_->setText(QString::fromStdString(page_.topStatus));
  bottomStatus_->setText(QString::fromStdString(page_.bottomStatus));
  merge_->setEnabled(page_.mergeEnabled);
  modify_->setEnabled(page_.modifyEnabled);
}

void CQuorvinComputeDimensionsPP::ComputeTip(bool top) {
  // With no trial chosen nothing runs and the earlier status stays.
  if ((top ? topTrials_ : bottomTrials_)->currentIndex() < 0) return;
  (top ? topStatus_ : bottomStatus_)->setText("Processing ....");
  // Qt stacks override cursors, so each one set needs its own restore; a return added in between
  // would leave the wait cursor on.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  kw::calibration::ComputeRodComputePageTip(page_, top);
  QApplication::restoreOverrideCursor();
  // Replaces "Processing ...." with the status held in page_ and sets the merge and modify buttons
  // anew.
  ShowState();
}

void CQuorvinComputeDimensionsPP::OnMergeLandmarks() {
  kw::calibration::MergeRodComputePageTips(page_);
  ShowState();
}

void CQuorvinComputeDimensionsPP::OnModifyRodDimensions() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  kw::calibration::ModifyRodComputePageDimensions(page_);
  QApplication::restoreOverrideCursor();
  // Texts and buttons are read from page_ again, as the call was handed the state it may change.
  ShowState();
}

namespace kw::calibration::ui {
CQuorvinComputeDimensionsPP* QuorvinComputeDimensionsPage() { return g_quorvinComputeDimensionsPage; }
}  // namespace kw::calibration::ui
