/*
 * Finds the HTML manual on disk and shows its pages in a browser window with history buttons and a
 * word search. ShowHelpPage is the way in: it locates the folder, picks or creates a window, and
 * has it open the page; command help goes through it too. One shared window serves ordinary calls,
 * while a call made under a modal dialog gets a window of its own.
 */
#include "app/help_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>

#include "app/application_modes.h"
#include "app/command_reference.h"
#include "controls/screen_placement.h"
#include "core/message_boxes.h"

namespace kw::app {

namespace {

// The error_code overload makes a missing or unreadable folder count as no manual instead of
// throwing.
bool HasManual(const std::filesystem::path& folder) {
  std::error_code error;
  return std::filesystem::is_regular_file(folder / "index.html", error);
}

// Tags go before the entities are decoded: in the other order an escaped &lt;b&gt; would turn into
// a tag and be deleted. Each tag becomes a space so that neighbouring words do not join:
// one<br>two reads "one two".
QString PlainText(const QString& html) {
  QString text = html;
  text.remove(QRegularExpression("<head>.*</head>", QRegularExpression::DotMatchesEverythingOption));
  text.remove(QRegularExpression("<nav>.*</nav>"));
  text.replace(QRegularExpression("<[^>]*>"), " ");
  text.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"");
  return text.simplified();
}

// Returns the title as it stands in the page source, or an empty string when there is no match.
QString TitleOf(const QString& html) {
  const QRegularExpressionMatch match = QRegularExpression("<title>(.*?)</title>").match(html);
  return match.hasMatch() ? match.captured(1) : QString();
}

}  // namespace

// Looks beside the program first, then one level up: for a program in /opt/app/bin that is
// /opt/app/bin/manual, then /opt/app/manual. Empty when neither holds an index.html.
std::string ManualFolder() {
  const std::filesystem::path program = QCoreApplication::applicationDirPath().toStdString();
  for (const std::filesystem::path& folder : {program / "manual", program.parent_path() / "manual"})
    if (HasManual(folder)) return folder.string();
  return {};
}

std::string ModeHelpPage(int mode) {
  switch (mode) {
    case MODE_WORKSPACE:
      return "mode-workspace.html";
    case MODE_EVENT_PROCESSING:
      return "mode-signals-and-events.html";
    case MODE_MODEL_BUILDER:
      return "model-builder.html";
    case MODE_REPORT:
      return "mode-report.html";
    case MODE_SIMULATION:
      return "mode-simulation.html";
    // Modes without a page of their own get the contents page.
    default:
      return "index.html";
  }
}

// Qt::Window keeps this a top-level window even with a parent, which still owns it and deletes it.
HelpWindow::HelpWindow(const std::string& folder, QWidget* parent) : QWidget(parent, Qt::Window), folder_(folder) {
  setObjectName("HelpWindow");
  setWindowTitle("Kestrova Help");
  resize(820, 640);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  back_ = new QToolButton(this);
  back_->setText("Back");
  back_->setObjectName("Back");
  forward_ = new QToolButton(this);
  forward_->setText("Forward");
  forward_->setObjectName("Forward");
  auto* home = new QToolButton(this);
  home->setText("Contents");
  home->setObjectName("Contents");
  search_ = new QLineEdit(this);
  search_->setObjectName("Search");
  search_->setPlaceholderText("Search the manual");
  search_->setClearButtonEnabled(true);
  bar->addWidget(back_);
  bar->addWidget(forward_);
  bar->addWidget(home);
  bar->addWidget(search_, 1);
  layout->addLayout(bar);
  browser_ = new QTextBrowser(this);
  // Links to outside addresses go to the desktop's handler instead of loading in this browser.
  browser_->setOpenExternalLinks(true);
  browser_->setSearchPaths({QString::fromStdString(folder_)});
  layout->addWidget(browser_, 1);

  connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
  connect(home, &QToolButton::clicked, this, [this] { Open("index.html"); });
  connect(search_, &QLineEdit::returnPressed, this, [this] { Search(search_->text().toStdString()); });
  connect(browser_, &QTextBrowser::historyChanged, this, &HelpWindow::UpdateButtons);
  // No history signal has come yet, so the buttons get their first state here.
  UpdateButtons();
}

// The part after '#' must be set as the fragment, since fromLocalFile would take it as part of the
// file name. For "model-builder.html#joints" the file is model-builder.html and the fragment is
// joints; without a '#', substr takes the whole string.
void HelpWindow::Open(const std::string& page) {
  const size_t hash = page.find('#');
  QUrl url = QUrl::fromLocalFile(QString::fromStdString(folder_ + "/" + page.substr(0, hash)));
  if (hash != std::string::npos) url.setFragment(QString::fromStdString(page.substr(hash + 1)));
  browser_->setSource(url);
  UpdateButtons();
}

// A page counts when its text holds every word, in any order and case, also inside longer words:
// "mod" finds "model". A blank query leaves the shown page alone.
void HelpWindow::Search(const std::string& query) {
  const QStringList words = QString::fromStdString(query).split(' ', Qt::SkipEmptyParts);
  if (words.isEmpty()) return;
  QString found;
  int count = 0;
  QDirIterator pages(QString::fromStdString(folder_), {"*.html"}, QDir::Files, QDirIterator::Subdirectories);
  QStringList paths;
  while (pages.hasNext()) paths << pages.next();
  // The iterator promises no order, so sorting keeps the results in the same order from one search
  // to the next.
  paths.sort();
  for (const QString& path : paths) {
    QFile file(path);  // not an input: a page of the manual
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QString html = QString::fromUtf8(file.readAll());
    const QString text = PlainText(html);
    bool all = true;
    for (const QString& word : words) all = all && text.contains(word, Qt::CaseInsensitive);
    if (!all) continue;
    const qsizetype at = text.indexOf(words.front(), 0, Qt::CaseInsensitive);
    // The excerpt starts 60 characters before the first word's first hit and runs for at most 160:
    // a hit at 200 starts it at 140, a hit at 25 at 0. Escaping comes after the cut so that no
    // entity is split.
    const QString line = text.mid(std::max<qsizetype>(0, at - 60), 160).toHtmlEscaped();
    found += "<li><a href=\"" + QUrl::fromLocalFile(path).toString() + "\">" + TitleOf(html).toHtmlEscaped() +
             "</a><br>… " + line + " …</li>";
    ++count;
  }
  const QString heading = QString("<h1>Search: %1</h1><p>%2 page(s) hold every word.</p>")
                              .arg(QString::fromStdString(query).toHtmlEscaped())
                              .arg(count);
  browser_->setHtml("<html><head><title>Search</title></head><body>" + heading + "<ul>" + found +
                    "</ul></body></html>");
}

// After a search this is "Search", the title given to the results page.
std::string HelpWindow::PageTitle() const { return browser_->documentTitle().toStdString(); }

void HelpWindow::UpdateButtons() {
  back_->setEnabled(browser_->isBackwardAvailable());
  forward_->setEnabled(browser_->isForwardAvailable());
}

// Returns null when no manual is found, so callers must test the result. A window made under a
// modal dialog deletes itself on close, so its pointer must not be kept.
HelpWindow* ShowHelpPage(const std::string& page) {
  // QPointer turns null when the window is deleted, for instance along with its parent, and the
  // next call then builds a new one. Closing merely hides this window, so it is reused.
  static QPointer<HelpWindow> main;
  const std::string folder = ManualFolder();
  if (folder.empty()) {
    const std::string where = QCoreApplication::applicationDirPath().toStdString() + "/manual";
    ShowMessageBox("The user manual is not at " + where +
                       ": the build writes it there (the kestrova_manual target).",
                   nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
    return nullptr;
  }
  HelpWindow* window = nullptr;
  if (QWidget* modal = QApplication::activeModalWidget()) {
    // A modal dialog blocks every other window; a help window of its own stays usable.
    window = new HelpWindow(folder, modal);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // An open help window does not keep the application running once its other windows are closed.
    window->setAttribute(Qt::WA_QuitOnClose, false);
  } else {
    if (main == nullptr) {
      // Beside the main window, which closes it as it goes.
      QWidget* frame = nullptr;
      // With no main window the parent stays null and the help window stands alone.
      for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("QMainWindow")) frame = top;
      main = new HelpWindow(folder, frame);
      main->setAttribute(Qt::WA_QuitOnClose, false);
    }
    window = main;
  }
  // A window opening again is placed anew; one already shown stays where the user put it.
  const bool opening = !window->isVisible();
  window->Open(page);
  if (opening) kw::controls::PlaceWithinScreen(*window, window->parentWidget());
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

// Reference pages lie in the manual's reference folder; the result can be null, as for
// ShowHelpPage.
HelpWindow* ShowCommandHelp(const std::string& scriptName) {
  return ShowHelpPage("reference/" + ReferencePageName(scriptName) + ".html");
}

}  // namespace kw::app
