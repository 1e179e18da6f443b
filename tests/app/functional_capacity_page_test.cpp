/*
 * Drives the page CFunctionalCapacityPP against an in-memory workspace instead of a real one. Each
 * test sets up the fake's data, calls OnSetActive so that the page fills its trees, then works
 * widgets found by their resource names. Results are read from three places: the rows of the
 * trees, the fake's ordered call log and the texts it was asked to show. The fixture is built anew
 * for each test, so changed tags or added models do not carry over.
 */
#include "app/functional_capacity_page.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include "support/modal_dialog_driver.h"

namespace {

using namespace kw::app;
using kw::test::Click;
using kw::test::Find;

class FakeLab : public IFunctionalCapacityWorkspace {
 public:
  // "lank" is in lower case on purpose: the standing summary must still report LANK as FOUND, so
  // marker names are matched without regard to case.
  std::vector<CapacityModel> models{{"C:\\lab\\static.c3d", "static.c3d", {"L4", "lank", "NECK"}, {"RTH", "LTH"}}};
  // lift1 spells its model's path in capitals yet must be listed under it. walk.c3d refers to a
  // model with the same short name in another folder, so only the full path tells the two apart.
  std::vector<CapacityFile> files{
      {"C:\\lab\\lift1.c3d", "lift1.c3d", "C:\\LAB\\STATIC.C3D", {"FTW"}, {"START", "TOP"}, {"L4", "RSHO"}, true, {"Lowpass_Filter"}},
      {"C:\\lab\\lift2.c3d", "lift2.c3d", "C:\\lab\\static.c3d", {}, {}, {}, false, {}},
      {"C:\\other\\walk.c3d", "walk.c3d", "C:\\other\\static.c3d", {"FTW"}, {}, {}, false, {}}};
  std::vector<std::string> calls;
  std::vector<std::pair<std::string, std::string>> texts;

  std::vector<CapacityModel> Models() override { return models; }
  void SetActiveModel(const std::string& model) override { calls.push_back("active " + model); }
  std::vector<CapacityFile> Files() override { return files; }
  // Adds the tag even when the file already has it, so a page that tagged twice would show up as a
  // duplicate in the exact comparison of the tags.
  void AddTag(const std::string& file, const std::string& tag) override {
    for (auto& f : files)
      if (f.name == file) f.tags.push_back(tag);
  }
  void RemoveTag(const std::string& file, const std::string& tag) override {
    for (auto& f : files)
      if (f.name == file) std::erase(f.tags, tag);
  }
  void RefreshModelessWindows() override {}
  void SwitchToMode(int mode) override { calls.push_back("mode " + std::to_string(mode)); }
  void SelectFile(const std::string& file) override { calls.push_back("select " + file); }
  void RunScript(const std::string& path) override { calls.push_back("run " + path); }
  std::vector<std::string> ReadScriptCommands(const std::string&) override { return {"Lowpass_Filter\n/CUTOFF=6\n;"}; }
  void ShowText(const std::string& caption, const std::string& text) override { texts.emplace_back(caption, text); }
};

class FunctionalCapacity : public ::testing::Test {
 protected:
  QTreeWidget* Trials() { return Find<QTreeWidget>(page, "IDC_2144"); }
  QTreeWidget* Steps() { return Find<QTreeWidget>(page, "IDC_2139"); }
  // Must stay declared before page, which is given a reference to it: members are built in this
  // order and destroyed in reverse.
  FakeLab lab;
  CFunctionalCapacityPP page{lab};
};

TEST_F(FunctionalCapacity, OneModelListsItsTrialsWithTagsAndEvents) {
  page.OnSetActive();
  EXPECT_EQ(lab.calls.front(), "active C:\\lab\\static.c3d");
  // Two of the three files: walk.c3d belongs to the other static.c3d.
  ASSERT_EQ(Trials()->topLevelItemCount(), 2);
  EXPECT_EQ(Trials()->headerItem()->text(4), "BOTTOM");
  const auto* lift1 = Trials()->topLevelItem(0);
  EXPECT_EQ(lift1->text(0), "lift1.c3d");
  EXPECT_EQ(lift1->text(1), "FTW");
  // lift1 has the events START and TOP: columns 2 and 6 read YES, and column 3 stays blank.
  EXPECT_EQ(lift1->text(2), "YES");
  EXPECT_EQ(lift1->text(3), "");
  EXPECT_EQ(lift1->text(6), "YES");
  Trials()->setCurrentItem(Trials()->topLevelItem(0));
  Click(page, "IDC_1035");  // re-tag KTW
  // The new tag takes the place of FTW; the two are not kept side by side.
  EXPECT_EQ(lab.files[0].tags, (std::vector<std::string>{"KTW"}));
  EXPECT_EQ(Trials()->topLevelItem(0)->text(1), "KTW");
}

TEST_F(FunctionalCapacity, SummariesOfTheStandingAndMovementTrials) {
  const std::string standing = StandingTrialSummary(lab.models[0]);
  EXPECT_NE(standing.find("L4\t\tFOUND\n"), std::string::npos);
  EXPECT_NE(standing.find("LANK\t\tFOUND\n"), std::string::npos);
  // An expected marker that the model lacks is printed as its bare name, with nothing after it on
  // the line.
  EXPECT_NE(standing.find("\nLELB\n"), std::string::npos);
  EXPECT_NE(standing.find("RTH\t\tYES\n"), std::string::npos);
  EXPECT_NE(standing.find("\nRPV\n"), std::string::npos);  // not built
  EXPECT_EQ(standing.rfind("The following motion capture markers are expected in the Standing File\n\n", 0), 0u);

  page.OnSetActive();
  Trials()->setCurrentItem(Trials()->topLevelItem(1));
  emit Trials()->itemDoubleClicked(Trials()->topLevelItem(1), 0);
  ASSERT_EQ(lab.texts.size(), 1u);
  EXPECT_EQ(lab.texts[0].first, "Movement Trial Summary - lift2.c3d");
  EXPECT_EQ(lab.texts[0].second.rfind("Movement Trial = C:\\lab\\lift2.c3d\nhas been assigned\nTAG = \n\n", 0), 0u);
  EXPECT_NE(lab.texts[0].second.find("\n\nThe TARGETS have NOT been processed\n\n"), std::string::npos);
  EXPECT_NE(std::find(lab.calls.begin(), lab.calls.end(), "mode 1"), lab.calls.end());
  const std::string processed = MovementTrialSummary("p", lab.files[0]);
  EXPECT_NE(processed.find("The TARGETS have been processed as follows\n\nLowpass_Filter\n"), std::string::npos);
  EXPECT_NE(processed.find("RSHO\t\tFOUND\n"), std::string::npos);
}

TEST_F(FunctionalCapacity, ExecutingAStepMovesTheSelectionToTheNextRow) {
  // The steps are set before OnSetActive, which builds the tree from them. The third field groups
  // them: three steps give two header rows, Processing with two children and Reports with one.
  page.steps = {{"Filter", "filter.kss", "Processing"}, {"Events", "events.kss", "Processing"},
                {"Report", "", "Reports"}};
  page.OnSetActive();
  ASSERT_EQ(Steps()->topLevelItemCount(), 2);
  QTreeWidgetItem* processing = Steps()->topLevelItem(0);
  EXPECT_FALSE(processing->isExpanded());
  EXPECT_EQ(processing->child(1)->text(0), "     Events");
  Steps()->expandAll();
  Steps()->setCurrentItem(processing->child(1));
  Click(page, "IDC_2140");
  EXPECT_NE(std::find(lab.calls.begin(), lab.calls.end(), "run events.kss"), lab.calls.end());
  EXPECT_EQ(Steps()->currentItem(), Steps()->topLevelItem(1));  // the header below
  EXPECT_FALSE(page.ExecuteSelectedStep());                     // a header runs nothing
  Steps()->setCurrentItem(Steps()->topLevelItem(1)->child(0));
  EXPECT_FALSE(page.ExecuteSelectedStep());                     // no script file
  Steps()->setCurrentItem(processing->child(0));
  Click(page, "IDC_1033");
  ASSERT_EQ(lab.texts.size(), 1u);
  EXPECT_EQ(lab.texts[0].second, "Lowpass_Filter\n/CUTOFF=6\n;\n\n");
}

TEST_F(FunctionalCapacity, WithSeveralModelsTheChosenOneIsListed) {
  lab.models.push_back({"C:\\other\\static.c3d", "static.c3d", {}, {}});
  page.OnSetActive();
  // With more than one model none is chosen at first, so no trial is listed until a row of the
  // model list is picked.
  EXPECT_EQ(Trials()->topLevelItemCount(), 0);
  Find<QListWidget>(page, "IDC_2141")->setCurrentRow(1);
  ASSERT_EQ(lab.texts.size(), 1u);
  EXPECT_EQ(lab.texts[0].first, "Standing Trial Summary - static.c3d");
  EXPECT_NE(std::find(lab.calls.begin(), lab.calls.end(), "mode 2"), lab.calls.end());
  page.RefreshModelsAndTrials();
  ASSERT_EQ(Trials()->topLevelItemCount(), 1);
  EXPECT_EQ(Trials()->topLevelItem(0)->text(0), "walk.c3d");
}

}  // namespace
