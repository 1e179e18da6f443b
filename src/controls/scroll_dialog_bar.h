// A dialog bar whose contents scroll with the bar's own scroll bars once the bar is smaller than
// they are: a line step moves them by a tenth of the bar's visible height (or width), a page step
// by the whole of it, and the thumb reaches their far edge.
#pragma once

#include <QScrollArea>

class CScrollDialogBar : public QScrollArea {
 public:
  explicit CScrollDialogBar(QWidget* parent = nullptr);
  // The bar's contents go here; they take the bar's size, and no less than their layout needs.
  QWidget* Contents() const { return contents_; }
  QScrollBar* VerticalBar() const { return verticalScrollBar(); }
  QScrollBar* HorizontalBar() const { return horizontalScrollBar(); }
  // The width that shows the contents whole, the vertical scroll bar included.
  int ContentsWidth() const;
  // The width the bar asks for: its default width (0: none), and no less than ContentsWidth.
  void SetDefaultWidth(int width) { defaultWidth_ = width; }
  int DefaultWidth() const { return defaultWidth_; }
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SetSteps();
  QWidget* contents_ = nullptr;
  int defaultWidth_ = 0;
};
