// The report view's option dialogs: the "Report Options" sheet (laboratory information 202, page
// layout 144 with the "Page Numbers" dialog 143, printing 108), and the modeless "Graph Format"
// dialog (142) with its "Legend Properties" dialog (358). The rules live in
// reports/items/report_options.h; these are their windows.
#pragma once

#include <QDialog>
#include <QSpinBox>

#include <functional>

#include "reports/items/report_options.h"
#include "reports/page_view.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace kw::reports::ui {

// An up-down control that only reports its steps (true for the up arrow).
class StepSpin : public QSpinBox {
 public:
  explicit StepSpin(QWidget* parent = nullptr) : QSpinBox(parent) { setRange(-1, 1); }
  void stepBy(int steps) override {
    if (onStep) onStep(steps > 0);
  }
  std::function<void(bool up)> onStep;
};

// "Page Numbers" (143) on the view's page-number fields; a list without selection keeps its value.
class CPageNoFormat : public QDialog {
 public:
  explicit CPageNoFormat(CInteractiveGraphView& view, QWidget* parent = nullptr);
  void OnOK();

 private:
  CInteractiveGraphView& view_;
  QComboBox* position_ = nullptr;
  QComboBox* alignment_ = nullptr;
  QComboBox* format_ = nullptr;
  QCheckBox* omit_ = nullptr;
};

class CReportOptionsSheet : public QDialog {
 public:
  enum Page { kLaboratory = 0, kLayout = 1, kPrinting = 2 };
  explicit CReportOptionsSheet(CInteractiveGraphView& view, QWidget* parent = nullptr);

  // OK: the page being left is left (the layout page may refuse), the laboratory page saved and
  // the printing page written; the view redraws.
  void OnOK();
  // Cancel: the view and "RegInfo" as the sheet found them.
  void OnCancel();
  // Leaving the page: the laboratory page saves, the layout page checks the printable area
  // (false when the user stays).
  bool LeavePage(int page);

  // The layout page's handlers.
  void OnPaperChosen();
  void OnOrientation(bool landscape);
  void OnSizeTyped();
  void OnDefaults();
  void OnPageNumberFormat();
  // The laboratory page's logo choice and removal.
  void OnPickLogo();
  void OnRemoveLogo();

  QTabWidget* Tabs() const { return tabs_; }
  kw::reports::items::PageLayoutFields layout;
  std::string logoPath;
  // Runs the page-number dialog (modally by default).
  std::function<void(CPageNoFormat&)> runPageNumbers;

 private:
  void BuildLaboratory(QWidget* page);
  void BuildLayout(QWidget* page);
  void BuildPrinting(QWidget* page);
  void ShowLayout();
  void ReadLayout();
  void ShowLogo();
  kw::reports::items::LabInformation ReadLaboratory() const;

  CInteractiveGraphView& view_;
  kw::reports::items::ReportOptionsSnapshot opened_;
  QTabWidget* tabs_ = nullptr;
  int current_ = kLaboratory;
  bool switching_ = false;
  // Laboratory
  QLineEdit* lab_[11] = {};
  QLabel* logo_ = nullptr;
  // Layout
  QComboBox* paper_ = nullptr;
  QLineEdit* width_ = nullptr;
  QLineEdit* height_ = nullptr;
  QRadioButton* landscape_ = nullptr;
  QRadioButton* portrait_ = nullptr;
  QLabel* icon_ = nullptr;
  QLineEdit* margins_[4] = {};  // top, bottom, left, right
  // Printing
  QCheckBox* titles_ = nullptr;
  QCheckBox* numbers_ = nullptr;
  QCheckBox* pips_ = nullptr;
  QCheckBox* reverse_ = nullptr;
  QLineEdit* tags_[4] = {};
};

class CInteractiveGraphLegendFormatDlg : public QDialog {
 public:
  explicit CInteractiveGraphLegendFormatDlg(Graph2D& graph, QWidget* parent = nullptr);
  void OnOK();

 private:
  Graph2D& graph_;
  QRadioButton* places_[4] = {};  // UL, UR, LL, LR
  QCheckBox* flags_[5] = {};      // signal, folder, tag, line, text
};

// "Graph Format" (142), modeless over the view's selection: Apply changes the selected graphs,
// Close gives the eight check states back to the view.
class CInteractiveGraphFormatDialog : public QDialog {
 public:
  explicit CInteractiveGraphFormatDialog(CInteractiveGraphView& view, QWidget* parent = nullptr);
  // The controls from the first selected graph (or emptied).
  void LoadFromSelection();
  // Apply: equal explicit limits of an axis are refused with a message.
  void OnApply();
  void OnClose();
  void OnModifyLegend();
  // The section the defaults are saved in: "GraphFormat" (mode 1), "ReportGraphFormat" (mode 3),
  // empty otherwise (nothing is saved then).
  std::string section;
  // Runs the legend dialog (modally by default).
  std::function<void(CInteractiveGraphLegendFormatDlg&)> runLegend;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  CInteractiveGraphView& view_;
  QCheckBox* modifyX_ = nullptr;
  QCheckBox* modifyY_ = nullptr;
  QLineEdit* xMin_ = nullptr;
  QLineEdit* xMax_ = nullptr;
  QLineEdit* yMin_ = nullptr;
  QLineEdit* yMax_ = nullptr;
  QCheckBox* primaryOnly_ = nullptr;
  QCheckBox* proportional_ = nullptr;
  QCheckBox* grid_ = nullptr;
  QLineEdit* xGrid_ = nullptr;
  QLineEdit* yGrid_ = nullptr;
  QLineEdit* xTics_ = nullptr;
  QLineEdit* yTics_ = nullptr;
  QCheckBox* legend_ = nullptr;
  QCheckBox* points_ = nullptr;
  QCheckBox* baseline_ = nullptr;
  QCheckBox* allSelected_ = nullptr;
  QCheckBox* saveDefaults_ = nullptr;
};

}  // namespace kw::reports::ui
