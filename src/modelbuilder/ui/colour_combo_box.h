// The colour combo box: a combo box whose edit field and drop-down list are painted in chosen text
// and background colours, each of which may blink between two colours. Colour values are those of
// kw::modelbuilder::DecodeColour (top byte 0xFF default, 0x80 a system colour, else red + 256 green
// + 65536 blue); set the members, then Repaint().
#pragma once

#include <QComboBox>

#include <array>
#include <cstdint>

#include "modelbuilder/calibration_page.h"

class QTimer;

namespace kw::modelbuilder::ui {

class CColorCtrl : public QComboBox {
 public:
  CColorCtrl(int id, QWidget* parent);

  // The background colour, repainted at once (the calibration page's state colours).
  void SetColour(uint32_t colour);
  uint32_t Colour() const { return backgroundColour; }
  // Applies the colours of the current blink phase.
  void Repaint();
  // One tick of the blink timer: the other phase, repainted.
  void OnBlinkTimer();
  bool BlinkTimerRunning() const;
  int Phase() const { return phase_; }

  int interval = 1000;  // ms
  bool textBlinks = false;
  bool backgroundBlinks = false;
  uint32_t textColour = kDefaultColour;
  std::array<uint32_t, 2> textBlinkColours{kDefaultColour, kDefaultColour};
  uint32_t backgroundColour = kDefaultColour;
  std::array<uint32_t, 2> backgroundBlinkColours{kDefaultColour, kDefaultColour};

 protected:
  // The blink timer starts with the window when blinking was switched on before.
  void showEvent(QShowEvent* event) override;

 private:
  QTimer* timer_ = nullptr;
  bool created_ = false;
  int phase_ = 0;
};

}  // namespace kw::modelbuilder::ui
