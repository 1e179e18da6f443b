// "Set the Size of the Displayed Objects" (dialog 137): the six drawing sizes of the 3D view, each
// a text box with up and down buttons (x 1.1 and / 1.1). Every change to a number shows at once in
// the view and is stored; while a box holds a text that is no number (a decimal comma, one typed
// halfway), the size is the one it had before the box was edited, and OK refuses the text, naming
// the box. Cancel puts back the sizes the dialog was shown with.
#pragma once

#include <QDialog>

#include <array>
#include <functional>

#include "view3d/scene/view_options.h"

class QLineEdit;

class CSetTargetSizeDlg : public QDialog {
  Q_OBJECT
 public:
  // sizes: the view's drawing sizes, changed live; changed: told after each change (a redraw).
  explicit CSetTargetSizeDlg(DrawingSizes& sizes, QWidget* parent = nullptr, std::function<void()> changed = {});

  // Shows the dialog (modeless), remembering the sizes for Cancel.
  void ShowDialog();
  void accept() override;
  void reject() override;
  // One click of a row's spin: up multiplies by 1.1, down divides.
  void Spin(DrawingSizes::Size size, bool up);
  QLineEdit* Box(DrawingSizes::Size size) const { return boxes_[size]; }

  // Control ids of each size's box (its spin is the next id).
  static int BoxId(DrawingSizes::Size size) { return 1160 + 2 * static_cast<int>(size); }

 private:
  void Apply(DrawingSizes::Size size, const QString& text);
  bool eventFilter(QObject* watched, QEvent* event) override;

  DrawingSizes& sizes_;
  DrawingSizes opened_;
  DrawingSizes beforeEdit_;  // each size as it was when its box was last shown, focused or stepped
  std::function<void()> changed_;
  std::array<QLineEdit*, DrawingSizes::kCount> boxes_{};
};
