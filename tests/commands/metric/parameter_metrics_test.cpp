// Metrics from C3D parameters, and instances removed by thresholds.
#include <filesystem>

#include "commands/metric/metric_fixture.h"
#include "data/c3d/c3d_file.h"

namespace {

TEST_F(MetricTest, RemoveMetricsByThreshold) {
  struct Case {
    std::string parameters;
    std::vector<double> kept;  // empty: the metric is gone
  };
  const std::vector<Case> cases = {
      {"/REMOVE_METRICS_BELOW=0\n/REMOVE_METRICS_ABOVE=10\n", {5, 10, 0}},
      {"/REMOVE_METRICS_ABOVE=10\n", {5, -1, 10, 0}},
      {"/REMOVE_METRICS_BELOW=5\n", {5, 10, 11}},
      {"/REMOVE_METRICS_ABOVE=-5\n", {}},
      {"/REMOVE_METRICS_BELOW=NOSUCH::THING(\n", {5, -1, 10, 11, 0}},  // no value: unchanged
  };
  for (const Case& c : cases) {
    g_pDataTable->DeleteSignal("A", SignalTypes::METRIC, kFileA, true, "");
    AddRow(kFileA, "A", SignalTypes::METRIC, {{0, 5}, {0, -1}, {0, 10}, {0, 11}, {0, 0}}, 0, true);
    RunText("Remove_Metrics_By_Threshold\n/METRIC_NAMES=A\n/METRIC_COMPONENTS=Y\n" + c.parameters + ";\n");
    ExpectNear(Metric(kFileA, "A", 1), c.kept, 0, c.parameters.c_str());
    if (!c.kept.empty()) EXPECT_EQ(Find(kFileA, "A", SignalTypes::METRIC)->componentsUsed, 2);
  }
  // An expression that cannot be read is refused before any metric is looked at.
  EXPECT_TRUE(ErrorWith("REMOVE_METRICS_BELOW holds \"NOSUCH::THING(\""));
  // A missing value falls below any lower threshold; the history gains the run.
  AddSeries(kFileB, "A", SignalTypes::METRIC, {kNo, 3}, 0, true);
  RunText("Remove_Metrics_By_Threshold\n/METRIC_NAMES=A\n/REMOVE_METRICS_BELOW=-10\n;\n");
  ExpectNear(Metric(kFileB, "A"), {3}, 0);
  EXPECT_EQ(Find(kFileB, "A", SignalTypes::METRIC)->history.size(), 1u);

  struct Refusal {
    std::string parameters, message;
  };
  for (const Refusal& r : std::vector<Refusal>{
           {"/METRIC_NAMES=A\n", "\tError! You must specify at least one threshold value (ABOVE or BELOW)!"},
           {"/METRIC_NAMES=A+B+C\n/METRIC_COMPONENTS=X+Y\n/REMOVE_METRICS_BELOW=1\n",
            "\tError! Command aborted because the size of the parameters is inconsistent"},
       }) {
    log.entries.clear();
    RunText("Remove_Metrics_By_Threshold\n" + r.parameters + ";\n");
    EXPECT_TRUE(Logged(r.message)) << r.parameters;
    EXPECT_GE(ErrorCount(), 1);
  }
}

class ParameterMetricTest : public SignalCommandTest {};

TEST_F(ParameterMetricTest, NumericParametersOfTheWalkingTrial) {
  const std::string path =
      (std::filesystem::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org" / "sample26" / "Walking_Hybrid_2.c3d").string();
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no sample file " << path;
  auto* file = new C3DFile(path, g_pDataTable);
  workspace.files->AddFileToWorkspace(file);
  workspace.files->SetSelection("ALL_FILES", false);
  std::vector<float> rate, origins, corners;
  std::vector<std::string> texts;
  int width = 0;
  ASSERT_TRUE(C3DFile::GetParameterValues(file, "POINT", "RATE", rate, texts, width));
  ASSERT_TRUE(C3DFile::GetParameterValues(file, "FORCE_PLATFORM", "ORIGIN", origins, texts, width));
  ASSERT_EQ(width, 3);
  ASSERT_TRUE(C3DFile::GetParameterValues(file, "FORCE_PLATFORM", "CORNERS", corners, texts, width));

  RunText("Metric_From_C3D_Parameter\n/METRIC_NAME=Rate+Origin+Corners+Labels+None\n"
          "/PARAMETER_GROUP=POINT + FORCE_PLATFORM+FORCE_PLATFORM+POINT+POINT\n"
          "/PARAMETER_NAME=RATE+ORIGIN+CORNERS+LABELS+NOSUCH\n;\n");
  const CRow* r = Find(path, "Rate", SignalTypes::METRIC);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->samples, rate);
  EXPECT_EQ(r->componentsUsed, 1);
  const CRow* o = Find(path, "Origin", SignalTypes::METRIC);
  ASSERT_TRUE(o);
  EXPECT_EQ(o->componentsUsed, 3);  // one frame per platform
  EXPECT_EQ(o->samples, origins);
  const CRow* c = Find(path, "Corners", SignalTypes::METRIC);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->componentsUsed, 1);  // three dimensions: one value per frame
  EXPECT_EQ(c->samples.size(), corners.size());
  EXPECT_FALSE(Find(path, "Labels", SignalTypes::METRIC));
  EXPECT_TRUE(Logged("\tWarning! Metric values cannot contain string arrays"));
  EXPECT_TRUE(Logged("\tWarning! PARAMETER::POINT::NOSUCH not found. Metric None not created for this file!"));

  log.entries.clear();
  RunText("Metric_From_Parameter\n/METRIC_NAME=A+B\n/PARAMETER_GROUP=POINT\n/PARAMETER_NAME=RATE\n;\n");
  EXPECT_TRUE(Logged("\tError! - There must be the same number of Metric_Name, Parameter_Group and Parameter_Name "
                     "entries!"));
  EXPECT_GE(ErrorCount(), 1);
}

}  // namespace

namespace {

TEST_F(MetricTest, VectorProducts) {
  // A: five items of Metric1 against one GLOBAL Metric2 (0, 0, 2).
  AddRow(kFileA, "V1", SignalTypes::METRIC, {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, kNo, 0}, {2, 0, 0}}, 0, true);
  AddRow("GLOBAL", "V2", SignalTypes::METRIC, {{0, 0, 2}}, 0, true);
  const std::string operands = "/METRIC1_NAME=V1\n/METRIC2_FILE=GLOBAL\n/METRIC2_NAME=V2\n/GENERATE_MEAN_AND_STDDEV=FALSE\n";
  RunText("Metric_Cross_Product\n/RESULT_METRIC_NAME=C\n" + operands + ";\n"
          "Metric_Cross_Product\n/RESULT_METRIC_NAME=CL\n/GENERATE_VECTOR_LENGTH_METRIC=TRUE\n"
          "/RETAIN_NO_DATA_VALUES=TRUE\n" + operands + ";\n"
          "Metric_Dot_Product\n/RESULT_METRIC_NAME=D\n/DIVIDE_BY_METRIC2_LENGTH=FALSE\n" + operands + ";\n");
  // A missing second component makes the item no-data: left out, or missing when retained.
  ExpectNear(Metric(kFileA, "C", 0), {0, 1, 1, 0}, 1e-6);
  ExpectNear(Metric(kFileA, "C", 1), {-1, 0, -1, -2}, 1e-6);
  ExpectNear(Metric(kFileA, "CL"), {1, 1, std::sqrt(2.0), kNo, 2}, 1e-6);
  ExpectNear(Metric(kFileA, "D"), {0, 0, 0, 0}, 1e-6);
  EXPECT_TRUE(Logged("\tSignal2 Found:\t\tGLOBAL\tMETRIC::PROCESSED::V2"));
  // B has no Metric1.
  EXPECT_TRUE(Logged("\tSignal1 Not Found:\t" + kFileB + "\tMETRIC::PROCESSED::V1"));
  EXPECT_FALSE(Find(kFileB, "C", SignalTypes::METRIC));

  // A zero-length divisor gives no data; a single Metric1 against several Metric2 items is refused.
  AddRow(kFileA, "ZERO", SignalTypes::METRIC, {{0, 0, 0}}, 0, true);
  AddRow(kFileA, "ONE", SignalTypes::METRIC, {{1, 2, 3}}, 0, true);
  log.entries.clear();
  RunText("Metric_Dot_Product\n/RESULT_METRIC_NAME=Z\n/METRIC1_NAME=V1\n/METRIC2_NAME=ZERO\n/RETAIN_NO_DATA_VALUES=TRUE\n"
          "/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n"
          "Metric_Dot_Product\n/RESULT_METRIC_NAME=R\n/METRIC1_NAME=ONE\n/METRIC2_NAME=V1\n;\n");
  ExpectNear(Metric(kFileA, "Z"), {kNo, kNo, kNo, kNo, kNo}, 0);
  EXPECT_TRUE(Logged("\tWarning! Either the two metrics need to have the same number of items, or, the second metric "
                     "must be a single metric!"));
  EXPECT_FALSE(Find(kFileA, "R", SignalTypes::METRIC));
  EXPECT_TRUE(Logged("\tCompute Mean :"));
  log.entries.clear();
  RunText("Metric_Cross_Product\n/RESULT_METRIC_NAME=C\n/METRIC1_NAME=V1\n;\n");
  EXPECT_TRUE(Logged("\tError! - METRIC2_NAME is a required parameter!"));
}

}  // namespace

namespace {

TEST_F(MetricTest, LineFitOverStartEndWindows) {
  std::vector<float> time, line, noisy;
  for (int f = 0; f < 11; ++f) {
    time.push_back(static_cast<float>(f) / 100.0f);
    line.push_back(2.0f * time.back() + 1.0f);
    noisy.push_back(f % 2 ? 1.0f : 0.0f);
  }
  AddSeries(kFileA, "TIME", SignalTypes::FRAME_NUMBERS, time, 100.0f);
  AddSeries(kFileA, "LINE", SignalTypes::DERIVED, line, 100.0f);
  AddSeries(kFileA, "NOISY", SignalTypes::DERIVED, noisy, 100.0f);
  AddEvents(kFileA, "ON", {0.0f, 0.05f});
  AddEvents(kFileA, "OFF", {0.04f, 0.1f});
  const auto fit = [&](const std::string& signal, const std::string& events) {
    RunText("Metric_To_Fit_Signal_To_Line\n/RESULT_METRIC_NAME=FIT\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=" + signal +
            "\n/SIGNAL_COMPONENTS=X\n" + events + ";\n");
    return Find(kFileA, "FIT", SignalTypes::METRIC);
  };
  const CRow* row = fit("LINE", "/START_EVENT=ON\n/END_EVENT=OFF\n");
  ASSERT_TRUE(row);
  ASSERT_EQ(row->componentsUsed, 6);
  ASSERT_EQ(row->GetFrameCount(), 2);
  for (int32_t f = 1; f <= 2; ++f) {
    EXPECT_NEAR(row->GetValue(f, 0), 2.0, 1e-3);  // B
    EXPECT_NEAR(row->GetValue(f, 1), 1.0, 1e-5);  // A
    EXPECT_NEAR(row->GetValue(f, 2), 0.0, 1e-3);  // sigma A
    EXPECT_NEAR(row->GetValue(f, 3), 0.0, 1e-2);  // sigma B
    EXPECT_NEAR(row->GetValue(f, 4), 0.0, 1e-8);  // chi-square
    EXPECT_EQ(row->GetValue(f, 5), 1.0f);         // Q
  }
  // Alternating 0, 1 over frames 1..5 (0, 1, 0, 1, 0) against t = 0 .. 0.04.
  row = fit("NOISY", "/START_EVENT=ON\n/END_EVENT=OFF\n");
  const double sxx = 0.001, sxy = -0.0, b = sxy / sxx;  // the x-y covariance is 0
  EXPECT_NEAR(row->GetValue(1, 0), b, 1e-3);
  EXPECT_NEAR(row->GetValue(1, 1), 0.4, 1e-5);
  EXPECT_NEAR(row->GetValue(1, 4), 1.2, 1e-5);  // 2 x 0.6^2 + 3 x 0.4^2
  EXPECT_NEAR(row->GetValue(1, 2), std::sqrt((1.0 + 0.01 / (5 * sxx)) / 5) * std::sqrt(0.4), 1e-4);
  EXPECT_NEAR(row->GetValue(1, 3), std::sqrt(1 / sxx) * std::sqrt(0.4), 1e-2);

  // Only a start: the last ON to the end; missing samples leave the fit, and under three pairs none.
  row = fit("LINE", "/START_EVENT=ON\n/END_EVENT=\n");
  ASSERT_EQ(row->GetFrameCount(), 1);
  EXPECT_NEAR(row->GetValue(1, 0), 2.0, 1e-3);
  for (size_t s : {6u, 7u, 8u, 9u}) Find(kFileA, "LINE", SignalTypes::DERIVED, false)->samples[s] = kNo;
  row = fit("LINE", "/START_EVENT=ON\n/END_EVENT=\n");
  EXPECT_EQ(row->GetValue(1, 0), kNo);
  // Without either event there is no range: refused, and no metric of nothing is left.
  log.entries.clear();
  EXPECT_EQ(fit("LINE", "/START_EVENT=\n/END_EVENT=\n"), nullptr);
  EXPECT_TRUE(ErrorWith("START_EVENT and END_EVENT are both empty, so no range of frames is given; no metric was made."));

  log.entries.clear();
  RunText("Metric_To_Fit_Signal_To_Line\n/RESULT_METRIC_NAME=FIT\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=LINE\n"
          "/SIGNAL_COMPONENTS=1\n/START_EVENT=ON\n/END_EVENT=OFF\n;\n");
  EXPECT_TRUE(ErrorWith("SIGNAL_COMPONENTS holds \"1\", which is no component of DERIVED::ORIGINAL::LINE (0 to 0); no "
                        "line was fitted."));
}

}  // namespace

namespace {

TEST_F(MetricTest, GolfSwingPlane) {
  // A club head moving in the plane x + z = 5 (normal (1, 0, 1) / sqrt 2), one point off it missing.
  std::vector<std::vector<float>> path;
  for (int f = 0; f < 11; ++f) {
    const float t = static_cast<float>(f);
    path.push_back({t, t * t * 0.1f, 5.0f - t});
  }
  path[4] = {kNo, 0, 0};
  AddRow(kFileA, "CLUB", SignalTypes::TARGET, path, 100.0f);
  RunText("Metric_Golf_Swing_Plane\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=CLUB\n/RESULT_METRIC_NAME=PLANE\n;\n");
  const CRow* plane = Find(kFileA, "PLANE", SignalTypes::METRIC);
  ASSERT_TRUE(plane);
  ASSERT_EQ(plane->componentsUsed, 4);
  const float sign = plane->samples[0] > 0 ? 1.0f : -1.0f;
  ExpectNear({sign * plane->samples[0], sign * plane->samples[1], sign * plane->samples[2], sign * plane->samples[3]},
             {1 / std::sqrt(2.0), 0, 1 / std::sqrt(2.0), -5 / std::sqrt(2.0)}, 1e-4);
  // B has no CLUB: no row there. A later run whose sequence A lacks drops A's old plane.
  EXPECT_FALSE(Find(kFileB, "PLANE", SignalTypes::METRIC));
  RunText("Metric_Golf_Swing_Plane\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=CLUB\n/RESULT_METRIC_NAME=PLANE\n"
          "/EVENT_SEQUENCE=NONE+NONE\n;\n");
  EXPECT_FALSE(Find(kFileA, "PLANE", SignalTypes::METRIC));
  // Two signals on one name: the last plane, with a warning.
  log.entries.clear();
  RunText("Metric_Golf_Swing_Plane\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=CLUB+M\n/RESULT_METRIC_NAME=PLANE\n;\n");
  EXPECT_TRUE(Logged("\tWarning! 2 signals write the metric PLANE; it holds the plane of M."));
}

}  // namespace

#include "commands/metric/metric_signals.h"

namespace {

TEST_F(MetricTest, MetricSignalsOverTagGroups) {
  g_pWorkspaceFileList->FindFile(kFileA)->m_Tags = {"FAST"};
  g_pWorkspaceFileList->FindFile(kFileB)->m_Tags = {"FAST", "SLOW"};
  AddSeries(kFileA, "PEAK", SignalTypes::METRIC, {1, 3}, 0, true);
  AddSeries(kFileB, "PEAK", SignalTypes::METRIC, {5, kNo}, 0, true);
  // B's target is straight above its start; A has no positions.
  AddSeries(kFileB, "START_POS", SignalTypes::METRIC, {0, 0, 0}, 0, true);
  AddSeries(kFileB, "TARGET_POS", SignalTypes::METRIC, {0, 2, 0}, 0, true);
  RunText("Create_Metric_Signal\n/SIGNAL_TYPES=METRIC\n/SIGNAL_NAMES=PEAK\n/DERIVED_SIGNAL_NAME=D\n"
          "/TAG_ORDER=FAST+SLOW\n;\n");
  const CRow* derived = Find("GLOBAL", "D", SignalTypes::DERIVED);
  ASSERT_TRUE(derived);
  // FAST: A's 1, 3 (direction 0) and B's 5, missing (direction 90); SLOW: B again.
  ExpectNear(Component(derived, 1), {1, 3, 5, kNo, 5, kNo}, 0);
  ExpectNear(Component(derived, 0), {0, 0, 90, 90, 90, 90}, 1e-4);
  const CRow* groups = Find("GLOBAL", "D_MEAN", SignalTypes::DERIVED);
  ASSERT_TRUE(groups);
  ASSERT_EQ(groups->componentsUsed, 4);
  ExpectNear(Component(groups, 1), {3, 5}, 1e-5);  // the missing value stays out
  ExpectNear(Component(groups, 2), {5, kNo}, 1e-5);  // one value has no deviation
  ExpectNear(Component(groups, 3), {1, kNo}, 1e-5);
  ExpectNear(Component(groups, 0), {30, 90}, 1e-4);

  RunText("Create_Metric_Signal_By_Threshold\n/SIGNAL_TYPES=METRIC\n/SIGNAL_NAMES=PEAK\n/DERIVED_SIGNAL_NAME=D\n"
          "/TAG_ORDER=FAST\n/THRESHOLD_VALUE=3\n;\n");
  ExpectNear(Component(Find("GLOBAL", "D", SignalTypes::DERIVED), 1), {3, 5}, 0);

  struct Direction {
    std::vector<float> start, target;
    double degrees;
  };
  for (const Direction& d : std::vector<Direction>{{{0, 0, 0}, {-1, 0, 0}, 180},
                                                   {{0, 0, 0}, {1, 1, 0}, 45},
                                                   {{0, 0, 0}, {1, -1, 0}, 315}}) {
    g_pDataTable->DeleteSignal("START_POS", SignalTypes::METRIC, kFileB, true, "");
    g_pDataTable->DeleteSignal("TARGET_POS", SignalTypes::METRIC, kFileB, true, "");
    AddRow(kFileB, "START_POS", SignalTypes::METRIC, {d.start}, 0, true);
    AddRow(kFileB, "TARGET_POS", SignalTypes::METRIC, {d.target}, 0, true);
    EXPECT_NEAR(ComputeTargetDirection(*g_pWorkspaceFileList->FindFile(kFileB), 0), d.degrees, 1e-3);
  }
  EXPECT_EQ(ComputeTargetDirection(*g_pWorkspaceFileList->FindFile(kFileA), 2), 2.0f);
}

}  // namespace

namespace {

TEST_F(MetricTest, HandPositionErrorsAndEllipse) {
  // Four movements from the origin in file A: ends (1, 10), (-1, 10), (0, 12), (0, 8).
  AddRow(kFileA, "START", SignalTypes::METRIC, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0, true);
  AddRow(kFileA, "END", SignalTypes::METRIC, {{1, 10, 0}, {-1, 10, 0}, {0, 12, 0}, {0, 8, 0}}, 0, true);
  g_pWorkspaceFileList->FindFile(kFileA)->m_Tags = {"T1"};
  RunText("Create_Hand_Position_Error_Signal\n/SIGNAL_TYPES=METRIC\n/SIGNAL_NAMES=START+END\n/DERIVED_SIGNAL_NAME=E\n"
          "/TAG_ORDER=T1\n;\n");
  const CRow* errors = Find("GLOBAL", "E", SignalTypes::DERIVED);
  ASSERT_TRUE(errors);
  ExpectNear(Component(errors, 1), {0, 0, 2, -2}, 1e-5);
  ExpectNear(Component(errors, 2), {-1, 1, 0, 0}, 1e-5);
  ExpectNear(Values("GLOBAL", "E_SD", SignalTypes::DERIVED, 1), {std::sqrt(8.0 / 3)}, 1e-5);

  // Ends (3, 1), (-3, -1), (1, 1), (-1, -1): the principal variances, axes and F = 19 for n = 4.
  g_pDataTable->DeleteSignal("END", SignalTypes::METRIC, kFileA, true, "");
  AddRow(kFileA, "END", SignalTypes::METRIC, {{3, 1, 0}, {-3, -1, 0}, {1, 1, 0}, {-1, -1, 0}}, 0, true);
  RunText("Create_Hand_Position_Error_Ellipse\n/SIGNAL_TYPES=METRIC\n/SIGNAL_NAMES=START+END\n/DERIVED_SIGNAL_NAME=H\n"
          "/TAG_ORDER=T0+T1\n;\n");
  const CRow* summary = Find("GLOBAL", "H", SignalTypes::DERIVED);
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->GetValue(1, 1), kNo);  // T0 has no movement
  EXPECT_NEAR(summary->GetValue(2, 1), 7.7712, 1e-3);
  EXPECT_NEAR(summary->GetValue(2, 2), 0.2288, 1e-3);
  EXPECT_NEAR(summary->GetValue(2, 3), 2.4142, 1e-3);
  EXPECT_NEAR(summary->GetValue(2, 4), -0.4142, 1e-3);
  EXPECT_NEAR(FCriticalValueTwoNumeratorDegrees(0.05, 2), 19.0, 1e-9);
  EXPECT_FALSE(Find("GLOBAL", "H_PATH_T0", SignalTypes::DERIVED));
  const CRow* path = Find("GLOBAL", "H_PATH_T1", SignalTypes::DERIVED);
  ASSERT_TRUE(path);
  ASSERT_EQ(path->GetFrameCount(), 33);
  // The confidence ellipse starts on its major semi-axis A = 10.523 at 22.5 degrees; the
  // equal-frequency one at A2 = 21.047.
  const double c = std::cos(M_PI / 8), s = std::sin(M_PI / 8);
  EXPECT_NEAR(path->GetValue(1, 4), 10.523 * c, 2e-3);
  EXPECT_NEAR(path->GetValue(1, 5), 10.523 * s, 2e-3);
  EXPECT_NEAR(path->GetValue(1, 6), 21.047 * c, 4e-3);
  EXPECT_NEAR(path->GetValue(33, 4), path->GetValue(1, 4), 1e-3);  // closed
  // An axis-aligned scatter keeps finite axes; its undefined slope is missing.
  g_pDataTable->DeleteSignal("END", SignalTypes::METRIC, kFileA, true, "");
  AddRow(kFileA, "END", SignalTypes::METRIC, {{2, 0, 0}, {-2, 0, 0}, {0, 1, 0}, {0, -1, 0}}, 0, true);
  RunText("Create_Hand_Position_Error_Ellipse\n/SIGNAL_TYPES=METRIC\n/SIGNAL_NAMES=START+END\n/DERIVED_SIGNAL_NAME=H\n"
          "/TAG_ORDER=T1\n;\n");
  EXPECT_EQ(Find("GLOBAL", "H", SignalTypes::DERIVED)->GetValue(1, 3), kNo);
  for (float v : Find("GLOBAL", "H_PATH_T1", SignalTypes::DERIVED)->samples) EXPECT_TRUE(std::isfinite(v));
}

}  // namespace

namespace {

// Every row of GLOBAL's METRIC and DERIVED slots: its name, type, processing steps and samples.
std::string GlobalRows() {
  std::string text;
  for (SignalType type : {SignalTypes::METRIC, SignalTypes::DERIVED})
    for (const CRow* row : FileRows(g_pDataTable, "GLOBAL", type)) {
      text += row->signalName + " " + std::to_string(type) + " steps " + std::to_string(row->history.size()) + ":";
      for (float v : row->samples) text += " " + std::to_string(v);
      text += "\n";
    }
  return text;
}

// A metric-signal command that finds its metric in no tagged file leaves the workspace as it was:
// the same-named METRIC rows of GLOBAL stay, and the DERIVED rows of an earlier run keep their values.
TEST_F(MetricTest, AMetricSignalCommandThatFindsNothingLeavesTheWorkspaceAsItWas) {
  g_pWorkspaceFileList->FindFile(kFileA)->m_Tags = {"FAST"};
  AddSeries(kFileA, "PEAK", SignalTypes::METRIC, {1, 3}, 0, true);
  AddRow(kFileA, "START", SignalTypes::METRIC, {{0, 0, 0}}, 0, true);
  AddRow(kFileA, "END", SignalTypes::METRIC, {{1, 10, 0}}, 0, true);
  const std::string tail = "\n/DERIVED_SIGNAL_NAME=D\n/TAG_ORDER=FAST\n;\n";
  const struct {
    const char* command;
    const char* found;   // names the file holds
    const char* absent;  // names it does not
    std::vector<const char*> outputs;
  } cases[] = {
      {"Create_Metric_Signal", "PEAK", "NONE", {"D", "D_MEAN"}},
      {"Create_Metric_Signal_By_Threshold", "PEAK", "NONE", {"D", "D_MEAN"}},
      {"Create_Hand_Position_Error_Signal", "START+END", "START+NONE", {"D", "D_SD"}},
      {"Create_Hand_Position_Error_Ellipse", "START+END", "START+NONE", {"D"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    for (const char* name : c.outputs) {
      g_pDataTable->DeleteSignal(name, SignalTypes::METRIC, "GLOBAL", true, "");
      AddSeries("GLOBAL", name, SignalTypes::METRIC, {7}, 0, true);
    }
    // An earlier run made the DERIVED outputs.
    RunText(std::string(c.command) + "\n/SIGNAL_TYPES=METRIC\n/SIGNAL_NAMES=" + c.found + tail);
    ASSERT_TRUE(Find("GLOBAL", "D", SignalTypes::DERIVED));
    const std::string before = GlobalRows();
    log.entries.clear();
    RunText(std::string(c.command) + "\n/SIGNAL_TYPES=METRIC\n/SIGNAL_NAMES=" + c.absent + tail);
    EXPECT_EQ(GlobalRows(), before);
    EXPECT_TRUE(Logged("\tWarning! No signals processed!") || Logged("Warning! - No signals processed!"));
  }
}

}  // namespace
