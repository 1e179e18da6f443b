/*
 * Walks a grid cell by cell and links labels containing "&" to the control beside or below them; a
 * label that already has a buddy keeps it.
 */
#include "controls/label_buddies.h"

#include <QGridLayout>
#include <QLabel>

namespace kw::controls {

void SetLabelBuddies(QGridLayout& grid, LabelPlace place) {
  const int rowStep = place == LabelPlace::kAbove ? 1 : 0, columnStep = place == LabelPlace::kBeside ? 1 : 0;
  // The loops stop one row or one column early, according to the step, so the neighbouring cell
  // still lies inside the grid.
  for (int row = 0; row + rowStep < grid.rowCount(); ++row) {
    for (int column = 0; column + columnStep < grid.columnCount(); ++column) {
      QLayoutItem* item = grid.itemAtPosition(row, column);
      auto* label = item != nullptr ? qobject_cast<QLabel*>(item->widget()) : nullptr;
      if (label == nullptr || label->buddy() != nullptr || !label->text().contains('&')) continue;
      QLayoutItem* control = grid.itemAtPosition(row + rowStep, column + columnStep);
      if (control != nullptr && control->widget() != nullptr && qobject_cast<QLabel*>(control->widget()) == nullptr)
        label->setBuddy(control->widget());
    }
  }
}

}  // namespace kw::controls
