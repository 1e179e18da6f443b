// The road as a headless script on the sample26 trials: the walking markers low-pass filtered at
// 6 Hz, Create_Hybrid_Model from the standing trial, the seven-segment model's metrics (the
// subject's mass among them), hip landmarks and segments as script statements,
// Build_Model, Assign_Model_File for the walking trial and Compute_Model_Based_Data of the hip,
// knee and ankle angles and velocities, the right ankle's moment and power; the gait events from
// the plates the model assigns to the feet and from the heels alone, the walk's temporal-distance
// parameters and the knee's peak flexion per swing as metrics; then the template round trip and a
// saved workspace.
#include "road_fixture.h"
#include "road_model.h"
#include "scripted_model_road.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "commands/model_based_data/compute_model_based_data.h"
#include "commands/model_building/model_building_commands.h"
#include "commands/model_management/model_management_commands.h"
#include "commands/event_creation/event_creation_commands.h"
#include "commands/event_creation/event_labels.h"
#include "commands/event_creation/event_services.h"
#include "commands/event_creation/temporal_distance.h"
#include "commands/event_management/all_events_editor.h"
#include "commands/event_management/event_management_commands.h"
#include "commands/event_management/event_views.h"
#include "commands/metric/metric_commands.h"
#include "commands/data_management/data_management_commands.h"
#include "core/strings.h"
#include "datatree/event_label_commands.h"
#include "commands/reports/print_report_command.h"
#include "commands/signal_filter/signal_filter_commands.h"
#include "commands/signal_math/signal_math_commands.h"
#include "reports/graphs/report_graph.h"
#include "reports/items/metric_table.h"
#include "reports/items/temporal_distance_item.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "pipeline/scripted_interaction.h"
#include "workspace/document/document_globals.h"
#include "workspace/model_signals.h"

namespace road {
namespace {

struct Joint {
  const char* name;
  const char* segment;
  const char* reference;
};
const Joint kJoints[] = {{"RHIP", "RTH", "RPV"}, {"LHIP", "LTH", "RPV"}, {"RKNEE", "RSK", "RTH"},
                         {"LKNEE", "LSK", "LTH"}, {"RANKLE", "RFT", "RSK"}, {"LANKLE", "LFT", "LSK"}};

std::string SignalScript(bool standingPosture) {
  std::ostringstream s;
  for (const Joint& joint : kJoints) {
    for (const char* function : {"JOINT_ANGLE", "JOINT_VELOCITY"}) {
      s << "Compute_Model_Based_Data\n/RESULT_NAME=" << joint.name << (function[6] == 'A' ? "_ANGLE" : "_VELOCITY")
        << (standingPosture ? "_STANDING" : "") << "\n/FUNCTION=" << function << "\n/SEGMENT=" << joint.segment
        << "\n/REFERENCE_SEGMENT=" << joint.reference << "\n";
      if (standingPosture) s << "/NORMALIZATION=TRUE\n/NORMALIZATION_METHOD=NORMALIZE_TO_STANDING_POSTURE\n";
      s << ";\n";
    }
  }
  return s.str();
}

// The right ankle's moment and power from the platforms the model assigns to the foot.
std::string KineticsScript() {
  std::ostringstream s;
  for (const char* function : {"JOINT_MOMENT", "JOINT_POWER"})
    s << "Compute_Model_Based_Data\n/RESULT_NAME=RANKLE_" << (function[6] == 'M' ? "MOMENT" : "POWER")
      << "\n/FUNCTION=" << function
      << "\n/SEGMENT=RFT\n/REFERENCE_SEGMENT=RSK\n/RESOLUTION_COORDINATE_SYSTEM=RSK\n/"
         "NORMALIZATION=TRUE\n;\n";
  return s.str();
}

// The 1-based frames of a label's events in the walking trial.
std::vector<int32_t> EventFrames(const std::string& name) {
  std::vector<int32_t> frames;
  const CRow* label = kw::events::FindEventLabel(WalkingPath(), name);
  ZIdCapDataFile* walking = g_pWorkspaceFileList->FindFile(WalkingPath());
  if (label == nullptr || walking == nullptr) return frames;
  for (float t : kw::events::EventTimes(*label))
    frames.push_back(static_cast<int32_t>(std::lround(t * walking->GetPointRate())) + 1);
  return frames;
}

std::string Listed(const std::vector<int32_t>& frames) {
  std::string text;
  for (int32_t f : frames) text += std::to_string(f) + " ";
  return text;
}

class RoadScript : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!fs::exists(StandingPath()) || !fs::exists(WalkingPath())) return;
    kw::models::AddModelBuildingCommandFactories();
    kw::models::AddModelManagementCommandFactories();
    kw::models::AddModelBasedDataCommandFactories();
    kw::events::AddEventCreationCommandFactories();
    kw::events::AddEventManagementCommandFactories();
    kw::commands::AddMetricCommandFactories();
    kw::commands::AddSignalFilterCommandFactories();
    kw::commands::AddSignalMathCommandFactories();
    kw::commands::reports::RegisterReportCommandFactories();
    kw::commands::AddDataManagementCommandFactories();
    kw::events::InstallEventSearches();  // as the program's engine hooks do
    workspace_ = new RoadWorkspace;
    catalogue_ = new CCommandCatalogue;
    interaction_ = new kw::pipeline::ScriptedPipelineInteraction;
    RegisterAllCommands(*catalogue_);
    OpenFileIntoWorkspace(WalkingPath());
    // The walking markers low-pass filtered at 6 Hz before the model takes their derivatives.
    if (ZIdCapDataFile* walking = workspace_->Walking()) {
      g_pWorkspaceFileList->SetSelection(walking->GetFileName(), false);
      Run("Lowpass_Filter\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=" + Joined(walking->m_PointLabels) +
          "\n/FREQUENCY_CUTOFF=6\n/NUM_REFLECTED=10\n;\n");
    }
    Run(LowerBodyModelScript());
    if (ZIdCapDataFile* walking = workspace_->Walking()) {
      g_pWorkspaceFileList->SetSelection(walking->GetFileName(), false);
      Run(SignalScript(false));
      Run(KineticsScript());
      // The gait events from the plates the model assigns to the feet, with pattern recognition.
      Run("Automatic_Gait_Events\n/SELECT_Z=TRUE\n/USE_TPR=TRUE\n;\n");
    }
  }
  static void TearDownTestSuite() {
    delete workspace_;
    kw::events::RemoveEventSearches();
    delete interaction_;
    delete catalogue_;
    workspace_ = nullptr;
  }
  void SetUp() override {
    if (workspace_ == nullptr) GTEST_SKIP() << "no sample26 trials under " << SampleFolder();
  }
  static void Run(const std::string& text) { RunScriptText(text, log_); }
  static std::string Errors() { return ErrorLines(log_); }
  static const CRow* Signal(const std::string& file, const std::string& name) {
    return g_pDataTable->FindSignal(file, name, SignalTypes::LINK_MODEL_BASED, false, "");
  }

  static RoadWorkspace* workspace_;
  static CCommandCatalogue* catalogue_;
  static kw::pipeline::ScriptedPipelineInteraction* interaction_;
  static CProcessingLog log_;
};

RoadWorkspace* RoadScript::workspace_ = nullptr;
CCommandCatalogue* RoadScript::catalogue_ = nullptr;
kw::pipeline::ScriptedPipelineInteraction* RoadScript::interaction_ = nullptr;
CProcessingLog RoadScript::log_;

TEST_F(RoadScript, TheScriptBuildsTheModelAndComputesEveryJointSignal) {
  EXPECT_EQ(Errors(), "");
  LinkModel_Hybrid* model = workspace_->Model();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->segments.size(), 8u);
  EXPECT_EQ(model->joints.size(), 6u);
  ZIdCapDataFile* walking = workspace_->Walking();
  ASSERT_NE(walking, nullptr);
  EXPECT_EQ(walking->GetModelName(), model->GetName());
  IRecalcPipeline* recalc = kw::workspace::RecalcPipeline();
  ASSERT_NE(recalc, nullptr);
  std::map<std::string, int> commands;
  for (int32_t i = 0; i < recalc->GetCommandCount(); ++i) ++commands[recalc->GetCommandAt(i)->GetResultName()];
  for (const Joint& joint : kJoints) {
    for (const char* suffix : {"_ANGLE", "_VELOCITY"}) {
      const std::string name = std::string(joint.name) + suffix;
      SCOPED_TRACE(name);
      const CRow* row = Signal(walking->GetFileName(), name);
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(row->samples.size(), static_cast<size_t>(walking->m_FrameCount) * 3);
      EXPECT_EQ(row->modelSignalDefinition.text1, joint.segment);
      EXPECT_EQ(row->modelSignalDefinition.text2, joint.reference);
      EXPECT_EQ(row->history.size(), 1u);
      EXPECT_EQ(commands[name], 1);
      int present = 0;
      for (size_t f = 0; f < row->samples.size(); f += 3) present += row->samples[f] != -999999.0f;
      EXPECT_GT(present, walking->m_FrameCount / 2);
    }
  }
}

// Swing: both of the foot's markers more than 3 cm above their lowest; the knee flexes 50-70
// degrees in each swing (flexion is negative x, about the thigh's medio-lateral axis, in this
// model's convention).
TEST_F(RoadScript, RightKneeFlexionPeaksInEverySwing) {
  ZIdCapDataFile* walking = workspace_->Walking();
  ASSERT_NE(walking, nullptr);
  const CRow* knee = Signal(walking->GetFileName(), "RKNEE_ANGLE");
  ASSERT_NE(knee, nullptr);
  const CRow* heel = g_pDataTable->FindSignal(WalkingPath(), "R_HEEL", SignalTypes::TARGET, false, "");
  const CRow* toe = g_pDataTable->FindSignal(WalkingPath(), "R_MT_1", SignalTypes::TARGET, false, "");
  ASSERT_TRUE(heel != nullptr && toe != nullptr);
  const auto height = [](const CRow* row, int32_t f) {
    const float* v = row->samples.data() + static_cast<size_t>(f) * static_cast<size_t>(row->componentsStored);
    return v[3] < 0.0f || v[0] == -999999.0f ? -999999.0f : v[2];
  };
  float heelLow = 1e9f, toeLow = 1e9f;
  for (int32_t f = 0; f < walking->m_FrameCount; ++f) {
    if (height(heel, f) != -999999.0f) heelLow = std::min(heelLow, height(heel, f));
    if (height(toe, f) != -999999.0f) toeLow = std::min(toeLow, height(toe, f));
  }
  // Swings: runs of swing frames joined across dips of fewer than 10 frames; a run of fewer than
  // 5 frames is marker noise.
  std::vector<float> peaks;
  float peak = -1.0f;
  int32_t lastSwing = -100, frames = 0;
  const auto close = [&] {
    if (peak >= 0.0f && frames >= 5) peaks.push_back(peak);
    peak = -1.0f;
    frames = 0;
  };
  for (int32_t f = 0; f < walking->m_FrameCount; ++f) {
    const bool swing = height(heel, f) > heelLow + 0.03f && height(toe, f) > toeLow + 0.03f;
    if (!swing) continue;
    if (f - lastSwing >= 10) close();
    lastSwing = f;
    ++frames;
    const float flexion = knee->samples[static_cast<size_t>(f) * 3];
    if (flexion != -999999.0f) peak = std::max(peak, -flexion);
  }
  close();
  ASSERT_FALSE(peaks.empty());
  for (float p : peaks) {
    EXPECT_GE(p, 50.0f);
    EXPECT_LE(p, 70.0f);
  }
}

// Automatic_Gait_Events on the walking trial: the contacts from the plates the model assigns to
// the feet, and with pattern recognition on the feet's end points the heel strikes and toe offs of
// every step, the first of each foot snapped onto its contact.
TEST_F(RoadScript, GaitEventsFromThePlatformsTheModelAssigns) {
  ZIdCapDataFile* walking = workspace_->Walking();
  ASSERT_NE(walking, nullptr);
  ASSERT_EQ(walking->m_SegmentForceAssignments.size(), 2u);
  EXPECT_EQ(Errors(), "");
  struct Expected {
    const char* label;
    std::vector<int32_t> frames;
    int32_t tolerance;
  };
  const Expected table[] = {{"RON", {62}, 2},      {"ROFF", {201}, 2},     {"LON", {180}, 2}, {"LOFF", {322}, 2},
                            {"RHS", {62, 298}, 5}, {"LHS", {180, 418}, 5}};
  for (const Expected& row : table) {
    const std::vector<int32_t> frames = EventFrames(row.label);
    ASSERT_EQ(frames.size(), row.frames.size()) << row.label << ": " << Listed(frames);
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_NEAR(frames[i], row.frames[i], row.tolerance) << row.label;
  }
  // A toe off between each pair of heel strikes of a side: the right cycle RHS+RTO+RHS exists.
  float start = 0.0f, end = 0.0f;
  ASSERT_TRUE(walking->FindEventSequenceTimes(start, end, {"RHS", "RTO", "RHS"}, {},
                                              static_cast<float>(walking->m_FrameCount - 1) / walking->GetPointRate()));
  EXPECT_NEAR(std::lround(start * walking->GetPointRate()) + 1, 62, 5);
  EXPECT_NEAR(std::lround(end * walking->GetPointRate()) + 1, 298, 5);
  for (const char* side : {"RTO", "LTO"}) EXPECT_FALSE(EventFrames(side).empty()) << side;
}

// Make_Line_Graph of the right knee angle over the walking trial's heel-strike cycles (the
// automatic gait events'): the 101-frame mean flexes most in swing.
TEST_F(RoadScript, KneeAngleGraphMeanPeaksInSwing) {
  ZIdCapDataFile* walking = workspace_->Walking();
  ASSERT_NE(walking, nullptr);
  g_pWorkspaceFileList->SetSelection(walking->GetFileName(), false);
  ASSERT_GE(EventFrames("RHS").size(), 2u);
  Run("Make_Line_Graph\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/X_DATA_TYPE=FRAME_NUMBERS\n"
      "/X_DATA_NAME=TIME\n/Y_DATA_TYPE=LINK_MODEL_BASED\n/Y_DATA_NAME=RKNEE_ANGLE\n/Y_DATA_COMPONENT=X\n"
      "/USE_EVENT_RANGE=TRUE\n/START_EVENT_LABEL=RHS\n/END_EVENT_LABEL=RHS\n/GRAPH_MEAN=TRUE\n/GRAPH_STDDEV=TRUE\n;\n");
  ReportGraph2D* graph = nullptr;
  for (int32_t i = 0; i < g_pObjList->GetSize() && graph == nullptr; ++i)
    graph = dynamic_cast<ReportGraph2D*>(g_pObjList->GetAt(i));
  ASSERT_NE(graph, nullptr) << Errors();
  ASSERT_EQ(graph->templates.size(), 1u);
  const GraphTrace& knee = graph->templates[0];
  EXPECT_EQ(knee.yDefinition.text1, "RSK");  // the definition of the signal graphed
  ASSERT_TRUE(knee.meanY) << Errors();
  ASSERT_EQ(knee.meanY->GetFrameCount(), 101);
  int32_t peakAt = 0;
  float peak = -1.0f;
  for (int32_t f = 1; f <= 101; ++f) {
    const float v = knee.meanY->GetValue(f, 0);
    if (v != -999999.0f && std::fabs(v) > peak) {
      peak = std::fabs(v);
      peakAt = f;
    }
  }
  EXPECT_GE(peak, 45.0f);
  EXPECT_LE(peak, 75.0f);
  EXPECT_GE(peakAt, 45) << "the mean's largest flexion lies in the swing of the cycle";
  EXPECT_LE(peakAt, 95);
}

// The gait events the platforms and the patterns give feed the temporal-distance table of the
// report: a walk's speed, stride length and cadence.
TEST_F(RoadScript, TemporalDistanceTableFromTheGaitEvents) {
  ZIdCapDataFile* walking = workspace_->Walking();
  ASSERT_NE(walking, nullptr);
  g_pWorkspaceFileList->SetSelection(walking->GetFileName(), false);
  Run("Automatic_Gait_Events\n/USE_TPR=TRUE\n;\n");
  for (const char* label : {"RHS", "LHS", "RTO", "LTO"})
    ASSERT_NE(g_pDataTable->FindSignal(walking->GetFileName(), label, SignalTypes::EVENT_LABEL, false, ""), nullptr)
        << label << "\n" << Errors();
  CTemporalDistanceReportItem table;
  table.fileSelection = "ALL_FILES";
  table.rightHeelStrikeLabel = "RHS";
  table.leftHeelStrikeLabel = "LHS";
  table.rightToeOffLabel = "RTO";
  table.leftToeOffLabel = "LTO";
  table.ComputeResults();
  const kw::reports::items::TemporalDistanceResults& r = table.results;
  ASSERT_GT(r.strideLength.count, 0) << Errors();
  EXPECT_GT(r.speed, 0.5f);
  EXPECT_LT(r.speed, 2.0f);
  EXPECT_GT(r.strideLength.mean, 0.8);
  EXPECT_LT(r.strideLength.mean, 1.9);
  ASSERT_GT(r.rightStepsPerMinute.count + r.leftStepsPerMinute.count, 0);
  const double cadence = r.rightStepsPerMinute.count > 0 ? r.rightStepsPerMinute.mean : r.leftStepsPerMinute.mean;
  EXPECT_GT(cadence, 60.0);
  EXPECT_LT(cadence, 150.0);
}

// A metric table of the report shows what the metric commands computed on the walking trial.
TEST_F(RoadScript, MetricTableShowsComputedMetrics) {
  ZIdCapDataFile* walking = workspace_->Walking();
  ASSERT_NE(walking, nullptr);
  g_pWorkspaceFileList->SetSelection(walking->GetFileName(), false);
  Run("Automatic_Gait_Events\n/USE_TPR=TRUE\n;\n"
      "Metric_Maximum\n/RESULT_METRIC_NAME=HEEL_PEAK\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n"
      "/SIGNAL_COMPONENTS=Z\n/EVENT_SEQUENCE=RHS+RHS\n;\n");
  const CRow* peak = g_pDataTable->FindSignal(walking->GetFileName(), "HEEL_PEAK", SignalTypes::METRIC, true, "");
  std::string all;
  for (const auto& entry : log_.entries) all += entry.text + "\n";
  ASSERT_NE(peak, nullptr) << all.substr(all.size() > 2500 ? all.size() - 2500 : 0);
  ASSERT_FALSE(peak->samples.empty());
  CTextItem table;
  table.SetColumnCount(2);
  ReportCellContent label;
  label.label = "Heel peak";
  table.AddCell(1, 1, 0, 0, label);
  ReportCellContent value;
  value.source = walking->GetFileName();
  value.signalName = "HEEL_PEAK";
  value.precision = 3;
  table.AddCell(2, 1, 0, 0, value);
  // The cell shows every stored value of the metric with three decimals.
  const std::string text = table.ExportTableText();
  EXPECT_EQ(text.rfind("Heel peak\t", 0), 0u) << text;
  for (float value : peak->samples) {
    EXPECT_NE(text.find(FormatStdString("%.3f", static_cast<double>(value))), std::string::npos) << text;
    EXPECT_LT(std::fabs(value), 2.0f);  // a marker coordinate, metres
  }
}

// The right ankle in the shank's axes (component x about its medio-lateral axis, the sagittal
// plane) per kilogram of the model's Mass, as the script normalises it. In this model's convention
// the ankle angle's x grows as the toes rise, so a plantarflexor moment is negative x and power is
// positive when the muscles generate it. In the right stance (plate 1) the plantarflexor moment
// peaks late at 1.2-1.8 N m/kg, about the sagittal axis more than about the others, and the power
// peaks at push-off, in the last third of the stance, at 2.5-5 W/kg.
TEST_F(RoadScript, TheRightAnklesSagittalMomentAndPowerPerKilogram) {
  ZIdCapDataFile* walking = workspace_->Walking();
  ASSERT_NE(walking, nullptr);
  const CRow* moment = Signal(walking->GetFileName(), "RANKLE_MOMENT");
  const CRow* power = Signal(walking->GetFileName(), "RANKLE_POWER");
  ASSERT_TRUE(moment != nullptr && power != nullptr);
  ASSERT_EQ(moment->samples.size(), static_cast<size_t>(walking->m_FrameCount) * 3);
  const CSegmentForceAssignment* contact = nullptr;
  for (const CSegmentForceAssignment& a : walking->m_SegmentForceAssignments)
    if (a.platformNumber == 1 && a.structureNumber == 0) contact = &a;
  ASSERT_NE(contact, nullptr);
  ASSERT_EQ(workspace_->Model()->GetSegmentName(contact->segmentIndex), "RFT");
  const int32_t first = contact->firstFrame, last = contact->lastFrame;
  const int32_t pushOff = last - (last - first) / 3;
  double plantarflexor = 0.0, generated = 0.0, stancePower = 0.0;
  int32_t momentAt = 0, powerAt = 0;
  for (int32_t f = first; f <= last; ++f) {
    const float mx = moment->GetValue(f, 0), px = power->GetValue(f, 0);
    if (mx != -999999.0f && -mx > plantarflexor) {
      plantarflexor = -mx;
      momentAt = f;
    }
    if (px == -999999.0f) continue;
    stancePower = std::max(stancePower, static_cast<double>(px));
    if (f >= pushOff && px > generated) {
      generated = px;
      powerAt = f;
    }
  }
  SCOPED_TRACE(testing::Message() << "stance " << first << "-" << last << ", moment peak " << plantarflexor
                                  << " at " << momentAt << ", power peak " << generated << " at " << powerAt);
  EXPECT_GE(plantarflexor, 1.2);
  EXPECT_LE(plantarflexor, 1.8);
  EXPECT_GT(momentAt, (first + last) / 2) << "the plantarflexor moment peaks late in stance";
  EXPECT_GT(plantarflexor, 2.0 * std::fabs(moment->GetValue(momentAt, 1)));
  EXPECT_GT(plantarflexor, 2.0 * std::fabs(moment->GetValue(momentAt, 2)));
  EXPECT_GE(generated, 2.5);
  EXPECT_LE(generated, 5.0);
  EXPECT_EQ(generated, stancePower) << "the stance's largest power is the push-off's";
}

// The temporal and distance parameters of the walk from the automatic gait events, within the
// ranges of a healthy adult's gait and equal to a computation by hand from the events and the
// ankle markers (stride: the ankle's travel over a cycle; cadence: steps per minute).
TEST_F(RoadScript, TemporalDistanceOfTheWalkFromItsGaitEvents) {
  ZIdCapDataFile* walking = workspace_->Walking();
  ASSERT_NE(walking, nullptr);
  CTemporalDistance gait;
  gait.Reset();
  gait.ComputeFromEvents(*walking, "RHS", "LHS", "RTO", "LTO", false, "", "");
  gait.ComputeSummary();
  const double cycle = gait.cycleTime.mean, stride = gait.strideLength.mean;
  const double cadence = (gait.rightStepsPerMinute.mean + gait.leftStepsPerMinute.mean) / 2.0;
  const double rightStance = gait.rightStanceTime.mean / gait.rightCycleTime.mean;
  const double leftStance = gait.leftStanceTime.mean / gait.leftCycleTime.mean;
  SCOPED_TRACE(testing::Message() << "cycle " << cycle << " s, stride " << stride << " m, stance " << rightStance << "/"
                                  << leftStance << ", cadence " << cadence << " steps/min, speed " << gait.speed << " m/s");
  EXPECT_GE(cycle, 0.9);
  EXPECT_LE(cycle, 1.05);
  EXPECT_GE(stride, 1.15);
  EXPECT_LE(stride, 1.35);
  for (const double stance : {rightStance, leftStance}) {
    EXPECT_GE(stance, 0.55);
    EXPECT_LE(stance, 0.65);
  }
  EXPECT_GE(cadence, 110.0);
  EXPECT_LE(cadence, 130.0);
  EXPECT_GE(gait.speed, 1.15);
  EXPECT_LE(gait.speed, 1.4);

  // By hand: each side's cycle from its two heel strikes, its stance from the strike to its toe
  // off, its stride from the heel marker's travel between the two strikes (the foot stands in the
  // same pose at both, so the heel travels as far as the ankle the computation follows).
  const float rate = walking->GetPointRate();
  const auto heel = [](char side, int32_t frame) {
    const CRow* marker =
        g_pDataTable->FindSignal(WalkingPath(), std::string(1, side) + "_HEEL", SignalTypes::TARGET, false, "");
    return marker == nullptr ? Vec{} : Vec{marker->GetValue(frame, 0), marker->GetValue(frame, 1), marker->GetValue(frame, 2)};
  };
  double cycles = 0.0, strides = 0.0;
  for (const char side : {'R', 'L'}) {
    SCOPED_TRACE(side);
    const std::vector<int32_t> strikes = EventFrames(std::string(1, side) + "HS");
    const std::vector<int32_t> offs = EventFrames(std::string(1, side) + "TO");
    ASSERT_EQ(strikes.size(), 2u);
    // Every stance: a strike to the first toe off after it.
    double stance = 0.0;
    int stances = 0;
    for (const int32_t strike : strikes) {
      const auto off = std::find_if(offs.begin(), offs.end(), [&](int32_t f) { return f > strike; });
      if (off == offs.end()) continue;
      stance += (*off - strike) / rate;
      ++stances;
    }
    ASSERT_GT(stances, 0);
    const double sideCycle = (strikes[1] - strikes[0]) / rate;
    const Vec travel = Sub(heel(side, strikes[1]), heel(side, strikes[0]));
    const double sideStride = std::hypot(travel[0], travel[1]);
    EXPECT_NEAR((side == 'R' ? gait.rightCycleTime : gait.leftCycleTime).mean, sideCycle, 0.5 / rate);
    EXPECT_NEAR((side == 'R' ? gait.rightStanceTime : gait.leftStanceTime).mean, stance / stances, 0.5 / rate);
    EXPECT_NEAR((side == 'R' ? gait.rightStrideLength : gait.leftStrideLength).mean, sideStride, 0.02);
    cycles += sideCycle / 2.0;
    strides += sideStride / 2.0;
  }
  EXPECT_NEAR(cycle, cycles, 0.5 / rate);
  EXPECT_NEAR(stride, strides, 0.02);
  EXPECT_NEAR(gait.speed, strides / cycles, 0.03);
}

// The metric step: Generate_Metric and Metric_Minimum over the swing of every right cycle (toe off
// to the next heel strike) give the knee's peak flexion per swing (flexion is negative in this
// sequence), equal to the angle signal's own extreme there, and its mean over the cycles.
TEST_F(RoadScript, PeakKneeFlexionInEverySwingAndItsMean) {
  ZIdCapDataFile* walking = workspace_->Walking();
  ASSERT_NE(walking, nullptr);
  g_pWorkspaceFileList->SetSelection(walking->GetFileName(), false);
  const CRow* knee = Signal(WalkingPath(), "RKNEE_ANGLE");
  ASSERT_NE(knee, nullptr);
  // By hand: the largest flexion (component x) between each toe off and the next heel strike.
  const std::vector<int32_t> strikes = EventFrames("RHS"), offs = EventFrames("RTO");
  std::vector<double> peaks;
  for (const int32_t off : offs) {
    const auto next = std::find_if(strikes.begin(), strikes.end(), [&](int32_t f) { return f > off; });
    if (next == strikes.end()) continue;
    double peak = 1e9;
    for (int32_t f = off; f <= *next; ++f)
      if (knee->GetValue(f, 0) != -999999.0f) peak = std::min(peak, static_cast<double>(knee->GetValue(f, 0)));
    peaks.push_back(peak);
  }
  ASSERT_FALSE(peaks.empty()) << "strikes " << Listed(strikes) << "toe offs " << Listed(offs);
  Run("Generate_Metric\n/METRIC_NAME=RKNEE_SWING_PEAK\n/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=RKNEE_ANGLE\n"
      "/METRIC_PROCESS=MINIMUM\n/RANGE_START=RTO\n/RANGE_END=RHS\n;\n"
      "Metric_Minimum\n/METRIC_NAME=RKNEE_SWING_FLEXION\n/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=RKNEE_ANGLE\n"
      "/SIGNAL_COMPONENTS=X\n/EVENT_SEQUENCE=RTO+RHS\n/GENERATE_MEAN_AND_STDDEV=TRUE\n;\n");
  EXPECT_EQ(Errors(), "");
  const auto metric = [](const std::string& name) {
    return g_pDataTable->FindSignal(WalkingPath(), name, SignalTypes::METRIC, true, "");
  };
  const CRow* perSwing = metric("RKNEE_SWING_PEAK");
  const CRow* minimum = metric("RKNEE_SWING_FLEXION");
  const CRow* mean = metric("RKNEE_SWING_FLEXION_MEAN");
  ASSERT_TRUE(perSwing != nullptr && minimum != nullptr && mean != nullptr) << Errors();
  ASSERT_EQ(perSwing->GetFrameCount(), static_cast<int32_t>(peaks.size()));
  ASSERT_EQ(minimum->GetFrameCount(), static_cast<int32_t>(peaks.size()));
  double sum = 0.0;
  for (size_t i = 0; i < peaks.size(); ++i) {
    EXPECT_NEAR(perSwing->GetValue(static_cast<int32_t>(i) + 1, 0), peaks[i], 1e-3) << "swing " << i;
    EXPECT_NEAR(minimum->GetValue(static_cast<int32_t>(i) + 1, 0), peaks[i], 1e-3) << "swing " << i;
    EXPECT_GE(-peaks[i], 50.0);
    EXPECT_LE(-peaks[i], 70.0);
    sum += peaks[i];
  }
  EXPECT_NEAR(mean->GetValue(1, 0), sum / static_cast<double>(peaks.size()), 1e-3);
}

// Automatic_Gait_Events_Without_Using_ForcePlatform on the walking trial: heel strikes from the
// height of a heel landmark it adds to the feet for the run: each comes within 24 frames (100 ms)
// after the heel strike found from the platforms and the pattern (here 11-20 frames after it: on
// the markers filtered at 6 Hz the heel's landing is spread over about a sixth of a second); its
// landmarks, metrics, events and heel signals are gone again afterwards.
TEST_F(RoadScript, GaitEventsWithoutPlatformsFromTheHeels) {
  ZIdCapDataFile* walking = workspace_->Walking();
  LinkModel_Hybrid* model = workspace_->Model();
  ASSERT_TRUE(walking != nullptr && model != nullptr);
  g_pWorkspaceFileList->SetSelection(walking->GetFileName(), false);
  const size_t landmarks = model->landmarks.size();
  Run("Automatic_Gait_Events_Without_Using_ForcePlatform\n/SELECT_Z=TRUE\n/EVENT_SUFFIX=_HEEL\n;\n");
  EXPECT_EQ(Errors(), "");
  const std::vector<int32_t> right = EventFrames("RHS_HEEL"), left = EventFrames("LHS_HEEL");
  SCOPED_TRACE("right " + Listed(right) + "left " + Listed(left));
  ASSERT_EQ(right.size(), 2u);
  ASSERT_EQ(left.size(), 2u);
  const std::vector<int32_t> rightPlatform = EventFrames("RHS"), leftPlatform = EventFrames("LHS");
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_GE(right[i], rightPlatform[i]);
    EXPECT_LE(right[i], rightPlatform[i] + 24);
    EXPECT_GE(left[i], leftPlatform[i]);
    EXPECT_LE(left[i], leftPlatform[i] + 24);
  }
  EXPECT_EQ(model->landmarks.size(), landmarks);
  for (const char* name : {"RTempHeel_XXX", "LTempHeel_XXX"})
    EXPECT_EQ(g_pDataTable->FindSignal(WalkingPath(), name, SignalTypes::LANDMARK, false, ""), nullptr) << name;
  for (const char* name : {"RHMAX_XXX", "RHMIN_XXX", "RHThreshold_XXX"})
    EXPECT_EQ(g_pDataTable->FindSignal(WalkingPath(), name, SignalTypes::METRIC, true, ""), nullptr) << name;
  for (const char* name : {"RTempUp_XXX", "RTempDown_XXX", "RHS_XXX2", "RHS_XXX3"})
    EXPECT_EQ(kw::events::FindEventLabel(WalkingPath(), name), nullptr) << name;
}

// Relative to the standing posture, the standing trial's joint angles stay near zero.
TEST_F(RoadScript, AnglesNormalisedToTheStandingPostureAreZeroWhenStanding) {
  ZIdCapDataFile* standing = workspace_->Standing();
  ASSERT_NE(standing, nullptr);
  g_pWorkspaceFileList->selectedNames = {standing->GetFileName()};
  Run(SignalScript(true));
  EXPECT_EQ(Errors(), "");
  for (const Joint& joint : kJoints) {
    const CRow* row = Signal(standing->GetFileName(), std::string(joint.name) + "_ANGLE_STANDING");
    ASSERT_NE(row, nullptr) << joint.name;
    // The right knee's flexion (about the medio-lateral axis, component x) within 1 degree; the
    // subject sways a little, so the other flexions within 1.5 and the other components within 2.
    const float flexionLimit = std::string(joint.name) == "RKNEE" ? 1.0f : 1.5f;
    int present = 0;
    for (size_t i = 0; i < row->samples.size(); ++i) {
      const float value = row->samples[i];
      if (value == -999999.0f) continue;
      ++present;
      ASSERT_LT(std::fabs(value), i % 3 == 0 ? flexionLimit : 2.0f) << joint.name << " sample " << i;
    }
    EXPECT_GT(present, 0) << joint.name;
  }
  g_pWorkspaceFileList->SetSelection(WalkingPath(), false);
}

// Save_Model_Template, Apply_Model_Template onto a new model of the same trial, save again:
// the same text.
TEST_F(RoadScript, TheTemplateRoundTripsThroughANewModel) {
  const std::string first = workspace_->scratch.Path("road.mdh");
  const std::string second = workspace_->scratch.Path("road_again.mdh");
  LinkModel_Hybrid* model = workspace_->Model();
  ASSERT_NE(model, nullptr);
  const std::string name = model->GetName();
  Run("Save_Model_Template\n/CALIBRATION_FILE=" + name + "\n/MODEL_TEMPLATE=" + first + "\n;\n");
  ASSERT_EQ(Errors(), "");
  // The new model: calibrated from the same standing trial.
  ZIdCapDataFile* standing = workspace_->Standing();
  ASSERT_NE(standing, nullptr);
  auto fresh = std::make_unique<LinkModel_Hybrid>(g_pDataTable);
  fresh->SetName("road template copy");
  fresh->SetCalibrationFilePath(standing->GetFileName());
  fresh->CalibrateFromStaticTrial(*standing);
  LinkModel_Hybrid* copy = fresh.get();
  g_pWorkspaceFileList->objectList.Add(std::move(fresh));
  IWorkspaceLinkModel* previous = g_pWorkspaceModelList->currentModel;
  g_pWorkspaceModelList->currentModel = copy;
  Run("Apply_Model_Template\n/MODEL_TEMPLATE=" + first + "\n;\n");
  EXPECT_EQ(copy->segments.size(), model->segments.size());
  Run("Save_Model_Template\n/MODEL_TEMPLATE=" + second + "\n;\n");
  g_pWorkspaceModelList->currentModel = previous;
  g_pWorkspaceFileList->objectList.RemoveAndDelete(copy);
  EXPECT_EQ(Errors(), "");
  const auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string text = read(first);
  EXPECT_NE(text.find("HYBRID_SEGMENT"), std::string::npos);
  EXPECT_NE(text.find("Add_Landmark"), std::string::npos);
  // Names and lists are written as they are.
  EXPECT_NE(text.find("\n/REFERENCE_OBJECT=Lateral Proximal+Medial Proximal+Lateral Distal+Medial Distal"), std::string::npos);
  EXPECT_NE(text.find("\n/TARGET_NAMES=R_ASIS+L_ASIS+SACRUM\n/MCS_ML=-0.03\n"), std::string::npos);
  EXPECT_EQ(read(second), text);
}

// The Edit Events window's list of the walking trial's gait events, a step undone and one
// committed into the label's history; Highlight_Event_Label gives the tree's RHS and LHS icons.
TEST_F(RoadScript, TheWalkingTrialsEventsInTheEditorsAndTheTree) {
  ZIdCapDataFile* walking = workspace_->Walking();
  ASSERT_NE(walking, nullptr);
  g_pWorkspaceFileList->SetSelection(walking->GetFileName(), false);
  CRow* rhs = kw::events::FindEventLabel(WalkingPath(), "RHS");
  ASSERT_NE(rhs, nullptr);
  const std::vector<float> rhsSamples = rhs->samples;
  const std::vector<CProcessingStep> rhsHistory = rhs->history;

  kw::events::AllEventsEditor editor;
  kw::events::SetEventEditorState(&editor);
  editor.Refresh();
  EXPECT_EQ(editor.fileName, walking->GetFileName());
  std::map<std::string, std::vector<int32_t>> listed;
  for (size_t e : editor.displayOrder) listed[editor.entries[e].name].push_back(editor.entries[e].frame);
  for (const char* name : {"RHS", "LHS", "RTO", "LTO"}) EXPECT_EQ(listed[name], EventFrames(name)) << name;

  // The first right heel strike one frame later, undone; then again and committed.
  const std::vector<int32_t> strikes = EventFrames("RHS");
  ASSERT_FALSE(strikes.empty());
  const auto line = [&] {
    for (size_t k = 0; k < editor.displayOrder.size(); ++k) {
      const kw::events::AllEventsEntry& entry = editor.entries[editor.displayOrder[k]];
      if (entry.name == "RHS" && entry.frame == strikes[0]) return static_cast<int32_t>(k);
    }
    return -1;
  };
  editor.selectedLine = line();
  ASSERT_GE(editor.selectedLine, 0);
  ASSERT_TRUE(editor.StepEvent(1));
  EXPECT_EQ(EventFrames("RHS")[0], strikes[0] + 1);
  EXPECT_TRUE(editor.HasPendingEdits());
  editor.UndoChanges();
  EXPECT_EQ(EventFrames("RHS"), strikes);
  editor.selectedLine = line();
  ASSERT_TRUE(editor.StepEvent(1));
  editor.CommitChanges();
  EXPECT_FALSE(editor.HasPendingEdits());
  ASSERT_EQ(rhs->history.size(), rhsHistory.size() + 1);
  EXPECT_EQ(rhs->history.back().name, "Modify_Event");
  EXPECT_NE(rhs->history.back().scriptText.find("Modify_Event\n/EVENT_NAME=RHS\n"), std::string::npos);
  kw::events::SetEventEditorState(nullptr);
  rhs->samples = rhsSamples;
  rhs->history = rhsHistory;

  kw::datatree::DataTree tree;
  kw::datatree::DataTreeEventViews views(tree);
  IEventViews* previous = kw::events::SetEventViews(&views);
  tree.Refresh();
  Run("Highlight_Event_Label\n/EVENT_LABEL=RHS+LHS\n;\n");
  kw::events::SetEventViews(previous);
  EXPECT_EQ(Errors(), "");
  const auto image = [&](const char* name) {
    const int32_t node = tree.model.FindSignalNode("EVENT_LABEL", "ORIGINAL", name);
    return node >= 0 ? tree.model.Nodes()[static_cast<size_t>(node)].image : -1;
  };
  EXPECT_EQ(image("RHS"), 4);
  EXPECT_EQ(image("LHS"), 5);
}

// Saved and reopened, the workspace recomputes the same signals.
TEST_F(RoadScript, SaveReopenAndRecomputeGiveEqualSignals) {
  RoadWorkspace& w = *workspace_;
  std::map<std::string, std::vector<float>> before;
  for (const Joint& joint : kJoints)
    for (const char* suffix : {"_ANGLE", "_VELOCITY"}) {
      const CRow* row = Signal(WalkingPath(), std::string(joint.name) + suffix);
      ASSERT_NE(row, nullptr);
      before[std::string(joint.name) + suffix] = row->samples;
    }
  const std::string path = w.scratch.Path("road_script.kwz");
  ASSERT_TRUE(w.document->SaveWorkspaceFile(path));
  w.document->ClearWorkspace();
  ASSERT_TRUE(w.document->OnOpenDocument(path));
  ZIdCapDataFile* walking = w.Walking();
  ASSERT_NE(walking, nullptr);
  for (const auto& [name, samples] : before) {
    const CRow* row = Signal(walking->GetFileName(), name);
    ASSERT_NE(row, nullptr) << name;
    EXPECT_TRUE(row->samples == samples) << name;
  }
  g_pWorkspaceFileList->SetSelection(walking->GetFileName(), false);
  Run(SignalScript(false));
  for (const auto& [name, samples] : before) {
    const CRow* row = Signal(walking->GetFileName(), name);
    ASSERT_NE(row, nullptr) << name;
    EXPECT_TRUE(row->samples == samples) << name;
  }
}

}  // namespace
}  // namespace road
