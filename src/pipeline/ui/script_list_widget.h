// Shows a categorised script list in a list widget: headings in bold and not selectable, the
// entries below them. The row of an item is its position in CCategorisedList::Items().
#pragma once

#include "pipeline/script_lists.h"

class QListWidget;

namespace kw::pipeline::ui {

void FillCategorisedListWidget(QListWidget* widget, const CCategorisedList& list);

}  // namespace kw::pipeline::ui
