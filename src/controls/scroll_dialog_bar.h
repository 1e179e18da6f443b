// A dialog bar whose contents scroll with the bar's own scroll bars: the vertical bar moves the
// contents by up to the bar's height, the horizontal one by the horizontal bar's positions.
#pragma once

#include <QWidget>

class QScrollBar;

namespace kw::controls {

// Scroll-bar codes (high byte vertical, low byte horizontal; 0xFF asks for no change).
enum ScrollCode : int {
  kLineUp = 0,
  kLineDown = 1,
  kPageUp = 2,
  kPageDown = 3,
  kThumbPosition = 4,
  kThumbTrack = 5,
  kTop = 6,
  kBottom = 7,
  kEndScroll = 8,
  kNoScroll = 0xFF,
};

// What the scrolling arithmetic reads from and does to the bar.
class IScrollBarHost {
 public:
  virtual ~IScrollBarHost() = default;
  virtual int Width() = 0;
  virtual int Height() = 0;
  virtual int HorizontalPosition() = 0;
  virtual int HorizontalLimit() = 0;
  virtual int VerticalLimit() = 0;
  virtual bool VerticalEnabled() = 0;
  virtual bool HorizontalEnabled() = 0;
  virtual void ScrollContents(int dx, int dy) = 0;
  virtual void SetHorizontalPosition(int position) = 0;
  virtual void SetVerticalPosition(int position) = 0;
  virtual void UpdateNow() {}
};

class ScrollDialogBarState {
 public:
  explicit ScrollDialogBarState(IScrollBarHost& host) : host_(host) {}
  bool OnScroll(int code, int position, bool doScroll);
  bool OnScrollBy(int dx, int dy, bool doScroll);
  int horizontalOrigin = 0;
  int verticalPosition = 0;  // the vertical scroll-bar position last applied
  int verticalOrigin = 0;    // pixels

 private:
  IScrollBarHost& host_;
};

}  // namespace kw::controls

class CScrollDialogBar : public QWidget, private kw::controls::IScrollBarHost {
 public:
  explicit CScrollDialogBar(QWidget* parent = nullptr);
  // The bar's contents go here.
  QWidget* Contents() const { return contents_; }
  QScrollBar* VerticalBar() const { return vertical_; }
  QScrollBar* HorizontalBar() const { return horizontal_; }
  virtual bool OnScroll(int code, int position, bool doScroll) { return state_.OnScroll(code, position, doScroll); }
  virtual bool OnScrollBy(int dx, int dy, bool doScroll) { return state_.OnScrollBy(dx, dy, doScroll); }
  const kw::controls::ScrollDialogBarState& State() const { return state_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnVerticalAction(int action);
  int Width() override { return width(); }
  int Height() override { return height(); }
  int HorizontalPosition() override;
  int HorizontalLimit() override;
  int VerticalLimit() override;
  bool VerticalEnabled() override;
  bool HorizontalEnabled() override;
  void ScrollContents(int dx, int dy) override;
  void SetHorizontalPosition(int position) override;
  void SetVerticalPosition(int position) override;
  void UpdateNow() override { repaint(); }

  kw::controls::ScrollDialogBarState state_{*this};
  QWidget* contents_ = nullptr;
  QScrollBar* vertical_ = nullptr;
  QScrollBar* horizontal_ = nullptr;
};
