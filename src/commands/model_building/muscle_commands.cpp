/*
 * Carries out three statements that define muscles in a link model. Muscle_KSX and Muscle_Delp
 * find the model, gather tethers and group members and leave the work to DefineMuscle; the Delp
 * form also passes a function that makes the muscle from the database or from its name alone.
 * Add_Landmark_Based_Muscle builds the muscle itself, after its own checks of model, calibration
 * file, landmarks and names. In all three, Execute returns false when no muscle was made, and the
 * reason is logged along the way.
 */
#include "commands/model_building/muscle_commands.h"

#include "commands/model_building/model_command_support.h"
#include "core/strings.h"
#include "models/core/link_model_base.h"
#include "models/core/muscle.h"
#include "models/core/landmark_item.h"
#include "models/core/static_model.h"
#include "models/hybrid/muscle_databases.h"
#include "workspace/file_list.h"

namespace kw::models {

namespace {

// The model of a muscle command: the template's or the active one for an empty value, else the
// model the value names. Null after a warning and an "Error!" line.
LinkModelBase* MuscleCommandModel(const std::string& value, CProcessingLog& log) {
  auto* link = dynamic_cast<LinkModelBase*>(value.empty() ? ActiveModelForCommand() : NamedModel(value));
  if (link == nullptr) {
    // The mark is taken before the warning is added, so the entries from it onwards are those of
    // this failure alone.
    const size_t mark = log.entries.size();
    log.AddString(value.empty() ? std::string("\tWarning! There is no current link model for the muscle.")
                                : "\tWarning! The link model " + value + " is not open.",
                  LOG_WARNING);
    EnsureErrorLogged(log, mark, "The muscle was not defined: no link model.");
  }
  return link;
}

// The parameters Muscle_KSX and Muscle_Delp share: the model, the muscle and its path landmarks.
void AddMuscleDefinitionParameters(CCommandBase& command) {
  // The Execute methods read this value as LINK_MODEL_NAME, so that name has to stay among
  // kModelNames5.
  command.AddAliasedParameter(kModelNames5, "", PARAM_TEXT, true);
  command.AddAliasedParameter({"MUSCLE_NAME", "MUS_NAME"}, "", PARAM_TEXT, false);
  command.AddParameter("ORI_LAN", PARAM_TEXT, "", true);
  command.AddParameter("TETHER_LAN", PARAM_TEXT, "", true);
  command.AddParameter("INS_LAN", PARAM_TEXT, "", true);
  command.AddParameter("MUSCLES_IN_GROUP", PARAM_TEXT, "", true);
}
}  // namespace

CCommandModelHybridMuscleKSX::CCommandModelHybridMuscleKSX() {
  SetNames({"Muscle_KSX"});
  Description = "Create or Modify a KSX Muscle definition.\nIf no LINK_MODEL is specified, the current model is used.\n";
  AddMuscleDefinitionParameters(*this);
}

std::unique_ptr<CCommandBase> CCommandModelHybridMuscleKSX::CreateInstance() const {
  return std::make_unique<CCommandModelHybridMuscleKSX>();
}

// Nothing is turned down at this stage; a model that is not open shows only when Execute looks it
// up.
bool CCommandModelHybridMuscleKSX::CheckParameters(CCommandProperties& /*properties*/, CProcessingLog& /*log*/) {
  return true;
}

bool CCommandModelHybridMuscleKSX::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  LinkModelBase* model = MuscleCommandModel(GetValue("LINK_MODEL_NAME"), log);
  if (model == nullptr) return false;
  std::vector<std::string> tethers, members;
  // All tethers come from one list value here, unlike Muscle_Delp, where the item itself is
  // repeated.
  GetListValue("TETHER_LAN", tethers);
  GetListValue("MUSCLES_IN_GROUP", members);
  return DefineMuscle(*model, GetValue("MUSCLE_NAME"), GetValue("ORI_LAN"), tethers, GetValue("INS_LAN"), members,
                      log) != nullptr;
}

// ===================== Muscle_Delp =====================

CCommandModelHybridMuscleDelp::CCommandModelHybridMuscleDelp() {
  SetNames({"Muscle_Delp"});
  Description = "Create or Modify a Delp Muscle definition.\nIf no LINK_MODEL is specified, the current model is used.\n";
  IsHidden = true;
  AddMuscleDefinitionParameters(*this);
}

std::unique_ptr<CCommandBase> CCommandModelHybridMuscleDelp::CreateInstance() const {
  return std::make_unique<CCommandModelHybridMuscleDelp>();
}

bool CCommandModelHybridMuscleDelp::CheckParameters(CCommandProperties& /*properties*/, CProcessingLog& /*log*/) {
  return true;
}

// Collects the value of each "/parameter=" item in a statement's text, in order, for items that
// may occur more than once. Names match in any case: the search runs on an upper-case copy while
// values are cut from the text itself and keep their case, so both strings must stay the same
// length. For TETHER_LAN, the text "/TETHER_LAN=A /Tether_Lan = B;" gives "A" and "B".
std::vector<std::string> RepeatedItemValues(std::string text, const std::string& parameter) {
  RemoveComments(text);
  std::string upper = text;
  MakeUpper(upper);
  const std::string key = "/" + parameter;
  std::string upperKey = key;
  MakeUpper(upperKey);
  std::vector<std::string> values;
  for (size_t at = upper.find(upperKey); at != std::string::npos; at = upper.find(upperKey, at + 1)) {
    size_t p = at + upperKey.size();
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
    // The next character after any blanks must be "=", which keeps a longer name that merely
    // begins with the parameter, such as /TETHER_LAN2, from being taken for it.
    if (p >= text.size() || text[p] != '=') continue;
    // A value runs to the next "/", ";" or line break, or to the end of the text, so it cannot
    // contain those characters. An item with nothing after its "=" still adds an empty string;
    // callers that want only filled items must drop it.
    const size_t end = text.find_first_of("/;\n\r", p + 1);
    values.push_back(TrimmedBlanks(text.substr(p + 1, end == std::string::npos ? std::string::npos : end - p - 1)));
  }
  return values;
}

bool CCommandModelHybridMuscleDelp::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  LinkModelBase* model = MuscleCommandModel(GetValue("LINK_MODEL_NAME"), log);
  if (model == nullptr) return false;
  // A Delp statement gives each tether as its own item: every one of them is read, in order.
  std::vector<std::string> tethers;
  // The statement's text is preferred because it holds every repeat of the item. Without it, the
  // parameter's value is taken whole as a single tether and is not split as a list.
  const std::string& text = GetCachedScriptText();
  if (!text.empty()) {
    for (const std::string& tether : RepeatedItemValues(text, "TETHER_LAN")) {
      // Empty items are dropped so that a bare "/TETHER_LAN=" neither adds a nameless point to the
      // path nor counts as defining the muscle below.
      if (!tether.empty()) tethers.push_back(tether);
    }
  } else if (!GetValue("TETHER_LAN").empty()) {
    tethers.push_back(GetValue("TETHER_LAN"));
  }
  std::vector<std::string> members;
  GetListValue("MUSCLES_IN_GROUP", members);
  // A name the database lacks is the statement's own muscle when the statement defines it (a
  // path or members, as a template written where the database was holds), and is refused else.
  const bool defined = !GetValue("ORI_LAN").empty() || !GetValue("INS_LAN").empty() || !tethers.empty() || !members.empty();
  // The database is asked first, so a name it holds is built from it even when the statement also
  // gives a path. The null return marks the refusal, with its error already logged. The function
  // holds log by reference and must not be kept beyond this Execute.
  const auto create = [model, defined, &log](const std::string& name) -> std::unique_ptr<CMuscle> {
    if (DelpDatabaseHolds(name)) return CHybridMuscleDelpDB::Build(DelpDatabase(), name, 1, model, &log);
    if (!defined) {
      log.AddString("\tError! The Delp muscle database holds no muscle " + name +
                        ", and the statement gives it no path: no muscle was made.",
                    LOG_ERROR);
      return nullptr;
    }
    log.AddString("\tWarning! The Delp muscle database holds no muscle " + name + ": its path is the statement's.",
                  LOG_WARNING);
    return std::make_unique<CHybridMuscleDelpDB>(name, 1);
  };
  CMuscle* muscle = DefineMuscle(*model, GetValue("MUSCLE_NAME"), GetValue("ORI_LAN"), tethers, GetValue("INS_LAN"),
                                 members, log, create);
  if (muscle == nullptr) return false;
  // Members are checked only once the muscle exists. A member passes when either the model or the
  // database has it; one that neither has brings a warning, and the command still succeeds.
  for (const std::string& member : members) {
    if (model->FindMuscle(member) == nullptr && !DelpDatabaseHolds(member))
      log.AddString("\tWarning! The Delp muscle database holds no muscle " + member + ", a member of the group " +
                        muscle->name + "; the model has no muscle of that name.",
                    LOG_WARNING);
  }
  // A muscle of one landmark is written with its origin alone, and read back so.
  const bool originOnly = !text.empty() && tethers.empty() && RepeatedItemValues(text, "INS_LAN").empty() &&
                          !GetValue("ORI_LAN").empty();
  // The empty insertion is removed only when the text has no INS_LAN item at all; a bare
  // "/INS_LAN=" counts as an item and leaves the path alone. With ORI_LAN=A and no other path
  // item, a path of "A" and "" becomes "A". A path whose last entry has a name, or one of another
  // length, is not touched.
  if (originOnly && muscle->path.size() == 2 && muscle->path.back().empty()) muscle->path.pop_back();
  return true;
}

// ===================== Add_Landmark_Based_Muscle =====================

CCommandAddLandmarkBasedMuscle::CCommandAddLandmarkBasedMuscle() {
  SetNames({"Add_Landmark_Based_Muscle"});
  Description = "Add Landmark Based Muscle";
  IsHidden = true;
  AddParameter("MUSCLE_NAME", PARAM_TEXT, "", false);
  AddParameter("LANDMARK_ORIGIN", PARAM_TEXT, "", false);
  AddParameter("LANDMARK_TETHERS", PARAM_TEXT, "", true);
  AddParameter("LANDMARK_INSERTION", PARAM_TEXT, "", false);
  AddAliasedParameter({"CALIBRATION_FILE", "LINK_MODEL_NAME"}, "", PARAM_TEXT, true);
}

std::unique_ptr<CCommandBase> CCommandAddLandmarkBasedMuscle::CreateInstance() const {
  return std::make_unique<CCommandAddLandmarkBasedMuscle>();
}

bool CCommandAddLandmarkBasedMuscle::CheckParameters(CCommandProperties& /*properties*/, CProcessingLog& /*log*/) {
  return true;
}

// All checks come before the first change to the model, so a statement that fails leaves its
// muscles as they were, including one of the same name.
bool CCommandAddLandmarkBasedMuscle::Execute(CProcessingLog& log, bool /*haltOnError*/) {
  const std::string muscleName = GetValue("MUSCLE_NAME");
  if (muscleName.empty()) {
    log.AddString("\tError! Add_Landmark_Based_Muscle: MUSCLE_NAME is empty.", LOG_ERROR);
    return false;
  }
  std::string calibration = GetValue("CALIBRATION_FILE");
  // An empty value is refused here and does not stand for the active model, as it does in the
  // other two commands.
  if (calibration.empty()) {
    const size_t mark = log.entries.size();
    log.AddString("WARNING! CALIBRATION_FILE has not been specified", LOG_INFORMATION);
    EnsureErrorLogged(log, mark, "Add_Landmark_Based_Muscle needs its CALIBRATION_FILE.");
    return false;
  }
  IWorkspaceLinkModel* found = nullptr;
  // The active or single model steps in only when the text expands to no name. If a name is found
  // but its model cannot be had, found stays null and the command fails below.
  const std::string first = FirstModelName(calibration);
  if (!first.empty()) {
    // The text may be a pattern, so it is replaced by the resolved name, which the calibration
    // file lookup below needs.
    calibration = first;
    found = WorkspaceModelNamed(first);
  } else {
    // The fallback model is checked by its own calibration file, not by the text that named none.
    found = ActiveOrSingleModel();
    if (found != nullptr) calibration = found->GetName();
  }
  // A model without this static base ends in the same error as no model.
  auto* model = dynamic_cast<LinkModelWithStaticBase*>(found);
  if (model == nullptr) {
    const size_t mark = log.entries.size();
    log.AddString("Error! - A model must be specified!", LOG_INFORMATION);
    EnsureErrorLogged(log, mark, "Add_Landmark_Based_Muscle found no model.");
    return false;
  }
  if (g_pWorkspaceFileList == nullptr || g_pWorkspaceFileList->FindCalibrationFileByPath(calibration) == nullptr) {
    const size_t mark = log.entries.size();
    log.AddString("WARNING! CALIBRATION_FILE does not exist in the Workspace", LOG_INFORMATION);
    EnsureErrorLogged(log, mark, "The calibration file " + calibration + " is not open.");
    return false;
  }
  const std::string origin = GetValue("LANDMARK_ORIGIN");
  const std::string insertion = GetValue("LANDMARK_INSERTION");
  // Both ends must be landmarks the model already has, so the landmarks have to be defined before
  // this statement runs. An empty end is looked up like any other name.
  for (const std::string* end : {&origin, &insertion}) {
    if (model->FindLandmark(*end) == nullptr) {
      log.AddString("\tError! Add_Landmark_Based_Muscle: the model has no landmark \"" + *end + "\".", LOG_ERROR);
      return false;
    }
  }
  std::vector<std::string> tethers;
  GetListValue("LANDMARK_TETHERS", tethers);
  std::vector<std::string> names = tethers;
  // The muscle's own name and both ends join the tethers so that one loop checks every name that
  // goes into the muscle.
  names.insert(names.end(), {muscleName, origin, insertion});
  for (const std::string& name : names) {
    if (IsMuscleItemName(name)) continue;
    log.AddString("\tError! The muscle item \"" + name + "\" holds a character muscle statements cannot hold.", LOG_ERROR);
    return false;
  }
  const int index = model->FindMuscleIndex(muscleName);
  // Redefining a muscle replaces it: the old object is destroyed here, so pointers to it become
  // invalid, and the new one goes to the end. Redefining A in a list A, B, C gives B, C, A, so
  // indices held from before no longer fit.
  if (index >= 0) model->muscles.erase(model->muscles.begin() + index);
  auto muscle = std::make_unique<CMuscle>(muscleName, 1);
  // The order of these calls is the order of the path: origin, tethers as listed, insertion.
  // Origin P, tethers Q and R and insertion S give P, Q, R, S.
  muscle->AddPathLandmark(origin);
  for (const std::string& tether : tethers) muscle->AddPathLandmark(tether);
  muscle->AddPathLandmark(insertion);
  model->muscles.push_back(std::move(muscle));
  return true;
}

// Gives the three commands to the catalogue; a further muscle command needs its own line here.
void AddMuscleCommandFactories() {
  AddModelCommandFactory<CCommandModelHybridMuscleKSX>();
  AddModelCommandFactory<CCommandModelHybridMuscleDelp>();
  AddModelCommandFactory<CCommandAddLandmarkBasedMuscle>();
}

}  // namespace kw::models
