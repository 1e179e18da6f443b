// Images drawn in code: the tool-bar buttons (a small 16 x 15 set and a large 32 x 32 set with
// hot images) and the images of the workspace status table.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <vector>

namespace kw::app {

inline constexpr QSize kSmallToolButtonSize(16, 15);
inline constexpr QSize kLargeToolButtonSize(32, 32);

// The commands that have a drawn tool-bar image.
const std::vector<int>& DrawnToolBarCommands();
// One button image; a null pixmap for a command without one.
QPixmap ToolBarPixmap(int command, bool large, bool hot);
// A command's button images at both sizes: normal, and hot (active mode) for the large size.
// Null for a command without one.
QIcon ToolBarIcon(int command);

// The workspace status table's image list, by index (0 .. 9), 16 x 16; null outside it.
//   0 file of the current workspace in the selection   1 library file in the selection
//   2 other row of the current workspace                3 other row from the library
//   4 tag cell, tag not carried                         5 tag cell, tag carried
//   6 workspace cell of the first row while grouped     7 (unused by the table)
//   8 "Active" cell, not selected                       9 "Active" cell, selected
QIcon StatusTableIcon(int index);
inline constexpr int kStatusTableIconCount = 10;

}  // namespace kw::app
