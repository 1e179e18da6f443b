// The data tree's windows: the pages of the "Data View" sheet (data values 297, mini graph 346,
// processing history 133), the parameter viewer 166, the metric table 266 and the "Add To Graph"
// dialog 160. Their content comes from the widget-free views of datatree/data_views.h.
#pragma once

#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "controls/mini_graph.h"
#include "datatree/data_views.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QGroupBox;
class QPrinter;
class QTableWidget;

namespace kw::datatree::ui {

// Fills a table widget from a value table (columns, widths, texts).
void ShowValueTable(QTableWidget& widget, const ValueTable& table);
// Prints text page by page in the page rectangle, word-wrapped with tabs expanded; each page takes
// as much as fits and at least one character, so the job always ends. False when a page failed.
bool PrintTextPages(QPrinter& printer, const std::string& text);

class CShowGenericDataDlg : public QWidget {
 public:
  explicit CShowGenericDataDlg(QWidget* parent = nullptr);
  DataValuesRequest request;
  void FillValues();
  // Shows no signal: the table and its title emptied (the workspace that held it was closed).
  void Clear();
  std::vector<std::string> BuildTextLines() const { return kw::datatree::BuildTextLines(table_); }
  void OnExport();
  void OnPrint();
  void OnCopy();
  QTableWidget* Table() const { return list_; }
  // The printer the print button uses; the default shows the print dialog (null: cancelled).
  static void SetPrinterChooser(std::function<std::unique_ptr<QPrinter>(QWidget*)> chooser);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  ValueTable table_;
  QLabel* title_;
  QTableWidget* list_;
};

class CShowMetricDataDlg : public QDialog {
 public:
  explicit CShowMetricDataDlg(QWidget* parent = nullptr);
  std::string name, folder;
  bool processed = true;
  void FillValues();
  QTableWidget* Table() const { return list_; }

 private:
  QLabel* title_;
  QTableWidget* list_;
};

class CShowProcessingPP : public QWidget {
 public:
  explicit CShowProcessingPP(QWidget* parent = nullptr);
  void SetSignal(SignalType type, const std::string& name, bool processed, const std::string& folder);
  void FillHistory();
  void ShowStep(int index);
  void OnCopyToClipboard();
  QListWidget* Steps() const { return list_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void HideStepControls();
  SignalType type_ = 0;
  std::string name_, folder_;
  bool processed_ = false;
  QListWidget* list_;
  QGroupBox* group_;
  QLabel* description_;
  std::vector<QWidget*> stepControls_;
};

class CShowParameterData : public QDialog {
 public:
  explicit CShowParameterData(QWidget* parent = nullptr);
  std::string group, parameter;
  const C3DParameterSection* section = nullptr;
  void ShowParameter();
  QListWidget* Values() const { return list_; }

 private:
  QLabel* Field(int id) const;
  QListWidget* list_;
};

// The mini-graph page: the plot over the drawing area 1780, redrawn at every size and activation.
class CMiniGraphsPP : public QWidget {
 public:
  explicit CMiniGraphsPP(QWidget* parent = nullptr);
  CMiniGraphs& Graph() { return area_->graphs; }
  kw::controls::MiniGraphWidget* Area() const { return area_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  kw::controls::MiniGraphWidget* area_;
};

// Dialog 160: the graph a signal is added to (or, removing, the graph taken out); the chosen index
// stays -1 unless a button was clicked and "Add" (or "Remove") pressed.
class CSelectGraphLocation : public QDialog {
 public:
  CSelectGraphLocation(int32_t count, bool removing = false, QWidget* parent = nullptr);
  int32_t chosen = -1;
};

}  // namespace kw::datatree::ui
