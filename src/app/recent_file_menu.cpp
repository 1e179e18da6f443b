/*
 * Puts the recent-file actions into a menu and later refreshes their text and visibility from the
 * list. An action's position in the vector is its index in the list, so the order
 * InsertRecentFileActions returns must be kept.
 */
#include "app/recent_file_menu.h"

#include <QAction>
#include <QMenu>

#include "app/recent_file_list.h"

namespace kw::app {

std::vector<QAction*> InsertRecentFileActions(QMenu& menu, QAction& placeholder, int firstId, int count,
                                              const std::function<QAction*(int id)>& makeAction) {
  std::vector<QAction*> actions{&placeholder};
  const QList<QAction*> items = menu.actions();
  const qsizetype at = items.indexOf(&placeholder);
  // The item after the placeholder is fixed before the loop, so each new action lands behind the
  // one before it; null makes insertAction append.
  QAction* before = at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr;
  for (int i = 1; i < count; ++i) {
    QAction* action = makeAction(firstId + i);
    menu.insertAction(before, action);
    action->setVisible(false);
    actions.push_back(action);
  }
  return actions;
}

void ShowRecentFiles(const std::vector<QAction*>& actions, const RecentFileList* list,
                     const QString& placeholderText) {
  const int count = list != nullptr ? list->Count() : 0;
  for (size_t i = 0; i < actions.size(); ++i) {
    const int index = static_cast<int>(i);
    if (index < count) {
      actions[i]->setText(QString::fromStdString(list->MenuText(index)));
      actions[i]->setVisible(true);
    } else if (i == 0) {
      actions[i]->setText(placeholderText);
      actions[i]->setVisible(true);
    } else {
      actions[i]->setVisible(false);
    }
  }
}

}  // namespace kw::app
