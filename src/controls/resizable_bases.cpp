/*
 * Provides a dialog that moves its anchored controls as it is resized, and a tabbed sheet that
 * hides instead of closing. For the dialog, controls are created and placed first, then anchored
 * with AddAnchor, and InitResizing comes last to fix the starting size and switch on the layout in
 * resizeEvent. Both classes find their controls by the object names built from control ids, so a
 * control without such a name cannot be reached.
 */
#include "controls/resizable_bases.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QSizeGrip>
#include <QTabWidget>
#include <QVBoxLayout>

#include "controls/object_names.h"

using kw::controls::ControlName;
using kw::controls::ItemRect;

namespace {
ItemRect RectOf(const QWidget* widget) {
  const QRect g = widget->geometry();
  // Right and bottom lie one past the last pixel, unlike QRect::right(): left 10 and width 100
  // give 110, not 109. Width() and Height() can then go straight to setGeometry.
  return ItemRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}
constexpr int kGripId = 50;
}  // namespace

KWIDialog::KWIDialog(int resource, QWidget* parent) : QDialog(parent) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(resource)));
  setMinimumSize(32, 32);
}

QWidget* KWIDialog::Control(int id) const {
  // Direct children only: anchored rectangles are in the dialog's own coordinates, and a nested
  // widget may hold a control with the same id.
  return findChild<QWidget*>(QString::fromStdString(ControlName(id)), Qt::FindDirectChildrenOnly);
}

void KWIDialog::AddAnchor(int controlId, int flags, int leftMode, int rightMode, int topMode, int bottomMode,
                          double hPosition, double hSize, double vPosition, double vSize) {
  QWidget* control = Control(controlId);
  if (!control) return;
  // The control's rectangle and the dialog's width are taken as they are now, so place the control
  // and size the dialog before this call.
  anchors_.AddAnchor(controlId, flags, leftMode, rightMode, topMode, bottomMode, RectOf(control), width(),
                     hPosition, hSize, vPosition, vSize);
}

void KWIDialog::InitResizing() {
  initial_ = previous_ = size();
  grip_ = new QSizeGrip(this);
  grip_->setObjectName(QString::fromStdString(ControlName(kGripId)));
  grip_->adjustSize();
  grip_->move(width() - grip_->width(), height() - grip_->height());
  grip_->raise();
  // The grip must already be named and in its corner, because AddAnchor looks it up by id and
  // records its position.
  AddAnchor(kGripId, 0, 2, 2, 2, 2);
  // The present size becomes the minimum, so the dialog can only grow. The two resizing flags are
  // read here and must be set before this call.
  setMinimumSize(size());
  if (!horizontalResizing) setFixedWidth(width());
  if (!verticalResizing) setFixedHeight(height());
  // Set last, so that resize events caused by the limits above do not start a layout.
  initialised_ = true;
}

void KWIDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  if (!initialised_ || anchors_.Anchors().empty()) return;
  const QSize now = event->size();
  auto moves = anchors_.Layout(kw::controls::BordersOfSizingCode(sizingBorder_), initial_.width(),
                               initial_.height(), previous_.width(), previous_.height(), now.width(),
                               now.height(), [this](int id) {
                                 QWidget* c = Control(id);
                                 return c ? RectOf(c) : ItemRect{};
                               });
  // A control that no longer exists gave an empty rectangle to the layout and is skipped here.
  for (const auto& [id, r] : moves)
    if (QWidget* c = Control(id)) c->setGeometry(r.left, r.top, r.Width(), r.Height());
  // Updated only after the layout, which needs the size before this event as well as the new one.
  previous_ = now;
}

CResizablePropertySheet::CResizablePropertySheet(const std::string& caption, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QString::fromStdString(caption));
  setSizeGripEnabled(true);
  auto* layout = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QString::fromStdString(ControlName(12320)));
  layout->addWidget(tabs_, 1);
  buttons_ = new QDialogButtonBox(this);
  struct Spec {
    int id;
    const char* text;
    QDialogButtonBox::ButtonRole role;
  } specs[] = {{1, "OK", QDialogButtonBox::AcceptRole},
               {2, "Cancel", QDialogButtonBox::RejectRole},
               {12321, "&Apply", QDialogButtonBox::ApplyRole},
               {9, "Help", QDialogButtonBox::HelpRole}};
  for (const Spec& spec : specs) {
    QPushButton* button = buttons_->addButton(spec.text, spec.role);
    button->setObjectName(QString::fromStdString(ControlName(spec.id)));
  }
  // Button searches by object name, so this works only after the loop has named the buttons.
  Button(9)->hide();
  layout->addWidget(buttons_);
  connect(Button(1), &QPushButton::clicked, this, &QDialog::accept);
  connect(Button(2), &QPushButton::clicked, this, [this] { CloseSheet(); });
}

QPushButton* CResizablePropertySheet::Button(int id) const {
  return buttons_->findChild<QPushButton*>(QString::fromStdString(ControlName(id)));
}

void CResizablePropertySheet::AddPage(QWidget* page, const std::string& title) {
  tabs_->addTab(page, QString::fromStdString(title));
}

void CResizablePropertySheet::CloseSheet() { hide(); }

void CResizablePropertySheet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!initialised_) {
    initialised_ = true;
    // Done at the first show rather than in the constructor, so that the size hint covers the
    // pages added in between.
    setMinimumSize(sizeHint());
  }
}

void CResizablePropertySheet::closeEvent(QCloseEvent* event) {
  // Ignoring the event stops Qt from closing the window; the sheet is hidden and can be shown
  // again with its pages intact.
  event->ignore();
  CloseSheet();
}

CMyPropertySheet::CMyPropertySheet(const std::string& caption, QWidget* parent)
    : CResizablePropertySheet(caption, parent) {
  Button(12321)->hide();
  Button(1)->hide();
  Button(9)->hide();
  // Only the text changes: the button keeps id 2 and its connection to CloseSheet.
  Button(2)->setText("Close");
}
