/*
 * Supplies muscles by name from two sources, an INI database of path landmarks and groups and a
 * fixed list of names. The INI database sits in one slot for the process, filled at the first
 * read, replaced by given text or emptied by a reset. Building an entry checks its counts, names
 * and numbers and turns them into landmarks whose offsets are expressions scaled by segment
 * length; a group instead builds its members recursively and hands them to the model. A refused
 * landmark or member is reported when there is a log and does not stop the rest of its entry.
 */
#include "models/hybrid/muscle_databases.h"

#include <algorithm>
#include <array>
#include <filesystem>

#include "core/ini_file.h"
#include "core/processing_log.h"
#include "core/strings.h"
#include "expression/named_metrics.h"
#include "models/core/landmark_item.h"
#include "models/core/link_model_base.h"
#include "models/hybrid/model_definitions.h"
#include "pipeline/parameter_numbers.h"
#include "platform/program_folders.h"

KW_IMPLEMENT_DYNCREATE(CHybridMuscleDelpDB, CObject)
KW_IMPLEMENT_DYNCREATE(CHybridMuscleQelvoDB, CObject)

namespace kw::models {

namespace {

// Returns the slot itself by reference, so loading, replacing and resetting act on the same
// pointer. Null means that nothing has been loaded since the start or the last reset.
std::unique_ptr<CIniFile>& DelpDatabaseSlot() {
  static std::unique_ptr<CIniFile> database;
  return database;
}

// The length default of a segment the database gives no LENGTH for: the database's large length,
// written with a decimal point so that the expressions read it; warned about.
constexpr const char* kDelpLengthDefault = "9999999.9";

// The log may be null, as it is when a muscle is made through Create; the text is then dropped.
void DelpLine(CProcessingLog* log, const std::string& text, int severity) {
  if (log != nullptr) log->AddString(text, severity);
}

// A count the database gives, bounded by the keys its section holds (every listed item is at
// least one key) and by kMaxDelpEntryItems; -1 after an "Error!" line when it exceeds them.
int BoundedDelpCount(const CIniFile& database, const std::string& section, const char* key, CProcessingLog* log) {
  const int count = database.GetInt(section, key, 0);
  const int keys = database.GetKeyCount(section);
  // With 5 keys in the section a count of 6 is refused, because min(5, 256) is 5; a count of 0
  // passes and gives an empty entry. Negative counts are refused too.
  if (count >= 0 && count <= std::min(keys, kMaxDelpEntryItems)) return count;
  DelpLine(log,
           FormatStdString("\tError! The Delp muscle database gives %s %d for %s, which its %d keys cannot hold; the "
                           "entry is left empty.",
                           key, count, section.c_str(), keys),
           LOG_ERROR);
  // Both callers loop upwards from 0 or 1, so -1 makes their loops run zero times without a
  // separate test.
  return -1;
}

// A section header with no keys under it does not count as an entry.
bool HoldsEntry(const CIniFile& database, const std::string& name) {
  return database.FindSection(name) >= 0 && database.GetKeyCount(name) > 0;
}

// "<section>'s <key> as "<text>", which ..." when the text is no plain decimal number a float holds
// (a length: above 0); "" when it is one.
std::string DelpNumberRefusal(const std::string& section, const std::string& key, const std::string& text,
                              bool length) {
  kw::pipeline::NumberRule rule = kw::pipeline::RealNumber().EmptyRefused();
  // The length becomes the divisor of the scale expression, so zero and negative values are
  // refused as well as text that is no number.
  if (length) rule.Above(0);
  const std::string refused = kw::pipeline::RefusedNumberText(rule, text, "");
  if (refused.empty()) return {};
  return section + "'s " + key + " as \"" + text + "\", " + (refused == "is empty" ? "which is no number" : refused);
}

// Upper-casing makes the lookups in the sets of section names ignore case.
std::string DelpKey(std::string text) {
  MakeUpper(text);
  return text;
}

}  // namespace

std::string ChooseDelpDatabasePath(const std::string& shared, const std::string& beside) {
  // The error_code overloads report failure instead of throwing, so a path that cannot be examined
  // counts as holding no file. When neither path has a file the shared one is returned.
  std::error_code error;
  if (std::filesystem::is_regular_file(shared, error) || beside.empty()) return shared;
  return std::filesystem::is_regular_file(beside, error) ? beside : shared;
}

std::string DelpDatabasePath() {
  const std::string program = kw::platform::InstallFolder();
  // An unknown install folder is passed on as an empty path; joining it with the rest would give a
  // path relative to the current directory. The folder strings are joined without a separator, so
  // they must end with one.
  return ChooseDelpDatabasePath(kw::platform::CommonAppDataFolder() + "config/Delp_Muscles.ini",
                                program.empty() ? std::string() : program + "config/Delp_Muscles.ini");
}
std::string MenegaldoPolynomialDataPath() {
  return kw::platform::CommonAppDataFolder() + "config/MenegaldoPolynomialData.ini";
}

const CIniFile& DelpDatabase() {
  // The reference handed out refers to the object in the slot, so it must not be kept across
  // UseDelpDatabaseText or ResetDelpDatabase, which destroy that object.
  std::unique_ptr<CIniFile>& database = DelpDatabaseSlot();
  if (database == nullptr) {
    // An unreadable file leaves the database empty; the reader's messages are not shown.
    std::vector<std::string> messages;
    database = std::make_unique<CIniFile>(DelpDatabasePath(), false, messages);
  }
  return *database;
}

void UseDelpDatabaseText(const std::string& text) {
  // The text is parsed in full before the new database takes the slot. Parse messages are dropped,
  // as they are for the file.
  auto database = std::make_unique<CIniFile>(false);
  std::vector<std::string> messages;
  database->ParseText(text, messages);
  DelpDatabaseSlot() = std::move(database);
}

void ResetDelpDatabase() { DelpDatabaseSlot().reset(); }

bool DelpDatabaseHolds(const std::string& name) { return HoldsEntry(DelpDatabase(), name); }

void RegisterMuscleDatabases() {
  // The initialiser of a function-local static runs once, so repeated calls register the kind a
  // single time.
  static const bool registered = [] {
    RegisterMuscleKind("Delp", []() -> std::unique_ptr<CMuscle> { return std::make_unique<CHybridMuscleDelpDB>(); });
    return true;
  }();
  (void)registered;
}

}  // namespace kw::models

std::unique_ptr<CHybridMuscleDelpDB> CHybridMuscleDelpDB::Build(const CIniFile& database, const std::string& name,
                                                                int32_t type, LinkModelBase* model, CProcessingLog* log) {
  // Holds the entries on the current path of the recursion, not those already finished; BuildEntry
  // adds and removes its own name.
  std::set<std::string> building;
  std::unique_ptr<CHybridMuscleDelpDB> built = BuildEntry(database, name, type, model, log, building);
  // The counts of the entry and its members that are no number, which kept their default of 0.
  std::set<std::string> sections{kw::models::DelpKey(name)};
  if (built != nullptr)
    for (const std::string& member : built->groupMembers) sections.insert(kw::models::DelpKey(member));
  for (const std::string& fault : database.NumberFaults()) {
    // A fault is matched by the section name between ": [" and "] ". In "x: [ABC] y" open is 1 and
    // close is 7, so 7 - 1 - 3 = 3 characters are taken from position 4, giving "ABC". Faults of
    // other sections are passed over, since the database holds more than this entry.
    const size_t open = fault.find(": [");
    const size_t close = open == std::string::npos ? open : fault.find("] ", open);
    if (close != std::string::npos && sections.count(kw::models::DelpKey(fault.substr(open + 3, close - open - 3))) != 0)
      kw::models::DelpLine(log, "\t" + fault, LOG_ERROR);
  }
  return built;
}

std::unique_ptr<CHybridMuscleDelpDB> CHybridMuscleDelpDB::BuildEntry(const CIniFile& database, const std::string& name,
                                                                     int32_t type, LinkModelBase* model,
                                                                     CProcessingLog* log,
                                                                     std::set<std::string>& building) {
  using kw::models::DelpLine;
  if (!kw::models::IsMuscleItemName(name)) {
    DelpLine(log, "\tError! The Delp muscle name \"" + name + "\" holds a character muscle statements cannot hold.",
             LOG_ERROR);
    return nullptr;
  }
  auto muscle = std::make_unique<CHybridMuscleDelpDB>(name, type);
  // Entered before the members are read, so that a group naming itself or one of the groups around
  // it is recognised.
  building.insert(kw::models::DelpKey(name));
  // A count other than zero makes the entry a group. A negative one does too, but it is then
  // refused as a count and the group stays empty.
  const int members = database.GetInt(name, "Number_Of_Muscles", 0);
  if (members != 0) {
    muscle->isGroup = true;
    const int count = kw::models::BoundedDelpCount(database, name, "Number_Of_Muscles", log);
    for (int i = 0; i < count; ++i) {
      // Members are numbered from 0 (Muscle_0), while landmarks further down are numbered from 1.
      const std::string member = database.GetString(name, FormatStdString("Muscle_%d", i), "");
      if (member.empty() || !kw::models::IsMuscleItemName(member)) {
        DelpLine(log,
                 FormatStdString("\tWarning! Member %d of the Delp muscle group %s has no name a muscle can take; it "
                                 "is left out.",
                                 i, name.c_str()),
                 LOG_WARNING);
        continue;
      }
      if (!kw::models::HoldsEntry(database, member)) {
        DelpLine(log, "\tWarning! The Delp muscle database holds no muscle " + member + ", a member of the group " +
                          name + "; it is left out.",
                 LOG_WARNING);
        continue;
      }
      // The model cannot reveal a cycle, because a muscle joins it after its own BuildEntry has
      // returned. Without this test two groups naming each other would recurse without end.
      if (building.count(kw::models::DelpKey(member)) != 0) {
        DelpLine(log, "\tError! The Delp muscle group " + name + " names " + member +
                          ", which is being built already (the groups form a cycle); the member is left out.",
                 LOG_ERROR);
        continue;
      }
      // The name is recorded before the model is consulted, so the group lists its member even
      // when there is no model or the model already has that muscle.
      muscle->groupMembers.push_back(member);
      if (model == nullptr || model->FindMuscle(member) != nullptr) continue;
      // Members are built with type 1, whatever type the group was given. The recursion goes depth
      // first, so the members of a nested group reach the model before the nested group itself;
      // the outermost entry is returned to the caller and not added here.
      std::unique_ptr<CHybridMuscleDelpDB> built = BuildEntry(database, member, 1, model, log, building);
      if (built != nullptr) model->muscles.push_back(std::move(built));
    }
    // Removing the name again lets two groups share a member without this being taken for a cycle.
    // A group returns here, so landmark keys in its section are not read.
    building.erase(kw::models::DelpKey(name));
    return muscle;
  }
  const int landmarks = kw::models::BoundedDelpCount(database, name, "Number_Of_Landmarks", log);
  for (int i = 1; i <= landmarks; ++i) {
    const std::string segment = database.GetString(name, FormatStdString("Landmark%d_Segment", i), "LAB");
    // The name is built from the muscle and the database's number, so landmark 2 of SOLEUS is
    // SOLEUS_Landmark2. A landmark that is left out leaves a gap; later ones keep their numbers.
    const std::string landmarkName = FormatStdString("%s_Landmark%d", name.c_str(), i);
    if (!kw::models::IsStorableName(segment) || !kw::models::IsMuscleItemName(segment)) {
      DelpLine(log, "\tError! The Delp muscle " + name + " places a landmark on the segment \"" + segment +
                        "\", a name model texts cannot hold; the landmark is left out.",
               LOG_ERROR);
      continue;
    }
    if (database.FindKey(database.FindSection(segment), "LENGTH") < 0) {
      DelpLine(log, "\tWarning! The Delp muscle database gives no LENGTH for the segment " + segment + "; " +
                        landmarkName + " is scaled by " + kw::models::kDelpLengthDefault + ".",
               LOG_WARNING);
    }
    // With the default length the scale is close to zero: a segment 0.4 long gives 0.4/9999999.9,
    // about 0.00000004, so the offsets all but vanish.
    const std::string length = database.GetString(segment, "LENGTH", kw::models::kDelpLengthDefault);
    // The converted copy serves the expression; the landmark itself is attached under the
    // database's own segment name.
    std::string scaleSegment = segment;
    ConvertLegacyParameterNames(scaleSegment);
    // An offset of 0.02 on a segment SHANK with length 0.4 becomes "0.02* (SHANK_Seg_Length/0.4)",
    // if conversion leaves the name as it is. The offset thus grows and shrinks with the subject's
    // segment.
    const std::string scale = "* (" + scaleSegment + "_Seg_Length/" + length + ")";
    std::array<std::string, 3> offsets;
    bool storable = kw::models::IsStorableName(length);
    const char* keys[3] = {"Landmark%d_ML", "Landmark%d_AP", "Landmark%d_Axial"};
    // The offsets and the length are plain decimal numbers ("-0,38" would be read as two numbers).
    std::string refused = kw::models::DelpNumberRefusal(segment, "LENGTH", length, true);
    for (size_t k = 0; k < 3; ++k) {
      const std::string key = FormatStdString(keys[k], i);
      const std::string offset = database.GetString(name, key, "0.0");
      // The first refusal is kept, so a landmark with several bad numbers gets one line in the
      // log.
      if (refused.empty()) refused = kw::models::DelpNumberRefusal(name, key, offset, false);
      offsets[k] = offset + scale;
      storable = storable && kw::models::IsStorableName(offsets[k]);
    }
    if (!refused.empty()) {
      DelpLine(log, "\tError! The Delp muscle database gives " + refused + "; " + landmarkName + " is left out.",
               LOG_ERROR);
      continue;
    }
    if (!storable) {
      DelpLine(log, "\tError! The Delp muscle database gives " + landmarkName +
                        " an offset or length model texts cannot hold; the landmark is left out.",
               LOG_ERROR);
      continue;
    }
    if (model != nullptr) {
      // A landmark the model already has keeps its offsets and segment; two flags are all that
      // changes, so edited offsets survive a rebuild.
      if (CLandmarkItem* existing = model->FindLandmark(landmarkName)) {
        existing->userGenerated = true;
        existing->calibrationOnly = false;
      } else if (CLandmarkItem* added = model->AddLandmark(landmarkName, segment, offsets, false)) {
        added->userGenerated = true;
        added->useTargets = false;
        added->usePercentage = false;
        added->calibrationOnly = false;
        added->segmentName = segment;
        added->targetNames.clear();
        added->targetTypes.clear();
      }
    }
    // The path stores names, in database order, also when there is no model to hold the landmarks.
    // That order decides which is origin and which is insertion in MuscleText.
    muscle->AddPathLandmark(landmarkName);
  }
  building.erase(kw::models::DelpKey(name));
  return muscle;
}

std::unique_ptr<CMuscle> CHybridMuscleDelpDB::Create(const std::string& name, int32_t type, LinkModelBase* model) const {
  // Without a log, refusals pass silently. A name with no section still yields a muscle, with an
  // empty path, so callers that care ask HasDatabaseEntry first.
  return Build(kw::models::DelpDatabase(), name, type, model, nullptr);
}

void CHybridMuscleDelpDB::ListDatabaseEntries(std::vector<std::string>& muscles, std::vector<std::string>& groups) const {
  muscles.clear();
  groups.clear();
  const CIniFile& database = kw::models::DelpDatabase();
  std::string previous;
  for (int s = 0; s < database.GetSectionCount(); ++s) {
    const std::string section = database.GetSectionName(s);
    // Skips a section that repeats the name directly before it; equal names further apart are
    // listed again.
    if (s > 0 && section == previous) continue;
    previous = section;
    (database.GetInt(section, "Number_Of_Muscles", 0) != 0 ? groups : muscles).push_back(section);
  }
}

bool CHybridMuscleDelpDB::HasDatabaseEntry(const std::string& name) const { return kw::models::DelpDatabaseHolds(name); }

std::string CHybridMuscleDelpDB::MuscleText() const {
  std::string text = "Muscle_Delp\n/mus_name=" + name + "\n";
  if (!path.empty()) text += "/ori_lan=" + path.front() + "\n";
  // Written as i + 1 < size because size() - 1 would wrap round for an empty path. One landmark
  // gives an origin alone, two an origin and an insertion, and those between become tethers in
  // path order.
  for (size_t i = 1; i + 1 < path.size(); ++i) text += "/TETHER_LAN=" + path[i] + "\n";
  if (path.size() > 1) text += "/INS_LAN=" + path.back() + "\n";
  if (!groupMembers.empty()) {
    text += "/MUSCLES_IN_GROUP=";
    for (size_t i = 0; i < groupMembers.size(); ++i) text += (i > 0 ? "+" : "") + groupMembers[i];
    text += "\n";
  }
  return text;
}

namespace {
const std::array<const char*, 2> kQelvoMuscles = {"RIGHT_VASTUS_INTERMEDIUS", "RIGHT_VASTUS_MEDIALIS_OBLIQUE"};
}  // namespace

std::unique_ptr<CMuscle> CHybridMuscleQelvoDB::Create(const std::string& name, int32_t type,
                                                      LinkModelBase* /*model*/) const {
  // The name is not compared with the list here, and no path or landmark is made.
  return std::make_unique<CHybridMuscleQelvoDB>(name, type);
}

void CHybridMuscleQelvoDB::ListDatabaseEntries(std::vector<std::string>& muscles,
                                               std::vector<std::string>& /*groups*/) const {
  // Replaces the contents of muscles but leaves groups as the caller passed it, unlike the Delp
  // kind, which clears both.
  muscles.assign(kQelvoMuscles.begin(), kQelvoMuscles.end());
}

bool CHybridMuscleQelvoDB::HasDatabaseEntry(const std::string& name) const {
  return std::any_of(kQelvoMuscles.begin(), kQelvoMuscles.end(),
                     [&name](const char* entry) { return CompareNoCase(name, entry) == 0; });
}
