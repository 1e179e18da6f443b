// The font block of the report-item editors: face, size, bold, italic, underline, alignment,
// colour and caption position (alignTop) of a CFontItem, edited through a fixed set of controls.
#pragma once

#include <QComboBox>
#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "reports/report_table.h"

class QAbstractButton;

// A colour value laid out as red | green << 8 | blue << 16.
using FontColour = kw::reports::ColorRef;
constexpr FontColour MakeFontColour(int red, int green, int blue) { return kw::reports::Rgb(red, green, blue); }

namespace kw::controls {

// The colours are named by kw::reports::items::FontColorToName / FontColorFromName.
// The size of a size-combo entry by the font size rule (reports/items/font_colour_names.h);
// a text it refuses gives 14.
int FontSizeFromText(const std::string& text);
std::string FontSizeText(int size);
const std::vector<std::string>& FontSizeEntries();

}  // namespace kw::controls

// Lists the installed font faces, sorted.
class CFontCombo : public QComboBox {
 public:
  explicit CFontCombo(QWidget* parent = nullptr);
  QStringList faceNames;  // the names found by the last enumeration
  void Enumerate();
};

class CFontControlsDialog;
// The font settings of the dialog take every member of the description as it is; no control is
// touched until the dialog sets or refreshes its font controls.
void CopyFontItemToDialog(const CFontItem& description, CFontControlsDialog& dialog);

class CFontControlsDialog : public QDialog {
 public:
  CFontControlsDialog(int templateNumber, QWidget* parent = nullptr);

  CFontItem font;

  // Fills and sets the controls; derived dialogs call it first in their own set-up.
  virtual void OnInitDialog();
  int exec() override;
  // Sets the controls again from the font.
  void RefreshFontControls();

  // The custom colour choice; by default the colour dialog with the process-wide custom colours.
  std::function<std::optional<FontColour>(FontColour initial)> chooseColour;
  void OnCustomColour();

 protected:
  void SelectColourName(const std::string& name);
  void SetFontControls();

  CFontCombo* face_ = nullptr;
  QComboBox* size_ = nullptr;
  QComboBox* colour_ = nullptr;
  QAbstractButton* above_ = nullptr;
  QAbstractButton* below_ = nullptr;
  QAbstractButton* align_[3] = {};
  QAbstractButton* bold_ = nullptr;
  QAbstractButton* italic_ = nullptr;
  QAbstractButton* underline_ = nullptr;
  bool setting_ = false;
};
