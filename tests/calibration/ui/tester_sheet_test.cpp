// The tester's sheet (offscreen): its pages in order, further pages placed before the streaming
// page, a refused activation keeping the current tab, and the streaming page taking the tab.
#include <gtest/gtest.h>

#include <QTabWidget>

#include "calibration/live_rod_force.h"
#include "calibration/ui/marker_assignment_page.h"
#include "calibration/ui/realtime_page.h"
#include "calibration/ui/tester_sheet.h"
#include "models/hybrid/hybrid_test_support.h"

namespace {

using kw::calibration::ui::CQuorvinSheet;

class AnswerPage : public QWidget {
 public:
  AnswerPage(int resource, const char* title) {
    setObjectName(QString("IDD_%1").arg(resource));
    setWindowTitle(title);
  }
  bool OnSetActive() {
    ++asked;
    return accept;
  }
  bool accept = true;
  int asked = 0;
};

QStringList Titles(const CQuorvinSheet& sheet) {
  QStringList titles;
  for (int k = 0; k < sheet.PageCount(); ++k) titles << sheet.Tabs()->tabText(k);
  return titles;
}

TEST(QuorvinSheet, PagesInOrderAndRefusedActivationsKeepTheTab) {
  hybridtest::Workspace workspace;  // no active file: the marker page refuses
  kw::calibration::LiveDisplay() = {};
  CQuorvinSheet sheet;
  EXPECT_EQ(kw::calibration::ui::QuorvinSheet(), &sheet);
  EXPECT_EQ(sheet.windowTitle(), "Quorvin");
  EXPECT_EQ(Titles(sheet), (QStringList{"Marker Asssignment", "Streaming"}));
  EXPECT_EQ(sheet.ActiveIndex(), 0);
  EXPECT_EQ(sheet.PageByDialog(367), sheet.MarkerPage());
  EXPECT_EQ(sheet.PageByDialog(392), sheet.RealtimePage());

  // Later pages go before the streaming page, in the order they are added.
  auto* dimensions = sheet.AddTesterPage(new AnswerPage(368, "Dimensions"));
  auto* compute = sheet.AddTesterPage(new AnswerPage(388, "Compute Dimensions"));
  EXPECT_EQ(Titles(sheet), (QStringList{"Marker Asssignment", "Dimensions", "Compute Dimensions", "Streaming"}));
  EXPECT_EQ(sheet.ActiveIndex(), 0);
  EXPECT_EQ(sheet.PageByDialog(kw::calibration::ui::kQuorvinComputeDimensionsDialog), compute);

  struct Step {
    const char* what;
    int tab;        // the tab the user chooses
    bool accept;    // the fake pages' answer
    int expected;   // the tab shown afterwards
  };
  const Step steps[] = {
      {"a refusing page keeps the first tab", 1, false, 0},
      {"an accepting page becomes active", 1, true, 1},
      {"a refusing page keeps the second tab", 2, false, 1},
      {"the marker page refuses without a tester trial", 0, true, 1},
      {"another accepting page", 2, true, 2},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    dimensions->accept = compute->accept = step.accept;
    sheet.Tabs()->setCurrentIndex(step.tab);  // as a click on the tab does
    EXPECT_EQ(sheet.ActiveIndex(), step.expected);
    EXPECT_EQ(sheet.Tabs()->currentIndex(), step.expected);
    EXPECT_EQ(sheet.Tabs()->currentWidget(), sheet.Tabs()->widget(step.expected));
  }
  EXPECT_EQ(dimensions->asked, 2);
  EXPECT_EQ(compute->asked, 2);

  // The programmatic switch asks the page too.
  compute->accept = false;
  EXPECT_TRUE(sheet.SetActivePage(*dimensions));
  EXPECT_FALSE(sheet.SetActivePage(*compute));
  EXPECT_EQ(sheet.ActiveIndex(), 1);

  // The streaming page accepts and is shown, also at its first activation, when it makes itself
  // the sheet's page.
  sheet.Tabs()->setCurrentIndex(3);
  EXPECT_EQ(sheet.ActiveIndex(), 3);
  EXPECT_EQ(sheet.Tabs()->currentWidget(), sheet.RealtimePage());
  EXPECT_TRUE(kw::calibration::LiveDisplay().display);
}

TEST(QuorvinSheet, RefreshAndResetReachEveryPageThatAsks) {
  CQuorvinSheet sheet;
  std::vector<std::string> calls;
  sheet.AddTesterPage(new AnswerPage(368, "Dimensions"),
                      {{}, [&](ZIdCapDataFile* file) { calls.push_back(file == nullptr ? "refresh none" : "refresh"); },
                       [&] { calls.push_back("reset"); }});
  sheet.RefreshPages(nullptr);  // the marker page keeps its contents without a trial
  sheet.ResetPages();
  EXPECT_EQ(calls, (std::vector<std::string>{"refresh none", "reset"}));
}

}  // namespace
