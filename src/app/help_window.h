// The program's help window: the user manual (the HTML the build writes into manual/ beside the
// program) in a text browser with Back, Forward, Contents and a search over every page.
#pragma once

#include <QWidget>

#include <string>

class QLineEdit;
class QTextBrowser;
class QToolButton;

namespace kw::app {

// The manual's folder: manual/ beside the program, or beside the folder above it (the tests run
// from a folder below the build); empty when neither holds index.html.
std::string ManualFolder();

// The manual page of a mode (relative to the manual folder), "index.html" when it has none.
std::string ModeHelpPage(int mode);

class HelpWindow : public QWidget {
  Q_OBJECT
 public:
  HelpWindow(const std::string& folder, QWidget* parent);

  // Shows the page (relative to the manual folder, with an optional "#anchor").
  void Open(const std::string& page);
  // Shows the pages that hold every word of the query, each with a line of its text.
  void Search(const std::string& query);
  // The title of the page shown (its <title>).
  std::string PageTitle() const;
  QTextBrowser* Browser() const { return browser_; }

 private:
  void UpdateButtons();

  std::string folder_;
  QTextBrowser* browser_ = nullptr;
  QLineEdit* search_ = nullptr;
  QToolButton* back_ = nullptr;
  QToolButton* forward_ = nullptr;
};

// Shows the page in the program's help window (made on first use); while a modal dialog is open,
// in a window of its own over that dialog. When the manual is missing, a message box says where
// it was looked for. Returns the window, or null when the manual is missing.
HelpWindow* ShowHelpPage(const std::string& page);
// The reference page of a command by its script name.
HelpWindow* ShowCommandHelp(const std::string& scriptName);

}  // namespace kw::app
