// The exports for other tools on the sample26 walk with the road's lower-body model: the Polygon
// C3D file in the three processor formats, read back by our reader and by an independent decoder,
// and the HTR and Acclaim files between two heel strikes, their angles composed back into the
// model's poses.
#include "scripted_model_road.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "commands/event_creation/event_creation_commands.h"
#include "commands/event_creation/event_services.h"
#include "commands/file_save_export/file_save_export_commands.h"
#include "commands/model_based_data/compute_model_based_data.h"
#include "commands/other/other_commands.h"
#include "commands/reports/report_export_commands.h"
#include "exporters/acclaim_files.h"
#include "exporters/odt_chart.h"
#include "exporters/opensim_files.h"
#include "exporters/opensim_motion_reader.h"
#include "models/core/inverse_kinematics.h"
#include "numerics/rotation.h"
#include "pipeline/command_dialogs.h"
#include "exporters/polygon_export.h"
#include "core/safe_write.h"
#include "support/command_output.h"
#include "kestrova_test_paths.h"

namespace road {
namespace {

using Matrix = std::array<float, 9>;

class ToolExportsRoad : public ScriptedModelRoad {
 protected:
  static void SetUpTestSuite() {
    kw::models::AddModelBasedDataCommandFactories();
    kw::events::AddEventCreationCommandFactories();
    kw::exporters::AddFileSaveExportCommandFactories();
    kw::exporters::AddReportExportCommandFactories();
    kw::events::InstallEventSearches();
    kw::exporters::InstallOpenSimFileExport();
    ScriptedModelRoad::SetUpTestSuite();
    if (workspace_ == nullptr) return;
    g_pWorkspaceFileList->SetSelection(WalkingPath(), false);
    Run("Compute_Model_Based_Data\n/RESULT_NAME=RKNEE_ANGLE\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=RSK\n"
        "/REFERENCE_SEGMENT=RTH\n;\nAutomatic_Gait_Events\n/SELECT_Z=TRUE\n/USE_TPR=TRUE\n;\n");
  }
  static void TearDownTestSuite() {
    ScriptedModelRoad::TearDownTestSuite();
    kw::events::RemoveEventSearches();
    kw::models::SetOpenSimMotionExport(nullptr);
  }
  // File > Export > OpenSim Motion File of the selected trial into the folder (the workspace is
  // unsaved, so the export asks for it): the motion file as a reader sees it.
  static kw::test::ParsedMotion ExportOpenSim(const std::string& trial, const std::string& folder) {
    kw::pipeline::ScopedCommandDialog<kw::models::IKFrameRangeValues> range([](kw::models::IKFrameRangeValues& v) {
      v.version = kw::models::OpenSimVersion::k23AndNewer;
      return true;
    });
    workspace_->ui.textAnswers.push_back(folder);
    g_pWorkspaceFileList->SetSelection(trial, false);
    workspace_->document->OnExportOpenSimMotion();
    return kw::test::ParseMotion(ReadFileText(folder + kw::exporters::OpenSimMotionName(trial)));
  }
  static const CRow* Event(const std::string& label) {
    return g_pDataTable->FindSignal(WalkingPath(), label, SignalTypes::EVENT_LABEL, false, "");
  }
  static std::string Out(const std::string& name) { return workspace_->scratch.Path(name); }
  static C3DFile& Walk() { return *dynamic_cast<C3DFile*>(workspace_->Walking()); }
  // The model's pose of a segment at a frame (rows: the segment's axes in the laboratory).
  static Matrix Pose(int32_t frame, const std::string& segment) {
    Matrix m{};
    const float* r = Walk().GetSegmentRotation(frame, Model()->FindSegmentIndex(segment));
    if (r != nullptr) std::copy(r, r + 9, m.begin());
    return m;
  }
  static int32_t FrameOf(float time) {
    return static_cast<int32_t>(std::lround(time * Walk().GetPointRate())) + 1;
  }
};

Matrix Times(const Matrix& a, const Matrix& b, bool transposeB) {
  Matrix m{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) m[i * 3 + j] += a[i * 3 + k] * (transposeB ? b[j * 3 + k] : b[k * 3 + j]);
  return m;
}

// The rotation of Cardan angles (degrees) in the sequence x, y, z, the only one the road's
// segments have; any other sequence gives no matrix to compare.
Matrix Compose(const std::array<int, 3>& axes, const std::array<float, 3>& degrees) {
  Matrix m{};
  if (axes != std::array<int, 3>{0, 1, 2}) return m;
  AnglesToRotationMatrix(m.data(), Vector3{degrees[0], degrees[1], degrees[2]});
  return m;
}

Matrix Transposed(const Matrix& a) { return {a[0], a[3], a[6], a[1], a[4], a[7], a[2], a[5], a[8]}; }

// The rotation about a fixed axis (0 x, 1 y, 2 z) by degrees, acting on columns.
Matrix AboutAxis(int axis, float degrees) {
  const double r = degrees * 3.141592653589793 / 180.0;
  const float c = static_cast<float>(std::cos(r)), s = static_cast<float>(std::sin(r));
  Matrix m{};
  m[axis * 4] = 1.0f;
  const int a = (axis + 1) % 3, b = (axis + 2) % 3;
  m[a * 3 + a] = c;
  m[a * 3 + b] = -s;
  m[b * 3 + a] = s;
  m[b * 3 + b] = c;
  return m;
}

// The Acclaim skeleton's axes: a laboratory vector (x, y, z) is (-x, z, y) there.
constexpr Matrix kAcclaimM{-1, 0, 0, 0, 0, 1, 0, 1, 0};

// The angle (degrees) of the rotation between two rotation matrices: |a - b| = 2 sqrt(2) sin(angle / 2).
float AngleBetween(const Matrix& a, const Matrix& b) {
  double squares = 0.0;
  for (int i = 0; i < 9; ++i) squares += (static_cast<double>(a[i]) - b[i]) * (static_cast<double>(a[i]) - b[i]);
  return static_cast<float>(2.0 * std::asin(std::min(1.0, std::sqrt(squares) / (2.0 * std::sqrt(2.0)))) * 180.0 /
                            3.141592653589793);
}

float Furthest(const Matrix& a, const Matrix& b) {
  float d = 0.0f;
  for (int i = 0; i < 9; ++i) d = std::max(d, std::fabs(a[i] - b[i]));
  return d;
}

std::vector<std::string> Words(const std::string& line, char separator = ' ') {
  std::vector<std::string> words;
  std::stringstream in(line);
  for (std::string w; std::getline(in, w, separator);)
    if (!w.empty()) words.push_back(w);
  return words;
}

std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string PolygonScript(int endian, const std::string& suffix, const std::string& folder) {
  return "Export_Polygon_C3DFile\n/OLD_FILE_NAME=" + WalkingPath() + "\n/DESTINATION_FOLDER=" + folder +
         "\n/SUFFIX=" + suffix + "\n/EXPORT_ENDIAN=" + std::to_string(endian) +
         "\n/POLYGON_SEGMENT_ARRAY=PEL+RFE+RTI+XXX\n/KSX_SEGMENT_ARRAY=RPV+RTH+RSK+NOT_A_SEGMENT"
         "\n/KSX_EVENT_NAME=RHS+LHS\n/POLYGON_EVENT_NAME=Foot Strike+Foot Strike\n/POLYGON_EVENT_CONTEXT=Right+Left"
         "\n/POLYGON_EVENT_ICON=1\n/POLYGON_EVENT_SUBJECT=Walker\n/EVENT_DESCRIPTIONS=heel down"
         "\n/POLYGON_SIGNAL_ITEMS_ARRAY=RKneeAngles\n/KSX_SIGNAL_TYPES_ARRAY=LINK_MODEL_BASED"
         "\n/KSX_SIGNAL_FOLDERS_ARRAY=ORIGINAL\n/KSX_SIGNAL_NAMES_ARRAY=RKNEE_ANGLE\n;\n";
}

// In every processor format the written file holds the walk's markers, the knee angle under its
// Polygon name, four points per mapped segment and the mapped events; our reader and the
// independent decoder read the same; the walk and its later saves are as before.
TEST_F(ToolExportsRoad, PolygonExportOfTheWalkReadsBackInEveryProcessorFormat) {
  ASSERT_NE(Event("RHS"), nullptr) << Errors();
  ASSERT_NE(Event("LHS"), nullptr);
  const CRow* knee = g_pDataTable->FindSignal(WalkingPath(), "RKNEE_ANGLE", SignalTypes::LINK_MODEL_BASED, false, "");
  ASSERT_NE(knee, nullptr) << Errors();
  std::string before;
  ASSERT_TRUE(Walk().SaveC3DToBytes(before));
  const size_t targetsBefore = g_pDataTable->FileEntries.empty() ? 0 : [] {
    int32_t entry = 0;
    g_pDataTable->FindFileEntry(WalkingPath(), entry);
    size_t n = 0;
    while (g_pDataTable->GetSignalAt(entry, SignalTypes::TARGET, static_cast<int32_t>(n)) != nullptr) ++n;
    return n;
  }();
  const std::vector<std::string> markers = Walk().m_PointLabels;
  const float scale = -std::fabs(Walk().Header().scale);
  // The walk's own point records as the independent decoder reads them, by frame and by the name
  // our reader gives the slot (the walk repeats labels).
  std::map<std::string, std::vector<std::string>> walkPoints;
  {
    std::stringstream decoded(CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" + WalkingPath() + "'"));
    for (std::string line; std::getline(decoded, line);) {
      const std::vector<std::string> cells = Words(line, '\t');
      if (cells.size() != 7 || cells[0] != "p") continue;
      const size_t slot = std::stoul(cells[2]) + 1;
      if (slot < markers.size()) walkPoints[cells[1] + " " + markers[slot]] = {cells[3], cells[4], cells[5], cells[6]};
    }
  }

  const struct {
    int endian;
    int processorCode;
  } formats[] = {{1, 84}, {2, 85}, {3, 86}};
  for (const auto& format : formats) {
    SCOPED_TRACE(format.endian);
    const std::string suffix = "_polygon" + std::to_string(format.endian);
    Run(PolygonScript(format.endian, suffix, workspace_->scratch.Folder()));
    const std::string written = Out("Walking_Hybrid_2" + suffix + ".c3d");
    ASSERT_TRUE(fs::exists(written)) << Errors();
    EXPECT_TRUE(Logged("\tFile " + written + " Exported Successfully")) << Errors();

    CDataTable table;
    C3DFile back(written, &table);
    ASSERT_EQ(back.m_OpenStatus, 0);
    auto row = [&](const std::string& name) { return table.FindSignal(written, name, SignalTypes::TARGET, false, ""); };
    for (const std::string& marker : markers) {
      if (marker.empty()) continue;
      const CRow* mine = g_pDataTable->FindSignal(WalkingPath(), marker, SignalTypes::TARGET, false, "");
      if (mine == nullptr || !mine->HasValidTargetData()) continue;
      const CRow* read = row(marker);
      ASSERT_NE(read, nullptr) << marker;
      // Every coordinate with the very bits of the walk's, in every byte order.
      int differing = 0;
      for (int32_t f = 1; f <= mine->GetFrameCount(); ++f)
        for (int c = 0; c < 3 && mine->GetValue(f, 3) >= 0.0f; ++c) {
          const float a = read->GetValue(f, c), b = mine->GetValue(f, c);
          if (std::memcmp(&a, &b, sizeof a) != 0) ++differing;
        }
      EXPECT_EQ(differing, 0) << marker;
    }
    const CRow* angle = row("RKneeAngles");
    ASSERT_NE(angle, nullptr);
    for (int32_t f = 1; f <= knee->GetFrameCount(); f += 17)
      if (knee->GetValue(f, 0) != -999999.0f) EXPECT_FLOAT_EQ(angle->GetValue(f, 0), knee->GetValue(f, 0)) << f;
    for (const char* code : {"PEL", "RFE", "RTI"})
      for (const char* letter : {"P", "O", "A", "L"}) EXPECT_NE(row(std::string(code) + letter), nullptr) << code << letter;
    EXPECT_EQ(row("XXXP"), nullptr) << "a segment the model lacks adds no points";
    std::vector<std::string> labels, contexts, segments, units;
    back.GetParameterStrings("LABELS", "EVENT", labels);
    back.GetParameterStrings("CONTEXTS", "EVENT", contexts);
    back.GetParameterStrings("SEGMENTS", "POINT", segments);
    back.GetParameterStrings("ANGLE_UNITS", "POINT", units);
    const size_t strikes = Event("RHS")->samples.size() + Event("LHS")->samples.size();
    ASSERT_EQ(labels.size(), strikes);
    EXPECT_EQ(labels.front(), "Foot Strike");
    // Entries follow the event signals in table order (LHS before RHS), then time.
    EXPECT_EQ(contexts.front(), "Left");
    EXPECT_EQ(contexts.back(), "Right");
    EXPECT_EQ(segments, (std::vector<std::string>{"PEL", "RFE", "RTI"}));
    EXPECT_EQ(units, std::vector<std::string>{"deg"});
    std::vector<float> times;
    back.GetParameterFloats("TIMES", "EVENT", times);
    ASSERT_EQ(times.size(), 2 * strikes);
    EXPECT_FLOAT_EQ(times[1], Event("LHS")->samples.front());

    // The independent decoder: header, parameter section and float point data read directly.
    std::stringstream decoded(CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" + written +
                                            "' EVENT,EVENT_CONTEXT,SUBJECTS"));
    std::map<std::string, std::vector<std::vector<std::string>>> lines;
    std::map<std::string, std::vector<std::string>> params;
    for (std::string line; std::getline(decoded, line);) {
      const std::vector<std::string> cells = Words(line, '\t');
      if (cells.empty()) continue;
      lines[cells[0]].push_back(cells);
      if (cells[0] == "param") params[cells[1]] = cells;
    }
    ASSERT_EQ(lines["format"].size(), 1u);
    EXPECT_EQ(lines["format"][0][1], std::to_string(format.processorCode));
    EXPECT_NEAR(std::stof(lines["format"][0][2]), scale, 1e-6f) << "float points";
    ASSERT_EQ(params.count("EVENT:LABELS"), 1u);
    EXPECT_EQ(params["EVENT:LABELS"].size(), 4 + strikes);
    // The file keeps the trial's own frame numbers: its times count from the capture's first frame.
    const float offset = static_cast<float>(std::stoi(lines["frames"][0][1]) - 1) / Walk().GetPointRate();
    EXPECT_NEAR(std::stof(params["EVENT:TIMES"][5]), times[1] + offset, 1e-5f);
    EXPECT_EQ(params["EVENT_CONTEXT:LABELS"], (std::vector<std::string>{"param", "EVENT_CONTEXT:LABELS", "-1", "7,3",
                                                                        "General", "Left   ", "Right  "}));
    EXPECT_EQ(params["EVENT_CONTEXT:COLOURS"],
              (std::vector<std::string>{"param", "EVENT_CONTEXT:COLOURS", "2", "3,3", "255", "164", "0", "255", "0", "0",
                                        "0", "255", "0"}));
    const std::string title = params["SUBJECTS:MARKER_SETS"].at(4);
    EXPECT_EQ(title.substr(0, title.find_last_not_of(' ') + 1), "Walking_Hybrid_2" + suffix);
    EXPECT_EQ(title.size(), (workspace_->scratch.Folder() + "Walking_Hybrid_2" + suffix).size());
    std::vector<std::string> decodedLabels;
    for (const auto& l : lines["label"]) decodedLabels.push_back(l[2]);
    std::vector<std::string> ourLabels(back.m_PointLabels.begin() + 1, back.m_PointLabels.begin() + 1 + back.m_PointsUsed);
    for (std::string& l : ourLabels) l = l.substr(0, l.find_last_not_of(' ') + 1);
    EXPECT_EQ(decodedLabels, ourLabels);
    const auto at = std::find(decodedLabels.begin(), decodedLabels.end(), "RKneeAngles");
    ASSERT_NE(at, decodedLabels.end());
    const size_t point = static_cast<size_t>(at - decodedLabels.begin());
    int compared = 0;
    for (const auto& p : lines["p"]) {
      if (std::stoul(p[2]) != point || std::stof(p[6]) < 0.0f) continue;
      EXPECT_FLOAT_EQ(std::stof(p[3]), angle->GetValue(std::stoi(p[1]), 0)) << p[1];
      ++compared;
    }
    EXPECT_GT(compared, 100);
    // The walk's markers, valid or not, hold the walk's very words in every byte order.
    int same = 0, other = 0;
    for (const auto& p : lines["p"]) {
      const size_t point = std::stoul(p[2]);
      if (point >= decodedLabels.size()) continue;
      const auto was = walkPoints.find(p[1] + " " + decodedLabels[point]);
      if (was == walkPoints.end()) continue;
      (was->second == std::vector<std::string>{p[3], p[4], p[5], p[6]} ? same : other) += 1;
    }
    EXPECT_EQ(other, 0);
    EXPECT_GT(same, 10000);
    // The groups are numbered 1, 2, 3 ... without a gap (a reader may take a missing id for an
    // empty group).
    for (size_t g = 0; g < lines["group"].size(); ++g) EXPECT_EQ(lines["group"][g][1], std::to_string(g + 1));
    EXPECT_GE(lines["group"].size(), 7u);

    const std::string markerSet = ReadFileText(Out("Walking_Hybrid_2" + suffix + ".mkr"));
    EXPECT_NE(markerSet.find("[Angles]\r\nRKneeAngles\r\n"), std::string::npos) << markerSet;
    EXPECT_NE(markerSet.find("Pelvis = PELO,PELP,PELA,PELL\r\n"), std::string::npos);

    std::string after;
    ASSERT_TRUE(Walk().SaveC3DToBytes(after));
    EXPECT_TRUE(after == before) << "later saves of the walk are unchanged";
    int32_t entry = 0;
    g_pDataTable->FindFileEntry(WalkingPath(), entry);
    size_t targets = 0;
    while (g_pDataTable->GetSignalAt(entry, SignalTypes::TARGET, static_cast<int32_t>(targets)) != nullptr) ++targets;
    EXPECT_EQ(targets, targetsBefore) << "the export's points leave the workspace again";
  }
  // The landmarks stay in the model, and the log says so.
  EXPECT_NE(Model()->FindSegment("RPV"), nullptr);
  // An export over its own source is refused by the guard of every write, which names the trial.
  log_ = CProcessingLog();
  const std::string walk = ReadFileText(WalkingPath());
  Run("Export_Polygon_C3DFile\n/OLD_FILE_NAME=" + WalkingPath() + "\n/SUFFIX=\n;\n");
  EXPECT_NE(Errors().find(WalkingPath() + " would replace the trial " + WalkingPath()), std::string::npos) << Errors();
  EXPECT_TRUE(ReadFileText(WalkingPath()) == walk);
}

// HTR between a right and the next left heel strike: the hierarchy, the model's bone lengths, the
// event range's frames, and the angles composed back into each segment's pose relative to its
// parent (the root's to the laboratory), in the file's segment axes.
TEST_F(ToolExportsRoad, HtrBetweenTwoHeelStrikesComposesBackIntoTheModelsPoses) {
  ASSERT_NE(Event("RHS"), nullptr);
  ASSERT_NE(Event("LHS"), nullptr);
  // Export_FBX_File after it in the same script writes its skeleton beside it, not over it.
  log_ = CProcessingLog();
  Run("Export_HTR_File\n/C3D_FILE_NAME=" + WalkingPath() + "\n/DESTINATION_FOLDER=" + workspace_->scratch.Folder() +
      "\n/START_EVENT=RHS\n/END_EVENT=LHS\n;\nExport_FBX_File\n/C3D_FILE_NAME=" + WalkingPath() +
      "\n/DESTINATION_FOLDER=" + workspace_->scratch.Folder() + "\n;\n");
  EXPECT_EQ(Errors(), "");
  EXPECT_TRUE(Logged("\tExported File :\t" + Out("Walking_Hybrid_2.htr")));
  EXPECT_TRUE(Logged("\tExported File :\t" + Out("Walking_Hybrid_2_skeleton.htr")));
  const std::string skeleton = ReadFileText(Out("Walking_Hybrid_2_skeleton.htr"));
  EXPECT_NE(skeleton.find("NumSegments 4\n"), std::string::npos);
  const std::string text = ReadFileText(Out("Walking_Hybrid_2.htr"));
  ASSERT_FALSE(text.empty()) << Errors();
  EXPECT_NE(text, skeleton);
  EXPECT_EQ(text.find('\r'), std::string::npos) << "HTR lines end with LF";
  float start = 0.0f, end = 0.0f;
  ASSERT_TRUE(Walk().GetEventBoundedTimes("RHS", "LHS", start, end));
  const int32_t first = FrameOf(start), last = FrameOf(end);

  std::map<std::string, std::string> parents;
  std::map<std::string, float> lengths;
  std::map<std::string, std::array<float, 3>> offsets;
  std::map<std::string, std::vector<std::vector<std::string>>> blocks;
  std::string section, block;
  int frames = 0;
  std::map<std::string, std::string> header;
  for (const std::string& line : TextLines(text)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      section = line.substr(0, line.find(']') + 1);
      block = section.substr(1, section.size() - 2);
      continue;
    }
    const std::vector<std::string> w = Words(line, line.find('\t') != std::string::npos ? '\t' : ' ');
    if (section == "[Header]" && w[0] == "NumFrames") frames = std::stoi(w[1]);
    if (section == "[Header]" && w.size() >= 2) header[w[0]] = w[1];
    if (section == "[SegmentNames&Hierarchy]") parents[w[0]] = w[1];
    if (section == "[BasePosition]") {
      lengths[w[0]] = std::stof(w.back());
      offsets[w[0]] = {std::stof(w[1]), std::stof(w[2]), std::stof(w[3])};
    }
    if (blocks.count(block) > 0 || (section != "[Header]" && section != "[SegmentNames&Hierarchy]" &&
                                    section != "[BasePosition]"))
      blocks[block].push_back(w);
  }
  EXPECT_EQ(frames, last - first + 1);
  // The header names the axes the data lie along: each knee and ankle sits a bone's length from
  // its parent's origin along the bone-length axis, and the pelvis stays 0.6-1.3 m up the
  // gravity axis the whole walk.
  const auto axis = [](const std::string& name) { return std::string("XYZ").find(name); };
  ASSERT_LT(axis(header["BoneLengthAxis"]), 3u) << header["BoneLengthAxis"];
  ASSERT_LT(axis(header["GlobalAxisOfGravity"]), 3u) << header["GlobalAxisOfGravity"];
  for (const char* child : {"RSK", "RFT", "LSK", "LFT"}) {
    const std::array<float, 3>& o = offsets[child];
    const size_t along = axis(header["BoneLengthAxis"]);
    EXPECT_GT(o[along], 0.9f * std::hypot(o[0], o[1], o[2])) << child << ": along +" << header["BoneLengthAxis"];
  }
  int standing = 0;
  for (const std::vector<std::string>& w : blocks["RPV"]) {
    if (w.size() < 4 || w[1] == "-99") continue;
    const float height = std::stof(w[1 + axis(header["GlobalAxisOfGravity"])]);
    EXPECT_GT(height, 600.0f);
    EXPECT_LT(height, 1300.0f);
    ++standing;
  }
  EXPECT_GT(standing, 10);
  EXPECT_EQ(parents["RSK"], "RTH");
  EXPECT_EQ(parents["LFT"], "LSK");
  for (const char* name : {"RPV", "RTH", "RSK", "RFT", "LTH", "LSK", "LFT"}) {
    SCOPED_TRACE(name);
    const CSegment_Base* segment = Model()->FindSegment(name);
    ASSERT_NE(segment, nullptr);
    EXPECT_NEAR(lengths[name], segment->segmentLength * 1000.0f, 1e-3f);
    ASSERT_EQ(blocks[name].size(), static_cast<size_t>(frames));
    float furthest = 0.0f;
    for (int32_t f = first; f <= last; ++f) {
      const std::vector<std::string>& w = blocks[name][static_cast<size_t>(f - first)];
      if (w[1] == "-99") continue;
      // The file's segment axes are the model's with Y and Z reversed (its bones along +Z).
      const Matrix back = Compose({0, 1, 2}, {std::stof(w[4]), std::stof(w[5]), std::stof(w[6])});
      const Matrix pose = parents[name] == "GLOBAL" ? Pose(f, name) : Times(Pose(f, name), Pose(f, parents[name]), true);
      constexpr Matrix kFlip{1, 0, 0, 0, -1, 0, 0, 0, -1};
      const Matrix inFile = parents[name] == "GLOBAL" ? Times(kFlip, pose, false) : Times(Times(kFlip, pose, false), kFlip, false);
      furthest = std::max(furthest, Furthest(back, inFile));
    }
    EXPECT_LT(furthest, 1e-4f);
  }
}

using Rotation = std::array<double, 9>;  // row-major, acting on columns
Rotation Product(const Rotation& a, const Rotation& b) {
  Rotation m{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) m[i * 3 + j] += a[i * 3 + k] * b[k * 3 + j];
  return m;
}
Rotation About(char axis, double degrees) {
  const double r = degrees * 3.141592653589793 / 180.0, c = std::cos(r), s = std::sin(r);
  if (axis == 'x') return {1, 0, 0, 0, c, -s, 0, s, c};
  if (axis == 'y') return {c, 0, s, 0, 1, 0, -s, 0, c};
  return {c, -s, 0, s, c, 0, 0, 0, 1};
}
std::array<double, 3> Apply(const Rotation& m, const std::array<double, 3>& v) {
  return {m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
          m[6] * v[0] + m[7] * v[1] + m[8] * v[2]};
}

// An HTR reader written from the format's description: the header, the hierarchy, each segment's
// base position (translation and Euler angles relative to its parent, and its bone length) and
// its frames (translation and Euler angles relative to the base position, and a scale). Angles
// compose in the header's EulerRotationOrder, its letters read left to right as the factors of the
// rotation whose columns are the segment's axes in its parent's. A segment's pose is its parent's
// pose, then its base position, then its frame's; its bone runs from its origin along the header's
// BoneLengthAxis, BoneLength times the frame's scale long.
struct HtrRead {
  struct Segment {
    std::string parent;
    std::array<double, 7> base{};               // Tx Ty Tz Rx Ry Rz BoneLength
    std::vector<std::vector<double>> frames;  // Tx Ty Tz Rx Ry Rz SF; empty: missing
  };
  std::map<std::string, std::string> header;
  std::vector<std::string> order;  // the hierarchy, parents first
  std::map<std::string, Segment> segments;
};

HtrRead ReadHtr(const std::string& text) {
  HtrRead file;
  std::string section;
  for (const std::string& line : TextLines(text)) {
    const std::string body = line.substr(0, line.find('#'));
    std::vector<std::string> w = Words(body, body.find('\t') != std::string::npos ? '\t' : ' ');
    if (w.empty()) continue;
    if (w[0][0] == '[') {
      section = w[0];
      continue;
    }
    if (section == "[Header]") {
      file.header[w[0]] = w.size() > 1 ? w[1] : "";
    } else if (section == "[SegmentNames&Hierarchy]") {
      file.segments[w[0]].parent = w[1];
      file.order.push_back(w[0]);
    } else if (section == "[BasePosition]") {
      for (size_t i = 0; i < 7; ++i) file.segments[w[0]].base[i] = std::stod(w[1 + i]);
    } else if (section != "[EndOfFile]") {
      std::vector<double> values;
      if (w[1] != "-99")
        for (size_t i = 1; i < 8; ++i) values.push_back(std::stod(w[i]));
      file.segments[section.substr(1, section.size() - 2)].frames.push_back(values);
    }
  }
  return file;
}

Rotation HtrRotation(const std::string& order, double rx, double ry, double rz) {
  Rotation m{1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (const char letter : order) {
    const char axis = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    m = Product(About(axis, axis == 'x' ? rx : axis == 'y' ? ry : rz), m);
  }
  return m;
}

struct HtrPose {
  Rotation turn{1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::array<double, 3> origin{};
  double scale = 1.0;
  bool present = false;
};

// Every segment's pose at the frame (0-based) of the file, in its global axes and units.
std::map<std::string, HtrPose> HtrPoses(const HtrRead& file, size_t frame) {
  std::map<std::string, HtrPose> poses;
  const std::string& order = file.header.at("EulerRotationOrder");
  for (const std::string& name : file.order) {
    const HtrRead::Segment& segment = file.segments.at(name);
    HtrPose parent;
    parent.present = true;
    if (segment.parent != "GLOBAL") parent = poses[segment.parent];
    const std::vector<double>& f = segment.frames.at(frame);
    HtrPose& pose = poses[name];
    if (!parent.present || f.empty()) continue;
    const std::array<double, 7>& b = segment.base;
    const Rotation base = HtrRotation(order, b[3], b[4], b[5]);
    const std::array<double, 3> moved = Apply(base, {f[0], f[1], f[2]});
    const std::array<double, 3> offset = Apply(parent.turn, {b[0] + moved[0], b[1] + moved[1], b[2] + moved[2]});
    pose.origin = {parent.origin[0] + offset[0], parent.origin[1] + offset[1], parent.origin[2] + offset[2]};
    pose.turn = Product(parent.turn, Product(base, HtrRotation(order, f[3], f[4], f[5])));
    pose.scale = f[6];
    pose.present = true;
  }
  return poses;
}

// HTR of the walk between two heel strikes, plain and in the 3ds Max orientation, rebuilt by the
// reader: every segment's origin is the model's joint at that frame, its bone ends at the next
// segment's joint, its X axis is the model segment's and its bone runs where the model segment
// runs (proximal to distal), all in the file's global axes (the laboratory's, or Y up), in mm.
TEST_F(ToolExportsRoad, HtrRebuildsTheModelsJointsAndSegmentsInBothOrientations) {
  float start = 0.0f, end = 0.0f;
  ASSERT_TRUE(Walk().GetEventBoundedTimes("RHS", "LHS", start, end));
  const int32_t first = FrameOf(start);
  for (const bool studioMax : {false, true}) {
    SCOPED_TRACE(studioMax ? "3ds Max" : "plain");
    const std::string folder = workspace_->scratch.Path(studioMax ? "htr_max" : "htr") + "/";
    fs::create_directories(folder);
    Run("Export_HTR_File\n/C3D_FILE_NAME=" + WalkingPath() + "\n/DESTINATION_FOLDER=" + folder +
        "\n/START_EVENT=RHS\n/END_EVENT=LHS\n/EXPORT_FOR_STUDIO_MAX=" + (studioMax ? "TRUE" : "FALSE") + "\n;\n");
    const HtrRead file = ReadHtr(ReadFileText(folder + "Walking_Hybrid_2.htr"));
    ASSERT_EQ(file.order.size(), 7u) << Errors();
    ASSERT_EQ(file.header.at("CalibrationUnits"), "mm");
    const size_t bone = std::string("XYZ").find(file.header.at("BoneLengthAxis"));
    ASSERT_LT(bone, 3u);
    // A laboratory vector in the file's global axes.
    const auto global = [studioMax](const float* v) {
      return studioMax ? std::array<double, 3>{v[0], v[2], -v[1]} : std::array<double, 3>{v[0], v[1], v[2]};
    };
    const std::map<std::string, std::string> next = {{"RTH", "RSK"}, {"RSK", "RFT"}, {"LTH", "LSK"}, {"LSK", "LFT"}};
    double originGap = 0.0, axisGap = 0.0, boneGap = 0.0;
    int compared = 0;
    for (size_t k = 0; k < file.segments.at("RPV").frames.size(); ++k) {
      const int32_t frame = first + static_cast<int32_t>(k);
      const std::map<std::string, HtrPose> poses = HtrPoses(file, k);
      for (const auto& [name, pose] : poses) {
        if (!pose.present) continue;
        const int32_t index = Model()->FindSegmentIndex(name);
        const float* origin = Walk().GetSegmentPosition(frame, index);
        const float* rows = Walk().GetSegmentRotation(frame, index);
        ASSERT_TRUE(origin != nullptr && rows != nullptr) << name;
        const std::array<double, 3> o = global(origin);
        originGap = std::max(originGap, std::hypot(pose.origin[0] - 1000.0 * o[0], pose.origin[1] - 1000.0 * o[1],
                                                   pose.origin[2] - 1000.0 * o[2]));
        const float distal[3] = {-rows[6], -rows[7], -rows[8]};
        for (const auto& [column, expected] : {std::pair{size_t{0}, global(rows)}, std::pair{bone, global(distal)}})
          for (int r = 0; r < 3; ++r) axisGap = std::max(axisGap, std::fabs(pose.turn[3 * r + column] - expected[r]));
        const auto child = next.find(name);
        if (child == next.end()) continue;
        const double length = file.segments.at(name).base[6] * pose.scale;
        const HtrPose& joint = poses.at(child->second);
        if (!joint.present) continue;
        double gap = 0.0;
        for (int r = 0; r < 3; ++r) {
          const double d = pose.origin[r] + pose.turn[3 * r + bone] * length - joint.origin[r];
          gap += d * d;
        }
        boneGap = std::max(boneGap, std::sqrt(gap) / length);
        ++compared;
      }
    }
    EXPECT_GT(compared, 100);
    EXPECT_LT(originGap, 0.05) << "mm";
    EXPECT_LT(axisGap, 1e-5);
    // The joints of the model's legs are not quite one point: a bone ends within a tenth of its
    // length of the next joint.
    EXPECT_LT(boneGap, 0.1);
  }
}

// Acclaim between the first and the second right heel strike: the bone lengths, the frames, and the
// leg bones' angles composed as a standard reader composes them (in the ASF's dof order) back into
// each segment's pose relative to the one above it.
TEST_F(ToolExportsRoad, AcclaimBetweenTwoHeelStrikesComposesBackIntoTheModelsPoses) {
  const CRow* strikes = Event("RHS");
  ASSERT_NE(strikes, nullptr);
  ASSERT_GE(strikes->samples.size(), 2u);
  Run("Export_Acclaim_File\n/LINK_MODEL_NAME=" + StandingPath() + "\n/C3D_FILE_NAME=" + WalkingPath() +
      "\n/DESTINATION_FOLDER=" + workspace_->scratch.Folder() + "\n/EVENT_START=RHS\n/EVENT_STOP=RHS\n;\n");
  const std::string asf = ReadFileText(Out("Walking_Hybrid_2.asf"));
  const std::string amc = ReadFileText(Out("Walking_Hybrid_2.amc"));
  ASSERT_FALSE(asf.empty()) << Errors();
  ASSERT_FALSE(amc.empty());
  EXPECT_NE(amc.find(":DEGREES\r\n"), std::string::npos) << "Acclaim lines end with CRLF";
  size_t declared = 0;
  for (size_t at = asf.find("    dof "); at != std::string::npos; at = asf.find("    dof ", at + 1)) {
    EXPECT_EQ(asf.compare(at, 18, "    dof rx ry rz\r\n"), 0) << "the order the motion lines are read in";
    ++declared;
  }
  EXPECT_EQ(declared, 6u);
  const int32_t first = FrameOf(strikes->samples[0]), last = FrameOf(strikes->samples[1]);

  std::map<std::string, float> lengths;
  std::string bone;
  for (const std::string& line : TextLines(asf)) {
    const std::vector<std::string> w = Words(line);
    if (w.size() == 2 && w[0] == "name") bone = w[1];
    if (w.size() == 2 && w[0] == "length") lengths[bone] = std::stof(w[1]);
  }
  const std::map<std::string, std::pair<const char*, const char*>> bones = {
      {"right_hip", {"RTH", "RPV"}}, {"right_knee", {"RSK", "RTH"}}, {"right_ankle", {"RFT", "RSK"}},
      {"left_hip", {"LTH", "RPV"}},  {"left_knee", {"LSK", "LTH"}},  {"left_ankle", {"LFT", "LSK"}}};
  for (const auto& [name, segments] : bones)
    EXPECT_NEAR(lengths[name] / 39.4f, Model()->FindSegment(segments.first)->segmentLength, 1e-5f) << name;

  std::map<std::string, float> furthest;
  int32_t frame = 0;
  int frames = 0;
  for (const std::string& line : TextLines(amc)) {
    const std::vector<std::string> w = Words(line);
    if (w.size() == 1 && std::isdigit(static_cast<unsigned char>(w[0][0]))) {
      frame = first + std::stoi(w[0]) - 1;
      ++frames;
      continue;
    }
    if (w.size() != 4 || bones.count(w[0]) == 0) continue;
    const auto& [segment, parent] = bones.at(w[0]);
    // A standard reader: the ASF's "dof rx ry rz" about the bone's fixed axes in that order, so
    // Rz Ry Rx; it must be the segment's rotation relative to its parent turned by M = (-x, z, y).
    // Matrices here are row-major in the columns convention: A's columns are the segment's axes in
    // the parent's.
    const Matrix read = Times(AboutAxis(2, std::stof(w[3])),
                              Times(AboutAxis(1, std::stof(w[2])), AboutAxis(0, std::stof(w[1])), false), false);
    const Matrix relative = Transposed(Times(Pose(frame, segment), Pose(frame, parent), true));
    const Matrix expected = Times(Times(kAcclaimM, relative, false), kAcclaimM, true);
    furthest[w[0]] = std::max(furthest[w[0]], AngleBetween(read, expected));
  }
  EXPECT_EQ(frames, last - first + 1);
  ASSERT_EQ(furthest.size(), 6u);
  for (const auto& [name, degrees] : furthest) EXPECT_LT(degrees, 0.01f) << name;
}

// An Acclaim reader written from the format's description: the ASF's bones (direction, length,
// dof) and hierarchy, and, for one AMC frame, where each bone ends. The root stands at its
// position, turned by its rotation (about the fixed axes in its "axis" order, so Rz Ry Rx for
// xyz); a bone starts where its parent ends (the root's children at the root), turns with its
// parent and by its own dof values (about its fixed axes in the dof order), and ends its length
// along its direction from there. The skeletons here have no bone axes (all "0 0 0").
struct AcclaimSkeleton {
  struct Bone {
    std::string parent;
    std::array<double, 3> direction{};
    double length = 0.0;
    std::vector<std::string> dofs;
  };
  std::map<std::string, Bone> bones;
  std::vector<std::string> order;  // parents before their children
};

AcclaimSkeleton ReadAsf(const std::string& text) {
  AcclaimSkeleton skeleton;
  std::string section, bone;
  for (const std::string& line : TextLines(text)) {
    const std::vector<std::string> w = Words(line);
    if (w.empty()) continue;
    if (w[0][0] == ':') {
      section = w[0];
      continue;
    }
    if (section == ":bonedata") {
      if (w[0] == "name") bone = w[1];
      if (w[0] == "direction") skeleton.bones[bone].direction = {std::stod(w[1]), std::stod(w[2]), std::stod(w[3])};
      if (w[0] == "length") skeleton.bones[bone].length = std::stod(w[1]);
      if (w[0] == "dof") skeleton.bones[bone].dofs.assign(w.begin() + 1, w.end());
    } else if (section == ":hierarchy" && w[0] != "begin" && w[0] != "end") {
      for (size_t i = 1; i < w.size(); ++i) {
        skeleton.bones[w[i]].parent = w[0];
        skeleton.order.push_back(w[i]);
      }
    }
  }
  return skeleton;
}

// Each bone's end at one frame: values by bone (the root's "tx ty tz rx ry rz").
std::map<std::string, std::array<double, 3>> BoneEnds(const AcclaimSkeleton& skeleton,
                                                      const std::map<std::string, std::vector<double>>& values) {
  std::map<std::string, std::array<double, 3>> ends;
  std::map<std::string, Rotation> turns;
  const std::vector<double>& root = values.at("root");
  ends["root"] = {root[0], root[1], root[2]};
  turns["root"] = Product(About('z', root[5]), Product(About('y', root[4]), About('x', root[3])));
  for (const std::string& name : skeleton.order) {
    const AcclaimSkeleton::Bone& bone = skeleton.bones.at(name);
    Rotation own{1, 0, 0, 0, 1, 0, 0, 0, 1};
    const auto given = values.find(name);
    for (size_t i = 0; i < bone.dofs.size() && given != values.end(); ++i)
      own = Product(About(bone.dofs[i][1], given->second[i]), own);
    turns[name] = Product(turns.at(bone.parent), own);
    const std::array<double, 3> along = Apply(turns[name], bone.direction);
    const std::array<double, 3>& start = ends.at(bone.parent);
    ends[name] = {start[0] + along[0] * bone.length, start[1] + along[1] * bone.length,
                  start[2] + along[2] * bone.length};
  }
  return ends;
}

// Every frame of an AMC file: its values by bone.
std::vector<std::map<std::string, std::vector<double>>> ReadAmc(const std::string& text) {
  std::vector<std::map<std::string, std::vector<double>>> frames;
  for (const std::string& line : TextLines(text)) {
    const std::vector<std::string> w = Words(line);
    if (w.empty() || w[0][0] == '#' || w[0][0] == ':') continue;
    if (w.size() == 1 && std::isdigit(static_cast<unsigned char>(w[0][0]))) {
      frames.emplace_back();
      continue;
    }
    if (frames.empty()) continue;
    std::vector<double>& v = frames.back()[w[0]];
    for (size_t i = 1; i < w.size(); ++i) v.push_back(std::stod(w[i]));
  }
  return frames;
}

// Acclaim between two right heel strikes, rebuilt by the reader: every frame's hip joint centres
// (the ends of the hip dummies) and the pelvis's proximal end (the end of the waist dummy) where
// the model places them at that frame, in the skeleton's axes (M) and inches.
TEST_F(ToolExportsRoad, AcclaimSkeletonAndMotionRebuildTheModelsHipCentresAndPelvis) {
  const CRow* strikes = Event("RHS");
  ASSERT_NE(strikes, nullptr);
  ASSERT_GE(strikes->samples.size(), 2u);
  const std::string folder = workspace_->scratch.Path("acclaim") + "/";
  fs::create_directories(folder);
  Run("Export_Acclaim_File\n/LINK_MODEL_NAME=" + StandingPath() + "\n/C3D_FILE_NAME=" + WalkingPath() +
      "\n/DESTINATION_FOLDER=" + folder + "\n/EVENT_START=RHS\n/EVENT_STOP=RHS\n;\n");
  const AcclaimSkeleton skeleton = ReadAsf(ReadFileText(folder + "Walking_Hybrid_2.asf"));
  const auto frames = ReadAmc(ReadFileText(folder + "Walking_Hybrid_2.amc"));
  const int32_t first = FrameOf(strikes->samples[0]);
  ASSERT_EQ(frames.size(), static_cast<size_t>(FrameOf(strikes->samples[1]) - first + 1)) << Errors();
  // A laboratory point in the skeleton's axes (M: (-x, z, y)) and inches; false when missing.
  const auto skeletonPoint = [](const float p[3], std::array<double, 3>& point) {
    if (p[0] == -999999.0f || p[1] == -999999.0f || p[2] == -999999.0f) return false;
    point = {-p[0] * 39.4, p[2] * 39.4, p[1] * 39.4};
    return true;
  };
  // The program's hip centres of a frame (the landmarks the model places from the pelvic markers)
  // and the pelvis's proximal end.
  const auto modelPoint = [&](const std::string& name, int32_t frame, std::array<double, 3>& point) {
    float p[3] = {-999999.0f, -999999.0f, -999999.0f};
    if (name == "RPV") {
      CRow* slot = nullptr;
      Walk().GetProxEndPos(name, frame, &slot, p);
    } else if (const CRow* hip = g_pDataTable->FindSignal(WalkingPath(), name, SignalTypes::LANDMARK, false, "")) {
      for (int c = 0; c < 3; ++c) p[c] = hip->GetValue(frame, c);
    }
    return skeletonPoint(p, point);
  };
  std::map<std::string, double> furthest;
  int compared = 0;
  for (size_t k = 0; k < frames.size(); ++k) {
    const int32_t frame = first + static_cast<int32_t>(k);
    const auto& values = frames[k];
    if (values.count("root") == 0 || values.at("root") == std::vector<double>(6, 0.0)) continue;
    const auto ends = BoneEnds(skeleton, values);
    const struct {
      const char* bone;
      const char* point;  // where the bone ends
    } joints[] = {{"right_hip_dummy", "R_HIP"}, {"left_hip_dummy", "L_HIP"}, {"waist_dummy", "RPV"}};
    for (const auto& joint : joints) {
      std::array<double, 3> expected{};
      if (!modelPoint(joint.point, frame, expected)) continue;
      const std::array<double, 3>& end = ends.at(joint.bone);
      furthest[joint.bone] = std::max(furthest[joint.bone], std::hypot(end[0] - expected[0], end[1] - expected[1],
                                                                       end[2] - expected[2]));
    }
    ++compared;
  }
  EXPECT_GT(compared, 100);
  ASSERT_EQ(furthest.size(), 3u);
  // The rigid pelvis carries the hips within a quarter inch of where the markers place them each
  // frame; the waist is the pelvis's own end.
  EXPECT_LT(furthest["right_hip_dummy"], 0.25);
  EXPECT_LT(furthest["left_hip_dummy"], 0.25);
  EXPECT_LT(furthest["waist_dummy"], 0.01);
}

// The smallest and largest value of a column of the motion file.
std::pair<double, double> ColumnRange(const kw::test::ParsedMotion& motion, const std::string& name) {
  const auto at = std::find(motion.columns.begin(), motion.columns.end(), name);
  if (at == motion.columns.end()) return {NAN, NAN};
  const size_t c = static_cast<size_t>(at - motion.columns.begin());
  double low = INFINITY, high = -INFINITY;
  for (const auto& row : motion.rows) {
    if (c >= row.size()) continue;
    low = std::min(low, row[c]);
    high = std::max(high, row[c]);
  }
  return {low, high};
}

// Every column's range, one a line, for a failure's message.
std::string Ranges(const kw::test::ParsedMotion& motion) {
  std::string text;
  for (const std::string& column : motion.columns) {
    const auto [low, high] = ColumnRange(motion, column);
    text += FormatStdString("%s %.1f..%.1f\n", column.c_str(), low, high);
  }
  return text;
}

// File > Export > OpenSim Motion File of the walk with the road's model (the one samples/lower_body.mdh
// holds): the coordinates in an OpenSim lower-limb model's conventions (flexion of the hip positive,
// of the knee negative, the ankle's neutral at 0), the header's range the rows' own, in degrees.
TEST_F(ToolExportsRoad, OpenSimMotionOfTheWalkInTheModelsConventions) {
  const std::string folder = workspace_->scratch.Path("opensim") + "/";
  fs::create_directories(folder);
  const kw::test::ParsedMotion motion = ExportOpenSim(WalkingPath(), folder);
  ASSERT_GT(motion.rows.size(), 100u) << Errors();
  SCOPED_TRACE(Ranges(motion));
  const struct {
    const char* column;
    double low, high;
  } expected[] = {{"ankle_angle_r", -30, 30},  {"ankle_angle_l", -30, 30},  {"hip_flexion_r", -30, 50},
                  {"hip_flexion_l", -30, 50},  {"knee_angle_r", -80, 10},   {"knee_angle_l", -80, 10}};
  for (const auto& e : expected) {
    const auto [low, high] = ColumnRange(motion, e.column);
    EXPECT_GE(low, e.low) << e.column;
    EXPECT_LE(high, e.high) << e.column;
  }
  // The signs as a lower-limb model has them: at each right heel strike the hip is flexed and the
  // knee near straight; at each right toe off the hip is extended, the knee flexed and the ankle
  // plantar-flexed.
  const auto at = [&](const std::string& column, float time) {
    const size_t c = static_cast<size_t>(std::find(motion.columns.begin(), motion.columns.end(), column) -
                                         motion.columns.begin());
    const auto row = std::min_element(motion.rows.begin(), motion.rows.end(), [time](const auto& a, const auto& b) {
      return std::fabs(a[0] - time) < std::fabs(b[0] - time);
    });
    return std::fabs((*row)[0] - time) < 0.01 ? (*row)[c] : NAN;
  };
  for (const char side : {'r', 'l'}) {
    const std::string s(1, side), event = side == 'r' ? "R" : "L";
    ASSERT_NE(Event(event + "HS"), nullptr);
    ASSERT_NE(Event(event + "TO"), nullptr);
    for (const float strike : Event(event + "HS")->samples) {
      SCOPED_TRACE(event + FormatStdString("HS %.3f", strike));
      EXPECT_GT(at("hip_flexion_" + s, strike), 15.0);
      EXPECT_GT(at("knee_angle_" + s, strike), -15.0);
    }
    for (const float off : Event(event + "TO")->samples) {
      SCOPED_TRACE(event + FormatStdString("TO %.3f", off));
      EXPECT_LT(at("hip_flexion_" + s, off), 5.0);
      EXPECT_LT(at("knee_angle_" + s, off), -25.0);
      EXPECT_LT(at("ankle_angle_" + s, off), -8.0);
    }
  }
  // The header: angles in degrees, and the range of the rows written.
  EXPECT_NE(std::find(motion.header.begin(), motion.header.end(), "inDegrees=yes"), motion.header.end());
  EXPECT_NE(std::find(motion.header.begin(), motion.header.end(),
                      FormatStdString("range %f %f", motion.rows.front()[0], motion.rows.back()[0])),
            motion.header.end());

  // The standing trial itself, exported as a trial of the model: its joints stand at 0.
  const std::string standing = workspace_->scratch.Path("Standing_Again.c3d");
  fs::copy_file(StandingPath(), standing, fs::copy_options::overwrite_existing);
  OpenFileIntoWorkspace(standing);
  Run("Assign_Model_File\n/MOTION_FILE_NAMES=" + standing + "\n;\n");
  const kw::test::ParsedMotion still = ExportOpenSim(standing, folder);
  ASSERT_GT(still.rows.size(), 10u) << Errors();
  SCOPED_TRACE(Ranges(still));
  for (const char* column : {"hip_flexion_r", "hip_adduction_r", "hip_rotation_r", "knee_angle_r", "ankle_angle_r",
                             "subtalar_angle_r", "hip_flexion_l", "hip_adduction_l", "hip_rotation_l", "knee_angle_l",
                             "ankle_angle_l", "subtalar_angle_l"}) {
    const auto [low, high] = ColumnRange(still, column);
    EXPECT_GT(low, -3.0) << column;
    EXPECT_LT(high, 3.0) << column;
  }
  g_pWorkspaceFileList->RemoveFile(standing);
}

// The OpenSim export in a laboratory oriented as sample26's is (walking along +X): a workspace of
// its own, saved, whose laboratory orientation is set before the export.
class OpenSimExportRoad : public ScriptedModelRoad {
 protected:
  static void SetUpTestSuite() { SetUpExportWorkspace({}); }
  // The workspace with first run in it before the model is made.
  static void SetUpExportWorkspace(const std::string& first) {
    kw::files::AddFileManagementCommandFactories();
    kw::commands::AddOtherCommandFactories();
    kw::exporters::InstallOpenSimFileExport();
    SetUpWorkspace(first);
  }
  static void TearDownTestSuite() {
    if (workspace_ != nullptr) Run("Set_Laboratory_Coordinate_System\n/AP_DIRECTION=Y\n/AXIAL_DIRECTION=Z\n;\n");
    ScriptedModelRoad::TearDownTestSuite();
    kw::models::SetOpenSimMotionExport(nullptr);
  }
  // File > Export > OpenSim Motion File of the trial, its log in `log`.
  static void Export(const std::string& trial, CProcessingLog& log) {
    kw::pipeline::ScopedCommandDialog<kw::models::IKFrameRangeValues> range([](kw::models::IKFrameRangeValues& v) {
      v.version = kw::models::OpenSimVersion::k23AndNewer;
      return true;
    });
    g_pWorkspaceFileList->SetSelection(trial, false);
    workspace_->document->OnExportOpenSimMotion(&log);
  }
  static bool Has(const CProcessingLog& log, const std::string& text) {
    for (const auto& entry : log.entries)
      if (entry.text.find(text) != std::string::npos) return true;
    return false;
  }
  static std::string Lines(const CProcessingLog& log) {
    std::string text;
    for (const auto& entry : log.entries) text += entry.text + "\n";
    return text;
  }
};

// With the laboratory's forward axis where the walk goes, the walk's pelvis faces forward: read by
// the test's reader, its tilt and list stay within 20 degrees and its rotation near 0; every column
// has a name of its own. The saved workspace's folder takes the files without a question, the log
// names them, each trial writes its own pair, and a file written again says so. Without that
// orientation the export warns that the trial walks sideways.
TEST_F(OpenSimExportRoad, TheWalkFacesForwardInTheLaboratorysOrientationAndEachTrialKeepsItsFiles) {
  const std::string folder = workspace_->scratch.Path("study") + "/";
  fs::create_directories(folder);
  Run("File_Save_As\n/FILE_NAME=" + folder + "study.kwo\n;\n");
  ASSERT_TRUE(fs::exists(folder + "study.kwo")) << Errors();
  const std::string walk = folder + kw::exporters::OpenSimMotionName(WalkingPath());

  CProcessingLog sideways;
  Export(WalkingPath(), sideways);
  EXPECT_TRUE(Has(sideways, "Walking_Hybrid_2.c3d walks along the laboratory's medio-lateral axis")) << Lines(sideways);

  Run("Set_Laboratory_Coordinate_System\n/AP_DIRECTION=X\n/AXIAL_DIRECTION=Z\n;\n");
  CProcessingLog log;
  Export(WalkingPath(), log);
  EXPECT_TRUE(workspace_->ui.textAnswers.empty());
  EXPECT_TRUE(Has(log, "\tOpenSim motion file written: " + walk)) << Lines(log);
  EXPECT_TRUE(Has(log, "The file " + walk + " existed and was replaced.")) << Lines(log);
  EXPECT_FALSE(Has(log, "walks along")) << Lines(log);
  EXPECT_FALSE(Has(log, "calibrates a copy")) << "a model made in the default orientation is exported as it is";
  const kw::test::ParsedMotion motion = kw::test::ParseMotion(ReadFileText(walk));
  ASSERT_GT(motion.rows.size(), 100u) << Lines(log);
  SCOPED_TRACE(Ranges(motion));
  EXPECT_EQ(std::set<std::string>(motion.columns.begin(), motion.columns.end()).size(), motion.columns.size());
  for (const char* column : {"pelvis_tilt", "pelvis_list"}) {
    const auto [low, high] = ColumnRange(motion, column);
    EXPECT_GT(low, -20.0) << column;
    EXPECT_LT(high, 20.0) << column;
  }
  const auto [lowest, highest] = ColumnRange(motion, "pelvis_rotation");
  EXPECT_GT(lowest, -30.0);
  EXPECT_LT(highest, 30.0);
  // Forward is the walk's direction: pelvis_tx grows over the trial.
  const auto [nearest, furthest] = ColumnRange(motion, "pelvis_tx");
  EXPECT_GT(furthest - nearest, 1.0);
  const size_t tx = static_cast<size_t>(std::find(motion.columns.begin(), motion.columns.end(), "pelvis_tx") -
                                        motion.columns.begin());
  EXPECT_GT(motion.rows.back()[tx], motion.rows.front()[tx]);

  // A second trial's export leaves the first's files as they are.
  const std::string first = ReadFileText(walk);
  const std::string standing = workspace_->scratch.Path("Standing_Again.c3d");
  fs::copy_file(StandingPath(), standing, fs::copy_options::overwrite_existing);
  OpenFileIntoWorkspace(standing);
  Run("Assign_Model_File\n/MOTION_FILE_NAMES=" + standing + "\n;\n");
  CProcessingLog second;
  Export(standing, second);
  const std::string still = folder + kw::exporters::OpenSimMotionName(standing);
  EXPECT_TRUE(Has(second, "\tOpenSim motion file written: " + still)) << Lines(second);
  EXPECT_TRUE(ReadFileText(walk) == first);
  std::vector<std::string> motions;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".mot" && entry.path().string().find("_grf") == std::string::npos)
      motions.push_back(entry.path().filename().string());
  std::sort(motions.begin(), motions.end());
  EXPECT_EQ(motions, (std::vector<std::string>{"Standing_Again.mot", "Walking_Hybrid_2.mot"}));
  g_pWorkspaceFileList->RemoveFile(standing);
}

// A model made after the laboratory was turned to the walk's direction (made the default too):
// its segments' axes follow the laboratory's, x forward. The export's chain still turns each knee
// about its medio-lateral axis: the walk's coordinates are those of the model made in the
// standing trial's orientation and turned afterwards.
class OpenSimOfAModelMadeAlongTheWalk : public OpenSimExportRoad {
 protected:
  static void SetUpTestSuite() {
    SetUpExportWorkspace("Set_Laboratory_Coordinate_System\n/AP_DIRECTION=X\n/AXIAL_DIRECTION=Z\n/MAKE_DEFAULT=TRUE\n;\n");
  }
  static void TearDownTestSuite() {
    if (workspace_ != nullptr)
      Run("Set_Laboratory_Coordinate_System\n/AP_DIRECTION=Y\n/AXIAL_DIRECTION=Z\n/MAKE_DEFAULT=TRUE\n;\n");
    OpenSimExportRoad::TearDownTestSuite();
  }
};

TEST_F(OpenSimOfAModelMadeAlongTheWalk, TheKneesStillFlexAboutTheirMedioLateralAxes) {
  ASSERT_EQ(Model()->labAPAxis, (std::array<float, 3>{1, 0, 0}));
  const std::string folder = workspace_->scratch.Path("along") + "/";
  fs::create_directories(folder);
  Run("File_Save_As\n/FILE_NAME=" + folder + "along.kwo\n;\n");
  CProcessingLog log;
  Export(WalkingPath(), log);
  const kw::test::ParsedMotion motion =
      kw::test::ParseMotion(ReadFileText(folder + kw::exporters::OpenSimMotionName(WalkingPath())));
  ASSERT_GT(motion.rows.size(), 100u) << Lines(log);
  SCOPED_TRACE(Ranges(motion));
  EXPECT_FALSE(Has(log, "walks along")) << Lines(log);
  const struct {
    const char* column;
    double low, high;
  } expected[] = {{"ankle_angle_r", -30, 30},  {"ankle_angle_l", -30, 30},  {"hip_flexion_r", -30, 50},
                  {"hip_flexion_l", -30, 50},  {"knee_angle_r", -80, 10},   {"knee_angle_l", -80, 10},
                  {"pelvis_tilt", -20, 20},    {"pelvis_list", -20, 20},    {"pelvis_rotation", -30, 30}};
  for (const auto& e : expected) {
    const auto [low, high] = ColumnRange(motion, e.column);
    EXPECT_GE(low, e.low) << e.column;
    EXPECT_LE(high, e.high) << e.column;
  }
  // The swing's flexion is there, not only a straight knee.
  for (const char* knee : {"knee_angle_r", "knee_angle_l"}) EXPECT_LT(ColumnRange(motion, knee).first, -40.0) << knee;
  EXPECT_TRUE(Has(log, "the export calibrates a copy of the model in them.")) << Lines(log);
  EXPECT_EQ(Model()->labAPAxis, (std::array<float, 3>{1, 0, 0}));
  EXPECT_FALSE(Model()->HasStandardSegmentAxes()) << "the model keeps its own axes";

  // Without clean-up the model itself would be exported: refused, nothing written or changed.
  const std::string written = ReadFileText(folder + kw::exporters::OpenSimMotionName(WalkingPath()));
  const int32_t poseMethod = Model()->GetPoseMethod();
  CProcessingLog refused;
  g_pWorkspaceModelList->currentModel = Model();
  workspace_->document->OnExportOpenSimMotionNoCleanUp(&refused);
  EXPECT_TRUE(Has(refused, "Error! The segments of the model " + StandingPath() + " do not all have the export's axes"))
      << Lines(refused);
  EXPECT_TRUE(ReadFileText(folder + kw::exporters::OpenSimMotionName(WalkingPath())) == written);
  EXPECT_EQ(Model()->GetPoseMethod(), poseMethod);
  EXPECT_FALSE(Model()->IsOpenSimExport());
}

// The OpenSim files of one export whose ground reactions cannot replace their old file once the
// motion has: the failure names that file, and the motion file as written already.
TEST_F(OpenSimExportRoad, ASetCutShortAfterTheMotionSaysTheMotionWasWritten) {
  const std::string folder = workspace_->scratch.Path("cut") + "/";
  fs::create_directories(folder);
  Run("File_Save_As\n/FILE_NAME=" + folder + "cut.kwo\n;\n");
  ASSERT_TRUE(fs::exists(folder + "cut.kwo")) << Errors();
  const std::string motion = folder + kw::exporters::OpenSimMotionName(WalkingPath());
  const std::string ground = folder + kw::exporters::OpenSimGroundName(WalkingPath());
  CProcessingLog log;
  kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::rename, EROFS, "_grf.mot");
  Export(WalkingPath(), log);
  kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::none);
  EXPECT_TRUE(Has(log, "\tError! The OpenSim ground reaction file was not written: Unable to write " + ground +
                           ": the temporary file could not replace it"))
      << Lines(log);
  EXPECT_TRUE(Has(log, "; " + motion + " was written already: the files written together are incomplete")) << Lines(log);
  EXPECT_FALSE(Has(log, "none of")) << Lines(log);
  EXPECT_TRUE(fs::exists(motion));
  EXPECT_FALSE(fs::exists(ground));
}

// The point of a set's commit at which the child of the test below dies: the renames done.
size_t g_killAfterRenames = 0;
size_t g_openSimKillAfterRenames = 0;

// The files of one export that belong together (a skeleton and its motion, a marker set and its
// C3D file, an XML graph's four files) saved by a process killed at
// each point of their commit: before the first rename every old file is there, after the last
// every new one, and between them new files beside old ones, which their stamps tell apart; the
// next export of the set says so and writes them all again.
TEST_F(ToolExportsRoad, AKillAtEachPointOfASetsCommitLeavesASetItsReaderTellsApart) {
  const std::string folder = workspace_->scratch.Path("pairs");
  std::filesystem::create_directories(folder);
  const std::string acclaim = "Export_Acclaim_File\n/LINK_MODEL_NAME=" + StandingPath() + "\n/C3D_FILE_NAME=" +
                              WalkingPath() + "\n/DESTINATION_FOLDER=" + folder + "\n;\n";
  const auto graph = [&folder](const std::string& signal) {
    return "Export_Signals_To_XML_Graph\n/FILE_NAME=" + folder + "/knee.xml\n/OWNERS=ALL_FILES\n"
           "/XSIGNAL_TYPE=FRAME_NUMBERS\n/XSIGNAL_NAME=TIME\n/XSIGNAL_COMPONENTS=X\n/YSIGNAL_TYPE=" + signal +
           "\n/YSIGNAL_COMPONENTS=X\n/LINE_LEGEND=knee\n;\n";
  };
  using Check = std::function<kw::exporters::PairCheck(const std::vector<std::string>&)>;
  const auto pairCheck = [](kw::exporters::PairCheck (*check)(std::string_view, std::string_view)) {
    return Check([check](const std::vector<std::string>& texts) { return check(texts[0], texts[1]); });
  };
  const struct {
    const char* kind;
    std::string script, oldScript;   // the export, and the one of the old files (empty: made here)
    std::vector<std::string> files;  // in the order they are renamed
    Check check;
  } sets[] = {
      {"Acclaim", acclaim, "", {folder + "/Walking_Hybrid_2.asf", folder + "/Walking_Hybrid_2.amc"},
       pairCheck(kw::exporters::CheckAcclaimPair)},
      {"Polygon", PolygonScript(1, "_polygon", folder), "",
       {folder + "/Walking_Hybrid_2_polygon.mkr", folder + "/Walking_Hybrid_2_polygon.c3d"},
       pairCheck(kw::exporters::CheckPolygonPair)},
      {"XML graph", graph("LINK_MODEL_BASED\n/YSIGNAL_NAME=RKNEE_ANGLE"), graph("TARGET\n/YSIGNAL_NAME=R_HEEL"),
       {folder + "/knee_SS.xml", folder + "/knee_CA.xml", folder + "/knee_CS.xml", folder + "/knee_TT.xml"},
       Check(kw::exporters::CheckGraphXmlSet)},
  };
  const auto read = [](const std::vector<std::string>& paths) {
    std::vector<std::string> texts;
    for (const std::string& path : paths) texts.push_back(ReadFileText(path));
    return texts;
  };
  const auto write = [](const std::vector<std::string>& paths, const std::vector<std::string>& texts) {
    for (size_t i = 0; i < paths.size(); ++i) std::ofstream(paths[i], std::ios::binary) << texts[i];
  };
  // Then the file each export is named for a symbolic link to a file of that name in another
  // folder: the set lies beside that file, where its reader looks, and nothing beside the link.
  const std::string share = workspace_->scratch.Path("pairs share");
  std::filesystem::create_directories(share);
  for (const bool linked : {false, true})
  for (const auto& set : sets) {
    SCOPED_TRACE(std::string(set.kind) + (linked ? ", named through a link" : ""));
    const size_t named = std::string(set.kind) == "Polygon" ? 1 : 0;  // the marker set is written beside the C3D
    std::vector<std::string> files = set.files;
    if (linked) {
      for (size_t i = 0; i < files.size(); ++i) {
        std::filesystem::remove(set.files[i]);
        const std::string reached = share + "/" + std::filesystem::path(set.files[i]).filename().string();
        if (i == named) {
          std::ofstream(reached, std::ios::binary) << "";
          std::filesystem::create_symlink(reached, set.files[i]);
        } else {
          files[i] = reached;
        }
      }
    }
    const size_t n = files.size();
    // The old set, whole but not the new one: a motion of another skeleton, the export of
    // another segment mapping, of another signal.
    std::vector<std::string> old;
    log_ = CProcessingLog();
    if (std::string(set.kind) == "Acclaim") {
      old = {"# Created by Kestrova\r\n:version 1.1000\r\n", ""};
      old[1] = kw::exporters::StampAcclaimMotion("# Skeleton file = Walking_Hybrid_2.asf\r\n", old[0]);
    } else {
      std::string other = set.oldScript;
      if (other.empty()) {
        other = set.script;
        other.replace(other.find("PEL+RFE+RTI+XXX"), 15, "PEL");
        other.replace(other.find("RPV+RTH+RSK+NOT_A_SEGMENT"), 25, "RPV");
      }
      Run(other);
      old = read(files);
    }
    ASSERT_EQ(set.check(old), kw::exporters::PairCheck::matches) << Errors();
    Run(set.script);
    ASSERT_EQ(Errors(), "");
    const std::vector<std::string> fresh = read(files);
    ASSERT_NE(fresh.back(), old.back());
    ASSERT_EQ(set.check(fresh), kw::exporters::PairCheck::matches);
    for (size_t renames = 0; renames <= n; ++renames) {
      SCOPED_TRACE(renames);
      write(files, old);
      g_killAfterRenames = renames;
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        kw::core::SetCommitStepHook([](size_t done) {
          if (done == g_killAfterRenames) raise(SIGKILL);
        });
        Run(set.script);
        _exit(0);
      }
      int status = 0;
      waitpid(child, &status, 0);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
      const std::vector<std::string> found = read(files);
      for (size_t i = 0; i < n; ++i) EXPECT_EQ(found[i], i < renames ? fresh[i] : old[i]) << files[i];
      // Whole sets match; the set of two exports is told apart.
      const bool torn = renames > 0 && renames < n;
      EXPECT_EQ(set.check(found), torn ? kw::exporters::PairCheck::differs : kw::exporters::PairCheck::matches);
      // The next export says what it replaces and leaves a whole set, and nothing of the dead process.
      log_ = CProcessingLog();
      Run(set.script);
      EXPECT_EQ(Errors(), "");
      std::string names;
      for (size_t i = 0; i < n; ++i) names += (i == 0 ? "" : i + 1 == n ? " and " : ", ") + files[i];
      EXPECT_EQ(Logged("\tWarning! " + names + " were of two exports (a save of them was cut short); " +
                       (n == 2 ? "both are" : "all are") + " replaced now."),
                torn);
      EXPECT_EQ(set.check(read(files)), kw::exporters::PairCheck::matches);
      for (const std::string& file : files) EXPECT_TRUE(kw::core::FindSafeWriteTemporaries(file).empty()) << file;
      if (linked)
        for (size_t i = 0; i < n; ++i)
          if (i != named) EXPECT_FALSE(std::filesystem::exists(set.files[i])) << set.files[i] << " beside the link";
    }
  }
}

// A set whose last file cannot replace its old one once the others have (the system refuses
// that rename alone): the export fails naming that file and those written before it, never saying
// that none was written, and leaves no temporary.
TEST_F(ToolExportsRoad, ASetCutShortAfterItsFirstFilesSaysWhatItWroteAndWhatItDidNot) {
  const std::string folder = workspace_->scratch.Path("cut sets");
  std::filesystem::create_directories(folder);
  const struct {
    const char* kind;
    std::string script;
    std::vector<std::string> files;  // in the order they are renamed
  } sets[] = {
      {"Acclaim",
       "Export_Acclaim_File\n/LINK_MODEL_NAME=" + StandingPath() + "\n/C3D_FILE_NAME=" + WalkingPath() +
           "\n/DESTINATION_FOLDER=" + folder + "\n;\n",
       {folder + "/Walking_Hybrid_2.asf", folder + "/Walking_Hybrid_2.amc"}},
      {"Polygon", PolygonScript(1, "_polygon", folder),
       {folder + "/Walking_Hybrid_2_polygon.mkr", folder + "/Walking_Hybrid_2_polygon.c3d"}},
      {"XML graph",
       "Export_Signals_To_XML_Graph\n/FILE_NAME=" + folder + "/knee.xml\n/OWNERS=ALL_FILES\n"
       "/XSIGNAL_TYPE=FRAME_NUMBERS\n/XSIGNAL_NAME=TIME\n/XSIGNAL_COMPONENTS=X\n/YSIGNAL_TYPE=LINK_MODEL_BASED\n"
       "/YSIGNAL_NAME=RKNEE_ANGLE\n/YSIGNAL_COMPONENTS=X\n/LINE_LEGEND=knee\n;\n",
       {folder + "/knee_SS.xml", folder + "/knee_CA.xml", folder + "/knee_CS.xml", folder + "/knee_TT.xml"}},
  };
  for (const auto& set : sets) {
    SCOPED_TRACE(set.kind);
    for (const std::string& file : set.files) std::filesystem::remove(file);
    const std::string& last = set.files.back();
    log_ = CProcessingLog();
    kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::rename, EROFS, last.substr(last.size() - 8));
    Run(set.script);
    kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::none);
    std::string before;
    for (size_t i = 0; i + 1 < set.files.size(); ++i)
      before += (i == 0 ? "" : i + 2 == set.files.size() ? " and " : ", ") + set.files[i];
    const std::string errors = Errors();
    EXPECT_NE(errors.find("Unable to write " + last + ": the temporary file could not replace it"), std::string::npos)
        << errors;
    EXPECT_NE(errors.find("; " + before + (set.files.size() == 2 ? " was" : " were") +
                          " written already: the files written together are incomplete"),
              std::string::npos)
        << errors;
    EXPECT_EQ(errors.find("none of"), std::string::npos) << errors;
    for (const std::string& file : set.files) {
      EXPECT_EQ(std::filesystem::exists(file), file != last) << file;
      EXPECT_TRUE(kw::core::FindSafeWriteTemporaries(file).empty()) << file;
    }
  }
}

// The OpenSim motion and its ground reactions saved by a process killed at each point of their
// commit: the old pair or the new one whole, or new beside old, which the stamp the ground file
// names of its motion tells apart; the next export says so and leaves a whole pair.
TEST_F(OpenSimExportRoad, AKillAtEachPointOfTheCommitLeavesAPairTheStampTellsApart) {
  const std::string folder = workspace_->scratch.Path("torn") + "/";
  fs::create_directories(folder);
  Run("File_Save_As\n/FILE_NAME=" + folder + "torn.kwo\n;\n");
  ASSERT_TRUE(fs::exists(folder + "torn.kwo")) << Errors();
  const std::vector<std::string> files = {folder + kw::exporters::OpenSimMotionName(WalkingPath()),
                                          folder + kw::exporters::OpenSimGroundName(WalkingPath())};
  const auto read = [&files] {
    return std::vector<std::string>{ReadFileText(files[0]), ReadFileText(files[1])};
  };
  const auto check = [](const std::vector<std::string>& texts) {
    return kw::exporters::CheckOpenSimPair(texts[0], texts[1]);
  };
  // The old pair: whole, of another export.
  const std::string oldMotion = "name old.mot\r\ndatacolumns 42\r\nendheader\r\n";
  const std::vector<std::string> old = {
      oldMotion, kw::exporters::StampOpenSimGround("name old_grf.mot\r\ndatacolumns 19\r\nendheader\r\n", oldMotion)};
  ASSERT_EQ(check(old), kw::exporters::PairCheck::matches);
  CProcessingLog first;
  Export(WalkingPath(), first);
  const std::vector<std::string> fresh = read();
  ASSERT_EQ(check(fresh), kw::exporters::PairCheck::matches) << Lines(first);
  for (size_t renames = 0; renames <= files.size(); ++renames) {
    SCOPED_TRACE(renames);
    for (size_t i = 0; i < files.size(); ++i) std::ofstream(files[i], std::ios::binary) << old[i];
    g_openSimKillAfterRenames = renames;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      kw::core::SetCommitStepHook([](size_t done) {
        if (done == g_openSimKillAfterRenames) raise(SIGKILL);
      });
      CProcessingLog log;
      Export(WalkingPath(), log);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    const std::vector<std::string> found = read();
    for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(found[i], i < renames ? fresh[i] : old[i]) << files[i];
    const bool torn = renames == 1;
    EXPECT_EQ(check(found), torn ? kw::exporters::PairCheck::differs : kw::exporters::PairCheck::matches);
    CProcessingLog log;
    Export(WalkingPath(), log);
    EXPECT_EQ(Has(log, "\tWarning! " + files[0] + " and " + files[1] +
                           " were of two exports (a save of them was cut short); both are replaced now."),
              torn)
        << Lines(log);
    EXPECT_EQ(read(), fresh);
    for (const std::string& file : files) EXPECT_TRUE(kw::core::FindSafeWriteTemporaries(file).empty()) << file;
  }
}

}  // namespace
}  // namespace road
