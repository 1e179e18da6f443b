// The list whose cells are edited in place (an edit box or a drop-down list over the cell) and
// the push button with its own colours and bevel.
#pragma once

#include <QPushButton>
#include <QTableWidget>

#include <functional>
#include <set>
#include <string>
#include <vector>

class CComboListCtrl : public QTableWidget {
  Q_OBJECT
 public:
  explicit CComboListCtrl(QWidget* parent = nullptr);
  void SetReadOnlyColumn(int column);
  void SetComboColumn(int column);
  bool IsReadOnlyColumn(int column) const { return readOnly_.count(column) != 0; }
  bool IsComboColumn(int column) const { return combo_.count(column) != 0; }

  std::string validCharacters;
  // The owner's entries of a combo column.
  std::function<std::vector<std::string>(int column)> comboEntries;
  // Tells the owner a cell was edited; the cell already holds the text (the former text after Escape).
  std::function<void(int row, int column, const std::string& text)> cellEdited;

 private:
  std::set<int> readOnly_;
  std::set<int> combo_;
};

class CColorButton : public QPushButton {
  Q_OBJECT
 public:
  explicit CColorButton(const QString& text, QWidget* parent = nullptr);
  QColor textColour{1, 1, 1};
  QColor faceColour{192, 192, 192};
  QColor disabledTextColour{128, 128, 128};
  int bevelWidth = 2;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
