// The program as a new user meets it on the sample26 trials: commands run from the Workshop show
// their results in the data tree at once.
#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/application_modes.h"
#include "app/document_adapter.h"
#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "data/data_table.h"
#include "data/row.h"
#include "datatree/ui/data_tree_bar.h"
#include "pipeline/ui/text_dialogs.h"
#include "pipeline/ui/workshop_window.h"
#include "support/shell_test_support.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"

using kw::app::CKestrovaApp;
using kw::app::ProgramSession;
namespace fs = std::filesystem;

namespace {

fs::path SampleFolder() { return fs::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org" / "sample26"; }
std::string Standing() { return (SampleFolder() / "Standing_Hybrid_2.c3d").string(); }
std::string Walking() { return (SampleFolder() / "Walking_Hybrid_2.c3d").string(); }

class FirstUseTest : public ShellTest {
 protected:
  void SetUp() override {
    if (!fs::exists(Standing()) || !fs::exists(Walking())) GTEST_SKIP() << "no sample26 trials under " << SampleFolder();
  }
  void Start(const std::vector<std::string>& files) {
    std::vector<std::string> args = {"kestrova", "-nologo"};
    args.insert(args.end(), files.begin(), files.end());
    CKestrovaApp::Options options;
    options.showWindow = false;
    options.document = &session->Adapter();
    options.programFolder = settings.folder.path();
    options.frameCreated = [this](CMainFrame& created) { session->AttachFrame(created); };
    ASSERT_TRUE(app.InitInstance(args, options));
    frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);
    frame->show();
    frame->SwitchToMode(kw::app::MODE_EVENT_PROCESSING, false);  // the tab with the data tree
    QApplication::processEvents();
  }
  void TearDown() override { app.ExitInstance(); }

  // Runs the script from the Workshop as its recent-script list does; the results window's text.
  std::string RunInWorkshop(const std::string& script) {
    const std::string path = settings.folder.File("first_use.kss");
    std::ofstream(path, std::ios::binary) << script;
    session->Adapter().RunScriptFileInWorkshop(path);
    CPipelineProcessingDlg* workshop = session->Adapter().Workshop();
    if (workshop == nullptr) return "no workshop";
    auto* results = workshop->findChild<kw::pipeline::ui::CProcessingResultsDlg*>();
    return results != nullptr ? results->Text() : "no results";
  }

  bool TreeShows(const std::string& type, const std::string& folder, const std::string& name) {
    return frame->DataTreeBar()->Tree().model.FindSignalNode(type, folder, name) >= 0;
  }

  CatalogueHandOver catalogue;
  std::unique_ptr<ProgramSession> session = std::make_unique<ProgramSession>();
  CKestrovaApp app;
  CMainFrame* frame = nullptr;
};

}  // namespace

// Each command's result is in the tree as soon as the run ends: its folder and its signal.
TEST_F(FirstUseTest, TheTreeShowsEachWorkshopCommandsResultAtOnce) {
  Start({Standing(), Walking()});
  ASSERT_NE(frame->DataTreeBar(), nullptr);
  ASSERT_TRUE(frame->DataTreeBar()->isVisible());
  session->Adapter().SetSelection(Walking());
  struct Case {
    const char* script;
    const char* type;
    const char* folder;
    const char* name;
  };
  const Case cases[] = {
      {"Lowpass_Filter\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=L_HEEL\n/RESULT_FOLDER=SMOOTH\n/FREQUENCY_CUTOFF=6\n;\n",
       "TARGET", "SMOOTH", "L_HEEL"},
      {"Event_Threshold\n/EVENT_NAME=LHS\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=L_HEEL\n/SELECT_Z=TRUE\n"
       "/THRESHOLD=0.03\n/ON_DESCENT=TRUE\n;\n",
       "EVENT_LABEL", "ORIGINAL", "LHS"},
      {"Metric_Maximum\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=L_HEEL\n/RESULT_METRIC_NAME=HEEL_HIGHEST\n"
       "/RESULT_METRIC_FOLDER=HEELS\n;\n",
       "METRIC", "HEELS", "HEEL_HIGHEST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_FALSE(TreeShows(c.type, c.folder, c.name));
    const std::string results = RunInWorkshop(c.script);
    EXPECT_EQ(results.find("Error!"), std::string::npos) << results;
    EXPECT_TRUE(TreeShows(c.type, c.folder, c.name)) << results;
  }
}
