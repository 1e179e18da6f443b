// The passes of the classic model file that every fixed-structure model shares: the file read once
// and then applied keyword by keyword (each pass from the start of the text, in the model's pass
// order, whatever the order of the statements), the SEGMENT and TARGET statements with the rules
// in which the variants differ, the graphics placements a SEGMENT statement gives (applied after
// the build), and the writer's lines: header, weight and height, one statement per segment and
// the target statements of a segment. A model's own reader parses the file (ParseModelFile, which
// changes no model), lists its passes and applies them; its writer builds the text with them and
// writes it in one piece (CRLF lines).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "models/core/model_file_statements.h"
#include "models/core/model_text_stream.h"
#include "models/core/statement_numbers.h"

class CProcessingLog;
class CSegment;
class LinkModelWithStaticBase;
struct GaitMeasurements;
class ZIdCapDataFile;

namespace kw::models::classic {

// ===================== Reading =====================
// The file's bytes; false (text untouched) when it is a folder or cannot be opened or read, after
// a notice naming the file and the reason.
bool ReadModelFileBytes(const std::string& path, std::string& text);

// What a statement did.
enum class StatementResult { kApplied, kIgnored, kStop };

// One keyword pass: the section word and what a statement of it does.
struct KeywordPass {
  const char* keyword;
  std::function<StatementResult(const ModelTextStream&)> apply;
};
// A model file parsed once: its statements of at least minimumLength characters (semicolon counted)
// in file order, and what a reader checks of the whole file before it changes its model. Parsing
// reads the text only: no model, workspace or file is touched.
struct ParsedModelFile {
  std::vector<ModelTextStream> statements;
  // False when a SEGMENT statement gives AP and axial directions that are not at right angles
  // ((a . z)^2 >= 1e-6), the one statement that stops a read: such a file leaves the model as it was.
  bool axesAtRightAngles = true;
  // What the whole-file check judges: whether the bytes are text, whether any statement was read
  // (of any length), and the last statement as it stands (a missing semicolon shows there).
  bool isText = true;
  bool anyStatement = false;
  std::string lastStatement;
};
ParsedModelFile ParseModelFile(const std::string& text, int32_t minimumLength);
// Runs the passes in order, each over the parsed statements from the first, applying every
// statement that belongs to the pass's word. False as soon as a statement returns kStop (no later
// statement or pass runs).
bool ApplyKeywordPasses(const ParsedModelFile& file, const std::vector<KeywordPass>& passes);
// ParseModelFile and ApplyKeywordPasses in one step.
bool RunKeywordPasses(const std::string& text, int32_t minimumLength, const std::vector<KeywordPass>& passes);

// The check of a parsed file before a reader changes its model: "" when the whole text may be
// applied, otherwise why it is refused: it is empty, it is not text, it ends inside a statement
// (its last statement has no closing semicolon), no statement belongs to a pass's word, or a
// TARGET statement of a segment and an end or tracking type names with PT_NO a target that
// knownTarget (when given) does not know, or a statement of a pass gives a number of the table
// (kw::models::StatementNumbersRefusal) that its rule refuses.
// The refusals of CheckModelFileText that the text alone gives, whatever the model and its trial
// hold: not text, empty, or ending inside a statement; "" when none.
std::string TextRefusal(const ParsedModelFile& file);
// The numbers every classic model file's shared passes read (subject, gait measurements, SEGMENT
// and TARGET statements), and the same followed by a variant's own.
const std::vector<kw::models::StatementNumber>& ClassicFileNumbers();
std::vector<kw::models::StatementNumber> ClassicFileNumbersWith(const std::vector<kw::models::StatementNumber>& own);
std::string CheckModelFileText(const ParsedModelFile& file, const std::vector<KeywordPass>& passes,
                               const std::function<bool(const std::string& label)>& knownTarget = nullptr,
                               const std::vector<kw::models::StatementNumber>& numbers = ClassicFileNumbers());
// The line a refused model file gets: "Error! The model file <name> was not read: <reason>."
std::string ModelFileRefusal(const std::string& name, const std::string& reason);
// CheckModelFileText for a reader about to change its model: true when the file may be applied;
// otherwise the refusal of the file named so is shown (an error) and false.
bool ModelFileTextAccepted(const ParsedModelFile& file, const std::string& name, const std::vector<KeywordPass>& passes,
                           const std::function<bool(const std::string& label)>& knownTarget,
                           const std::vector<kw::models::StatementNumber>& numbers = ClassicFileNumbers());

// The subject passes the classic model files share. WEIGHT: KGS gives the subject's mass (0: none
// given); without it, NWT divided by newtonsPerKilogram when that is not 0; else a warning and a
// default of 1 kg, which is not the subject's.
KeywordPass SubjectWeightPass(LinkModelWithStaticBase& model, double newtonsPerKilogram = 0.0);
// HEIGHT: METERS, or 0 without it.
KeywordPass SubjectHeightPass(float& height);
// A statement of the keyword sets the flag.
KeywordPass FlagPass(const char* keyword, bool& flag);

// The gait measurement passes. A shank length statement (LEFTSHANKLENGTHADJUST or
// RIGHTSHANKLENGTHADJUST) sets its member from LENGTH. MEASUREMENTS: MARKERRADIUS, else the first
// calculable measurement the statement names, with its CALCULATED flag (cleared only by "NO").
// SEGMENTROTATION: the first of the six rotations the statement names.
KeywordPass ShankLengthPass(const char* keyword, float& member);
KeywordPass MeasurementsPass(GaitMeasurements& measurements);
KeywordPass SegmentRotationPass(GaitMeasurements& measurements);

// The six segment rotations of the gait measurements, in the reader's order: the item as the
// writer spells it and its member.
struct GaitRotationItem {
  const char* item;
  float GaitMeasurements::*member;
};
const std::array<GaitRotationItem, 6>& GaitRotationItems();

// The exact item (the whole name, letter case ignored), upper-cased; false when absent. For the
// items a variant reads by their full name even after an abbreviation of them.
bool FindExactValue(const ModelTextStream& statement, const std::string& itemName, std::string& value);

// The unit vector of "+X" ... "-Z" (blanks trimmed); false for any other text.
bool AxisFromText(const std::string& text, std::array<float, 3>& axis);

// Where the variants' SEGMENT statements differ.
struct SegmentStatementRules {
  // True: SEG_NAME, trimmed, equals a segment's name (letter case ignored). False: its first three
  // characters equal a segment name's first three (letter case kept).
  bool matchWholeName = false;
  bool readKinematicsOnly = true;
  // The item of the axial centre-of-mass fraction.
  const char* axialCentreItem = "PROX_CG_AXIAL";
  // True: PROX_CG_ML and PROX_CG_AP are looked for whether or not the axial item is there, their
  // exact names first. False: only after the axial item, by the abbreviation rules.
  bool sideCentreItemsAlways = false;
  // True: the geometry file is loaded again at the end of each statement.
  bool loadGeometryPerStatement = true;
  // True: the unknown-geometry box names the segment; false: its first three characters.
  bool unknownGeometryNamesSegment = false;
  // False: no centre-of-mass item is read (the fractions come from the shape).
  bool readCentreItems = true;
  // How many of the standard kinetic codes (in their order) clear the kinematics-only flag.
  size_t kineticCodeCount = 20;
};

// The centre-of-mass fractions the SEGMENT statements of a variant give (its axial item, PROX_CG_ML
// and PROX_CG_AP, any real number): none when it reads no centre items. Read as ApplySegmentStatement
// reads them, a fraction the rule refuses refuses the file.
std::vector<kw::models::StatementNumber> CentreItemNumbers(const SegmentStatementRules& rules);

// Whether each SEGMENT statement of the file that gives an A/P direction meets, at right angles, the
// axial axis its segment has when the statement is read (one an earlier statement gave, else the
// segment's own, else the laboratory's of a new segment): what ApplySegmentStatement would stop at,
// judged before the model changes.
bool SegmentAxesAtRightAngles(const LinkModelWithStaticBase& model, const ParsedModelFile& parsed,
                              const SegmentStatementRules& rules);

// The graphics placement values of the segments a SEGMENT statement named, by segment index.
struct GraphicsPlacementValues {
  std::array<float, 3> rotation{0, 0, 0};
  std::array<float, 3> scale{1, 1, 1};
  std::array<float, 3> translation{0, 0, 0};
};
using GraphicsPlacements = std::map<int32_t, GraphicsPlacementValues>;

// A SEGMENT statement: finds (from index 1; a name of the laboratory segment is refused) or
// creates the segment and applies its items. kStop after the right-angle box.
StatementResult ApplySegmentStatement(LinkModelWithStaticBase& model, const ModelTextStream& statement,
                                      const SegmentStatementRules& rules, GraphicsPlacements& placements);

// Where the variants' TARGET statements differ.
struct TargetStatementRules {
  // The laboratory segment (index 0) takes no targets.
  bool ignoreLaboratory = false;
  // True: an end point with an offset keeps the virtual target's number in its working copy too;
  // false: the working copy keeps the plain target number.
  bool virtualNumberInWorkingCopy = true;
  // For a PT_NO label the static trial lacks: the number of a target made for it, or -999999.
  std::function<int32_t(const std::string& label)> resolveMissing;
};

// A TARGET statement against the model's static trial (null: a statement with PT_NO is ignored).
// A tracking target beyond the list's 64 is refused with a warning line in the model's log.
StatementResult ApplyTargetStatement(LinkModelWithStaticBase& model, const ZIdCapDataFile* staticTrial,
                                     const ModelTextStream& statement, const TargetStatementRules& rules);

// Gives every segment with a graphics model that a SEGMENT statement named its read placement.
void ApplyGraphicsPlacements(LinkModelWithStaticBase& model, const GraphicsPlacements& placements);

// ===================== Writing =====================
// The header, section titles and subject statements every model file shares.
using kw::models::WriteHeader;
using kw::models::WriteSection;
using kw::models::WriteWeightAndHeight;

// Where the variants' segment statements differ.
struct SegmentWriteRules {
  const char* axialCentreItem = "PROX_CG_AXIAL";
  bool writeKinematicsOnly = true;
  // True: with standard parameters, ObjFile and ColFile are written also when the colour file is
  // set; false: only when the geometry file is not the default one.
  bool filesWhenColourSet = true;
  // True: without standard parameters, mass, moments, link number, geometry,
  // files and kinematics_only, no centre-of-mass items.
  bool planarParameters = false;
};
bool WriteSegmentStatement(ModelTextStream& stream, const LinkModelWithStaticBase& model, CSegment& segment,
                           const SegmentWriteRules& rules);

// The label of a target number: the static trial's label (trailing blanks removed) or, above its
// count, the virtual target's name; empty for none.
std::string TargetLabel(const LinkModelWithStaticBase& model, const ZIdCapDataFile* staticTrial, int32_t number);
// "!", "! <code> target input", the end points and the tracking targets of the segment.
bool WriteTargetStatements(ModelTextStream& stream, const LinkModelWithStaticBase& model,
                           const ZIdCapDataFile* staticTrial, const CSegment& segment);

// Writes a model file's text through the safe-write helper; made false (reason set) or a failed
// write leaves an "Error!" line in log (and a box outside a pipeline run) and gives false.
bool WriteModelFile(const std::string& path, bool made, const std::string& text, const std::string& reason,
                    CProcessingLog& log);

// The text with every line end made CRLF (the statement writer ends lines with LF).
std::string WithCrlfLineEnds(const std::string& text);

}  // namespace kw::models::classic
