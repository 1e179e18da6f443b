// Every menu path the manual names ("File > Save Workspace As...", "Model > Create > Legacy
// Models > KinArm Model") is a path of the main window's menus, as the window builds them.
#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/kestrova_application.h"
#include "support/shell_test_support.h"
#include "kestrova_test_paths.h"

namespace {

namespace fs = std::filesystem;
const fs::path kManualSource = KESTROVA_MANUAL_SOURCE;

// A menu as the user reads it: item texts without their mnemonic, key and trailing dots; null
// for a command, the submenu for a popup.
struct MenuNode {
  std::map<std::string, std::unique_ptr<MenuNode>> items;
};

std::string Plain(QString text) {
  text = text.section('\t', 0, 0).remove('&').trimmed();
  while (text.endsWith('.')) text.chop(1);
  return text.trimmed().toStdString();
}

void Collect(const QList<QAction*>& actions, MenuNode& node) {
  for (QAction* action : actions) {
    if (action->isSeparator()) continue;
    std::unique_ptr<MenuNode>& item = node.items[Plain(action->text())];
    if (action->menu() != nullptr) {
      if (!item) item = std::make_unique<MenuNode>();
      Collect(action->menu()->actions(), *item);
    }
  }
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The path that starts at `at` in the text, or where it leaves the menus. A bold path ends at its
// "**" and each of its steps names an item exactly. A plain path goes on while the longest run of
// words after a " > " names an item of the menu reached; it ends after an item the text does not
// follow with " > ", unless a few more words without a stop lead to one (a step the menus lack).
std::string CheckPath(const MenuNode& menus, const QStringList& titles, const QString& text, qsizetype at, bool bold) {
  const MenuNode* node = &menus;
  std::string walked;
  QString rest = text.mid(at);
  if (bold) rest = rest.left(rest.indexOf("**"));
  for (;;) {
    std::string found;
    qsizetype used = 0;  // characters of rest the step takes
    if (bold) {
      const qsizetype next = rest.indexOf(" > ");
      QString step = rest.left(next);
      used = step.size();
      step.remove(QRegularExpression(R"(\s*\((F\d+|Ctrl\+\w+)\)$)"));  // the key shown beside it
      if (node->items.count(Plain(step)) != 0) found = Plain(step);
    } else {
      const QStringList words = rest.left(200).split(' ');
      for (qsizetype n = std::min<qsizetype>(words.size(), 12); n > 0 && found.empty(); --n) {
        QString candidate = words.mid(0, n).join(' ');
        used = candidate.size();
        candidate.remove(QRegularExpression(R"([,.;:)*]+$)"));
        if (node->items.count(Plain(candidate)) != 0) found = Plain(candidate), used = candidate.size();
      }
    }
    if (found.empty()) return walked + " > [" + rest.left(60).toStdString() + "] is not in the menu";
    walked += (walked.empty() ? "" : " > ") + found;
    const std::unique_ptr<MenuNode>& item = node->items.at(found);
    rest = rest.mid(used);
    if (!rest.startsWith(" > ")) {
      if (bold) return rest.isEmpty() ? std::string() : walked + " [" + rest.toStdString() + "] is not in the menu";
      // A few words more, without a stop, before a " > " that starts no new path: a step the menu lacks.
      const qsizetype next = rest.indexOf(" > ");
      const QString between = next < 0 ? QString() : rest.left(next);
      const bool newPath = std::any_of(titles.begin(), titles.end(), [&](const QString& t) { return between.endsWith(t); });
      if (next >= 0 && !newPath && between.split(' ', Qt::SkipEmptyParts).size() < 6 &&
          !between.contains(QRegularExpression("[.,;:*`]")))
        return walked + " [" + between.toStdString() + "] is not in the menu";
      return {};
    }
    if (!item) return walked + " is a command, not a menu";
    node = item.get();
    rest = rest.mid(3);
  }
}

}  // namespace

TEST(ManualMenuPaths, EveryMenuPathOfTheManualIsInTheMenus) {
  ScratchSettings settings;
  kw::platform::ScriptedUserInterface ui;
  std::unique_ptr<QMainWindow> window(kw::app::CreateMainWindow());
  MenuNode menus;
  Collect(window->menuBar()->actions(), menus);
  ASSERT_EQ(menus.items.count("File"), 1u);
  ASSERT_EQ(menus.items.at("File")->items.count("Save Workspace As"), 1u);

  QStringList titles, titleNames;
  for (const auto& [title, item] : menus.items) {
    titleNames << QString::fromStdString(title);
    titles << QRegularExpression::escape(titleNames.back());
  }
  // A path starts at a menu's title followed by " > ", not inside a word or a code span.
  const QRegularExpression start("(?<![\\w`])(" + titles.join('|') + ") > ");
  int paths = 0;
  std::vector<std::string> wrong;
  for (const auto& entry : fs::directory_iterator(kManualSource)) {
    if (entry.path().extension() != ".md") continue;
    // Paragraphs are read as one line: a path may be broken over two.
    const QString text =
        QString::fromStdString(ReadAll(entry.path())).replace(QRegularExpression(R"(\s*\n\s*)"), " ");
    for (auto it = start.globalMatch(text); it.hasNext();) {
      const QRegularExpressionMatch match = it.next();
      const qsizetype at = match.capturedStart();
      const bool bold = at >= 2 && text.mid(at - 2, 2) == "**";
      ++paths;
      const std::string problem = CheckPath(menus, titleNames, text, at, bold);
      if (!problem.empty()) wrong.push_back(entry.path().filename().string() + ": " + problem);
    }
  }
  EXPECT_GT(paths, 50);
  EXPECT_EQ(wrong, std::vector<std::string>{});
}
