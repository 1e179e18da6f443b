// The manual the build writes (a page for every command of the catalogue, links that all lead
// somewhere), the help window that shows it and a command dialog's Help button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/command_reference.h"
#include "app/document_adapter.h"
#include "app/help_window.h"
#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "dialog_fit.h"
#include "dialogs/command_form.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_dialogs.h"
#include "support/shell_test_support.h"
#include "kestrova_test_paths.h"

namespace {

namespace fs = std::filesystem;
const fs::path kManual = KESTROVA_MANUAL;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class HelpTest : public ShellTest {
 protected:
  void Start() {
    kw::app::CKestrovaApp::Options options;
    options.showWindow = false;
    options.document = &session->Adapter();
    options.programFolder = settings.folder.path();
    options.frameCreated = [this](CMainFrame& created) { session->AttachFrame(created); };
    ASSERT_TRUE(app.InitInstance({"kestrova", "-nologo"}, options));
    frame = app.MainFrame();
  }
  void TearDown() override { app.ExitInstance(); }
  kw::app::HelpWindow* Shown() {
    for (QWidget* window : QApplication::allWidgets())
      if (auto* help = qobject_cast<kw::app::HelpWindow*>(window); help != nullptr && help->isVisible()) return help;
    return nullptr;
  }

  std::unique_ptr<kw::app::ProgramSession> session = std::make_unique<kw::app::ProgramSession>();
  kw::app::CKestrovaApp app;
  CMainFrame* frame = nullptr;
};

}  // namespace

TEST_F(HelpTest, EveryCommandHasAReferencePageAndEveryLinkOfTheManualResolves) {
  Start();
  CCommandCatalogue commands;
  RegisterAllCommands(commands);
  ASSERT_GT(commands.Prototypes.size(), 100u);
  for (const auto& prototype : commands.Prototypes) {
    const fs::path page = kManual / "reference" / (kw::app::ReferencePageName(prototype->ScriptName()) + ".html");
    ASSERT_TRUE(fs::exists(page)) << prototype->ScriptName();
  }
  const std::string index = ReadAll(kManual / "reference" / "index.html");
  EXPECT_NE(index.find("Compute_Model_Based_Data.html"), std::string::npos);
  // Every NEGATE parameter says what it reverses, in the pages written and in the manual built.
  int negates = 0;
  for (const kw::app::ReferencePage& page : kw::app::CommandReferencePages(commands)) {
    std::istringstream lines(page.text);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("| `NEGATE", 0) != 0) continue;
      ++negates;
      EXPECT_FALSE(line.size() >= 5 && line.compare(line.size() - 5, 5, "| - |") == 0) << page.file << ": " << line;
    }
  }
  EXPECT_GE(negates, 3);
  const std::string angles = ReadAll(kManual / "reference" / "Compute_Model_Based_Data.html");
  EXPECT_NE(angles.find("(flexion/extension); set it to make knee flexion positive."), std::string::npos);

  const QRegularExpression link("(?:href|src)=\"([^\"#]+)[^\"]*\"");
  int pages = 0, links = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kManual)) {
    if (entry.path().extension() != ".html") continue;
    ++pages;
    const QString html = QString::fromStdString(ReadAll(entry.path()));
    for (auto it = link.globalMatch(html); it.hasNext();) {
      const std::string target = it.next().captured(1).toStdString();
      if (target.find("://") != std::string::npos || target.rfind("mailto:", 0) == 0) continue;
      ++links;
      EXPECT_TRUE(fs::exists(entry.path().parent_path() / target)) << entry.path() << " -> " << target;
    }
  }
  EXPECT_GT(pages, static_cast<int>(commands.Prototypes.size()));
  EXPECT_GT(links, pages);
}

TEST_F(HelpTest, ContentsTutorialsAndTheModePageOpenInTheHelpWindow) {
  Start();
  ASSERT_TRUE(frame->Router().Dispatch(57670));
  kw::app::HelpWindow* help = Shown();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->PageTitle(), "Kestrova user manual");
  EXPECT_TRUE(ui.boxes.empty());

  ASSERT_TRUE(frame->Router().Dispatch(32979));
  EXPECT_EQ(Shown(), help);
  EXPECT_NE(help->Browser()->source().toString().toStdString().find("tutorial.html"), std::string::npos);
  const std::string tutorial = help->PageTitle();
  EXPECT_FALSE(tutorial.empty());
  help->Browser()->backward();
  EXPECT_EQ(help->PageTitle(), "Kestrova user manual");

  help->Search("Export_Data_To_Ascii_File");
  EXPECT_NE(help->Browser()->toPlainText().toStdString().find("Export_Data_To_Ascii_File"), std::string::npos);
  EXPECT_EQ(help->Browser()->toPlainText().toStdString().find(" 0 page(s)"), std::string::npos);

  ASSERT_TRUE(frame->Router().Dispatch(57669));  // Shift+F1: the page of the mode shown
  EXPECT_FALSE(help->PageTitle().empty());
  EXPECT_NE(help->PageTitle(), "Kestrova user manual");
}

TEST_F(HelpTest, ACommandDialogsHelpButtonOpensItsReferencePage) {
  Start();
  std::vector<std::string> opened;
  const kw::pipeline::CommandHelp previous =
      kw::pipeline::SetCommandHelp([&](const std::string& name) { opened.push_back(name); });
  CCommandCatalogue commands;
  RegisterAllCommands(commands);
  const CCommandBase* command = commands.FindPrototype("Compute_Model_Based_Data");
  ASSERT_NE(command, nullptr);
  {
    kw::dialogs::CommandForm plain(0, "plain", nullptr);
    plain.Buttons(1, "OK");
    EXPECT_EQ(plain.findChild<QPushButton*>("Help"), nullptr);  // no command being edited
  }
  const kw::pipeline::EditingCommandScope editing(*command);
  kw::dialogs::CommandForm form(0, "form", nullptr);
  form.Buttons(1, "OK");
  auto* button = form.findChild<QPushButton*>("Help");
  ASSERT_NE(button, nullptr);
  button->click();
  EXPECT_EQ(opened, std::vector<std::string>{"Compute_Model_Based_Data"});
  kw::pipeline::SetCommandHelp(previous);
}

// Every window the program opens beside the main window lies on the screen, its title bar and its
// bottom edge within it: the help window over the main window wherever that stands on the screen
// it opens on (the offscreen platform's is 800 x 600), and the modeless windows of the menus at
// 1280 x 1024.
TEST_F(HelpTest, TheHelpAndTheOtherWindowsOpenWithinTheScreen) {
  Start();
  const QRect shown = QGuiApplication::primaryScreen()->availableGeometry();
  const auto where = [](const QWidget& window) {
    const QRect r = window.frameGeometry();
    return window.objectName().toStdString() + " \"" + window.windowTitle().toStdString() + "\" at " +
           std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + " x " +
           std::to_string(r.height());
  };
  // The main window filling the screen, and smaller at its corners.
  const QSize small = shown.size() / 3;
  for (const QRect& main : {shown, QRect(shown.topLeft(), shown.size() * 4 / 5),
                            QRect(shown.bottomRight() - QPoint(small.width(), small.height()), small),
                            QRect(QPoint(shown.left(), shown.bottom() - small.height()), small)}) {
    frame->setGeometry(main);
    frame->show();
    QApplication::processEvents();
    SCOPED_TRACE(where(*frame));
    ASSERT_TRUE(frame->Router().Dispatch(57670));
    QApplication::processEvents();
    kw::app::HelpWindow* help = Shown();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(shown.contains(help->frameGeometry())) << where(*help);
    EXPECT_TRUE(help->frameGeometry().intersects(frame->frameGeometry()))
        << where(*help) << " is not over the main window";
    help->close();
  }
  const QRect screen(0, 0, 1280, 1024);
  frame->setGeometry(screen);
  QApplication::processEvents();
  // Help > Contents, Pipeline > Processing Results and Parameter Values, View > View Active Files,
  // View Real Time Data, Set Camera Perspective, File > Add/Modify Synchronized Motion Files,
  // Quickbrowse, Model > View Build Model Results, Pipeline > Workshop; in the widest font a system
  // may give them.
  const dialog_fit::WideSystemFont font;
  for (const int command : {57670, 33006, 33081, 33071, 33084, 32935, 33025, 33241, 33070, 32807}) {
    frame->Router().Dispatch(command);
    QApplication::processEvents();
    while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  }
  int windows = 0;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible() || window == frame) continue;
    ++windows;
    EXPECT_TRUE(screen.contains(window->frameGeometry())) << where(*window);
  }
  EXPECT_GE(windows, 5);
}
