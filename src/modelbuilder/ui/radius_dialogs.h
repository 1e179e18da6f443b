// The two small dialogs that ask for the proximal (151) or distal (209) radius of a segment made
// without the markers that would give it. The radius stays -999999 until OK takes a text; a radius
// not above 0 means that none was given.
#pragma once

#include "dialogs/init_dialog.h"

class QLineEdit;

namespace kw::modelbuilder::ui {

class CRadiusDialog : public CInitDialog {
 public:
  void OnOK() override;
  QLineEdit* RadiusEdit() const { return edit_; }
  float radius = -999999.0f;

 protected:
  CRadiusDialog(bool proximal, QWidget* parent);
  void OnInitDialog() override {}

 private:
  bool proximal_;
  QLineEdit* edit_ = nullptr;
};

class CProximalRadiusDialog : public CRadiusDialog {
 public:
  explicit CProximalRadiusDialog(QWidget* parent = nullptr) : CRadiusDialog(true, parent) {}
};

class CDistalRadiusDialog : public CRadiusDialog {
 public:
  explicit CDistalRadiusDialog(QWidget* parent = nullptr) : CRadiusDialog(false, parent) {}
};

}  // namespace kw::modelbuilder::ui
