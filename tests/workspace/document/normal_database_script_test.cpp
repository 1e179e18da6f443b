// KWO Library > Create Normal Database Script for Graphed Report Means over graphed series.
#include "workspace/document/normal_database_script.h"

#include <gtest/gtest.h>

#include "document_fixture.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "workspace/document/mode_frame.h"

namespace {
// Stands in for the user: the three questions of the command are answered from the fields below,
// and the prompt is kept together with the default that was offered. The fields differ from the
// offered values, so a test can tell an answer that was used from a default that slipped through:
// 101 points are offered and 51 are answered.
class PromptDialogs : public ScriptedDialogs {
 public:
  std::string InputString(const std::string& prompt, const std::string& initial) override {
    prompts.push_back(prompt + " [" + initial + "]");
    return folder;
  }
  int32_t AskInteger(const std::string& prompt, int32_t initial) override {
    prompts.push_back(prompt + " [" + std::to_string(initial) + "]");
    return points;
  }
  bool AskBoolean(const std::string& prompt, bool initial) override {
    prompts.push_back(prompt + (initial ? " [on]" : " [off]"));
    return meansOnly;
  }
  std::vector<std::string> prompts;
  std::string folder = "NORMALS";
  int32_t points = 51;
  bool meansOnly = false;
};

// Registers itself as the report graph source for its own lifetime and puts the previous source
// back when destroyed. The list is declared before previous_, so it is already constructed when
// the constructor hands out this.
class Graphs : public IReportGraphSource {
 public:
  Graphs() : previous_(kw::document::SetReportGraphs(this)) {}
  ~Graphs() override { kw::document::SetReportGraphs(previous_); }
  // Hands out a copy of the list as it is at the call, so a test may replace graphs between two
  // runs of the command.
  std::vector<GraphedSignals> CollectedGraphs() const override { return graphs; }
  std::vector<GraphedSignals> graphs;

 private:
  IReportGraphSource* previous_;
};

class TreeFrame : public IModeFrame {
 public:
  TreeFrame() : previous_(kw::document::SetFrame(this)) {}
  ~TreeFrame() override { kw::document::SetFrame(previous_); }
  // Counts the refills instead of redrawing anything, which lets a test see that the command
  // refreshed the tree even when it added nothing.
  void RefillPipelineTree() override { ++refills; }
  int refills = 0;

 private:
  IModeFrame* previous_;
};

// The complete baseline: both bounding events, one event between them, two excluded ones and a
// graphed mean. Tests copy it and spoil one field at a time, so a series that is left out can be
// traced to that field.
GraphedSeries KneeAngle() {
  GraphedSeries series;
  series.signalName = "RKneeAngle";
  series.signalType = SignalTypes::JOINT_ANGLE;
  series.processed = true;
  series.component = 0;
  series.startEvent = "RHS";
  series.endEvent = "RHS2";
  series.intermediateEvents = {"RTO"};
  series.excludedEvents = {"LHS", "LTO"};
  series.meanGraphed = true;
  return series;
}

// f comes first, so the document exists when the body gives it the dialogs, and the graph source
// and frame are unregistered before f is torn down.
struct ScriptFixture {
  ScriptFixture() {
    f.document->SetDialogs(&dialogs);
    // The catalogue is global and outlives a single test, so the commands are registered just when
    // it is still empty.
    if (g_pCommandCatalogue->Prototypes.empty()) RegisterAllCommands(*g_pCommandCatalogue);
  }
  DocumentFixture f;
  PromptDialogs dialogs;
  Graphs graphs;
  TreeFrame frame;
};
}  // namespace

TEST(NormalDatabaseScript, WithoutGraphsAsksItsQuestionsAndRefreshesTheWorkshop) {
  ScriptFixture s;
  GraphedSeries open = KneeAngle();
  // Without an end event the series has no interval to normalize over, so it yields no command
  // although a graph is present.
  open.endEvent.clear();
  s.graphs.graphs = {{{open}}};
  s.f.document->OnCreateNormalDatabaseScript();
  // The whole vector is compared, which fixes the order of the questions as well as their wording
  // and defaults.
  EXPECT_EQ(
      s.dialogs.prompts,
      (std::vector<std::string>{"Enter the folder name that you want the results to go into. [PROCESSED]",
                                "Enter the number of points that you want to normalize to. [101]",
                                "Create the normals only for graphs that have means already graphed [off]"}));
  EXPECT_TRUE(g_pMainPipeline->Commands.empty());
  EXPECT_EQ(s.frame.refills, 1);
}

TEST(NormalDatabaseScript, EventBoundedSeriesBecomeNormalMeanCommands) {
  ScriptFixture s;
  GraphedSeries force = KneeAngle();
  force.signalName = "FP1";
  force.signalType = SignalTypes::FORCE;
  force.processed = false;
  force.component = 2;
  force.intermediateEvents.clear();
  force.excludedEvents.clear();
  // With the means-only answer off, a series without a graphed mean still becomes a command.
  force.meanGraphed = false;
  GraphedSeries noStart = KneeAngle();
  noStart.startEvent.clear();
  // Three series in two graphs give two commands: noStart is dropped by itself, without taking the
  // knee angle beside it along.
  s.graphs.graphs = {{{KneeAngle(), noStart}}, {{force}}};
  s.f.document->OnCreateNormalDatabaseScript();
  ASSERT_EQ(g_pMainPipeline->Commands.size(), 2u);
  const CCommandBase& knee = *g_pMainPipeline->Commands[0];
  EXPECT_EQ(knee.ScriptName(), "Global_Normalized_Signal_Mean");
  // The result name joins signal, component, start and end. The sequence puts the intermediate
  // event between the bounds, giving RHS+RTO+RHS2, and 51 is the dialog's answer.
  const std::vector<std::pair<std::string, std::string>> expected = {{"RESULT_NAME", "RKneeAngle_0_RHS_RHS2"},
                                                                     {"RESULT_FOLDER", "NORMALS"},
                                                                     {"CREATE_STANDARD_DEVIATION", "TRUE"},
                                                                     {"CALCULATE_PER_FILE", "FALSE"},
                                                                     {"NORMALIZE_POINTS", "51"},
                                                                     {"EVENT_SEQUENCE", "RHS+RTO+RHS2"},
                                                                     {"EXCLUDE_EVENTS", "LHS+LTO"},
                                                                     {"SIGNAL_NAMES", "RKneeAngle"},
                                                                     {"SIGNAL_FOLDER", "PROCESSED"},
                                                                     {"SIGNAL_TYPES", "JOINT_ANGLE"},
                                                                     {"SIGNAL_COMPONENTS", "0"}};
  for (const auto& [name, value] : expected) EXPECT_EQ(knee.GetValue(name), value) << name;
  const CCommandBase& fp = *g_pMainPipeline->Commands[1];
  EXPECT_EQ(fp.GetValue("RESULT_NAME"), "FP1_Z_RHS_RHS2");
  // The component is written according to the signal type: index 2 of a force becomes Z, while
  // index 0 of the joint angle above stays 0.
  EXPECT_EQ(fp.GetValue("SIGNAL_COMPONENTS"), "Z");
  EXPECT_EQ(fp.GetValue("SIGNAL_FOLDER"), "ORIGINAL");
  EXPECT_EQ(fp.GetValue("EVENT_SEQUENCE"), "RHS+RHS2");

  // The script text carries the values: read back, it is the same text.
  const std::string text = g_pMainPipeline->GetScriptText();
  EXPECT_NE(text.find("/RESULT_NAME=RKneeAngle_0_RHS_RHS2"), std::string::npos) << text;
  CPipeline reread;
  reread.LoadScriptText(text);
  EXPECT_EQ(reread.GetScriptText(), text);
}

TEST(NormalDatabaseScript, MeansOnlySkipsGraphsOfIndividualCurves) {
  ScriptFixture s;
  s.dialogs.meansOnly = true;
  GraphedSeries curve = KneeAngle();
  curve.meanGraphed = false;
  // The first graph holds two individual curves and is skipped; the second has its mean graphed
  // and supplies the one command.
  s.graphs.graphs = {{{curve, curve}}, {{KneeAngle()}}};
  s.f.document->OnCreateNormalDatabaseScript();
  ASSERT_EQ(g_pMainPipeline->Commands.size(), 1u);
  s.graphs.graphs = {{{curve}}};
  s.f.document->OnCreateNormalDatabaseScript();
  // The second run finds nothing to add and leaves the command of the first run in place, yet the
  // tree is refilled again, hence two refills.
  EXPECT_EQ(g_pMainPipeline->Commands.size(), 1u);
  EXPECT_EQ(s.frame.refills, 2);
}
