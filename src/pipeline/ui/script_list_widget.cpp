/*
 * Rebuilds a list widget from a categorised list, styling headings apart from entries.
 */
#include "pipeline/ui/script_list_widget.h"

#include <QFont>
#include <QListWidget>

#include "pipeline/ui/text_dialogs.h"

namespace kw::pipeline::ui {

void FillCategorisedListWidget(QListWidget* widget, const CCategorisedList& list) {
  widget->clear();
  for (const CCategorisedList::Item& entry : list.Items()) {
    // Passing the widget appends the item and gives the widget ownership of it.
    auto* item = new QListWidgetItem(ToQt(entry.text), widget);
    if (entry.heading) {
      QFont font = item->font();
      font.setBold(true);
      item->setFont(font);
      // Replacing the flags drops the selectable one.
      item->setFlags(Qt::ItemIsEnabled);
    }
  }
}

}  // namespace kw::pipeline::ui
