// Places a dialog's controls at the positions of its dialog template, in dialog units scaled by
// the dialog font, and names dialogs and controls by their resource and control ids.
#pragma once

#include <QString>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QWidget;

QString DialogObjectName(int resource);     // "IDD_<resource>"
QString ControlObjectName(int controlId);   // "IDC_<id>"; "IDC_STATIC" for a label without an id
inline constexpr int kStaticControlId = -1;

class DialogTemplateLayout {
 public:
  // Sizes the dialog to width x height dialog units.
  DialogTemplateLayout(QWidget& dialog, int width, int height);
  // Names the control and puts it at (x, y), w x h dialog units. Combo boxes keep their own
  // height (the template's height is that of the dropped-down list); one-line labels, check
  // boxes and radio buttons are widened to their text. Place a control once its text is set.
  void Place(QWidget& control, int controlId, int x, int y, int w, int h) const;

 private:
  int ToPixelsX(int units) const;
  int ToPixelsY(int units) const;
  int charWidth_;
  int charHeight_;
};

// Controls made on the dialog and placed by the layout: a one-line edit, an editable combo box
// that keeps typed text out of its list, a button that never becomes the default, and a group box
// lowered behind the controls it frames.
QLineEdit* PlaceEdit(QWidget& dialog, const DialogTemplateLayout& layout, int id, int x, int y, int w);
QComboBox* PlaceEditableCombo(QWidget& dialog, const DialogTemplateLayout& layout, int id, int x, int y, int w);
QPushButton* PlaceButton(QWidget& dialog, const DialogTemplateLayout& layout, int id, int x, int y, int w,
                         const char* text);
QGroupBox* PlaceGroup(QWidget& dialog, const DialogTemplateLayout& layout, int id, int x, int y, int w, int h,
                      const char* text);
