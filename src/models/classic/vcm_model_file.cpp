// The conventional gait model's variant of the classic model file: thirteen keyword passes over the
// shared SEGMENT and TARGET statements (classic_model_file.h) and its own statements, the names
// and lists refilled from the segments' tracking targets, the virtual ankle targets and the build;
// and the writer's layout.
#include <cmath>
#include <sstream>

#include "core/message_boxes.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "geometry/model_folder.h"
#include "models/classic/classic_model_file.h"
#include "models/classic/vcm_internal.h"
#include "models/classic/vcm_model.h"
#include "models/core/model_results.h"
#include "models/core/model_text_stream.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"

namespace {

namespace classic = kw::models::classic;
namespace vcm = kw::models::vcm;
using classic::StatementResult;

// Statements of this many characters or fewer (semicolon counted) are not read.
constexpr int32_t kMinimumStatementLength = 7;

// The statement as kept for the writer: quotes as in the file, semicolons removed.
std::string KeptStatement(const ModelTextStream& statement) {
  std::string text = statement.QuotedStatement();
  std::erase(text, ';');
  return text;
}

// The writer's order of the ten measurements.
constexpr int kWrittenMeasurements[] = {GaitMeasurements::kAsisDistance,    GaitMeasurements::kAPDistance,
                                        GaitMeasurements::kLeftLegLength,   GaitMeasurements::kRightLegLength,
                                        GaitMeasurements::kRightKneeWidth,  GaitMeasurements::kLeftKneeWidth,
                                        GaitMeasurements::kRightAnkleWidth, GaitMeasurements::kLeftAnkleWidth,
                                        GaitMeasurements::kRightFootWidth,  GaitMeasurements::kLeftFootWidth};

// The writer's order of the rotations: thigh, shank, foot (left, right each).
constexpr size_t kWrittenRotations[] = {4, 5, 2, 3, 0, 1};

}  // namespace

// Both unnamed parameters are ignored: whatever append says, an accepted file replaces the model,
// because the reader calls initializeModel before it applies any statement.
bool LinkModel_VCM::LoadModelFile(const std::string& path, bool /*append*/, int32_t /*mode*/) {
  std::string text;
  // A file that cannot be read is refused with its reason; the model stays as it was.
  if (!classic::ReadModelFileBytes(path, text)) return false;
  return ReadModelFileText(path, text);
}

// Touches no model, so a text can be parsed ahead and applied later with ReadParsedModelFile. The
// length limit still lets the shortest flag through: "USE_KAD;" is 8 characters with its
// semicolon, one more than the 7 that are skipped.
kw::models::classic::ParsedModelFile LinkModel_VCM::ParseModelFileText(const std::string& text) {
  return classic::ParseModelFile(text, kMinimumStatementLength);
}

bool LinkModel_VCM::ReadModelFileText(const std::string& path, const std::string& text) {
  return ReadParsedModelFile(ParseModelFileText(text), path);
}

// Works in two stages. First the axes and then the whole text are checked against the model as it
// stands, and a refusal returns before any statement is applied. Then the model is emptied, the
// keyword passes fill it, the marker names are derived from the tracking targets, and the build
// runs on the result. Anything that changes the model belongs after the second check.
bool LinkModel_VCM::ReadParsedModelFile(const classic::ParsedModelFile& parsed, const std::string& path) {
  const kw::geometry::ModelFileLookupScope lookups;
  vcm::SetDocumentSceneReady(false);
  classic::SegmentStatementRules segmentRules;
  segmentRules.matchWholeName = true;
  segmentRules.readKinematicsOnly = false;
  segmentRules.axialCentreItem = "PROX_CG";
  segmentRules.sideCentreItemsAlways = true;
  segmentRules.loadGeometryPerStatement = false;
  segmentRules.unknownGeometryNamesSegment = true;
  // A file with axes not at right angles is refused whole: the model stays as it was.
  if (!parsed.axesAtRightAngles || !classic::SegmentAxesAtRightAngles(*this, parsed, segmentRules)) {
    kw::models::ShowModelNotice("Select an Axial Axis at Right Angle to A/P",
                                kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION, LOG_ERROR);
    return false;
  }
  ZIdCapDataFile* staticTrial = CalibrationFile();
  classic::GraphicsPlacements placements;
  classic::TargetStatementRules targetRules;
  targetRules.ignoreLaboratory = true;
  targetRules.virtualNumberInWorkingCopy = false;
  bool targetsCreated = false;
  // Only a knee alignment device or knee marker the trial lacks is made in it, and only with USE_KAD.
  targetRules.resolveMissing = [this, staticTrial, &targetsCreated](const std::string& label) -> int32_t {
    auto* c3d = dynamic_cast<C3DFile*>(staticTrial);
    if (!useKad || c3d == nullptr || !vcm::IsKadOrKneeName(*this, label)) return CSegment::kEndUndefined;
    // Stays 0 unless the callback runs and creates the target, so the test for number <= 0 below
    // also catches a creation that gave no usable number.
    int number = 0;
    if (!kw::models::AddToTrialTogether(*c3d, "the target " + label,
                                        [&] { number = c3d->CreateEmptyTarget(false, label, ""); }))
      return CSegment::kEndUndefined;
    if (number <= 0) return CSegment::kEndUndefined;
    // Target numbers index this list directly, hence the extra element. The fill value 1 goes only
    // to entries the resize adds: with 10 entries and new target 12 the list grows to 13, entries
    // 10 and 11 become 1, and entry 12 is then set to 0. Existing entries keep their values.
    if (targetInUse.size() < static_cast<size_t>(number) + 1) targetInUse.resize(static_cast<size_t>(number) + 1, 1);
    targetInUse[static_cast<size_t>(number)] = 0;
    targetsCreated = true;
    return number;
  };
  // Counts the device names taken so far. It lives outside the TARGET handler because each name
  // arrives in a statement of its own and only its position tells which marker it is.
  size_t kadNames = 0;
  GaitMeasurements& m = gaitMeasurements;
  // Shared by the LANDMARK, MUSCLE and SCALE passes, which append to one list. ModelFileText
  // writes that list back, so these statements survive a load and save although this reader does
  // not interpret them.
  const auto keep = [this](const ModelTextStream& statement) {
    modelFileStatements.push_back(KeptStatement(statement));
    return StatementResult::kApplied;
  };
  // The order of the list carries meaning: USE_KAD stands before TARGET because resolveMissing
  // depends on the flag, and SEGMENT stands before TARGET so that the segments are there when
  // targets are assigned to them. Several handlers hold references to locals above, which must
  // stay alive until the passes have been applied.
  const std::vector<classic::KeywordPass> passes{
      classic::SubjectWeightPass(*this),
      classic::SubjectHeightPass(subjectHeight),
      classic::FlagPass("USE_KAD", useKad),
      {"LANDMARK", keep},
      {"SEGMENT",
       [&](const ModelTextStream& statement) {
         return classic::ApplySegmentStatement(*this, statement, segmentRules, placements);
       }},
      {"TARGET",
       [&](const ModelTextStream& statement) {
         // The knee alignment device's names, as the writer gives them: right first, second and
         // axis marker, then the left ones.
         std::string type, label;
         if (statement.GetText("TYPE", type) && TrimmedBlanks(type) == "KAD") {
           // A seventh name, or a statement without PT_NO, is ignored and does not advance the
           // counter.
           if (kadNames >= 6 || !statement.FindValueAsWritten("PT_NO", label)) return StatementResult::kIgnored;
           label = TrimmedBlanks(label);
           // The trial's own spelling is preferred, since the lookup ignores case; a name the
           // trial lacks is kept as the file gives it. The position picks the slot: the fourth
           // name has kadNames 3, so it goes to the left leg, and 3 % 3 = 0 makes it the first
           // marker.
           const std::string spelled = FindStaticLabel({label});
           CStringTriple& triple = kadNames < 3 ? rightLeg.kadMarkers : leftLeg.kadMarkers;
           std::string* names[3] = {&triple.first, &triple.second, &triple.third};
           *names[kadNames % 3] = spelled.empty() ? label : spelled;
           ++kadNames;
           return StatementResult::kApplied;
         }
         return classic::ApplyTargetStatement(*this, staticTrial, statement, targetRules);
       }},
      {"MUSCLE", keep},
      {"SCALE", keep},
      classic::ShankLengthPass("LEFTSHANKLENGTHADJUST", m.leftShankLengthAdjust),
      classic::ShankLengthPass("RIGHTSHANKLENGTHADJUST", m.rightShankLengthAdjust),
      classic::MeasurementsPass(m),
      classic::SegmentRotationPass(m),
      {"USE_3RD_MET",
       [&m](const ModelTextStream&) {
         // The statement has no value; its presence alone sets the flag, and a file without it
         // leaves what initializeModel set.
         m.use3rdMet = true;
         return StatementResult::kApplied;
       }},
  };
  // The whole text is checked before the model changes: a refused file leaves it as it was. A
  // target the trial lacks is known when the reader makes it (a device or knee marker with USE_KAD).
  bool fileUsesKad = false;
  // Reads the flag into a local ahead of the real passes, because useKad still belongs to the old
  // model here and must not change before the file is accepted.
  classic::ApplyKeywordPasses(parsed, {classic::FlagPass("USE_KAD", fileUsesKad)});
  // The joint-centre targets are the build's own: a saved file names them before a new model's
  // trial holds them.
  const auto knownTarget = [&](const std::string& label) {
    // With no standing trial there are no labels to compare with, so every name passes. The last
    // condition mirrors the one in resolveMissing, so that a name accepted here is one the reader
    // will try to create; change the two together.
    return staticTrial == nullptr || vcm::IsJointCentreName(TrimmedBlanks(label).c_str()) ||
           ResolveTargetNumber(*staticTrial, label) != CSegment::kEndUndefined ||
           (fileUsesKad && dynamic_cast<C3DFile*>(staticTrial) != nullptr && vcm::IsKadOrKneeName(*this, label));
  };
  const std::vector<kw::models::StatementNumber> numbers =
      classic::ClassicFileNumbersWith(classic::CentreItemNumbers(segmentRules));
  if (!classic::ModelFileTextAccepted(parsed, path, passes, knownTarget, numbers)) return false;
  // Both checks have passed, so the old model is given up here. The kept statements are cleared as
  // well, since the keep handler only appends.
  initializeModel();
  modelFileStatements.clear();
  if (!classic::ApplyKeywordPasses(parsed, passes)) return false;
  // Targets made by resolveMissing changed the trial itself, not just the model, so the document
  // has to be marked as modified.
  if (targetsCreated && g_pDocument != nullptr) g_pDocument->SetModifiedFlag(true);
  // The order of these steps matters. The refill takes the ankle name from the foot's tracking
  // list, and CreateVirtualAnkleTargets then replaces it with the moved marker; the other way
  // round the refill would overwrite that replacement. The build comes last so that it uses the
  // final names. When a moved marker was missing, this is the second build: the first one created
  // the target.
  RefillNamesFromTrackingTargets();
  CProcessingLog log = kw::models::NewModelLog();
  CreateVirtualAnkleTargets();
  BuildModel(log);
  // The placements were only collected during the SEGMENT pass and are applied once the build has
  // run.
  classic::ApplyGraphicsPlacements(*this, placements);
  vcm::SetDocumentSceneReady(false);
  return true;
}

// Relies on the order of each segment's tracking targets, because the file stores no separate role
// for a marker. Without a calibration file the numbers cannot be turned into labels, and all names
// stay as they are.
void LinkModel_VCM::RefillNamesFromTrackingTargets() {
  const ZIdCapDataFile* calibration = CalibrationFile();
  if (calibration == nullptr) return;
  for (size_t i = 1; i < segments.size(); ++i) {
    const CSegment_Base* segment = segments[i].get();
    if (segment == nullptr) continue;
    const std::string code = segment->GetName();
    std::vector<std::string> labels;
    for (int k = 0; k < segment->GetTrackingTargetCount(); ++k) {
      std::string label = calibration->GetTargetName(segment->GetTrackingTargetNumber(k));
      TrimRightWhitespace(label);
      labels.push_back(label);
    }
    // A list that is too short leaves the member's previous name in place instead of clearing it.
    const auto at = [&labels](size_t k, std::string& member) {
      if (k < labels.size()) member = labels[k];
    };
    if (CompareNoCase(code, "RPV") == 0) {
      pelvisTracking = labels;
      at(0, pelvisMarkers.first);
      at(1, pelvisMarkers.second);
      at(2, pelvisMarkers.third);
      continue;
    }
    for (bool right : {true, false}) {
      VcmLeg& leg = Leg(right);
      const std::string side = right ? "R" : "L";
      const std::pair<const char*, std::pair<CStringPair*, std::vector<std::string>*>> rows[3] = {
          {"TH", {&leg.thigh, &leg.thighTracking}},
          {"SK", {&leg.shank, &leg.shankTracking}},
          {"FT", {&leg.foot, &leg.footTracking}}};
      for (const auto& [suffix, members] : rows) {
        if (CompareNoCase(code, side + suffix) != 0) continue;
        *members.second = labels;
        // The leg pairs are stored in the reverse of the tracking order. For "RTH" tracking the
        // knee marker and then the thigh wand, entry 0 becomes thigh.second and entry 1 becomes
        // thigh.first. For a foot, entry 0 is the toe marker and entry 1 the ankle marker.
        at(0, members.first->second);
        at(1, members.first->first);
      }
    }
  }
}

void LinkModel_VCM::CreateVirtualAnkleTargets() {
  const ZIdCapDataFile* calibration = CalibrationFile();
  if (calibration == nullptr) return;
  const GaitMeasurements& m = gaitMeasurements;
  // Index 0 is the right side and 1 the left, as in present below. The absolute value makes
  // lengthening and shortening count alike; an adjustment exactly at the threshold counts as none.
  const bool adjusted[2] = {std::fabs(m.rightShankLengthAdjust) > vcm::kShankAdjustThreshold,
                            std::fabs(m.leftShankLengthAdjust) > vcm::kShankAdjustThreshold};
  if (!adjusted[0] && !adjusted[1]) return;
  // The build makes the virtual targets; it runs when any side's target is missing.
  bool present[2] = {false, false};
  const int32_t labels = static_cast<int32_t>(calibration->m_PointLabels.size());
  // Target numbers start at 1, so entry 0 of the label list is passed over.
  for (int32_t i = 1; i < labels; ++i) {
    std::string label = calibration->GetTargetName(i);
    TrimBlanks(label);
    present[0] = present[0] || CompareNoCase(label, vcm::kRightMovedAnkle) == 0;
    present[1] = present[1] || CompareNoCase(label, vcm::kLeftMovedAnkle) == 0;
  }
  if ((adjusted[0] && !present[0]) || (adjusted[1] && !present[1])) {
    kw::models::ShowModelNotice(
        "You have selected to modify the location of one of the lateral ankle markers\n\nKestrova is now creating "
        "Virtual Ankle targets ...\n\nYou will still need to select Build Model to create the Model",
        kw::platform::MB_OK | kw::platform::MB_ICONINFORMATION, LOG_INFORMATION);
    CProcessingLog log = kw::models::NewModelLog();
    BuildModel(log);
  }
  // Runs for each adjusted side, whether its target was already in the trial or a build was just
  // started to make it. An unadjusted side keeps its real ankle marker.
  for (bool right : {true, false}) {
    if (!adjusted[right ? 0 : 1]) continue;
    VcmLeg& leg = Leg(right);
    const char* moved = right ? vcm::kRightMovedAnkle : vcm::kLeftMovedAnkle;
    leg.foot.first = moved;
    // Entry 1 is the ankle marker in the order RefillNamesFromTrackingTargets reads, so the list
    // and foot.first stay in agreement. A shorter list has no such entry and is left alone.
    if (leg.footTracking.size() >= 2) leg.footTracking[1] = moved;
  }
}

// On success only text is assigned and on failure only reason, so a caller never receives a
// half-written file. Statements gather in a local stream, and the first one that cannot be written
// ends the work.
bool LinkModel_VCM::ModelFileText(std::string& text, std::string& reason) const {
  std::ostringstream out;
  ModelTextStream stream(out);
  const ZIdCapDataFile* calibration = CalibrationFile();
  const GaitMeasurements& m = gaitMeasurements;
  // The first statement a value makes unreadable names the part of the file it is in.
  const auto fail = [&reason](const std::string& what) {
    reason = what + " holds a character the model file cannot hold (; ! \" / or a line end).";
    return false;
  };
  if (!classic::WriteHeader(stream) || !classic::WriteWeightAndHeight(stream, *this)) return fail("The subject mass or height");
  if (useKad) {
    if (!classic::WriteSection(stream, "Knee Alignment Device") || !stream.WriteLine("use_kad") ||
        !classic::WriteSection(stream, "Knee Alignment Device Targets (order dependent)"))
      return fail("The knee alignment device");
    // The reader tells these six names apart by position alone: right first, second and axis
    // marker, then the left three. Changing either loop would swap markers on the next load.
    for (const CStringTriple* triple : {&rightLeg.kadMarkers, &leftLeg.kadMarkers}) {
      for (const std::string* name : {&triple->first, &triple->second, &triple->third}) {
        stream.ClearStatement();
        stream.Append("target");
        stream.AppendValue("type", "KAD");
        stream.AppendQuoted("pt_no", *name);
        if (!stream.EndStatement()) return fail("The knee alignment device marker " + *name);
      }
    }
  }
  if (m.use3rdMet && (!classic::WriteSection(stream, "Use Marker Above Third Metatarsal Head") ||
                      !stream.WriteLine("USE_3RD_MET")))
    return fail("The third metatarsal statement");
  if (!classic::WriteSection(stream, "Segment Info")) return fail("The segment section");
  classic::SegmentWriteRules rules;
  rules.axialCentreItem = "PROX_CG";
  rules.writeKinematicsOnly = false;
  rules.filesWhenColourSet = false;
  for (size_t i = 1; i < segments.size(); ++i) {
    // Null entries and segments that are not a CSegment fail the cast and are skipped, here and in
    // the target loop below.
    auto* segment = dynamic_cast<CSegment*>(segments[i].get());
    if (segment != nullptr && !classic::WriteSegmentStatement(stream, *this, *segment, rules))
      return fail("Segment " + segment->GetName());
  }
  if (!classic::WriteSection(stream, "Target Info")) return fail("The target section");
  for (size_t i = 1; i < segments.size(); ++i) {
    const auto* segment = dynamic_cast<const CSegment*>(segments[i].get());
    if (segment != nullptr && !classic::WriteTargetStatements(stream, *this, calibration, *segment))
      return fail("A target of segment " + segment->GetName());
  }
  if (!classic::WriteSection(stream, "Shank ankle target location adjustment for shank length"))
    return fail("The shank section");
  for (const auto& [name, value] : {std::pair{"LeftShankLengthAdjust", m.leftShankLengthAdjust},
                                    std::pair{"RightShankLengthAdjust", m.rightShankLengthAdjust}}) {
    stream.ClearStatement();
    stream.Append(name);
    stream.AppendFloat("Length", value);
    if (!stream.EndStatement()) return fail(name);
  }
  if (!classic::WriteSection(stream, "Anatomical Measurements")) return fail("The measurements section");
  stream.ClearStatement();
  stream.Append("Measurements");
  stream.AppendFloat("MarkerRadius", m.markerRadius);
  if (!stream.EndStatement()) return fail("The marker radius");
  // Each value travels with its Calculated flag, which decides whether ComputeSubjectMeasurements
  // may replace it or must keep it as entered. The marker radius above has no such flag.
  for (int which : kWrittenMeasurements) {
    stream.ClearStatement();
    stream.Append("Measurements");
    stream.AppendFloat(GaitMeasurements::Name(which), m.Value(which));
    stream.AppendQuoted("Calculated", m.calculated[static_cast<size_t>(which)] ? "YES" : "NO");
    if (!stream.EndStatement()) return fail(GaitMeasurements::Name(which));
  }
  // Absolute values are summed so that opposite rotations do not cancel: +5 and -5 degrees give
  // 10, not 0. Above the limit all six are written, including zeros; at or below it the section is
  // left out, as with six values of 0.0001, which sum to 0.0006.
  float rotationSum = 0.0f;
  const auto& rotations = classic::GaitRotationItems();
  for (const classic::GaitRotationItem& rotation : rotations) rotationSum += std::fabs(m.*rotation.member);
  if (rotationSum > 0.001f) {
    if (!classic::WriteSection(stream, "Segment Rotations (in degrees)")) return fail("The rotation section");
    // These are positions in GaitRotationItems, so reordering that table changes the order written
    // here. Reading is unaffected by it, as each statement names its item.
    for (size_t i : kWrittenRotations) {
      stream.ClearStatement();
      stream.Append("SegmentRotation");
      stream.AppendFloat(rotations[i].item, m.*rotations[i].member);
      if (!stream.EndStatement()) return fail(rotations[i].item);
    }
  }
  if (!stream.WriteLine("!") || !stream.WriteLine("! Landmark muscle and scale")) return fail("The statement section");
  for (const std::string& line : modelFileStatements) {
    if (!stream.WriteLine("!") || !stream.WriteLine(line)) return fail("The kept statement " + line);
  }
  // Line ends are converted once over the finished text, so everything above can write to the
  // stream without regard to them.
  text = classic::WithCrlfLineEnds(out.str());
  return true;
}

// A failed ModelFileText does not return early: the flag and the reason go on to WriteModelFile
// together with the log, so success and refusal take the same path.
bool LinkModel_VCM::SaveModelFile(const std::string& path, CProcessingLog& log) {
  std::string text, reason;
  const bool made = ModelFileText(text, reason);
  return classic::WriteModelFile(path, made, text, reason, log);
}
