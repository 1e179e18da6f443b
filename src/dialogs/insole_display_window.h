// The "Insole Display" window (477): the sensors of both insoles painted in the colour of their
// pressure at the frame playback shows, over the widget-free display model of insole_display.h.
// The program keeps one such window: the data tree's "View PEDAR Graph" opens it (or raises it,
// read afresh from the active trial), and the 3D view hands it every frame playback moves to
// while it is shown.
#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>

#include "commands/file_open_import/insole_display.h"

class C3DFile;
class CDataTable;

class CInsoleDisplayWindow : public QWidget {
 public:
  explicit CInsoleDisplayWindow(QWidget* parent = nullptr);

  // Reads the trial's counts and outlines; nothing is drawn for a null trial.
  void Load(const C3DFile* trial, CDataTable* table);
  // A frame playback moved to; the sensors are painted again when it is a new one.
  void SetFrame(int32_t increment, int32_t frame);

  const kw::insole::InsoleDisplayModel& Model() const { return model_; }
  // The sensor area as it paints now (295 x 295 pixels, black where no sensor lies).
  QImage Picture() const;

 private:
  class Canvas;
  kw::insole::InsoleDisplayModel model_;
  CDataTable* table_ = nullptr;
  Canvas* canvas_;
};

namespace kw::dialogs {

// The program's display: created on first use (a tool window of parent), then loaded from the
// workspace's active trial, shown and raised.
CInsoleDisplayWindow* OpenInsoleDisplay(QWidget* parent);
// The display when one exists (shown or hidden), else null.
CInsoleDisplayWindow* InsoleDisplay();
// A frame playback moved to, handed to the display while it is shown.
void ShowInsoleDisplayFrame(int32_t increment, int32_t frame);
// Destroys the display (the program's session, as it ends).
void CloseInsoleDisplay();

}  // namespace kw::dialogs
