// A click on a tab of a tab bar (the main frame's mode tabs), where the user clicks it.
#pragma once

#include <QApplication>
#include <QString>
#include <QTabBar>
#include <QTest>

namespace kw::test {

// Clicks the tab whose text is label and runs the events the click posts; false where no tab has it.
inline bool ClickTab(QTabBar& tabs, const QString& label) {
  for (int i = 0; i < tabs.count(); ++i) {
    if (tabs.tabText(i) != label) continue;
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(i).center());
    QApplication::processEvents();
    return true;
  }
  return false;
}

}  // namespace kw::test
