// The recent-file entries of the File menu: the placeholder item "Recent File" and the actions
// after it show the list's entries as "&1 name", "&2 name", ...
#pragma once

#include <QString>
#include <functional>
#include <vector>

class QAction;
class QMenu;

namespace kw::app {

class RecentFileList;

// Puts the actions of ids firstId + 1 .. firstId + count - 1 (made by makeAction) into the menu
// right after the placeholder; returns the placeholder followed by them, all but it hidden.
std::vector<QAction*> InsertRecentFileActions(QMenu& menu, QAction& placeholder, int firstId, int count,
                                              const std::function<QAction*(int id)>& makeAction);
// Shows the entries of list (null: none) in actions; while there are none the first action
// shows placeholderText, the others are hidden.
void ShowRecentFiles(const std::vector<QAction*>& actions, const RecentFileList* list,
                     const QString& placeholderText);

}  // namespace kw::app
