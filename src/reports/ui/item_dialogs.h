// The dialogs of the two simple report items over the font block: "Edit Balloon Text Item" (469)
// and "Edit Graphic Image Report Item" (140). Each shows a source item and writes the outcome into
// a result item on OK; the opener copies the item in and takes the result. Make_Text_Annotation
// and Make_Image_Item open them through their command-dialog seams.
#pragma once

#include <string>

#include "controls/font_controls.h"
#include "reports/balloon_item.h"
#include "reports/image_item.h"

class QComboBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace kw::reports::ui {

// The page text (1052) with its spin (1051): the text follows the spin, within 1 to 25.
struct PageSpin {
  QLabel* text = nullptr;
  QSpinBox* spin = nullptr;
  void Set(int32_t page);
  int32_t Page() const;  // the text's leading digits
};

class CEditBalloonTextDlg : public CFontControlsDialog {
 public:
  explicit CEditBalloonTextDlg(QWidget* parent = nullptr);
  void OnInitDialog() override;
  void OnOK();

  CBalloonReportItem source;
  CBalloonReportItem result;
  // The texts of the two position edits; empty shows the item's value.
  std::string acrossText;
  std::string downText;
  int32_t lowestPage = 1;

 private:
  PageSpin page_;
  QLineEdit* across_ = nullptr;
  QLineEdit* down_ = nullptr;
  QCheckBox* box_ = nullptr;
  QLineEdit* identifier_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
};

class CEditBitmapReportItem : public CFontControlsDialog {
 public:
  explicit CEditBitmapReportItem(QWidget* parent = nullptr);
  void OnInitDialog() override;
  // Refused (with a message) until a column and a row are chosen.
  void OnOK();
  // The file-open dialog on the file name; a chosen path replaces the edit's text.
  void OnBrowse();

  CBitmapReportItem source;  // its caption, file name and font are shown
  CBitmapReportItem result;  // its placement is shown; OK writes everything here
  std::string browsedPath;
  int32_t lowestPage = 1;

 private:
  PageSpin page_;
  QComboBox* column_ = nullptr;
  QComboBox* row_ = nullptr;
  QLabel* columnSpanText_ = nullptr;
  QSpinBox* columnSpan_ = nullptr;
  QLabel* rowSpanText_ = nullptr;
  QSpinBox* rowSpan_ = nullptr;
  QLineEdit* file_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
};

// The filter of the image choices: PNG first.
inline constexpr const char* kImageFileFilter =
    "Portable Network Graphic File (*.png)|*.png|BMP Files (*.bmp)|*.bmp|JPEG File (*.jpg)|*.jpg|GIF File "
    "(*.gif)|*.gif|All Files (*.*)|*.*||";

// The report commands' dialogs behind their command-dialog seams: the balloon and image dialogs,
// the line-graph modification dialog (452) and the graph-entities dialog (461).
void InstallReportCommandDialogs();
void RemoveReportCommandDialogs();

}  // namespace kw::reports::ui
