// A report page drawn by a batch run shows what its signals hold when it is drawn: after the signal
// is recomputed, renamed (by signal or by folder) or removed, the page the run exports is the page
// the saved workspace gives when it is opened again.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "batch_fixture.h"
#include "kestrova_test_paths.h"

namespace batch {
namespace {

namespace fs = std::filesystem;

class BatchGraphsTest : public BatchTest {
 protected:
  // The heel strikes of the walk, the left heel low-pass filtered, and its height graphed on page
  // 1 by stride with its mean.
  static std::string GraphedHeel() {
    return "Select_Active_File\n/FILE_NAME=*Walking_Hybrid_2.c3d\n;\n"
           "Event_Threshold\n/EVENT_NAME=LHS\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=L_HEEL\n/SELECT_Z=TRUE\n"
           "/THRESHOLD=0.03\n/ON_DESCENT=TRUE\n;\n"
           "Lowpass_Filter\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=L_HEEL\n/FREQUENCY_CUTOFF=6\n;\n"
           "Make_Line_Graph\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/X_DATA_TYPE=FRAME_NUMBERS\n"
           "/X_DATA_NAME=TIME\n/Y_DATA_TYPE=TARGET\n/Y_DATA_NAME=L_HEEL\n/Y_DATA_COMPONENT=Z\n"
           "/Y_DATA_PROCESSED=PROCESSED\n/GRAPH_MEAN=TRUE\n/USE_EVENT_RANGE=TRUE\n/START_EVENT_LABEL=LHS\n"
           "/END_EVENT_LABEL=LHS\n;\n";
  }
  static std::string ExportPage(const std::string& file) {
    return "Export_Graph\n/PAGE_NUMBER=1\n/EXPORT_FILENAME=" + file + "\n;\n";
  }
  // The curves and means the page's SVG draws.
  static int Curves(const std::string& svg) {
    static const std::regex drawn(R"re(<path id="item_1-1-(Line|Mean)")re");
    return static_cast<int>(std::distance(std::sregex_iterator(svg.begin(), svg.end(), drawn), std::sregex_iterator()));
  }
};

TEST_F(BatchGraphsTest, TheReportPageDrawsItsSignalsAsTheyAreNow) {
  struct Case {
    const char* what;
    const char* change;
    int curves;  // the stride's curve and its mean, or none
  };
  const Case cases[] = {
      {"recomputed", "Lowpass_Filter\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=L_HEEL\n/FREQUENCY_CUTOFF=1\n;\n", 2},
      {"renamed", "Rename_Signals\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=L_HEEL\n/SIGNAL_FOLDER=PROCESSED\n"
                  "/NEW_SIGNAL_NAME=HEEL_LEFT\n;\n", 2},
      {"its folder renamed", "Rename_Folder\n/SIGNAL_TYPE=TARGET\n/EXISTING_FOLDER=PROCESSED\n/NEW_FOLDER_NAME=SMOOTH\n;\n", 2},
      {"removed", "Remove_Signals\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=L_HEEL\n/SIGNAL_FOLDER=PROCESSED\n;\n", 0},
      {"its folder deleted", "Delete_Folder\n/SIGNAL_TYPE=TARGET\n/FOLDER=PROCESSED\n;\n", 0},
  };
  const fs::path folder = CopiedSamples("samples");
  Write("reopened.kss", ExportPage("reopened.svg"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(folder / "page.svg");
    fs::remove(folder / "reopened.svg");
    Write("graph.kss", GraphedHeel() + c.change + ExportPage("page.svg") + "File_Save_As\n/FILE_NAME=graphs.kwo\n;\n");
    std::string out;
    ASSERT_EQ(Batch("Walking_Hybrid_2.c3d -s '" + settings.folder.File("graph.kss") + "' --batch", out, folder.string()),
              0)
        << out;
    ASSERT_EQ(Batch("graphs.kwo -s '" + settings.folder.File("reopened.kss") + "' --batch", out, folder.string()), 0)
        << out;
    const std::string page = ReadAll((folder / "page.svg").string());
    EXPECT_EQ(Curves(page), c.curves);
    EXPECT_TRUE(page == ReadAll((folder / "reopened.svg").string())) << "the page differs after the workspace is reopened";
  }
}

}  // namespace
}  // namespace batch
