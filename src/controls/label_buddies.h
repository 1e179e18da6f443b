// Labels that mark the letter of a shortcut ("&Mass:") and the controls the shortcut goes to: a
// label without such a control (its buddy) draws the "&" instead of underlining the letter.
#pragma once

class QGridLayout;

namespace kw::controls {

// Where a grid's labels stand from their controls.
enum class LabelPlace {
  kBeside,  // the control is in the next cell of the label's row
  kAbove,   // the control is in the cell below the label
};

// Gives each label of the grid that marks a shortcut letter and has no buddy yet the control
// (not another label) in its cell beside or below it as its buddy.
void SetLabelBuddies(QGridLayout& grid, LabelPlace place = LabelPlace::kBeside);

}  // namespace kw::controls
