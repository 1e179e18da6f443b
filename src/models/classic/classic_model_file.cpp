/*
 * Turns the statement text of a model file into the segments, targets and subject measurements of
 * a model, and turns such a model back into statement text. ParseModelFile splits the text once,
 * and both the checks and the keyword passes work on that parsed copy. The checks change no model,
 * so they belong before ApplyKeywordPasses, which can stop with part of the file applied. The
 * order of the pass list decides what is applied first: subject mass before segments, since a new
 * segment takes it, and segments before targets, which look their segment up by name. Graphics
 * placements are collected while segments are read and set on the loaded geometry afterwards.
 */
#include "models/classic/classic_model_file.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "core/number_text.h"
#include "core/message_boxes.h"
#include "core/paths.h"
#include "core/safe_write.h"
#include "core/strings.h"
#include "core/text_lines.h"
#include "core/untraced.h"
#include "data/motionfile/motion_file.h"
#include "models/core/classic_segment.h"
#include "models/core/model_results.h"
#include "models/core/model_text_stream.h"
#include "models/core/static_model.h"
#include "models/core/statement_numbers.h"
#include "pipeline/parameter_numbers.h"

namespace kw::models::classic {

namespace {

constexpr const char* kTextNoMass = "Warning - No total body mass has been entered - Default of 1.0kg is used";
constexpr const char* kTextRightAngle = "Select an Axial Axis at Right Angle to A/P";

// The standard kinetic segment codes (a code matches on its first three characters).
constexpr const char* kKineticCodes[] = {"RFT", "RSK", "RTH", "LFT", "LSK", "LTH", "RHA", "RFA", "RAR", "LHA",
                                         "LFA", "LAR", "RPV", "RTK", "RTA", "RHE", "RFH", "LFH", "RPA", "LPA"};

// The count limits the test to the front of the table, so the order of the codes matters: with a
// count of 6 the leg codes RFT to LTH are kinetic and RPV is not. The comparison is
// case-sensitive, and a name shorter than three characters matches none.
bool IsKineticCode(const std::string& name, size_t count) {
  const std::string code = name.substr(0, 3);
  for (size_t i = 0; i < count && i < std::size(kKineticCodes); ++i) {
    if (code == kKineticCodes[i]) return true;
  }
  return false;
}

// Reads the item into value when present; true when it was.
bool ReadFloat(const ModelTextStream& statement, const char* item, float& value) {
  return statement.GetFloat(item, value);
}

// The same with "zero when new": an absent item gives 0 on a new segment.
void ReadFloatZeroWhenNew(const ModelTextStream& statement, const char* item, bool created, float& value) {
  // On an existing segment an absent item leaves the value alone, so a later statement for the
  // same segment can change a few items without clearing the others.
  if (!ReadFloat(statement, item, value) && created) value = 0.0f;
}

void ShowBox(const std::string& text) {
  kw::models::ShowModelNotice(text, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION, LOG_WARNING);
}

// A subject mass of 0 counts as not entered. It has to be settled before a segment is created,
// because the CSegment constructor is given the subject mass.
void EnsureSubjectMass(LinkModelWithStaticBase& model) {
  if (model.GetSubjectMass() != 0.0) return;
  ShowBox(kTextNoMass);
  model.AssumeSubjectMass(1.0);
}

// The row-major matrix with the columns medio-lateral, anterior-posterior and axial.
std::array<float, 9> AxisColumns(const std::array<float, 3>& ml, const std::array<float, 3>& ap,
                                 const std::array<float, 3>& axial) {
  // Here k is the row and the added 0, 1 or 2 the column, so the anterior-posterior axis ends up
  // in m[1], m[4] and m[7]. SegmentAxesAtRightAngles reads the laboratory orientation by the same
  // layout.
  std::array<float, 9> m{};
  for (size_t k = 0; k < 3; ++k) {
    m[3 * k] = ml[k];
    m[3 * k + 1] = ap[k];
    m[3 * k + 2] = axial[k];
  }
  return m;
}

// The order of the arguments sets the sign: A/P +Y crossed with axial +Z gives (1, 0, 0), a
// medio-lateral axis of +X, while the swapped order gives -X.
std::array<float, 3> Cross(const std::array<float, 3>& a, const std::array<float, 3>& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

float Dot(const std::array<float, 3>& a, const std::array<float, 3>& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Squaring drops the sign, so the tolerance is a dot product within 0.001 of zero on either side.
// Axes taken from statement text give exactly 0, 1 or -1; the margin matters for laboratory axes
// that carry rounding.
bool AxesAtRightAngles(const std::array<float, 3>& ap, const std::array<float, 3>& axial) {
  const float d = Dot(ap, axial);
  return d * d < 1e-6f;
}

// The segment a SEGMENT statement names: its index (from 1), or -1; -2 for the laboratory's name.
int32_t MatchSegment(const LinkModelWithStaticBase& model, const std::string& segmentName, bool wholeName) {
  // The two rules differ in more than length. A whole name is trimmed and compared without regard
  // to case; the short rule compares the first three characters as they stand, so "RFT" and "RFT2"
  // name the same segment, but a leading blank or another case prevents the match. The laboratory
  // is tried first, and after it the lowest matching index wins.
  const auto matches = [&](const CSegment_Base& segment) {
    const std::string name = segment.GetName();
    if (wholeName) return CompareNoCase(TrimmedBlanks(segmentName), name) == 0;
    if (segmentName.size() < 3 || name.size() < 3) return false;
    return segmentName.compare(0, 3, name, 0, 3) == 0;
  };
  if (!model.segments.empty() && model.segments[0] && matches(*model.segments[0])) return -2;
  for (size_t i = 1; i < model.segments.size(); ++i) {
    if (model.segments[i] && matches(*model.segments[i])) return static_cast<int32_t>(i);
  }
  return -1;
}

// The number a virtual target of the table index has.
int32_t VirtualTargetNumber(const LinkModelWithStaticBase& model, int index) {
  // A negative index stands for the last table entry, the one just appended. With 20 static
  // targets and 3 virtual ones, index 0 gives 21 and index -1 gives 20 + 1 + 2 = 23.
  const int i = index >= 0 ? index : static_cast<int>(model.virtualTargets.size()) - 1;
  return model.staticTargetCount + 1 + i;
}

}  // namespace

// ===================== Reading =====================

bool ReadModelFileBytes(const std::string& path, std::string& text) {
  const std::string refusal = ReadWholeFile(path, text);
  if (refusal.empty()) return true;
  kw::models::ShowModelNotice(ModelFileRefusal(path, refusal), kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION,
                              LOG_ERROR);
  return false;
}

// The table is built on the first call and then shared by reference. It pairs a keyword and item
// with the rule its number must meet, and CheckModelFileText applies it before the model changes.
// An item newly read by one of the passes needs an entry here if its number is to be judged in
// advance.
const std::vector<kw::models::StatementNumber>& ClassicFileNumbers() {
  static const std::vector<kw::models::StatementNumber> kNumbers = [] {
    const kw::pipeline::NumberRule any = kw::models::StatementReal();
    const kw::pipeline::NumberRule size = kw::models::StatementSize();
    std::vector<kw::models::StatementNumber> numbers{
        {"WEIGHT", "KGS", size},          {"WEIGHT", "NWT", size},           {"HEIGHT", "METERS", size},
        {"LEFTSHANKLENGTHADJUST", "LENGTH", any}, {"RIGHTSHANKLENGTHADJUST", "LENGTH", any},
        {"MEASUREMENTS", "MARKERRADIUS", size},
        {"SEGMENT", "LINK_NO", kw::models::StatementWhole()},
        {"SEGMENT", "MASS", size},        {"SEGMENT", "PROX_RAD", size},     {"SEGMENT", "DIST_RAD", size},
        {"SEGMENT", "LENGTH", size},      {"SEGMENT", "DEPTH", size},        {"SEGMENT", "IXX", size},
        {"SEGMENT", "IYY", size},         {"SEGMENT", "IZZ", size},
        {"TARGET", "XOFF", any},          {"TARGET", "YOFF", any},           {"TARGET", "ZOFF", any},
        {"TARGET", "LCSX", any},          {"TARGET", "LCSY", any},           {"TARGET", "LCSZ", any},
    };
    // The A/P distance comes from a regression that may give less than 0; the others are sizes.
    for (int which = 0; which < GaitMeasurements::kCalculableCount; ++which)
      numbers.push_back({"MEASUREMENTS", GaitMeasurements::Name(which),
                         which == GaitMeasurements::kAPDistance ? any : size});
    for (const GaitRotationItem& rotation : GaitRotationItems()) numbers.push_back({"SEGMENTROTATION", rotation.item, any});
    // Gives the nine names GRAPHICS_ROTX to GRAPHICS_TRANSZ, which must stay the same as the item
    // names ApplySegmentStatement reads.
    for (const char* axis : {"X", "Y", "Z"}) {
      for (const char* placement : {"GRAPHICS_ROT", "GRAPHICS_SCALE", "GRAPHICS_TRANS"})
        numbers.push_back({"SEGMENT", std::string(placement) + axis, any});
    }
    return numbers;
  }();
  return kNumbers;
}

// The name of the axial item comes from the rules, so these entries cannot sit in the shared
// table. When the rules do not read the centre items the list is empty and their numbers are not
// judged.
std::vector<kw::models::StatementNumber> CentreItemNumbers(const SegmentStatementRules& rules) {
  if (!rules.readCentreItems) return {};
  const kw::pipeline::NumberRule any = kw::models::StatementReal();
  return {{"SEGMENT", rules.axialCentreItem, any}, {"SEGMENT", "PROX_CG_ML", any}, {"SEGMENT", "PROX_CG_AP", any}};
}

// Works on a copy, so one model's own items do not enter the shared table.
std::vector<kw::models::StatementNumber> ClassicFileNumbersWith(const std::vector<kw::models::StatementNumber>& own) {
  std::vector<kw::models::StatementNumber> numbers = ClassicFileNumbers();
  numbers.insert(numbers.end(), own.begin(), own.end());
  return numbers;
}

// The order of the tests decides which reason is given: bytes that are not text are reported as
// such even if they happen to split into statements. A last statement without its closing
// semicolon marks a file that was cut off, and its first 40 characters are quoted to help find the
// place.
std::string TextRefusal(const ParsedModelFile& file) {
  if (!file.isText) return "it is not a text file";
  if (!file.anyStatement) return "it is empty";
  if (!file.lastStatement.empty() && file.lastStatement.back() != ';') return "it ends inside a statement (" + file.lastStatement.substr(0, 40) + ")";
  return "";
}

// Gives the first refusal found, or an empty text, and changes nothing. Statements whose keyword
// belongs to none of the passes are skipped together with their numbers, but at least one
// statement has to belong, otherwise the file is taken as another kind of file.
std::string CheckModelFileText(const ParsedModelFile& file, const std::vector<KeywordPass>& passes,
                               const std::function<bool(const std::string& label)>& knownTarget,
                               const std::vector<kw::models::StatementNumber>& numbers) {
  if (std::string refusal = TextRefusal(file); !refusal.empty()) return refusal;
  bool known = false;
  for (const ModelTextStream& statement : file.statements) {
    bool belongs = false;
    for (const KeywordPass& pass : passes) belongs = belongs || statement.StatementIs(pass.keyword);
    if (!belongs) continue;
    known = true;
    if (std::string refusal = kw::models::StatementNumbersRefusal(statement, numbers); !refusal.empty()) return refusal;
    std::string segment, type, label;
    // A target name is judged just where ApplyTargetStatement would go on to use it. A statement
    // without a segment name, with a type outside 1 to 5, or placed by local coordinates instead
    // of PT_NO is passed over here. An empty knownTarget function turns the name test off.
    if (!knownTarget || !statement.StatementIs("TARGET") || !statement.GetText("SEG_NAME", segment) ||
        !statement.GetText("TYPE", type) || type.size() < 5 || ParseTargetType(type) < 1 ||
        ParseTargetType(type) > 5 || !statement.GetText("PT_NO", label))
      continue;
    if (!knownTarget(label))
      return "the TARGET statement of segment " + TrimmedBlanks(segment) + " names the target " +
             TrimmedBlanks(label) + ", which the standing trial does not hold";
  }
  if (!known) return "it holds no statement of this model's file";
  return "";
}

std::string ModelFileRefusal(const std::string& name, const std::string& reason) {
  return "Error! The model file " + name + " was not read: " + reason + ".";
}

// The same check as CheckModelFileText, with the refusal shown as a notice under the given file
// name.
bool ModelFileTextAccepted(const ParsedModelFile& file, const std::string& name, const std::vector<KeywordPass>& passes,
                           const std::function<bool(const std::string& label)>& knownTarget,
                           const std::vector<kw::models::StatementNumber>& numbers) {
  const std::string refusal = CheckModelFileText(file, passes, knownTarget, numbers);
  if (refusal.empty()) return true;
  kw::models::ShowModelNotice(ModelFileRefusal(name, refusal), kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION,
                              LOG_ERROR);
  return false;
}

KeywordPass SubjectWeightPass(LinkModelWithStaticBase& model, double newtonsPerKilogram) {
  return {"WEIGHT", [&model, newtonsPerKilogram](const ModelTextStream& statement) {
            float value = 0.0f;
            if (statement.GetFloat("KGS", value)) {
              model.RestoreSubjectMass(value);
            } else if (newtonsPerKilogram != 0.0 && statement.GetFloat("NWT", value)) {
              model.RestoreSubjectMass(value / newtonsPerKilogram);
            } else {
              kw::models::ShowModelNotice(kTextNoMass, kw::platform::MB_OK, LOG_WARNING);
              model.AssumeSubjectMass(1.0);
            }
            return StatementResult::kApplied;
          }};
}

// A HEIGHT statement without METERS sets the height to 0, while a file with no HEIGHT statement
// leaves the caller's value as it was. With several statements the last one decides.
KeywordPass SubjectHeightPass(float& height) {
  return {"HEIGHT", [&height](const ModelTextStream& statement) {
            float metres = 0.0f;
            height = statement.GetFloat("METERS", metres) ? metres : 0.0f;
            return StatementResult::kApplied;
          }};
}

// The mere presence of the statement sets the flag, and nothing here clears it, so the caller has
// to start it at false before the passes run.
KeywordPass FlagPass(const char* keyword, bool& flag) {
  return {keyword, [&flag](const ModelTextStream&) {
            flag = true;
            return StatementResult::kApplied;
          }};
}

KeywordPass ShankLengthPass(const char* keyword, float& member) {
  return {keyword, [&member](const ModelTextStream& statement) {
            return statement.GetFloat("LENGTH", member) ? StatementResult::kApplied : StatementResult::kIgnored;
          }};
}

// One statement carries one measurement: the marker radius is tried first, then the calculable
// ones in the order of their numbers, and the first item found ends the search. Several
// measurements therefore need several statements.
KeywordPass MeasurementsPass(GaitMeasurements& m) {
  return {"MEASUREMENTS", [&m](const ModelTextStream& statement) {
            if (statement.GetFloat("MARKERRADIUS", m.markerRadius)) return StatementResult::kApplied;
            for (int which = 0; which < GaitMeasurements::kCalculableCount; ++which) {
              if (!statement.GetFloat(GaitMeasurements::Name(which), m.Value(which))) continue;
              std::string calculated;
              // A measurement counts as calculated unless the statement says NO, so a statement
              // with no CALCULATED item marks it as calculated.
              m.calculated[static_cast<size_t>(which)] =
                  !(statement.GetText("CALCULATED", calculated) && TrimmedBlanks(calculated) == "NO");
              return StatementResult::kApplied;
            }
            return StatementResult::kIgnored;
          }};
}

// Ties the item name in the file to the member that holds its value. Both the number check and
// SegmentRotationPass walk this table, so a new entry reaches both; the array size in the return
// type has to grow with it.
const std::array<GaitRotationItem, 6>& GaitRotationItems() {
  static const std::array<GaitRotationItem, 6> kItems{{
      {"LeftFootRotation", &GaitMeasurements::leftFootRotation},
      {"RightFootRotation", &GaitMeasurements::rightFootRotation},
      {"LeftShankRotation", &GaitMeasurements::leftShankRotation},
      {"RightShankRotation", &GaitMeasurements::rightShankRotation},
      {"LeftThighRotation", &GaitMeasurements::leftThighRotation},
      {"RightThighRotation", &GaitMeasurements::rightThighRotation},
  }};
  return kItems;
}

// Takes one rotation from a statement, the first in table order that is present. A statement with
// none of the six items is ignored and does not stop the read.
KeywordPass SegmentRotationPass(GaitMeasurements& m) {
  return {"SEGMENTROTATION", [&m](const ModelTextStream& statement) {
            for (const GaitRotationItem& rotation : GaitRotationItems()) {
              if (statement.GetFloat(rotation.item, m.*rotation.member)) return StatementResult::kApplied;
            }
            return StatementResult::kIgnored;
          }};
}

// The outer loop runs over the passes and the inner one over the file. With the passes SEGMENT and
// TARGET in that order, a TARGET statement that stands above its SEGMENT statement in the file is
// still applied after it. An ignored statement lets the read go on; kStop ends it at once with
// false, and what was applied up to then stays in the model.
bool ApplyKeywordPasses(const ParsedModelFile& file, const std::vector<KeywordPass>& passes) {
  for (const KeywordPass& pass : passes) {
    for (const ModelTextStream& statement : file.statements) {
      if (!statement.StatementIs(pass.keyword)) continue;
      if (pass.apply(statement) == StatementResult::kStop) return false;
    }
  }
  return true;
}

bool FindExactValue(const ModelTextStream& statement, const std::string& itemName, std::string& value) {
  if (!statement.FindExactValueAsWritten(itemName, value)) return false;
  MakeUpper(value);
  return true;
}

// Takes a sign and one letter, so "-y" gives (0, -1, 0), while "Y" or "+XY" is refused. On refusal
// the axis is left untouched, and the callers rely on this to keep a segment's present direction
// when the text cannot be read.
bool AxisFromText(const std::string& text, std::array<float, 3>& axis) {
  std::string t = TrimmedBlanks(text);
  MakeUpper(t);
  if (t.size() != 2 || (t[0] != '+' && t[0] != '-') || t[1] < 'X' || t[1] > 'Z') return false;
  axis = {0.0f, 0.0f, 0.0f};
  axis[static_cast<size_t>(t[1] - 'X')] = t[0] == '+' ? 1.0f : -1.0f;
  return true;
}

// Parses and applies in one step. The refusals of CheckModelFileText are a separate step that this
// shortcut does not take.
bool RunKeywordPasses(const std::string& text, int32_t minimumLength, const std::vector<KeywordPass>& passes) {
  return ApplyKeywordPasses(ParseModelFile(text, minimumLength), passes);
}

// Splitting goes on even when the bytes are not text; the finding is kept in isText for
// TextRefusal to report.
ParsedModelFile ParseModelFile(const std::string& text, int32_t minimumLength) {
  ParsedModelFile file;
  file.isText = BytesAreText(text);
  ModelTextStream statement{std::string_view(text)};
  while (!statement.EndOfInput()) {
    const int32_t length = statement.ReadStatement();
    if (length <= 0) continue;
    // Both records are made before the length test. A short tail that was cut off is thus still
    // seen as the last statement, and a file of nothing but short statements does not count as
    // empty.
    file.anyStatement = true;
    file.lastStatement = statement.Statement();
    if (length < minimumLength) continue;
    // Only directions the statement spells out are judged here (an unreadable one keeps the
    // segment's own, which the read alone decides).
    std::string a, z;
    std::array<float, 3> ap{}, axial{};
    if (statement.StatementIs("SEGMENT") && statement.GetText("AP_DIRECTION", a) &&
        statement.GetText("AXIAL_DIRECTION", z) && AxisFromText(a, ap) && AxisFromText(z, axial) &&
        !AxesAtRightAngles(ap, axial))
      file.axesAtRightAngles = false;
    // The stream object is reused for the next statement, so the list needs a copy of its own.
    file.statements.push_back(statement.StatementCopy());
  }
  return file;
}

// A rehearsal of the axis part of ApplySegmentStatement. It carries each named segment's
// directions from statement to statement without touching the model, so the clash that would stop
// the passes halfway is known beforehand. Example: a first statement sets +Y and +Z, a second
// gives A/P +Z and no axial direction; the axial +Z is kept, the dot product is 1, and the result
// is false.
bool SegmentAxesAtRightAngles(const LinkModelWithStaticBase& model, const ParsedModelFile& parsed,
                              const SegmentStatementRules& rules) {
  struct Axes {
    std::array<float, 3> ap, axial;
  };
  std::map<std::string, Axes> read;  // by the name as the segment match compares it
  for (const ModelTextStream& statement : parsed.statements) {
    std::string name, text;
    if (!statement.StatementIs("SEGMENT") || !statement.GetText("SEG_NAME", name)) continue;
    const int32_t found = MatchSegment(model, name, rules.matchWholeName);
    const std::string trimmed = TrimmedBlanks(name);
    // These are statements ApplySegmentStatement ignores as well: the laboratory's name, and a new
    // name with fewer than three characters once trimmed.
    if (found == -2 || (found < 0 && trimmed.size() < 3)) continue;
    // The key has to group names just as MatchSegment does. A segment the file is about to create
    // is not in the model yet, so this map is the one place where its second statement can find
    // the directions of the first.
    std::string key = rules.matchWholeName ? trimmed : name.substr(0, 3);
    if (rules.matchWholeName) MakeUpper(key);
    auto known = read.find(key);
    if (known == read.end()) {
      Axes axes{};
      if (found > 0 && model.segments[static_cast<size_t>(found)] != nullptr) {
        const CSegment_Base& segment = *model.segments[static_cast<size_t>(found)];
        axes = {segment.apDirection, segment.axialDirection};
      } else {
        // A new segment takes the laboratory's axes (columns ML, AP, axial).
        for (size_t r = 0; r < 3; ++r) {
          axes.ap[r] = model.labOrientation[3 * r + 1];
          axes.axial[r] = model.labOrientation[3 * r + 2];
        }
      }
      known = read.emplace(key, axes).first;
    }
    Axes& axes = known->second;
    // An axial direction without an A/P direction is passed over, because ApplySegmentStatement
    // reads the axial item just in company of the A/P item.
    if (!statement.GetText("AP_DIRECTION", text)) continue;
    AxisFromText(text, axes.ap);
    if (statement.GetText("AXIAL_DIRECTION", text)) AxisFromText(text, axes.axial);
    if (!AxesAtRightAngles(axes.ap, axes.axial)) return false;
  }
  return true;
}

// Updates the segment the statement names or creates it. Absent items generally leave an existing
// segment's values alone, while a new segment gets zeros for its dimensions and inertias. On kStop
// the segment, even a new one, stays in the model with the values set up to that point.
StatementResult ApplySegmentStatement(LinkModelWithStaticBase& model, const ModelTextStream& statement,
                                      const SegmentStatementRules& rules, GraphicsPlacements& placements) {
  std::string segmentName;
  if (!statement.GetText("SEG_NAME", segmentName)) return StatementResult::kIgnored;
  // A WEIGHT pass placed after the SEGMENT pass would come too late: the assumed mass would
  // already have gone into the new segments.
  EnsureSubjectMass(model);
  const int32_t found = MatchSegment(model, segmentName, rules.matchWholeName);
  if (found == -2) return StatementResult::kIgnored;
  bool created = false;
  CSegment* segment = found > 0 ? dynamic_cast<CSegment*>(model.segments[static_cast<size_t>(found)].get()) : nullptr;
  // A match of another type is left alone. Without this test the null pointer would look like "not
  // found" below, and a second segment of the same name would be added.
  if (found > 0 && segment == nullptr) return StatementResult::kIgnored;
  if (segment == nullptr) {
    const std::string code = TrimmedBlanks(segmentName);
    if (code.size() < 3) return StatementResult::kIgnored;
    auto made = std::make_unique<CSegment>(code, static_cast<float>(model.GetSubjectMass()), model.labOrientation.data());
    // The pointer is taken before ownership moves into the model. It stays valid because the move
    // hands over the object without relocating it, even if the vector grows.
    segment = made.get();
    model.segments.push_back(std::move(made));
    created = true;
  }
  const int32_t index = model.FindSegmentIndex(segment->GetName());
  std::string text;
  int32_t linkNumber = 0;
  if (statement.GetLinkNo(linkNumber)) segment->segmentTypeCode = linkNumber;
  // Decided afresh by each statement: the segment starts as kinematic, then a kinetic code or an
  // explicit KINEMATICS_ONLY of FALSE clears the mark. A later statement without the item does not
  // carry over an earlier FALSE.
  segment->kinematicOnly = 1;
  if (IsKineticCode(segment->GetName(), rules.kineticCodeCount) ||
      (rules.readKinematicsOnly && statement.GetText("KINEMATICS_ONLY", text) && TrimmedBlanks(text) == "FALSE"))
    segment->kinematicOnly = 0;
  // File names keep the case of the file.
  if (statement.FindValueAsWritten("OBJFILE", text)) {
    segment->graphicsFile = text;
    segment->graphicsFileNamed = true;
  }
  if (statement.FindValueAsWritten("COLFILE", text)) segment->materialFile = text;
  GraphicsPlacementValues placement;
  static const char* const kRotation[3] = {"GRAPHICS_ROTX", "GRAPHICS_ROTY", "GRAPHICS_ROTZ"};
  static const char* const kScale[3] = {"GRAPHICS_SCALEX", "GRAPHICS_SCALEY", "GRAPHICS_SCALEZ"};
  static const char* const kTranslation[3] = {"GRAPHICS_TRANSX", "GRAPHICS_TRANSY", "GRAPHICS_TRANSZ"};
  for (size_t c = 0; c < 3; ++c) {
    ReadFloat(statement, kRotation[c], placement.rotation[c]);
    ReadFloat(statement, kScale[c], placement.scale[c]);
    ReadFloat(statement, kTranslation[c], placement.translation[c]);
  }
  // Replaces the whole entry for this segment, so graphics items absent from a repeated statement
  // go back to their defaults. The values wait in the map because the geometry they apply to may
  // not be loaded yet.
  placements[index] = placement;
  if (statement.GetText("GEOMETRY", text)) {
    segment->inertiaShape = ParseSegmentGeometry(text);
    // The shape stays 0 after the notice and the rest of the statement is still applied, so an
    // unknown geometry does not stop the read.
    if (segment->inertiaShape == 0) {
      const std::string name = segment->GetName();
      ShowBox(rules.unknownGeometryNamesSegment ? " Unknown geometry for segment " + name
                                                : " Unknown geometry for segment " + name.substr(0, 3) + " ");
    }
  }
  float value = 0.0f;
  if (ReadFloat(statement, "MASS", value)) segment->SetMass(value);
  // A new segment runs the setter even without the item, with 0. An existing segment runs it just
  // when the item is present, so a radius of 0.05 stays as it is when PROX_RAD is absent. The
  // distal radius and the length follow the same pattern.
  float radius = created ? 0.0f : segment->proximalRadius;
  if (ReadFloat(statement, "PROX_RAD", radius) || created) segment->SetProximalRadius(radius);
  radius = created ? 0.0f : segment->distalRadius;
  if (ReadFloat(statement, "DIST_RAD", radius) || created) segment->SetDistalRadius(radius);
  float length = created ? 0.0f : segment->segmentLength;
  if (ReadFloat(statement, "LENGTH", length) || created) segment->SetSegmentLength(length);
  ReadFloatZeroWhenNew(statement, "DEPTH", created, segment->segmentDepth);
  const bool axial = rules.readCentreItems && statement.GetText(rules.axialCentreItem, text);
  if (axial) segment->SetProxCGAxialText(text);
  if (!rules.readCentreItems) {
    // The fractions stay those of the shape.
  } else if (rules.sideCentreItemsAlways) {
    // Under this rule the two side items are read whether or not the axial one is there. The exact
    // item name is tried first and the ordinary lookup is the fallback.
    if (FindExactValue(statement, "PROX_CG_ML", text) || statement.GetText("PROX_CG_ML", text))
      segment->SetProxCGMLText(text);
    if (FindExactValue(statement, "PROX_CG_AP", text) || statement.GetText("PROX_CG_AP", text))
      segment->SetProxCGAPText(text);
  } else if (axial) {
    // Here the side items count just together with the axial item; alone they are passed over.
    if (statement.GetText("PROX_CG_ML", text)) segment->SetProxCGMLText(text);
    if (statement.GetText("PROX_CG_AP", text)) segment->SetProxCGAPText(text);
  }
  ReadFloatZeroWhenNew(statement, "IXX", created, segment->inertiaXX);
  ReadFloatZeroWhenNew(statement, "IYY", created, segment->inertiaYY);
  ReadFloatZeroWhenNew(statement, "IZZ", created, segment->inertiaZZ);
  if (statement.GetText("AP_DIRECTION", text)) {
    AxisFromText(text, segment->apDirection);
    // Without an axial direction the segment keeps its own, which the A/P axis must be at right
    // angles to as well: a segment with both along one axis would be saved as a file no read takes.
    std::array<float, 3> axial = segment->axialDirection;
    if (statement.GetText("AXIAL_DIRECTION", text)) AxisFromText(text, axial);
    if (!AxesAtRightAngles(segment->apDirection, axial)) {
      ShowBox(kTextRightAngle);
      return StatementResult::kStop;
    }
    // The medio-lateral axis and the matrix are derived from the other two directions, so they
    // must be refreshed together. With A/P +Y and axial +Z the medio-lateral axis is +X and the
    // matrix is the identity.
    segment->axialDirection = axial;
    segment->mlDirection = Cross(segment->apDirection, axial);
    segment->axisMatrix = AxisColumns(segment->mlDirection, segment->apDirection, segment->axialDirection);
  }
  segment->useFixedPose = false;
  // This has to follow the reading of length, mass, geometry and directions. It replaces the first
  // three with 1, 1 and a cone whatever the statement gave, and it builds the fixed pose from the
  // directions just settled.
  if (statement.GetText("STATIC_MODEL", text) && TrimmedBlanks(text) == "TRUE") {
    segment->SetSegmentLength(1.0f);
    segment->SetMass(1.0f);
    segment->inertiaShape = kShapeCone;
    segment->useFixedPose = true;
    segment->currentOrigin = {0.0f, 0.0f, 0.0f};
    segment->currentRotation = AxisColumns(segment->mlDirection, segment->apDirection, segment->axialDirection);
  }
  // The axis matrix is handed to the loader, so the load has to come after the direction items.
  if (rules.loadGeometryPerStatement) segment->SetGraphicsFile(segment->axisMatrix.data());
  return StatementResult::kApplied;
}

// Attaches a target to a segment that must already exist. The target is given in one of two forms:
// a name in PT_NO with optional offsets, or a point in segment coordinates, for which the three
// LCS items are required and the number stays 0. Statements that fit neither form are ignored
// without stopping the read.
StatementResult ApplyTargetStatement(LinkModelWithStaticBase& model, const ZIdCapDataFile* staticTrial,
                                     const ModelTextStream& statement, const TargetStatementRules& rules) {
  std::string segmentName, typeText, label;
  if (!statement.GetText("SEG_NAME", segmentName)) return StatementResult::kIgnored;
  const int32_t index = model.FindSegmentIndex(TrimmedBlanks(segmentName));
  if (index < 0 || (index == 0 && rules.ignoreLaboratory)) return StatementResult::kIgnored;
  auto* segment = dynamic_cast<CSegment*>(model.segments[static_cast<size_t>(index)].get());
  if (segment == nullptr) return StatementResult::kIgnored;
  if (!statement.GetText("TYPE", typeText) || typeText.size() < 5) return StatementResult::kIgnored;
  const int32_t type = ParseTargetType(typeText);
  if (type < 1 || type > 5) return StatementResult::kIgnored;
  int32_t number = 0;
  std::array<float, 3> offset{0.0f, 0.0f, 0.0f};
  if (statement.GetText("PT_NO", label)) {
    if (staticTrial == nullptr) return StatementResult::kIgnored;
    number = ResolveTargetNumber(*staticTrial, label);
    // Gives the caller a second chance to supply a number for a label the standing trial does not
    // hold. A result of 0 or less is still turned away below, which keeps 0 free to mean an end
    // placed by local coordinates.
    if (number == CSegment::kEndUndefined && rules.resolveMissing) number = rules.resolveMissing(label);
    if (number == CSegment::kEndUndefined || number <= 0) return StatementResult::kIgnored;
    // Offsets are optional: an absent one keeps its 0, and three zeros mean the target itself
    // without a virtual one.
    statement.GetFloat("XOFF", offset[0]);
    statement.GetFloat("YOFF", offset[1]);
    statement.GetFloat("ZOFF", offset[2]);
  } else if (!statement.GetFloat("LCSX", offset[0]) || !statement.GetFloat("LCSY", offset[1]) ||
             !statement.GetFloat("LCSZ", offset[2])) {
    return StatementResult::kIgnored;
  }
  if (type == 1) {
    // A point in segment coordinates has no target number, so there is nothing to track.
    if (number <= 0) return StatementResult::kIgnored;
    // The log line appears just when the segment's list is at its limit; a target turned down
    // while there is still room passes without a message. The statement counts as applied in
    // either case.
    if (!segment->AddTrackingTarget(number) &&
        segment->trackingTargetNumbers.size() >= CSegment::kMaxTrackingTargets && model.modelLog) {
      model.modelLog->AddString("\tWarning! Segment " + segment->GetName() + " already has " +
                                    std::to_string(CSegment::kMaxTrackingTargets) + " tracking targets; " + label +
                                    " is not added.",
                                LOG_WARNING);
    }
    return StatementResult::kApplied;
  }
  // The subtraction holds as long as the type numbers and the end slots keep the same order: type
  // 2 goes to slot 0 and type 5 to slot 3.
  const size_t end = static_cast<size_t>(type - 2);  // LAT_DIST, MED_DIST, LAT_PROX, MED_PROX
  segment->endTargetIndices[end] = number;
  segment->endTargetOffsets[end] = offset;
  segment->endTargetDefinitions[end] = number;
  segment->endTargetWorkingCopies[end] = number;
  // An end with an offset is defined by a virtual target, while its index and offset keep what the
  // file said. With 20 static targets and an empty virtual table, target 7 with an offset becomes
  // virtual target 21: the definition is 21 and the index stays 7, which lets
  // WriteTargetStatements write target 7 and its offset again. A result below -1 leaves the plain
  // number in place.
  if (number > 0 && (offset[0] != 0.0f || offset[1] != 0.0f || offset[2] != 0.0f)) {
    const int found = model.FindOrAddVirtualTarget(number, offset.data(), 0);
    if (found >= -1) {
      const int32_t virtualNumber = VirtualTargetNumber(model, found);
      segment->endTargetDefinitions[end] = virtualNumber;
      if (rules.virtualNumberInWorkingCopy) segment->endTargetWorkingCopies[end] = virtualNumber;
    }
  }
  return StatementResult::kApplied;
}

// Needs the geometry to be loaded, since a segment without a graphics model is skipped and its
// values have no effect. The keys are positions in the segment list, so the list must not be
// reordered between reading and this call. Starting from the present placement preserves whatever
// else it holds.
void ApplyGraphicsPlacements(LinkModelWithStaticBase& model, const GraphicsPlacements& placements) {
  for (const auto& [index, values] : placements) {
    if (index < 0 || static_cast<size_t>(index) >= model.segments.size()) continue;
    CSegment_Base* segment = model.segments[static_cast<size_t>(index)].get();
    if (segment == nullptr || !segment->graphicsModel) continue;
    GeometryPlacement placement = segment->graphicsModel->Placement();
    placement.rotation = values.rotation;
    placement.scale = values.scale;
    placement.offset = values.translation;
    segment->graphicsModel->SetPlacement(placement);
  }
}

// ===================== Writing =====================

namespace {

// The marker for a value that is not set must not reach the file as a number, so it is written as
// 0.
float Written(float value) { return value == kSegmentMissing ? 0.0f : value; }

// "+X" ... "-Z" by the x, y and z tests; empty for none.
std::string AxisText(const std::array<float, 3>& axis) {
  // The exact comparison fits the exact 1 and -1 that AxisFromText stores, so (0, -1, 0) gives
  // "-Y". A slanted axis has no such text and gives an empty one.
  static const char* const kTexts[3][2] = {{"+X", "-X"}, {"+Y", "-Y"}, {"+Z", "-Z"}};
  for (size_t c = 0; c < 3; ++c) {
    if (axis[c] == 1.0f) return kTexts[c][0];
    if (axis[c] == -1.0f) return kTexts[c][1];
  }
  return {};
}

}  // namespace

// Writes what the rules and the segment's state call for. Parameters that are standard for the
// subject's mass are left out; otherwise the planar form writes a set without the centre-of-mass
// items, and the other form includes them. The name is cut to three characters, so two segments
// that share their first three cannot be told apart in the file.
bool WriteSegmentStatement(ModelTextStream& stream, const LinkModelWithStaticBase& model, CSegment& segment,
                           const SegmentWriteRules& rules) {
  stream.ClearStatement();
  stream.Append("segment");
  stream.AppendQuoted("seg_name", segment.GetName().substr(0, 3));
  const bool standard = segment.HasStandardParameters(static_cast<float>(model.GetSubjectMass()));
  if (!standard && rules.planarParameters) {
    stream.AppendFloat("mass", Written(segment.mass));
    stream.AppendFloat("IXX", Written(segment.inertiaXX));
    stream.AppendFloat("IYY", Written(segment.inertiaYY));
    stream.AppendFloat("IZZ", Written(segment.inertiaZZ));
    stream.AppendLinkNo(segment.segmentTypeCode);
    // CUSTOM_SEGMENT is written too, so that a custom segment reads back as one.
    if (const char* keyword = SegmentGeometryKeyword(segment.inertiaShape)) stream.AppendValue("geometry", keyword);
    stream.AppendQuoted("ObjFile", segment.graphicsFile);
    stream.AppendQuoted("ColFile", segment.materialFile);
    if (segment.kinematicOnly == 0) stream.AppendValue("kinematics_only", "false");
  } else if (!standard) {
    stream.AppendFloat("mass", Written(segment.mass));
    if (const char* keyword = SegmentGeometryKeyword(segment.inertiaShape)) stream.AppendValue("geometry", keyword);
    stream.AppendQuoted(rules.axialCentreItem, segment.GetProxCGAxialText());
    stream.AppendQuoted("PROX_CG_ML", segment.GetProxCGMLText());
    stream.AppendQuoted("PROX_CG_AP", segment.GetProxCGAPText());
    stream.AppendFloat("IXX", Written(segment.inertiaXX));
    stream.AppendFloat("IYY", Written(segment.inertiaYY));
    stream.AppendFloat("IZZ", Written(segment.inertiaZZ));
    stream.AppendLinkNo(segment.segmentTypeCode);
    stream.AppendQuoted("ObjFile", segment.graphicsFile);
    stream.AppendQuoted("ColFile", segment.materialFile);
    if (rules.writeKinematicsOnly && segment.kinematicOnly == 0) stream.AppendValue("kinematics_only", "false");
  } else if (CompareNoCase(segment.graphicsFile, segment.GetDefaultGraphicsFile()) != 0 ||
             (rules.filesWhenColourSet && !segment.materialFile.empty())) {
    stream.AppendQuoted("ObjFile", segment.graphicsFile);
    stream.AppendQuoted("ColFile", segment.materialFile);
  }
  if (segment.graphicsModel) AppendGraphicsPlacement(stream, segment.graphicsModel->Placement());
  if (segment.inertiaShape == kShapeCylinder) stream.AppendFloat("depth", segment.segmentDepth);
  const auto undefined = [&segment](int end) { return segment.endTargetIndices[static_cast<size_t>(end)] == CSegment::kEndUndefined; };
  // One undefined target is enough to write the radius of that end. When both are defined the
  // radius is left out, as it can be worked out from the distance between the two targets.
  if (undefined(CSegment::kLateralProximal) || undefined(CSegment::kMedialProximal))
    stream.AppendFloat("prox_rad", segment.proximalRadius);
  if (undefined(CSegment::kLateralDistal) || undefined(CSegment::kMedialDistal))
    stream.AppendFloat("dist_rad", segment.distalRadius);
  if (segment.useFixedPose) stream.AppendValue("STATIC_MODEL", "TRUE");
  // Both directions are written even if just one differs from the laboratory's, because the reader
  // takes the axial direction solely from a statement that also has an A/P direction.
  if (segment.apDirection != model.labAPAxis || segment.axialDirection != model.labAxialAxis) {
    stream.AppendQuoted("ap_direction", AxisText(segment.apDirection));
    stream.AppendQuoted("axial_direction", AxisText(segment.axialDirection));
  }
  return stream.EndStatement();
}

// Numbers run through the static targets, then the virtual ones, then targets added to the trial
// later. With 20 static and 2 virtual targets, 20 is looked up among the static names, 21 is the
// first virtual target and 23 is asked of the trial. A number of 0 or less, or one found nowhere,
// gives an empty label.
std::string TargetLabel(const LinkModelWithStaticBase& model, const ZIdCapDataFile* staticTrial, int32_t number) {
  if (number <= 0) return {};
  // With a static count of 0 there is no boundary to go by, so the trial or the stored labels are
  // asked first for whatever number is given. An empty answer then falls through to the virtual
  // table, where number 1 is entry 0.
  if (number <= model.staticTargetCount || model.staticTargetCount == 0) {
    std::string label;
    if (staticTrial != nullptr) {
      label = staticTrial->GetTargetName(number);
    } else if (static_cast<size_t>(number) < model.staticTargetLabels.size()) {
      label = model.staticTargetLabels[static_cast<size_t>(number)];
    }
    TrimRightWhitespace(label);
    if (!label.empty() || number <= model.staticTargetCount) return label;
  }
  const size_t i = static_cast<size_t>(number - model.staticTargetCount - 1);
  if (i < model.virtualTargets.size()) return model.virtualTargets[i].name;
  // A target the model made in the trial after its calibration (a joint centre).
  if (staticTrial != nullptr) {
    std::string label = staticTrial->GetTargetName(number);
    TrimRightWhitespace(label);
    return label;
  }
  return {};
}

// Works from the end indices and offsets, not from the definitions, so an end that was turned into
// a virtual target on reading goes out as its base target plus offsets. Undefined ends are left
// out. The first statement that cannot be written ends the work with false.
bool WriteTargetStatements(ModelTextStream& stream, const LinkModelWithStaticBase& model,
                           const ZIdCapDataFile* staticTrial, const CSegment& segment) {
  const std::string code = segment.GetName().substr(0, 3);
  if (!stream.WriteLine("!") || !stream.WriteLine("! " + code + " target input")) return false;
  static const std::pair<int, const char*> kEnds[4] = {{CSegment::kLateralProximal, "lat_prox"},
                                                      {CSegment::kMedialProximal, "med_prox"},
                                                      {CSegment::kLateralDistal, "lat_dist"},
                                                      {CSegment::kMedialDistal, "med_dist"}};
  static const char* const kOffsets[3] = {"xoff", "yoff", "zoff"};
  static const char* const kLocal[3] = {"lcsx", "lcsy", "lcsz"};
  for (const auto& [end, type] : kEnds) {
    const int32_t index = segment.endTargetIndices[static_cast<size_t>(end)];
    if (index == CSegment::kEndUndefined) continue;
    const auto& offset = segment.endTargetOffsets[static_cast<size_t>(end)];
    stream.ClearStatement();
    stream.Append("target");
    stream.AppendQuoted("seg_name", code);
    stream.AppendValue("type", type);
    // Index 0 marks an end placed by segment coordinates. Its three values are written even when
    // they are 0, because the reader ignores the statement if one is absent; offsets of a named
    // target may be dropped at 0, since the reader assumes 0 for them.
    if (index != 0) {
      stream.AppendQuoted("pt_no", TargetLabel(model, staticTrial, index));
      for (size_t c = 0; c < 3; ++c) {
        if (offset[c] != 0.0f) stream.AppendFloat(kOffsets[c], offset[c]);
      }
    } else {
      for (size_t c = 0; c < 3; ++c) stream.AppendFloat(kLocal[c], offset[c]);
    }
    if (!stream.EndStatement()) return false;
  }
  for (int number : segment.trackingTargetNumbers) {
    stream.ClearStatement();
    stream.Append("target");
    stream.AppendQuoted("seg_name", code);
    stream.AppendValue("type", "tracking");
    stream.AppendQuoted("pt_no", TargetLabel(model, staticTrial, number));
    if (!stream.EndStatement()) return false;
  }
  return true;
}

// The flag made tells whether the text was produced completely. If not, the function returns
// before the write, so a file already at that path is not replaced by a partial one. Failures go
// to the log in both cases, and a notice is shown as well when no notice log is set.
bool WriteModelFile(const std::string& path, bool made, const std::string& text, const std::string& reason,
                    CProcessingLog& log) {
  if (!made) {
    log.AddString("\tError! The model file " + path + " was not written: " + reason, LOG_ERROR);
    if (kw::models::NoticeLog() == nullptr)
      kw::models::ShowModelNotice("The model file " + path + " was not written.\n\n" + reason,
                                  kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION, LOG_ERROR);
    return false;
  }
  const kw::core::SafeWriteResult written = kw::core::SafeWriteBytes(path, text);
  if (!written) {
    log.AddString("\tError! " + written.Describe(path), LOG_ERROR);
    if (kw::models::NoticeLog() == nullptr)
      kw::models::ShowModelNotice(written.Describe(path), kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION,
                                  LOG_ERROR);
    return false;
  }
  return true;
}

// Expects bare line feeds: "a\nb" becomes "a\r\nb", but a text that already has carriage returns
// would get a second one. The reserve allows for about one line end in 16 characters; with shorter
// lines the string simply grows.
KW_UNTRACED std::string WithCrlfLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace kw::models::classic
