// A dialog's form that scrolls inside the dialog where it is taller (or wider) than the screen
// leaves room for: the form asks for its whole size, bounded by the screen's available area less
// what the dialog needs beside it (its buttons, margins and window frame).
#pragma once

#include <QScrollArea>
#include <QSize>

class QGridLayout;

class CFormScrollArea : public QScrollArea {
 public:
  // Takes the form; reserve is the room the dialog keeps for the rest of it.
  CFormScrollArea(QWidget* form, QSize reserve, QWidget* parent = nullptr);
  // The form's whole size, with a scroll bar where it does not fit, within the screen.
  QSize sizeHint() const override;
  // The dialog opens as large as the sizeHint, not smaller.
  QSize minimumSizeHint() const override { return sizeHint(); }

 private:
  QSize reserve_;
};

// Moves the rows of a dialog's grid before firstKeptRow into a scrolling form placed in row 0 of
// the grid across all its columns; the rows from firstKeptRow on (the buttons) stay below it.
CFormScrollArea* ScrollGridRows(QWidget& dialog, QGridLayout& grid, int firstKeptRow);
