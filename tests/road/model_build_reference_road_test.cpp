// A model built as a script builds it (Create_Hybrid_Model, Apply_Model_Template, the walk assigned)
// gives, bit for bit, the model and the signals it gave when the stored reference was written: the
// segments (built values, calibration), joints, kinetic chains, landmarks, metrics, the build's log,
// every signal of the standing and the walking trial (a digest of its samples' bits) and the pose
// buffers. The references are in golden/; KESTROVA_WRITE_GOLDEN=1 writes them again.
#include "road_fixture.h"
#include "road_model.h"
#include "scripted_model_road.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/parallel_for.h"
#include "core/safe_write.h"
#include "data/data_table.h"
#include "data/row.h"
#include "models/hybrid/hybrid_segment.h"
#include "support/segment_copies.h"
#include "workspace/document/document_globals.h"

namespace road {
namespace {

class Digest {
 public:
  void Add(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ bytes[i]) * 1099511628211ull;
  }
  template <typename T>
  void AddValues(const T* values, size_t count) {
    Add(values, count * sizeof(T));
  }
  std::string Text() const {
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
    return text;
  }

 private:
  unsigned long long hash_ = 14695981039346656037ull;
};

std::string Floats(const float* values, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    char one[32];
    std::snprintf(one, sizeof one, "%s%a", i == 0 ? "" : " ", static_cast<double>(values[i]));
    text += one;
  }
  return text;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Every row of the file, slot by slot in the table's order: identity, shape and a digest of the
// samples' bits; then the pose buffers of every segment and frame.
void DescribeFile(std::ostringstream& out, const char* label, ZIdCapDataFile& file, size_t segments) {
  int32_t entry = -1;
  ASSERT_TRUE(g_pDataTable->FindFileEntry(file.GetFileName(), entry));
  const DataTableFileEntry& rows = *g_pDataTable->FileEntries[static_cast<size_t>(entry)];
  for (SignalType type = SignalTypes::FIRST_SLOT; type <= SignalTypes::LAST_SLOT; ++type) {
    const DataTableFileEntry::RowList* slot = rows.Slot(type);
    if (slot == nullptr) continue;
    for (const auto& row : *slot) {
      Digest digest;
      digest.AddValues(row->samples.data(), row->samples.size());
      out << label << " row " << type << (row->processed ? " P " : " O ") << row->folder << "::" << row->signalName
          << " " << row->componentsStored << "x" << row->samples.size() << " " << row->rate << " " << digest.Text()
          << "\n";
    }
  }
  Digest poses;
  for (int32_t f = 0; f <= file.m_FrameCount; ++f) {
    for (size_t s = 0; s < segments; ++s) {
      const int32_t index = static_cast<int32_t>(s);
      const float residual = file.GetSegmentResidual(f, index);
      poses.AddValues(&residual, 1);
      if (const float* r = file.GetSegmentRotation(f, index)) poses.AddValues(r, 9);
      if (const float* p = file.GetSegmentPosition(f, index)) poses.AddValues(p, 3);
    }
  }
  out << label << " poses " << poses.Text() << "\n";
}

std::string DescribeModel(const LinkModel_Hybrid& model) {
  std::ostringstream out;
  for (const auto& base : model.segments) {
    if (!base) continue;
    const CSegment_Base& s = *base;
    out << "segment " << s.GetName() << " built " << s.isBuilt << " kinematic " << s.kinematicOnly << " length "
        << Floats(&s.segmentLength, 1) << " radii " << Floats(&s.proximalRadius, 1) << " " << Floats(&s.distalRadius, 1)
        << " mass " << Floats(&s.mass, 1) << " inertia " << Floats(&s.inertiaXX, 1) << " " << Floats(&s.inertiaYY, 1)
        << " " << Floats(&s.inertiaZZ, 1) << "\n  ends " << Floats(s.proximalEndPosition.data(), 3) << " / "
        << Floats(s.distalEndPosition.data(), 3) << "\n  pose " << Floats(s.currentOrigin.data(), 3) << " / "
        << Floats(s.currentRotation.data(), 9) << "\n  points " << Floats(s.pointA.data(), 3) << " / "
        << Floats(s.pointB.data(), 3) << "\n";
    if (const auto* hybrid = dynamic_cast<const CSegment_Hybrid_Base*>(&s)) {
      for (const auto& local : hybrid->trackingLocalPositions) out << "  tracking " << Floats(local.data(), 3) << "\n";
    }
  }
  for (const LinkModelJoint& joint : model.joints)
    out << "joint " << joint.name << " " << joint.firstSegment << " " << joint.secondSegment << "\n";
  for (const auto& chain : model.kineticChains) {
    out << "chain";
    for (const int32_t s : chain) out << " " << s;
    out << "\n";
  }
  for (const auto& landmark : model.landmarks)
    out << "landmark " << landmark->name << " " << Floats(landmark->location.data(), 3) << "\n";
  for (const CNamedMetric& metric : model.modelMetrics.items) {
    const double value = metric.value ? metric.value->First() : -1.0;
    char number[40];
    std::snprintf(number, sizeof number, "%a", value);
    out << "metric " << metric.name << " = " << metric.expression << " : " << number << "\n";
  }
  if (model.modelLog)
    for (const auto& entry : model.modelLog->entries) out << "log " << entry.severity << " " << entry.text << "\n";
  return out.str();
}

class ModelBuildReference : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(StandingPath()) || !std::filesystem::exists(WalkingPath()))
      GTEST_SKIP() << "no sample26 trials under " << SampleFolder();
    kw::models::AddModelBuildingCommandFactories();
    kw::models::AddModelManagementCommandFactories();
    workspace_ = std::make_unique<RoadWorkspace>();
    catalogue_ = std::make_unique<CCommandCatalogue>();
    RegisterAllCommands(*catalogue_);
  }
  void TearDown() override {
    workspace_.reset();
    catalogue_.reset();
  }

  // The model of the template built on the standing trial and assigned to the walk, described.
  std::string BuildAndDescribe(const std::string& templatePath) {
    CProcessingLog log;
    RunScriptText("Create_Hybrid_Model\n/CALIBRATION_FILE=" + StandingPath() + "\n;\nApply_Model_Template\n/MODEL_TEMPLATE=" +
                      templatePath + "\n;\n",
                  log);
    OpenFileIntoWorkspace(WalkingPath());
    RunScriptText("Assign_Model_File\n/MOTION_FILE_NAMES=" + WalkingPath() + "\n;\n", log);
    auto* model = g_pWorkspaceModelList != nullptr
                      ? dynamic_cast<LinkModel_Hybrid*>(g_pWorkspaceModelList->FindWorkspaceModel(StandingPath()))
                      : nullptr;
    EXPECT_NE(model, nullptr) << ErrorLines(log);
    if (model == nullptr) return {};
    EXPECT_EQ(ErrorLines(log), "");
    std::ostringstream out;
    out << DescribeModel(*model);
    for (const auto& entry : log.entries) out << "run " << entry.severity << " " << entry.text << "\n";
    if (ZIdCapDataFile* standing = workspace_->Standing()) DescribeFile(out, "standing", *standing, model->segments.size());
    if (ZIdCapDataFile* walk = workspace_->Walking()) DescribeFile(out, "walk", *walk, model->segments.size());
    std::string text = Replaced(out.str(), SampleFolder().string(), "<samples>");
    text = Replaced(text, KESTROVA_SAMPLES, "<shipped>");
    return Replaced(text, workspace_->scratch.Folder(), "<scratch>/");
  }

  // Every build, first in its process or not, gives the reference: each workspace takes the
  // laboratory axes from its own settings file and writes their defaults there.
  void ExpectReference(const std::string& name, const std::string& text) {
    const std::string path = std::string(KESTROVA_GOLDEN) + "/" + name;
    if (std::getenv("KESTROVA_WRITE_GOLDEN") != nullptr) ASSERT_TRUE(kw::core::SafeWriteBytes(path, text));
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "no reference " << path;
    std::stringstream stored;
    stored << in.rdbuf();
    // Line by line, so that a difference names its line.
    std::istringstream a(stored.str()), b(text);
    std::string expected, actual;
    const auto next = [](std::istream& in, std::string& line) { return static_cast<bool>(std::getline(in, line)); };
    int line = 0;
    while (true) {
      const bool more = next(a, expected);
      const bool moreActual = next(b, actual);
      ++line;
      if (!more && !moreActual) break;
      ASSERT_EQ(actual, expected) << name << " line " << line;
    }
  }

  std::unique_ptr<RoadWorkspace> workspace_;
  std::unique_ptr<CCommandCatalogue> catalogue_;
  kw::pipeline::ScriptedPipelineInteraction interaction_;
};

TEST_F(ModelBuildReference, TheShippedLowerBodyTemplate) {
  ExpectReference("lower_body_build.txt", BuildAndDescribe(std::string(KESTROVA_SAMPLES) + "/lower_body.mdh"));
}

// Copies of one segment, each with a metric and a landmark of its own: what grows with the
// number of segments (lookups by name, joints, chains, landmarks per segment) is built as before.
TEST_F(ModelBuildReference, ATemplateOfSegmentCopies) {
  const std::string path = workspace_->scratch.Path("copies.mdh");
  ASSERT_TRUE(kw::core::SafeWriteBytes(path, segcopies::SegmentCopiesTemplate(24)));
  ExpectReference("segment_copies_build.txt", BuildAndDescribe(path));
}

// The builds share their frames and segments among threads: on one thread and on four (more than
// the machine may have) they give the references bit for bit.
TEST_F(ModelBuildReference, ATemplateOfSegmentCopiesOnOneThreadAndOnFour) {
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    const kw::core::ScopedParallelThreads forced(threads);
    TearDown();  // a workspace of its own for each build
    SetUp();
    const std::string path = workspace_->scratch.Path("copies.mdh");
    ASSERT_TRUE(kw::core::SafeWriteBytes(path, segcopies::SegmentCopiesTemplate(24)));
    ExpectReference("segment_copies_build.txt", BuildAndDescribe(path));
  }
}

TEST_F(ModelBuildReference, TheShippedLowerBodyTemplateOnOneThreadAndOnFour) {
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    const kw::core::ScopedParallelThreads forced(threads);
    TearDown();
    SetUp();
    ExpectReference("lower_body_build.txt", BuildAndDescribe(std::string(KESTROVA_SAMPLES) + "/lower_body.mdh"));
  }
}

// A build on four threads whose later thread starts find no memory for the thread (the allocator
// refuses it) runs on the threads it got, and gives the reference bit for bit.
TEST_F(ModelBuildReference, ABuildWhoseThreadsFindNoMemoryToStartGivesTheReference) {
  const kw::core::ScopedParallelThreads forced(4);
  const kw::core::ScopedThreadStartLimit limit(1, kw::core::ScopedThreadStartLimit::Refusal::NoMemory);
  ExpectReference("lower_body_build.txt", BuildAndDescribe(std::string(KESTROVA_SAMPLES) + "/lower_body.mdh"));
}

// A model of a thousand segments or more says how far its build and its poses are, on the log
// the build and the poses are given (a command's own log when a command runs them).
TEST_F(ModelBuildReference, AModelOfAThousandSegmentsLogsItsProgress) {
  CProcessingLog log;
  RunScriptText("Create_Hybrid_Model\n/CALIBRATION_FILE=" + StandingPath() + "\n;\n", log);
  auto* model = dynamic_cast<LinkModel_Hybrid*>(g_pWorkspaceModelList->FindWorkspaceModel(StandingPath()));
  ASSERT_NE(model, nullptr);
  ASSERT_TRUE(DefineLowerBodyModel(*model, log));
  // The right thigh, with an inertial definition of its own (its name no longer gives one).
  kw::models::HybridSegmentDefinition copy = LowerBodySegments()[1];
  copy.geometry = "CYLINDER";
  copy.mass = "0.1*Mass";
  copy.depth = 0.1f;
  while (model->segments.size() < 1002) {
    copy.name = segcopies::CopyName(static_cast<int>(model->segments.size()));
    ASSERT_TRUE(kw::models::DefineHybridSegment(*model, copy, log));
  }
  CProcessingLog build;
  model->BuildModel(build);
  const std::string name = model->GetName();
  const auto logged = [](const CProcessingLog& in, const std::string& text) {
    return std::any_of(in.entries.begin(), in.entries.end(), [&text](const auto& entry) { return entry.text == text; });
  };
  EXPECT_TRUE(logged(build, "\tBuilding model " + name + ": segment 1000 of 1001.")) << ErrorLines(build);
  EXPECT_FALSE(logged(build, "\tBuilding model " + name + ": segment 1001 of 1001."));
  OpenFileIntoWorkspace(WalkingPath());
  ZIdCapDataFile* walk = workspace_->Walking();
  ASSERT_NE(walk, nullptr);
  walk->SetModelName(name);
  CProcessingLog poses;
  {
    // Several threads: the frames go in stretches of several progress points.
    const kw::core::ScopedParallelThreads forced(4);
    model->ComputePoseForFile(walk, poses);
  }
  const int32_t frames = walk->m_FrameCount;
  const int32_t tenth = (frames + 9) / 10;
  std::vector<std::string> expected, progress;
  for (int32_t done = tenth; done < frames; done += tenth)
    expected.push_back(FormatStdString("\tModel %s: segment poses of %s, %d of %d frames.", name.c_str(),
                                       walk->GetFileName().c_str(), done, frames));
  for (const auto& entry : poses.entries)
    if (entry.text.find(": segment poses of ") != std::string::npos) progress.push_back(entry.text);
  EXPECT_EQ(progress, expected);
  // The copies are posed where the right thigh is.
  const int32_t middle = frames / 2;
  EXPECT_NE(walk->GetSegmentResidual(middle, 2), -999999.0f);
  EXPECT_EQ(walk->GetSegmentResidual(middle, 2), walk->GetSegmentResidual(middle, 1001));
}

}  // namespace
}  // namespace road
