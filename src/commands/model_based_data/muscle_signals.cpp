/*
 * Computes two kinds of muscle result and stores each as a one-component DERIVED row on a motion
 * file. The length command finds the model and the muscle first, then measures the muscle's path
 * at each frame of the listed files. The polynomial command takes an expression and its
 * coefficients from an INI file, derives temporary joint-angle signals for the selected files,
 * evaluates the expression frame by frame and then deletes the temporaries. Both create their rows
 * through SizedDerivedRow, so a frame that is never written reads as -999999.
 */
#include "commands/model_based_data/muscle_signals.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/ini_file.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "expression/named_metrics.h"
#include "models/core/link_model_base.h"
#include "models/core/model_based_signals.h"
#include "models/core/muscle.h"
#include "models/core/static_model.h"
#include "models/hybrid/muscle_databases.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/file_patterns.h"
#include "workspace/file_list.h"

namespace kw::models {

namespace {

// Serves both as the fill value and as the value tested with ==. The exact comparison works
// because a float holds -999999 without rounding.
constexpr float kMuscleSignalMissing = -999999.0f;

// The file's DERIVED processed row of that name, added when missing, holding frames values of one
// component (-999999 until written); null when the table refuses it.
CRow* SizedDerivedRow(ZIdCapDataFile& file, const std::string& name, int32_t frames) {
  // The file's own table comes first; the global one is used only when the file has none.
  CDataTable* table = file.m_pDataTable != nullptr ? file.m_pDataTable : g_pDataTable;
  if (table == nullptr) return nullptr;
  CRow* row = table->FindSignal(file.GetFileName(), name, SignalTypes::DERIVED, true, "");
  if (row == nullptr) {
    // The unique_ptr owns the new row until the table has accepted it, so a refused row is freed
    // here. Only after success is ownership given up, and the raw pointer stays usable.
    auto created = std::make_unique<CRow>(file.GetFileName(), name, "", SignalTypes::DERIVED, 1);
    row = created.get();
    if (!table->AddSignal(created.get())) return nullptr;
    created.release();
  }
  // A row found under this name may come from an earlier run with another shape, so its component
  // counts and samples are both reset. Its history is left alone.
  row->componentsStored = 1;
  row->componentsUsed = 1;
  // A negative frame count becomes 0; converted to size_t directly it would ask for an enormous
  // array.
  row->samples.assign(static_cast<size_t>(std::max(frames, 0)), kMuscleSignalMissing);
  return row;
}

ZIdCapDataFile* OpenMotionFile(const std::string& name) {
  return g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->FindFile(name) : nullptr;
}

// The files of MOTION_FILE_NAMES: one open file's name, ALL_FILES, a pattern on disk (sorted), or
// the files of a file set or tag; several names as given; none for an empty list.
std::vector<std::string> MuscleLengthFiles(const std::vector<std::string>& listed, CProcessingLog& log) {
  // Expansion applies to a single entry only. In a list of two or more, ALL_FILES or a pattern is
  // taken literally as a file name.
  if (listed.size() != 1) return listed;
  const std::string& entry = listed.front();
  // The name of an open file wins over every other reading of the entry, so this test has to come
  // before the keyword, pattern and file set branches.
  if (OpenMotionFile(entry) != nullptr || g_pWorkspaceFileList == nullptr) return listed;
  std::vector<std::string> names;
  const int32_t count = g_pWorkspaceFileList->GetRegisteredFileCount();
  if (CompareNoCase(entry, "ALL_FILES") == 0) {
    for (int32_t i = 0; i < count; ++i) names.push_back(g_pWorkspaceFileList->GetRegisteredNameAt(i));
    return names;
  }
  if (entry.find('*') != std::string::npos) {
    // The pattern is matched against the disk, so it can yield files that are not open; Execute
    // warns about those and skips them. No match gives an empty list, and the command then
    // succeeds without doing anything.
    kw::pipeline::ListMatchingFiles(entry, names);
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
    if (names.size() > 1) log.AddString("\tWarning! Several files match " + entry + "; each is processed.", LOG_WARNING);
    return names;
  }
  for (int32_t i = 0; i < count; ++i) {
    ZIdCapDataFile* file = g_pWorkspaceFileList->GetRegisteredFileAt(i);
    if (file != nullptr && file->IsInFileSet(entry)) names.push_back(g_pWorkspaceFileList->GetRegisteredNameAt(i));
  }
  // When no registered file belongs to the set, the entry itself is handed back, so Execute
  // reports it by name as not loaded instead of ending silently.
  return names.empty() ? listed : names;
}

}  // namespace

// ===================== Compute_Muscle_Length =====================

CCommandComputeMuscleLength::CCommandComputeMuscleLength() {
  SetNames({"Compute_Muscle_Length"});
  Description = "Compute Muscle Length";
  IsHidden = true;
  AddParameter("MUSCLE_NAME", PARAM_TEXT, "", false);
  // Execute reads this parameter as CALIBRATION_FILE_NAME and the next one as MOTION_FILE_NAMES,
  // so those two aliases must stay in the lists.
  AddAliasedParameter({"CALIBRATION_FILE", "LINK_MODEL_NAME", "CALIBRATION_FILE_NAME"}, "", PARAM_TEXT, false);
  AddAliasedParameter({"MOTION_FILE_NAMES", "FILE_NAME"}, "", PARAM_TEXT, true);
}

std::unique_ptr<CCommandBase> CCommandComputeMuscleLength::CreateInstance() const {
  return std::make_unique<CCommandComputeMuscleLength>();
}

// Nothing is refused here; Execute itself reports a missing model, calibration file or muscle and
// returns false.
bool CCommandComputeMuscleLength::CheckParameters(CCommandProperties& /*properties*/, CProcessingLog& /*log*/) {
  return true;
}

bool CCommandComputeMuscleLength::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  std::string calibration = GetValue("CALIBRATION_FILE_NAME");
  std::vector<std::string> listed;
  GetListValue("MOTION_FILE_NAMES", listed);
  const std::string muscleName = GetValue("MUSCLE_NAME");
  const std::string resultName = muscleName + "_LENGTH";
  // The pattern is resolved before the model lookup, so the lookup and the later messages use the
  // matched name.
  if (calibration.find('*') != std::string::npos) calibration = kw::pipeline::FirstMatchingFile(calibration, log);
  // The cast also gives null for a workspace model that is not a LinkModelBase, so such a model is
  // reported as not present too.
  auto* model = g_pWorkspaceModelList != nullptr
                    ? dynamic_cast<LinkModelBase*>(g_pWorkspaceModelList->FindWorkspaceModel(calibration))
                    : nullptr;
  if (model == nullptr) {
    log.AddString(FormatStdString("\tError! Model file %s is not present.", calibration.c_str()), LOG_ERROR);
    return false;
  }
  // Only a model with a static base needs its calibration file loaded; other models go straight on
  // to the muscle.
  if (model->HasStaticBase() &&
      (g_pWorkspaceFileList == nullptr || g_pWorkspaceFileList->FindCalibrationFileByPath(calibration) == nullptr)) {
    log.AddString(FormatStdString("\tError! Calibration file %s is not loaded.", calibration.c_str()), LOG_ERROR);
    return false;
  }
  // The muscle is found before any file is touched.
  const CMuscle* muscle = model->FindMuscle(muscleName);
  if (muscle == nullptr) {
    log.AddString("\tError! The model " + calibration + " has no muscle " + muscleName + ".", LOG_ERROR);
    return false;
  }
  for (const std::string& name : MuscleLengthFiles(listed, log)) {
    ZIdCapDataFile* file = OpenMotionFile(name);
    if (file == nullptr) {
      log.AddString(FormatStdString("\tWarning! Motion file %s is not loaded... Skipping.", name.c_str()), LOG_WARNING);
      continue;
    }
    // A path with fewer than two entries has no length to measure. With 0 frames the result row is
    // still created, or emptied if it existed, and the loop below does not run.
    const int32_t frames = muscle->path.size() < 2 ? 0 : file->PointFrames();
    CRow* row = SizedDerivedRow(*file, resultName, frames);
    if (row == nullptr) continue;
    // Frames count from 1 while components count from 0, here and in the polynomial command.
    for (int32_t f = 1; f <= frames; ++f) row->SetValue(f, 0, MusclePathLength(*muscle, *file, f));
  }
  return true;
}

// ===================== Compute_Menegaldo_Polynomial =====================

namespace {

// Ties a coordinate code of the INI file to a joint name without its side and to an anatomical
// axis. Execute puts L or R in front, so HF on the right side looks for the joint RHIP and its
// medio-lateral component.
struct CoordinateCode {
  const char* code;
  const char* joint;
  int axis;  // 0 medio-lateral, 1 anterior-posterior, 2 axial
};
// MA is listed with an empty joint, which Execute treats like an unknown code: it warns, and the
// coordinate stays missing.
constexpr CoordinateCode kCoordinateCodes[] = {{"HF", "HIP", 0},  {"HA", "HIP", 1},   {"HR", "HIP", 2}, {"KA", "KNEE", 0},
                                               {"AA", "ANKLE", 0}, {"SA", "ANKLE", 1}, {"MA", "", 0}};

bool OneOfNoCase(const std::string& text, std::initializer_list<const char*> words) {
  for (const char* word : words)
    if (CompareNoCase(text, word) == 0) return true;
  return false;
}

// Turns the anatomical axis into the component to read from the joint-angle row, following the
// model's own lab axes. KA has axis 0, so it reads component labMLAxisIndex. Any value other than
// 0 or 1 means axial.
int AxisIndex(const LinkModelBase& model, int axis) {
  return axis == 0 ? model.labMLAxisIndex : axis == 1 ? model.labAPAxisIndex : model.labAxialAxisIndex;
}

}  // namespace

// The number of coefficients, a1 upwards, that an equation takes for n coordinates, or -1 for an
// unknown equation. With n = 3, eq.1 has 10, eq.2 has 1 + 3 + 3 = 7 (the last 3 being the number
// of coordinate pairs), eq.3 has 4 and eq.4 has 8.
int MenegaldoCoefficientCount(const std::string& equation, int n) {
  if (CompareNoCase(equation, "eq.1") == 0) return 3 * n + 1;
  if (CompareNoCase(equation, "eq.2") == 0) return 1 + n + n * (n - 1) / 2;
  if (CompareNoCase(equation, "eq.3") == 0) return n + 1;
  if (CompareNoCase(equation, "eq.4") == 0) return 2 * n + 2;
  return -1;
}

CCommandComputeMenegaldoPolynomial::CCommandComputeMenegaldoPolynomial() {
  SetNames({"Compute_Menegaldo_Polynomial"});
  Description = "Computes any of the Menegaldo polynomials for muscle length, moment arm, etc.\n";
  IsHidden = true;
  AddParameter("RESULT_NAME", PARAM_TEXT, "", true);
  AddParameter("APPEND_RESULT_NAME_AS_SUFFIX_TO_MUSCLE_NAME_AND_CALCULATION", PARAM_SWITCH, "TRUE", true);
  AddParameter("MUSCLE", PARAM_TEXT, "", false);
  AddParameter("SIDE", PARAM_TEXT, "RIGHT", true);
  AddParameter("CALCULATION", PARAM_TEXT, "LMT", true);
  AddParameter("EQUATION_NUMBER", PARAM_TEXT, "BEST_FIT", true);
  AddParameter("MEAN_FITTING_ERROR", PARAM_SWITCH, "TRUE", true);
  AddParameter("STANDARD_DEVIATION", PARAM_SWITCH, "TRUE", true);
  DescribeNumber("EQUATION_NUMBER", kw::pipeline::WholeNumber().AtLeast(1).OrWords("BEST_FIT"));
}

std::unique_ptr<CCommandBase> CCommandComputeMenegaldoPolynomial::CreateInstance() const {
  return std::make_unique<CCommandComputeMenegaldoPolynomial>();
}

bool CCommandComputeMenegaldoPolynomial::CheckParameters(CCommandProperties& p, CProcessingLog& log) {
  bool ok = true;
  // Records a fault without returning, so one run lists all unacceptable parameters.
  const auto refuse = [&ok, &log](const char* text) {
    ok = false;
    log.AddString(text, LOG_INFORMATION);
  };
  if (p.GetValue("RESULT_NAME").empty() && !p.GetBoolValue("APPEND_RESULT_NAME_AS_SUFFIX_TO_MUSCLE_NAME_AND_CALCULATION"))
    refuse("\tError! You must specify a RESULT_NAME, or select to use muscle name and calculation for the name!");
  if (p.GetValue("MUSCLE").empty()) refuse("\tError! You must specify a MUSCLE!");
  if (!OneOfNoCase(p.GetValue("CALCULATION"), {"LMT", "RHF", "RHA", "RHR", "RKA", "RAA", "RSA", "RMA"}))
    refuse("\tError! CALCULATION must be either LMT, RHF, RHA, RHR, RKA, RAA, RSA or RMA!");
  // Both the bare number and the eq. form pass; Execute brings them to the eq. form before
  // building any INI key.
  if (!OneOfNoCase(p.GetValue("EQUATION_NUMBER"), {"BEST_FIT", "eq.1", "eq.2", "eq.3", "eq.4", "1", "2", "3", "4"}))
    refuse("\tError! EQUATION_NUMBER must be BEST_FIT, eq.1, eq.2, eq.3 or eq.4!");
  if (!OneOfNoCase(p.GetValue("SIDE"), {"LEFT", "RIGHT", "L", "R"})) refuse("\tError! SIDE must be LEFT or RIGHT!");
  return ok;
}

bool CCommandComputeMenegaldoPolynomial::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  const std::string path = MenegaldoPolynomialDataPath();
  // Refused parameters end the command with true; false is kept for an expression or equation that
  // cannot be found.
  if (!ParametersAccepted(*this, log)) return true;
  // Built once and appended to the history of each row this run writes.
  CProcessingStep step;
  step.name = ScriptName();
  step.scriptText = GetScriptText();
  std::vector<std::string> messages;
  const CIniFile data(path, false, messages);
  // The values of the file that are no number keep their default of 0; each is named once, whichever
  // way the command ends.
  struct NamedFaults {
    // Holding references is enough: the object is declared after data, so it is destroyed first
    // and can still read the faults on every return path below.
    const CIniFile& data;
    CProcessingLog& log;
    ~NamedFaults() {
      std::vector<std::string> named;
      for (const std::string& fault : data.NumberFaults()) {
        // The coefficients are read again for each selected file, so the same fault can turn up
        // several times.
        if (std::find(named.begin(), named.end(), fault) != named.end()) continue;
        named.push_back(fault);
        log.AddString("\t" + fault, LOG_ERROR);
      }
    }
  } namedFaults{data, log};
  for (const char* line : {"\t*******************************************", "\tNote: This command is still in Beta testing",
                           "\t*******************************************"})
    log.AddString(line, LOG_INFORMATION);
  const std::string muscle = GetValue("MUSCLE");
  const std::string calculation = GetValue("CALCULATION");
  std::string equation = GetValue("EQUATION_NUMBER");
  if (CompareNoCase(equation, "BEST_FIT") == 0) {
    // The muscle's section names its best equation per calculation: Best_Fit_LMT = 2 gives eq.2. A
    // missing key gives eq.0, for which MenegaldoCoefficientCount has no entry.
    equation = FormatStdString("eq.%d", data.GetInt(muscle, "Best_Fit_" + calculation, 0));
  } else if (CompareNoCase(equation.substr(0, 3), "eq.") != 0) {
    equation = "eq." + equation;
  }
  std::string resultName = GetValue("RESULT_NAME");
  if (GetBoolValue("APPEND_RESULT_NAME_AS_SUFFIX_TO_MUSCLE_NAME_AND_CALCULATION")) {
    // For muscle SOL and calculation LMT this gives SOL_LMT, or SOL_LMT_A when RESULT_NAME is A.
    // With the switch off, RESULT_NAME is used alone.
    resultName = resultName.empty() ? muscle + "_" + calculation : muscle + "_" + calculation + "_" + resultName;
  }
  const bool meanError = GetBoolValue("MEAN_FITTING_ERROR");
  const bool deviation = GetBoolValue("STANDARD_DEVIATION");
  const std::string side = OneOfNoCase(GetValue("SIDE"), {"LEFT", "L"}) ? "L" : "R";
  // The clamp keeps the vector sizes and loops below within bounds whatever the file says; a
  // missing key gives 0 coordinates.
  const int n = std::clamp(data.GetInt(muscle, "Number_Of_GCs", 0), 0, 64);
  // The expression depends only on the equation and the coordinate count, for example key
  // eq.2_3GCs, and is shared by all muscles. The coefficients come from the muscle's own section.
  const std::string polynomial = data.GetString("expressions", FormatStdString("%s_%dGCs", equation.c_str(), n), "");
  if (polynomial.empty()) {
    log.AddString("\tError! Expression does not exist in INI file!", LOG_ERROR);
    return false;
  }
  const int coefficients = MenegaldoCoefficientCount(equation, n);
  if (coefficients < 0) {
    log.AddString("\tError! EQUATION number does not exist!", LOG_ERROR);
    return false;
  }
  if (g_pWorkspaceFileList == nullptr) return true;
  for (int32_t s = 0; s < g_pWorkspaceFileList->GetSelectedCount(); ++s) {
    const std::string name = g_pWorkspaceFileList->GetSelectedName(s);
    log.AddMessageArg(24000, name);
    ZIdCapDataFile* file = OpenMotionFile(name);
    if (file == nullptr) continue;
    auto* model = g_pWorkspaceModelList != nullptr
                      ? dynamic_cast<LinkModelBase*>(g_pWorkspaceModelList->FindWorkspaceModel(file->GetModelName()))
                      : nullptr;
    if (model == nullptr || file->GetModelName().empty()) continue;
    const int32_t frames = file->PointFrames();
    // Stores one number from the muscle's section as a one-frame row. For LMT and eq.2 the keys
    // are LMT_MFE_eq.2 and LMT_S_eq.2; a missing key stores 0.
    const auto oneValueRow = [&](const char* suffix, const char* key) {
      if (CRow* row = SizedDerivedRow(*file, resultName + suffix, 1)) {
        row->SetValue(1, 0, data.GetFloat(muscle, FormatStdString(key, calculation.c_str(), equation.c_str()), 0.0f));
        row->history.push_back(step);
      }
    };
    if (meanError) oneValueRow("_MFE", "%s_MFE_%s");
    if (deviation) oneValueRow("_StdDev", "%s_S_%s");
    CRow* result = SizedDerivedRow(*file, resultName, frames);
    if (result == nullptr) continue;
    result->history.push_back(step);
    // Each coordinate's own joint-angle row and component; none (every value missing) when its
    // code is empty, unknown or names no joint of the model.
    std::vector<const CRow*> coordinateRows(static_cast<size_t>(n), nullptr);
    // Both vectors are indexed from 0, while the GC_ keys and the Q names count from 1, hence the
    // i - 1 below.
    std::vector<int> components(static_cast<size_t>(n), 0);
    std::vector<std::string> temporaries;
    CDataTable* table = model->SignalTableFor(file);
    for (int i = 1; i <= n; ++i) {
      const std::string code = data.GetString(muscle, FormatStdString("GC_%d", i), "");
      const CoordinateCode* known = nullptr;
      for (const CoordinateCode& c : kCoordinateCodes)
        if (CompareNoCase(code, c.code) == 0) known = &c;
      if (known == nullptr || *known->joint == '\0') {
        log.AddString(FormatStdString("\tWarning! GC_%d of %s (\"%s\") names no joint coordinate; Q%d is missing.", i,
                                      muscle.c_str(), code.c_str(), i),
                      LOG_WARNING);
        continue;
      }
      const std::string jointName = side + known->joint;
      const LinkModelJoint* joint = nullptr;
      for (const LinkModelJoint& j : model->joints)
        if (CompareNoCase(j.name, jointName) == 0) joint = &j;
      // The angle is computed between the joint's two segments, so a joint lacking either name
      // cannot supply the coordinate.
      if (joint == nullptr || joint->firstSegment.empty() || joint->secondSegment.empty()) {
        log.AddString("\tWarning! The model has no joint " + jointName + FormatStdString("; Q%d is missing.", i),
                      LOG_WARNING);
        continue;
      }
      LinkModelSignalDefinition definition;
      definition.value0 = SignalTypes::JOINT_ANGLE;
      definition.text1 = joint->firstSegment;
      definition.text2 = joint->secondSegment;
      definition.text7 = "MLAPAXIAL";
      definition.value8 = 1;
      definition.value9 = 3;
      // A signal with this name is deleted at the end of the file's turn, so the prefix must not
      // match a name that users give their own signals.
      const std::string temporary = "KESTROVA_TMP_ZYXWV_" + jointName;
      // If the angle cannot be computed, the coordinate's row stays null, which makes every frame
      // of the result missing.
      if (!ComputeLinkModelSignal(*file, *model, temporary, definition, true) || table == nullptr) continue;
      temporaries.push_back(temporary);
      coordinateRows[static_cast<size_t>(i - 1)] =
          table->FindSignal(file->GetFileName(), temporary, SignalTypes::LINK_MODEL_BASED, false, "");
      components[static_cast<size_t>(i - 1)] = AxisIndex(*model, known->axis);
    }
    CNamedMetricList items;
    const std::string fileName = file->GetFileName();
    for (int k = 1; k <= coefficients; ++k) {
      const float a = data.GetFloat(muscle, FormatStdString("%s_%s_a%d", calculation.c_str(), equation.c_str(), k), 0.0f);
      // Coefficients are set once per file as text items that the expression refers to by name;
      // the Q items are replaced at each frame.
      items.SetItemText(fileName, model->GetName(), FormatStdString("a%d", k), FormatModelNumber(a));
    }
    items.SetItemText(fileName, model->GetName(), "Menegaldo_Polynomial", polynomial);
    for (int32_t f = 1; f <= frames; ++f) {
      bool missing = false;
      for (int i = 1; i <= n; ++i) {
        const CRow* row = coordinateRows[static_cast<size_t>(i - 1)];
        const float q = row != nullptr ? row->GetValue(f, components[static_cast<size_t>(i - 1)]) : kMuscleSignalMissing;
        // One missing coordinate makes the whole frame missing; otherwise -999999 would enter the
        // polynomial as if it were an angle.
        missing = missing || q == kMuscleSignalMissing;
        // The angle passes through text with six significant digits, so 12.3456789 is evaluated as
        // 12.3457.
        items.SetItemText(fileName, model->GetName(), FormatStdString("Q%d", i), FormatStdString("%.6g", q));
      }
      // Must follow the loop above, since the expression reads the Q items just set. With n = 0
      // nothing can be missing, and each frame gets the same value.
      const double value = missing ? kMuscleSignalMissing : items.EvaluateItemValue("Menegaldo_Polynomial");
      result->SetValue(f, 0, static_cast<float>(value));
    }
    // The temporaries can go only now, because coordinateRows points at their rows throughout the
    // frame loop.
    for (const std::string& temporary : temporaries)
      if (table != nullptr) table->DeleteSignal(temporary, SignalTypes::LINK_MODEL_BASED, fileName, false, "");
  }
  return true;
}

void AddMuscleSignalCommandFactories() {
  // The names here are the same strings the constructors pass to SetNames; change them together.
  SetCommandFactory("Compute_Muscle_Length", [] { return std::make_unique<CCommandComputeMuscleLength>(); });
  SetCommandFactory("Compute_Menegaldo_Polynomial", [] { return std::make_unique<CCommandComputeMenegaldoPolynomial>(); });
}

}  // namespace kw::models
