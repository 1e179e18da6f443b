/*
 * Paints insole sensors from a display model and manages the one window that shows them. Load
 * fills the model from a trial, SetFrame moves it to a playback frame, and both ask the canvas to
 * repaint, which reads the model afresh. The free functions share one guarded pointer to the
 * window, so playback calls do nothing while it is absent or hidden.
 */
#include "dialogs/insole_display_window.h"

#include <QColor>
#include <QPaintEvent>
#include <QPainter>
#include <QPointF>
#include <QPointer>
#include <QPolygonF>

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "dialogs/dialog_template.h"
#include "workspace/file_list.h"

// The sensor area: view coordinates -1 to 1 (y up) span it, over a black background.
class CInsoleDisplayWindow::Canvas : public QWidget {
 public:
  Canvas(const kw::insole::InsoleDisplayModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    // Qt skips erasing the background, so paintEvent must fill the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setPen(Qt::NoPen);
    const double w = width(), h = height();
    for (const kw::insole::InsoleDisplayModel::DrawnSensor& sensor : model_.Sensors()) {
      const kw::insole::InsoleColour colour = kw::insole::InsolePressureColour(sensor.value);
      QPolygonF outline;
      // Maps the four x, y corner pairs to pixels, flipping y. At 295 wide and high, (-1, 1) lands
      // at (0, 0) and (0, 0) at (147.5, 147.5).
      for (size_t c = 0; c < 4; ++c)
        outline << QPointF((sensor.outline[2 * c] + 1.0) * w / 2.0, (1.0 - sensor.outline[2 * c + 1]) * h / 2.0);
      painter.setBrush(QColor::fromRgbF(colour.red, colour.green, colour.blue));
      painter.drawPolygon(outline);
    }
  }

 private:
  const kw::insole::InsoleDisplayModel& model_;
};

CInsoleDisplayWindow::CInsoleDisplayWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {
  setObjectName(DialogObjectName(477));
  setWindowTitle("Insole Display");
  setFixedSize(310, 310);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);
  canvas_ = new Canvas(model_, this);
  canvas_->setObjectName(ControlObjectName(5275));
  canvas_->setGeometry(5, 5, 295, 295);
}

void CInsoleDisplayWindow::Load(const C3DFile* trial, CDataTable* table) {
  // Kept for SetFrame, so the table must stay alive until the next Load replaces it.
  table_ = table;
  model_.Load(trial, table);
  canvas_->update();
}

void CInsoleDisplayWindow::SetFrame(int32_t increment, int32_t frame) {
  if (model_.SetFrame(increment, frame, table_)) canvas_->update();
}

QImage CInsoleDisplayWindow::Picture() const { return canvas_->grab().toImage(); }

namespace kw::dialogs {

namespace {

// The QPointer turns null by itself when the parent window destroys the display, so a later open
// creates a new one.
QPointer<CInsoleDisplayWindow>& TheInsoleDisplay() {
  static QPointer<CInsoleDisplayWindow> display;
  return display;
}

}  // namespace

CInsoleDisplayWindow* OpenInsoleDisplay(QWidget* parent) {
  QPointer<CInsoleDisplayWindow>& display = TheInsoleDisplay();
  if (display.isNull()) {
    display = new CInsoleDisplayWindow(parent);
    // Placed only on creation; reopening leaves the window where the user moved it.
    if (parent != nullptr) display->move(parent->mapToGlobal(QPoint(10, -1)));
  }
  ZIdCapDataFile* active = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetActiveFile() : nullptr;
  // With no active file, or one that is not a C3DFile, the cast gives null and Load receives a
  // null trial.
  display->Load(dynamic_cast<const C3DFile*>(active), g_pDataTable);
  display->show();
  display->raise();
  return display;
}

CInsoleDisplayWindow* InsoleDisplay() { return TheInsoleDisplay(); }

void ShowInsoleDisplayFrame(int32_t increment, int32_t frame) {
  CInsoleDisplayWindow* display = TheInsoleDisplay();
  if (display != nullptr && display->isVisible()) display->SetFrame(increment, frame);
}

// Deleting null is harmless, so this may be called when no display was opened.
void CloseInsoleDisplay() { delete TheInsoleDisplay().data(); }

}  // namespace kw::dialogs
