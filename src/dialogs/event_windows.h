// The two modeless event windows of the main frame: "Create Event" (429), which creates an event
// at the animation's frame with one-step undo, and "Edit Events" (161), the list of every event of
// the active file with its edits, the auto-repeat step buttons, commit and undo. Both bind
// widget-free editors; the Edit Events window installs its editor as the event editor state.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <string>

#include "commands/event_management/all_events_editor.h"
#include "commands/event_management/create_event_editor.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

namespace kw::dialogs {

class CreateEventWindow : public QDialog {
 public:
  explicit CreateEventWindow(QWidget* parent = nullptr, const std::string& iniPath = kw::events::EventNamesIniPath());
  kw::events::CreateEventEditor& Editor() { return editor_; }
  // The text of the animation's current-frame box (the frame's slider position by default).
  std::function<std::string()> currentFrameText;
  void Render();

 private:
  kw::events::CreateEventEditor editor_;
  QListWidget* names_ = nullptr;
  QLineEdit* name_ = nullptr;
  QPushButton* undo_ = nullptr;
  QCheckBox* advance_ = nullptr;
  bool rendering_ = false;
};

// A step button that steps at the press, then after 150 ms every 15 ms while held; a release
// that follows no press (the second click of a double click) takes one step.
class EventStepButton : public QPushButton {
 public:
  EventStepButton(const QString& text, int direction, std::function<void()> step, QWidget* parent);
  QTimer& Timer() { return timer_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  int direction_;
  std::function<void()> step_;
  QTimer timer_;
  bool stepOnRelease_ = false;
};

class AllEventsWindow : public QDialog {
 public:
  explicit AllEventsWindow(QWidget* parent = nullptr);
  ~AllEventsWindow() override;
  kw::events::AllEventsEditor& Editor() { return editor_; }
  // The frame's menu command: 3 shows the window after a refresh when an open file has event
  // labels (else the warning), 0 and 1 hide it after asking about pending edits.
  void ShowFromMenu(int how);
  void Render();

 protected:
  void reject() override;

 private:
  kw::events::AllEventsEditor editor_;
  IEventEditorState* previousState_ = nullptr;
  QListWidget* list_ = nullptr;
  QComboBox* chooser_ = nullptr;
  bool rendering_ = false;
};

}  // namespace kw::dialogs
