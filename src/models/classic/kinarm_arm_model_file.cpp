// The robot-arm model's variant of the classic model file: the fixed arm reset, then thirteen
// keyword passes (weight, height, USE_KAD, landmarks, the shared SEGMENT and TARGET statements,
// muscles, kept SCALE statements, the subject statements and motors); the writer's segments,
// landmarks, muscles, motors and kept statements.
#include <sstream>

#include "core/message_boxes.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "geometry/model_folder.h"
#include "models/classic/classic_model_file.h"
#include "models/classic/kinarm_arm_model.h"
#include "models/core/model_results.h"
#include "models/core/model_text_stream.h"
#include "models/core/muscle.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"

namespace {

namespace classic = kw::models::classic;
using classic::StatementResult;

// Reads a model file into the robot-arm model and writes the model back as text. Loading runs from
// bytes to text, from text to parsed statements and on to ReadParsedModelFile, which checks the
// statements before it resets the arm and applies them pass by pass. The passes share that
// method's locals by reference, such as the current motor and the collected graphics placements,
// so they are valid only during the call. Saving builds the complete text in memory through
// ModelFileText before SaveModelFile hands it on for writing.
constexpr int32_t kArmMinimumStatementLength = 7;

// Callers preset a default and often ignore the result, so a missing item has to leave the value
// as it was. A true result can still carry an empty text after trimming, which is why names are
// also tested for being empty.
bool ArmText(const ModelTextStream& statement, const char* item, std::string& value) {
  if (!statement.GetText(item, value)) return false;
  value = TrimmedBlanks(value);
  return true;
}

// A target the static trial lacks is made only for a knee alignment device or knee name.
bool IsKadOrKneeLabel(std::string label) {
  // The label is passed by value, so the caller's spelling survives the change to upper case. The
  // match is on any part of the label: both "LKNE" and "rkad1" pass.
  MakeUpperLocale(label);
  return label.find("KAD") != std::string::npos || label.find("KNE") != std::string::npos;
}

}  // namespace

bool LinkModel_KinArm::LoadModelFile(const std::string& path, bool /*append*/, int32_t /*mode*/) {
  std::string text;
  // A file that cannot be read is refused with its reason; the model stays as it was.
  if (!classic::ReadModelFileBytes(path, text)) return false;
  // Append and mode are not used: an accepted file replaces the arm, and the path serves as the
  // text's name.
  return ReadModelFileText(text, path);
}

kw::models::classic::ParsedModelFile LinkModel_KinArm::ParseModelFileText(const std::string& text) {
  return classic::ParseModelFile(text, kArmMinimumStatementLength);
}

bool LinkModel_KinArm::ReadModelFileText(const std::string& text, const std::string& name) {
  return ReadParsedModelFile(ParseModelFileText(text), name);
}

// The order is what protects the current model: axes and text are checked first, then
// initializeModel resets the arm, the passes run, and landmarks, graphics and the standing pose
// are renewed from the new values.
bool LinkModel_KinArm::ReadParsedModelFile(const classic::ParsedModelFile& parsed, const std::string& name) {
  const kw::geometry::ModelFileLookupScope lookups;
  ZIdCapDataFile* staticTrial =
      g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->FindCalibrationFileByPath(modelName) : nullptr;
  classic::GraphicsPlacements placements;
  classic::SegmentStatementRules segmentRules;
  segmentRules.matchWholeName = true;
  segmentRules.readKinematicsOnly = false;
  segmentRules.sideCentreItemsAlways = true;
  // Geometry is loaded once per segment after all passes, in the loop near the end, and not at
  // each SEGMENT statement.
  segmentRules.loadGeometryPerStatement = false;
  segmentRules.unknownGeometryNamesSegment = true;
  if (!parsed.axesAtRightAngles || !classic::SegmentAxesAtRightAngles(*this, parsed, segmentRules)) {
    kw::models::ShowModelNotice("Select an Axial Axis at Right Angle to A/P",
                                kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION, LOG_ERROR);
    return false;
  }
  classic::TargetStatementRules targetRules;
  targetRules.ignoreLaboratory = true;
  targetRules.virtualNumberInWorkingCopy = false;
  bool targetsCreated = false;
  targetRules.resolveMissing = [this, staticTrial, &targetsCreated](const std::string& label) -> int32_t {
    auto* c3d = dynamic_cast<C3DFile*>(staticTrial);
    // useKad is read when a target is resolved, not when this lambda is made. The USE_KAD pass
    // therefore has to stay ahead of the TARGET pass in the list. With no static trial the cast
    // gives null and no target is made.
    if (!useKad || c3d == nullptr || !IsKadOrKneeLabel(label)) return CSegment::kEndUndefined;
    int number = 0;
    if (!kw::models::AddToTrialTogether(*c3d, "the target " + label,
                                        [&] { number = c3d->CreateEmptyTarget(false, label, ""); }))
      return CSegment::kEndUndefined;
    if (number <= 0) return CSegment::kEndUndefined;
    // Remembered so that the document is marked as modified once the passes have succeeded.
    targetsCreated = true;
    return number;
  };
  GaitMeasurements& m = gaitMeasurements;
  // Outlives the single statement, so a MOTOR statement without a name goes on filling the motor
  // named last.
  kw::models::kinarm_arm::ArmMotor* current = nullptr;
  const std::vector<classic::KeywordPass> passes{
      classic::SubjectWeightPass(*this),
      classic::SubjectHeightPass(subjectHeight),
      classic::FlagPass("USE_KAD", useKad),
      {"LANDMARK",
       [this](const ModelTextStream& statement) {
         std::string name, segmentName = "LAB";
         if ((!ArmText(statement, "LANDMARK_NAME", name) && !ArmText(statement, "LAN_NAME", name)) || name.empty())
           return StatementResult::kIgnored;
         ArmText(statement, "SEG_NAME", segmentName);
         std::array<std::string, 3> offsets{"0.0", "0.0", "0.0"};
         static const char* const kItems[3] = {"MCSX", "MCSY", "MCSZ"};
         for (size_t c = 0; c < 3; ++c) ArmText(statement, kItems[c], offsets[c]);
         // Must be asked before AddLandmark, after which a new landmark could no longer be told
         // from an old one. Only a new one has its userGenerated flag cleared.
         const bool existed = FindLandmark(name) != nullptr;
         CLandmarkItem* landmark = AddLandmark(name, segmentName, offsets, false);
         if (landmark != nullptr && !existed) landmark->userGenerated = false;
         return StatementResult::kApplied;
       }},
      {"SEGMENT",
       [&](const ModelTextStream& statement) {
         return classic::ApplySegmentStatement(*this, statement, segmentRules, placements);
       }},
      {"TARGET",
       [&](const ModelTextStream& statement) {
         return classic::ApplyTargetStatement(*this, staticTrial, statement, targetRules);
       }},
      {"MUSCLE",
       [this](const ModelTextStream& statement) {
         std::string name;
         if ((!ArmText(statement, "MUSCLE_NAME", name) && !ArmText(statement, "MUS_NAME", name)) || name.empty())
           return StatementResult::kIgnored;
         std::string origin;
         // An origin landmark starts a path afresh. Statements with ORI_LAN A, TETHER_LAN B and
         // INS_LAN C for one name build the path A, B, C; a further ORI_LAN for that name drops
         // the muscle and begins again instead of lengthening it.
         const bool starts = ArmText(statement, "ORI_LAN", origin);
         CMuscle* muscle = FindMuscle(name);
         if (muscle != nullptr && starts) {
           const int index = FindMuscleIndex(name);
           if (index >= 0) muscles.erase(muscles.begin() + index);
           // The erase destroyed the muscle, so the pointer must not be used again; null leads to
           // a new one below.
           muscle = nullptr;
         }
         if (muscle == nullptr) {
           muscles.push_back(std::make_unique<CMuscle>(name, 0));
           muscle = muscles.back().get();
         }
         std::string landmark;
         if (starts) muscle->AddPathLandmark(origin);
         // The tether is taken before the insertion, so a statement holding both still ends its
         // path at the insertion.
         for (const char* item : {"TETHER_LAN", "INS_LAN"}) {
           if (ArmText(statement, item, landmark)) muscle->AddPathLandmark(landmark);
         }
         return StatementResult::kApplied;
       }},
      {"SCALE",
       [this](const ModelTextStream& statement) {
         std::string kept = statement.Statement();
         std::erase(kept, ';');
         unknownStatements.push_back(kept);
         return StatementResult::kApplied;
       }},
      classic::ShankLengthPass("LEFTSHANKLENGTHADJUST", m.leftShankLengthAdjust),
      classic::ShankLengthPass("RIGHTSHANKLENGTHADJUST", m.rightShankLengthAdjust),
      classic::MeasurementsPass(m),
      classic::SegmentRotationPass(m),
      {"MOTOR",
       [this, &current](const ModelTextStream& statement) {
         std::string name;
         if (statement.FindValueAsWritten("MOTOR_NAME", name)) {
           name = TrimmedBlanks(name);
           // Names match without regard to case, so a repeated name replaces the earlier motor and
           // moves it to the end of the list.
           std::erase_if(motors, [&name](const auto& motor) { return CompareNoCase(motor.name, name) == 0; });
           motors.push_back({});
           motors.back().name = name;
           // Taken anew after each push_back, because growing or erasing from the vector can leave
           // an earlier pointer dangling.
           current = &motors.back();
         }
         // Motor values that come before the first MOTOR_NAME have no motor to go to.
         if (current == nullptr) return StatementResult::kIgnored;
         std::string signal;
         if (statement.FindValueAsWritten("MOTOR_SIGNAL", signal)) current->signal = TrimmedBlanks(signal);
         statement.GetFloat("DAMPING_D", current->dampingD);
         statement.GetFloat("DAMPING_G", current->dampingG);
         statement.GetFloat("DAMPING_H", current->dampingH);
         statement.GetFloat("INERTIA", current->inertia);
         return StatementResult::kApplied;
       }},
  };
  // The whole text is checked before the model changes: a refused file leaves it as it was.
  bool fileUsesKad = false;
  // Reads USE_KAD into a local, because the target check needs the file's setting while the
  // model's own useKad must not change yet.
  classic::ApplyKeywordPasses(parsed, {classic::FlagPass("USE_KAD", fileUsesKad)});
  const auto knownTarget = [&](const std::string& label) {
    // Without a static trial there is nothing to check labels against, so every label counts as
    // known. Otherwise a label passes if the trial has it or if the TARGET pass would be able to
    // try creating it.
    return staticTrial == nullptr || ResolveTargetNumber(*staticTrial, label) != CSegment::kEndUndefined ||
           (fileUsesKad && dynamic_cast<C3DFile*>(staticTrial) != nullptr && IsKadOrKneeLabel(label));
  };
  std::vector<kw::models::StatementNumber> numbers = classic::CentreItemNumbers(segmentRules);
  numbers.insert(numbers.end(), {{"MOTOR", "DAMPING_D", kw::models::StatementReal()},
                                 {"MOTOR", "DAMPING_G", kw::models::StatementReal()},
                                 {"MOTOR", "DAMPING_H", kw::models::StatementReal()},
                                 {"MOTOR", "INERTIA", kw::models::StatementSize()}});
  const std::vector<kw::models::StatementNumber> fileNumbers = classic::ClassicFileNumbersWith(numbers);
  if (!classic::ModelFileTextAccepted(parsed, name, passes, knownTarget, fileNumbers)) return false;
  initializeModel();
  // The SCALE pass appends to this list, so statements kept from an earlier file would otherwise
  // pile up.
  unknownStatements.clear();
  if (!classic::ApplyKeywordPasses(parsed, passes)) return false;
  if (targetsCreated && g_pDocument != nullptr) g_pDocument->SetModifiedFlag(true);
  CProcessingLog log = kw::models::NewModelLog();
  BuildModel(log);
  for (auto& segment : segments) {
    if (segment) segment->SetGraphicsFile(segment->axisMatrix.data());
  }
  // The placements were collected during the SEGMENT pass and are put on once the geometry files
  // have been set.
  classic::ApplyGraphicsPlacements(*this, placements);
  // initializeModel posed the arm with the built-in lengths, and SEGMENT statements may have
  // changed them. If RAR is now 0.30 long instead of 0.313, the forearm, the hand and LK5 all have
  // to move.
  SetReferencePose();
  return true;
}

// The text is assigned only at the very end, so a failure leaves the caller's text untouched and
// fills in the reason instead.
bool LinkModel_KinArm::ModelFileText(std::string& text, std::string& reason) const {
  std::ostringstream out;
  ModelTextStream stream(out);
  const auto fail = [&reason](const std::string& what) {
    reason = what + " holds a character the model file cannot hold (; ! \" / or a line end).";
    return false;
  };
  if (!classic::WriteHeader(stream) || !classic::WriteWeightAndHeight(stream, *this))
    return fail("The subject mass or height");
  if (!classic::WriteSection(stream, "Segment Info")) return fail("The segment section");
  classic::SegmentWriteRules rules;
  rules.writeKinematicsOnly = false;
  rules.filesWhenColourSet = false;
  // Starts at 1 because the first entry is not an arm segment; an entry that is not a CSegment is
  // passed over.
  for (size_t i = 1; i < segments.size(); ++i) {
    auto* segment = dynamic_cast<CSegment*>(segments[i].get());
    if (segment != nullptr && !classic::WriteSegmentStatement(stream, *this, *segment, rules))
      return fail("Segment " + segment->GetName());
  }
  if (!classic::WriteSection(stream, "Landmarks")) return fail("The landmark section");
  for (const auto& landmark : landmarks) {
    if (!landmark) continue;
    stream.ClearStatement();
    stream.Append("Landmark");
    stream.AppendQuoted("LANDMARK_NAME", landmark->name);
    stream.AppendQuoted("SEG_NAME", landmark->segmentName);
    stream.AppendQuoted("MCSX", landmark->offsetExpressions[0]);
    stream.AppendQuoted("MCSY", landmark->offsetExpressions[1]);
    stream.AppendQuoted("MCSZ", landmark->offsetExpressions[2]);
    if (!stream.EndStatement()) return fail("Landmark " + landmark->name);
  }
  if (!classic::WriteSection(stream, "Muscles")) return fail("The muscle section");
  for (const auto& muscle : muscles) {
    // A path needs at least an origin and an insertion, so a muscle with fewer than two landmarks
    // is not written.
    if (!muscle || muscle->path.size() < 2) continue;
    for (size_t k = 0; k < muscle->path.size(); ++k) {
      stream.ClearStatement();
      stream.Append("Muscle");
      stream.AppendQuoted("MUSCLE_NAME", muscle->GetName());
      // A path of four landmarks gives ORI_LAN, TETHER_LAN, TETHER_LAN and INS_LAN, one statement
      // each. The reader appends in file order, so the origin has to come first.
      const char* item = k == 0 ? "ORI_LAN" : k + 1 == muscle->path.size() ? "INS_LAN" : "TETHER_LAN";
      stream.AppendQuoted(item, muscle->path[k]);
      if (!stream.EndStatement()) return fail("Muscle " + muscle->GetName());
    }
  }
  if (!classic::WriteSection(stream, "Motors")) return fail("The motor section");
  for (const auto& motor : motors) {
    stream.ClearStatement();
    stream.Append("Motor");
    stream.AppendValue("MOTOR_NAME", motor.name);
    // An empty signal is left out, and the reader then keeps the new motor's empty default.
    if (!motor.signal.empty()) stream.AppendValue("MOTOR_SIGNAL", motor.signal);
    stream.AppendFloat("DAMPING_D", motor.dampingD);
    stream.AppendFloat("DAMPING_G", motor.dampingG);
    stream.AppendFloat("DAMPING_H", motor.dampingH);
    stream.AppendFloat("INERTIA", motor.inertia);
    if (!stream.EndStatement()) return fail("Motor " + motor.name);
  }
  if (!stream.WriteLine("!") || !stream.WriteLine("! Unknown Commands")) return fail("The kept statements");
  for (const std::string& statement : unknownStatements) {
    if (!stream.WriteLine("!") || !stream.WriteLine(statement)) return fail("The kept statement " + statement);
  }
  text = classic::WithCrlfLineEnds(out.str());
  return true;
}

bool LinkModel_KinArm::SaveModelFile(const std::string& path, CProcessingLog& log) {
  std::string text, reason;
  const bool made = ModelFileText(text, reason);
  // Called even when the text could not be made, so that the flag and the reason reach the writer
  // along with the log.
  return classic::WriteModelFile(path, made, text, reason, log);
}
