/*
 * Opens the right editor over a table cell, reports the end of each edit to the owner, and paints
 * a bevelled button in colours of its own. When an edit starts, the delegate asks the list about
 * the column and makes no editor, a drop-down list or a character-filtering line edit. The column
 * sets, valid characters and entry callback stay in the list and are read at that moment, so a
 * change to them takes effect with the next editor. The button shares nothing with the list.
 */
#include "controls/editable_list.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

#include "controls/list_rules.h"

namespace {

// The in-place edit: refuses characters outside the valid set.
class InPlaceEdit : public QLineEdit {
 public:
  InPlaceEdit(const std::string& valid, QWidget* parent) : QLineEdit(parent), valid_(valid) {}

 protected:
  // A paste is judged as a whole and either inserted or dropped, never cut down to its valid
  // characters. Keys that carry no text, such as the arrows, go straight to the base class.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Paste)) {
      const QString clip = QGuiApplication::clipboard()->text();
      if (!clip.isEmpty() && kw::controls::InPlaceEditPasteAllowed(valid_, clip.toStdString())) paste();
      return;
    }
    const QString text = event->text();
    if (!text.isEmpty() && event->key() != Qt::Key_Escape && event->key() != Qt::Key_Return &&
        event->key() != Qt::Key_Enter) {
      // The range test must stand before the cast, which keeps only the low byte: U+0141 would
      // become 0x41 and pass as the letter A.
      for (QChar c : text)
        if (c.unicode() > 127 || !kw::controls::InPlaceEditAccepts(valid_, static_cast<char>(c.unicode()))) return;
    }
    QLineEdit::keyPressEvent(event);
  }

 private:
  std::string valid_;
};

class CellDelegate : public QStyledItemDelegate {
 public:
  explicit CellDelegate(CComboListCtrl* list) : QStyledItemDelegate(list), list_(list) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    // Tested before the combo set, so a column in both sets stays read-only. With a null editor
    // the view opens no edit.
    if (list_->IsReadOnlyColumn(index.column())) return nullptr;
    if (list_->IsComboColumn(index.column())) {
      std::vector<std::string> entries = list_->comboEntries ? list_->comboEntries(index.column())
                                                             : std::vector<std::string>();
      kw::controls::InPlaceComboSetUp setUp =
          kw::controls::SetUpInPlaceCombo(entries, index.data().toString().toStdString(), -1);
      auto* combo = new QComboBox(parent);
      for (const std::string& entry : setUp.entries) combo->addItem(QString::fromStdString(entry));
      // The combo is not editable, so this can only select an entry whose text matches.
      combo->setCurrentText(QString::fromStdString(setUp.initialText));
      return combo;
    }
    return new InPlaceEdit(list_->validCharacters, parent);
  }

 private:
  CComboListCtrl* list_;
};

}  // namespace

CComboListCtrl::CComboListCtrl(QWidget* parent) : QTableWidget(parent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  auto* delegate = new CellDelegate(this);
  // The view does not take ownership of a delegate; the list passed as its parent is what deletes
  // it.
  setItemDelegate(delegate);
  // Every end of an edit, committed or cancelled, reaches the owner with the cell's text.
  connect(delegate, &QAbstractItemDelegate::closeEditor, this, [this] {
    const QModelIndex index = currentIndex();
    if (index.isValid() && cellEdited)
      cellEdited(index.row(), index.column(), index.data().toString().toStdString());
  });
}

void CComboListCtrl::SetReadOnlyColumn(int column) { readOnly_.insert(column); }
void CComboListCtrl::SetComboColumn(int column) { combo_.insert(column); }

CColorButton::CColorButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

void CColorButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect r = rect().adjusted(0, 0, -1, -1);
  painter.fillRect(rect(), faceColour);
  // A button held down without the focus is still drawn raised.
  const bool pressed = isDown() && hasFocus();
  // The sign gives the direction (negative is sunken) and the absolute value the number of rings.
  // Pressed is always one sunken ring; a bevelWidth of -2 gives two sunken rings at rest, the
  // inner one (i = 1) with the near-black line.
  const int width = pressed ? -1 : bevelWidth;
  const int rings = std::abs(width);
  for (int i = 0; i < rings; ++i) {
    kw::controls::BevelRing grey = kw::controls::BevelRingGreys(rings, i);
    QColor light(grey.light, grey.light, grey.light), dark(grey.dark, grey.dark, grey.dark);
    if (width < 0) {
      std::swap(light, dark);
      if (rings > 1 && i == rings - 1) light = QColor(1, 1, 1);
    }
    QRect ring = r.adjusted(i, i, -i, -i);
    painter.setPen(light);
    painter.drawLine(ring.topLeft(), ring.topRight());
    painter.drawLine(ring.topLeft(), ring.bottomLeft());
    painter.setPen(dark);
    // The dark lines start one pixel in, so the bottom left and top right corner pixels keep the
    // light colour.
    painter.drawLine(ring.bottomLeft() + QPoint(1, 0), ring.bottomRight());
    painter.drawLine(ring.topRight() + QPoint(0, 1), ring.bottomRight());
  }
  QRect textRect = rect();
  if (pressed) textRect.translate(1, 1);
  painter.setPen(isEnabled() ? textColour : disabledTextColour);
  painter.drawText(textRect, Qt::AlignCenter | Qt::TextWordWrap, text().left(512));
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = rect().adjusted(4, 4, -4, -4);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
  }
}
