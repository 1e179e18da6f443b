// The two pages of the options sheet that edit the 3D view's options record: "3D View Options"
// (dialog 386: what is drawn) and "3D Animation Options" (dialog 387: mouse sensitivity and
// trails). Each change is applied to the record and stored at once; the view page refreshes from
// the record every 200 ms while shown, so changes made elsewhere appear on it.
#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>

#include "view3d/scene/view_options.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSlider;

class CPropertiesViewOptionsPP : public QWidget {
 public:
  // changed: told after each change (a redraw of the view).
  explicit CPropertiesViewOptionsPP(CViewOptions& options, QWidget* parent = nullptr, std::function<void()> changed = {});
  // Each control from the record.
  void UpdateControls();
  std::function<void()> onClose;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  CViewOptions& options_;
  std::function<void()> changed_;
  std::map<ViewOption, QCheckBox*> checks_;
  QRadioButton *lines_, *cylinders_, *origin_, *centreOfMass_, *black_, *white_;
  QTimer refresh_;
};

class CProperties3DAnimationOptionsPP : public QWidget {
 public:
  // sensitivity: the view's mouse sensitivity.
  CProperties3DAnimationOptionsPP(CViewOptions& options, float& sensitivity, QWidget* parent = nullptr,
                                  std::function<void()> changed = {});
  // The trackbar's position for a sensitivity, and the sensitivity of a released position.
  static int SensitivityPosition(float sensitivity);
  static float SensitivityOfPosition(int position);
  // The thumb of the sensitivity trackbar released at its position.
  void SensitivityReleased();
  std::function<void()> onClose;

 private:
  CViewOptions& options_;
  float& sensitivity_;
  std::function<void()> changed_;
  QSlider* sensitivitySlider_ = nullptr;
};
