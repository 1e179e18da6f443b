// The six-degree-of-freedom model's variant of the classic model file: seven keyword passes
// (WEIGHT, SEGMENT, LANDMARK, TARGET, MUSCLE, SCALE, HEIGHT) over the shared SEGMENT and TARGET
// statements and its own, the distal end points completed from one given point, and the build;
// and the writer's layout.
#include <cstdlib>
#include <optional>
#include <sstream>

#include "core/message_boxes.h"
#include "core/number_text.h"
#include "core/strings.h"
#include "geometry/model_folder.h"
#include "models/classic/classic_model_file.h"
#include "models/classic/ksx_model.h"
#include "models/core/model_file_statements.h"
#include "models/core/model_results.h"
#include "models/core/model_text_stream.h"
#include "workspace/open_close.h"

namespace {

namespace ksxfile = kw::models::classic;
using ksxfile::StatementResult;

// Statements shorter than this (semicolon counted) are not read.
constexpr int32_t kKsxMinimumStatementLength = 10;
constexpr double kKsxStandardGravity = 9.80665;

// The value of the first item found, trimmed; false when none is there.
bool KsxFirstText(const ModelTextStream& statement, std::initializer_list<const char*> items, std::string& value) {
  for (const char* item : items) {
    if (statement.GetText(item, value)) {
      value = TrimmedBlanks(value);
      return true;
    }
  }
  return false;
}

// A distal end given on one side only gets the other side at twice the distal radius along x.
void CompleteDistalEnds(LinkModel_KSX& model) {
  for (size_t i = 1; i < model.segments.size(); ++i) {
    auto* segment = dynamic_cast<CSegment*>(model.segments[i].get());
    if (segment == nullptr) continue;
    const auto defined = [segment](int end) {
      return segment->endTargetIndices[static_cast<size_t>(end)] != CSegment::kEndUndefined;
    };
    const bool lateral = defined(CSegment::kLateralDistal), medial = defined(CSegment::kMedialDistal);
    if (lateral == medial || defined(CSegment::kLateralProximal) == defined(CSegment::kMedialProximal)) continue;
    const float r = segment->distalRadius;
    if (r == 0.0f || segment->proximalRadius == 0.0f) continue;
    const size_t given = lateral ? CSegment::kLateralDistal : CSegment::kMedialDistal;
    const size_t made = lateral ? CSegment::kMedialDistal : CSegment::kLateralDistal;
    const bool right = segment->GetName().rfind('R', 0) == 0;
    std::array<float, 3> offset = segment->endTargetOffsets[given];
    // Medial lies at -x on a right segment.
    const float towardsMade = lateral == right ? -1.0f : 1.0f;
    offset[0] += towardsMade * 2.0f * r;
    const int32_t index = segment->endTargetIndices[given];
    segment->endTargetIndices[made] = index;
    segment->endTargetOffsets[made] = offset;
    const int found = model.FindOrAddVirtualTarget(index, offset.data(), 1);
    if (found < -1) continue;
    const int virtualIndex = found >= 0 ? found : static_cast<int>(model.virtualTargets.size()) - 1;
    const int32_t number = model.staticTargetCount + 1 + virtualIndex;
    segment->endTargetDefinitions[made] = number;
    segment->endTargetWorkingCopies[made] = number;
  }
}

}  // namespace

bool LinkModel_KSX::LoadModelFile(const std::string& path, bool /*append*/, int32_t /*mode*/) {
  std::string text;
  // A file that cannot be read is refused with its reason; the model stays as it was.
  if (!ksxfile::ReadModelFileBytes(path, text)) return false;
  return ReadModelFileText(text, path);
}

kw::models::classic::ParsedModelFile LinkModel_KSX::ParseModelFileText(const std::string& text) {
  return ksxfile::ParseModelFile(text, kKsxMinimumStatementLength);
}

bool LinkModel_KSX::ReadModelFileText(const std::string& text, const std::string& name) {
  return ReadParsedModelFile(ParseModelFileText(text), name);
}

bool LinkModel_KSX::ReadParsedModelFile(const ksxfile::ParsedModelFile& parsed, const std::string& name) {
  const kw::geometry::ModelFileLookupScope lookups;
  ZIdCapDataFile* staticTrial = CalibrationFile();
  ksxfile::GraphicsPlacements placements;
  const bool planar = IsPlanar();
  ksxfile::SegmentStatementRules segmentRules;
  if (planar) {
    segmentRules.readCentreItems = false;
    segmentRules.kineticCodeCount = 16;
    segmentRules.loadGeometryPerStatement = false;
  }
  // A file with axes not at right angles is refused whole: the model stays as it was.
  if (!parsed.axesAtRightAngles || !ksxfile::SegmentAxesAtRightAngles(*this, parsed, segmentRules)) {
    kw::models::ShowModelNotice("Select an Axial Axis at Right Angle to A/P",
                                kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION, LOG_ERROR);
    return false;
  }
  ksxfile::TargetStatementRules targetRules;
  // A number past the trial's targets is taken only when it names an existing virtual target.
  targetRules.resolveMissing = [this](const std::string& label) -> int32_t {
    const std::optional<int32_t> number = kw::core::TypedWholeNumber(label);
    if (!number) return CSegment::kEndUndefined;
    const long first = staticTargetCount + 1, last = staticTargetCount + static_cast<long>(virtualTargets.size());
    return *number >= first && *number <= last ? *number : CSegment::kEndUndefined;
  };
  const std::vector<ksxfile::KeywordPass> passes{
      ksxfile::SubjectWeightPass(*this, kKsxStandardGravity),
      {"SEGMENT",
       [&](const ModelTextStream& statement) {
         return ksxfile::ApplySegmentStatement(*this, statement, segmentRules, placements);
       }},
      {"LANDMARK",
       [this, planar](const ModelTextStream& statement) {
         std::string name, segmentName = "LAB";
         if (!KsxFirstText(statement, {"LANDMARK_NAME", "LAN_NAME"}, name) || name.empty())
           return StatementResult::kIgnored;
         KsxFirstText(statement, {"SEG_NAME"}, segmentName);
         std::array<std::string, 3> offsets{"0.0", "0.0", "0.0"};
         static const char* const kItems[3] = {"MCSX", "MCSY", "MCSZ"};
         for (size_t c = 0; c < 3; ++c) {
           // The planar model keeps only an offset's leading number (of an expression, the number it
           // starts with; not the number rule: the planar file's own rule for its landmarks).
           if (KsxFirstText(statement, {kItems[c]}, offsets[c]) && planar)
             FormatString(offsets[c], "%f", std::atof(offsets[c].c_str()));
         }
         AddLandmark(name, segmentName, offsets, false);
         return StatementResult::kApplied;
       }},
      {"TARGET",
       [&](const ModelTextStream& statement) {
         return ksxfile::ApplyTargetStatement(*this, staticTrial, statement, targetRules);
       }},
      {"MUSCLE",
       [this](const ModelTextStream& statement) {
         std::string name;
         if (!KsxFirstText(statement, {"MUSCLE_NAME", "MUS_NAME"}, name) || name.empty())
           return StatementResult::kIgnored;
         CMuscle* muscle = FindMuscle(name);
         if (muscle == nullptr) {
           muscles.push_back(std::make_unique<CMuscle>(name, 0));
           muscle = muscles.back().get();
         }
         std::string landmark;
         for (const char* item : {"ORI_LAN", "TETHER_LAN", "INS_LAN"}) {
           if (KsxFirstText(statement, {item}, landmark)) muscle->AddPathLandmark(landmark);
         }
         return StatementResult::kApplied;
       }},
      {"SCALE",
       [this](const ModelTextStream& statement) {
         std::string kept = statement.Statement();
         std::erase(kept, ';');
         scaleStatements.push_back(kept);
         return StatementResult::kApplied;
       }},
      ksxfile::SubjectHeightPass(subjectHeight),
  };
  // The whole text is checked before the model changes: a refused file leaves it as it was.
  const auto knownTarget = [&](const std::string& label) {
    // 0 names no target (a point given by local coordinates).
    return staticTrial == nullptr || TrimmedBlanks(label) == "0" ||
           ResolveTargetNumber(*staticTrial, label) != CSegment::kEndUndefined ||
           targetRules.resolveMissing(label) != CSegment::kEndUndefined;
  };
  const std::vector<kw::models::StatementNumber> numbers =
      ksxfile::ClassicFileNumbersWith(ksxfile::CentreItemNumbers(segmentRules));
  if (!ksxfile::ModelFileTextAccepted(parsed, name, passes, knownTarget, numbers)) return false;
  initializeModel();
  scaleStatements.clear();
  if (!ksxfile::ApplyKeywordPasses(parsed, passes)) return false;
  CompleteDistalEnds(*this);
  CProcessingLog log = kw::models::NewModelLog();
  BuildModel(log);
  for (auto& segment : segments) {
    if (segment) segment->SetGraphicsFile(segment->axisMatrix.data());
  }
  ksxfile::ApplyGraphicsPlacements(*this, placements);
  kw::workspace::Views().RebuildTargetTree();
  kw::workspace::Views().RefreshSegmentLists();
  return true;
}

bool LinkModel_KSX::ModelFileText(std::string& text, std::string& reason) const {
  std::ostringstream out;
  ModelTextStream stream(out);
  const ZIdCapDataFile* calibration = CalibrationFile();
  const auto fail = [&reason](const std::string& what) {
    reason = what + " holds a character the model file cannot hold (; ! \" / or a line end).";
    return false;
  };
  if (!ksxfile::WriteHeader(stream) || !ksxfile::WriteWeightAndHeight(stream, *this))
    return fail("The subject mass or height");
  if (!ksxfile::WriteSection(stream, "Segment Info")) return fail("The segment section");
  ksxfile::SegmentWriteRules rules;
  rules.planarParameters = IsPlanar();
  for (size_t i = 1; i < segments.size(); ++i) {
    auto* segment = dynamic_cast<CSegment*>(segments[i].get());
    if (segment != nullptr && !ksxfile::WriteSegmentStatement(stream, *this, *segment, rules))
      return fail("Segment " + segment->GetName());
  }
  if (!ksxfile::WriteSection(stream, "Target Info")) return fail("The target section");
  for (size_t i = 1; i < segments.size(); ++i) {
    const auto* segment = dynamic_cast<const CSegment*>(segments[i].get());
    if (segment != nullptr && !ksxfile::WriteTargetStatements(stream, *this, calibration, *segment))
      return fail("A target of segment " + segment->GetName());
  }
  if (!stream.WriteLine("!") || !stream.WriteLine("! Landmarks")) return fail("The landmark section");
  for (const auto& landmark : landmarks)
    if (landmark && !kw::models::WriteLandmarkStatement(stream, *landmark)) return fail("Landmark " + landmark->name);
  if (!stream.WriteLine("!") || !stream.WriteLine("! Muscles")) return fail("The muscle section");
  for (const auto& muscle : muscles)
    if (muscle && !kw::models::WriteMuscleStatement(stream, *muscle)) return fail("Muscle " + muscle->GetName());
  if (!stream.WriteLine("!")) return fail("The scale section");
  for (const std::string& statement : scaleStatements) {
    if (!stream.WriteLine("!") || !stream.WriteLine(statement)) return fail("The scale statement " + statement);
  }
  text = ksxfile::WithCrlfLineEnds(out.str());
  return true;
}

bool LinkModel_KSX::SaveModelFile(const std::string& path, CProcessingLog& log) {
  std::string text, reason;
  const bool made = ModelFileText(text, reason);
  return ksxfile::WriteModelFile(path, made, text, reason, log);
}
