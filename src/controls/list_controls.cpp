/*
 * Implements the list, spin box, numeric edit and wizard page behaviour that needs real Qt
 * controls, and leaves tip texts and character filters to the list rules. Both check lists catch
 * the tool tip event in viewportEvent, find the cell under the mouse and build the tip from its
 * text and the names checked at that moment. A wizard page does not close or notify anything
 * itself; it passes the request to the sheet it was given.
 */
#include "controls/list_controls.h"

#include <algorithm>

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QToolTip>

#include "controls/list_rules.h"
#include "controls/object_names.h"

KWICheckListCtrl::KWICheckListCtrl(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setMouseTracking(true);
}

std::vector<std::string> KWICheckListCtrl::CheckedNames() const {
  std::vector<std::string> names;
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (topLevelItem(i)->checkState(0) == Qt::Checked) names.push_back(topLevelItem(i)->text(0).toStdString());
  return names;
}

// A row without an item yields an empty cell text rather than a failure; the tip can then still
// list the checked names.
std::string KWICheckListCtrl::CellToolTip(int row, int column) const {
  QTreeWidgetItem* item = topLevelItem(row);
  const std::string text = item ? item->text(column).toStdString() : std::string();
  return kw::controls::CheckListCtrlToolTip(text, CheckedNames());
}

bool KWICheckListCtrl::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    QModelIndex index = indexAt(help->pos());
    if (!index.isValid()) {
      QToolTip::hideText();
      // Returning true ends the event here, so the base class does not put up a tip of its own.
      return true;
    }
    QToolTip::showText(help->globalPos(), QString::fromStdString(CellToolTip(index.row(), index.column())), this,
                       visualRect(index));
    return true;
  }
  return QTreeWidget::viewportEvent(event);
}

CMacCompatibleListCtrl::CMacCompatibleListCtrl(QWidget* parent) : KWICheckListCtrl(parent) {
  setSelectionMode(QAbstractItemView::MultiSelection);
  connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
    // Setting check states emits itemChanged, and selecting an item emits itemSelectionChanged, so
    // the two handlers would call each other. Whichever runs first holds guard_ until it is done,
    // and the other returns at once. Both must share the same flag.
    if (guard_) return;
    guard_ = true;
    for (int i = 0; i < topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = topLevelItem(i);
      item->setCheckState(0, item->isSelected() ? Qt::Checked : Qt::Unchecked);
    }
    guard_ = false;
  });
  connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    if (guard_ || column != 0) return;
    guard_ = true;
    // A partially checked item counts as selected too; only Unchecked deselects.
    item->setSelected(item->checkState(0) != Qt::Unchecked);
    guard_ = false;
  });
}

KWICheckListBox::KWICheckListBox(QWidget* parent) : QListWidget(parent) { setMouseTracking(true); }

std::vector<std::string> KWICheckListBox::CheckedNames() const {
  std::vector<std::string> names;
  for (int i = 0; i < count(); ++i)
    if (item(i)->checkState() == Qt::Checked) names.push_back(item(i)->text().toStdString());
  return names;
}

std::string KWICheckListBox::ItemToolTip(int row) const {
  QListWidgetItem* entry = item(row);
  return kw::controls::CheckListBoxToolTip(entry ? entry->text().toStdString() : std::string(), CheckedNames());
}

bool KWICheckListBox::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    QModelIndex index = indexAt(help->pos());
    if (index.isValid())
      QToolTip::showText(help->globalPos(), QString::fromStdString(ItemToolTip(index.row())), this,
                         visualRect(index));
    else
      QToolTip::hideText();
    return true;
  }
  return QListWidget::viewportEvent(event);
}

void SetReportListStyle(QTableWidget& table) {
  table.setSelectionBehavior(QAbstractItemView::SelectRows);
  table.setEditTriggers(QAbstractItemView::NoEditTriggers);
  table.horizontalHeader()->setSectionsMovable(true);
  table.verticalHeader()->hide();
}

void ShowArrowsOnly(QAbstractSpinBox& spin) {
  spin.setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  // The line edit is hidden, not deleted, because the spin box goes on using it internally.
  if (auto* edit = spin.findChild<QLineEdit*>()) edit->hide();
  QStyleOptionSpinBox option;
  option.initFrom(&spin);
  option.buttonSymbols = QAbstractSpinBox::UpDownArrows;
  option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
  const QRect arrows = spin.style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, &spin);
  // The width is that of one arrow, but at least 12, plus the frame on both sides: an arrow of 16
  // with a frame of 2 gives 20.
  spin.setFixedWidth(std::max(arrows.width(), 12) + 2 * spin.style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
}

void CFloatNumEdit::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  if (event->key() == Qt::Key_Backspace || text.isEmpty()) {
    // Navigation and editing keys without text (arrows, Delete, Home, End) keep working.
    if (event->key() == Qt::Key_Backspace || !(event->modifiers() & Qt::ControlModifier))
      QLineEdit::keyPressEvent(event);
    return;
  }
  // One refused character drops the whole key event. The test against 127 must precede the cast:
  // U+0130 could otherwise shrink to 0x30 and pass as the digit 0.
  for (QChar c : text)
    if (c.unicode() > 127 || !kw::controls::FloatNumEditAccepts(static_cast<char>(c.unicode()))) return;
  QLineEdit::keyPressEvent(event);
}

// By default a close request from any page closes the sheet; a derived sheet can override this to
// decide by page.
void CWizardPropertySheet::RequestClose(CWizardPropertyPage*) { CloseSheet(); }

CWizardPropertyPage::CWizardPropertyPage(int resource, CWizardPropertySheet* sheet, QWidget* parent)
    : QWidget(parent), sheet_(sheet) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(resource)));
}

// A page may be built without a sheet; notifying and closing then do nothing.
void CWizardPropertyPage::NotifyWizard() {
  if (sheet_) sheet_->PageNotify(this);
}

void CWizardPropertyPage::CloseWizard() {
  if (sheet_) sheet_->RequestClose(this);
}
