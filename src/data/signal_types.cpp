/*
 * Translates between the words users write in signal addresses and the numbers the program works
 * with. One table serves both directions for type names, and small rules on the type id decide how
 * many floats a row has and how its components are counted. Folder words are reduced to a
 * processed flag and a folder text, or built from them. Component names are the source from which
 * their indices are rebuilt, and the list helpers split and join texts at plus signs.
 */
#include "data/signal_types.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <utility>

#include "core/number_text.h"
#include "core/strings.h"
#include "data/text_fold.h"

using kw::data::CompareUpperFold;
using kw::data::EqualsNoCase;
using kw::data::ToUpper;
using kw::data::TrimWhitespace;

namespace {

struct TypeName {
  const char* name;
  SignalType id;
};

// In the order in which names are tested.
constexpr TypeName kTypeNames[] = {
    {"TARGET", 1},
    {"ANALOG", 2},
    {"FORCE", 3},
    {"GRFORCE", 3},
    {"COFP", 4},
    {"FREEMOMENT", 5},
    {"FRAME_NUMBERS", 6},
    {"LINK_MODEL_BASED", 7},
    {"P2D", 8},
    {"IAA", 9},
    {"DERIVED", 10},
    {"METRIC", 11},
    {"PARAMETERS", 12},
    {"EVENT_LABEL", 13},
    {"KINETIC_KINEMATIC", 22},
    {"LANDMARK", 23},
    {"ROTATION", 24},
    {"EMG", 25},
    {"PRESSURE", 26},
    {"SEGMENT", 50},
    {"NORMALIZED", 100},
    {"MATH", 101},
    {"JOINT_ANGLE", 107},
    {"SEG_VELOCITY", 108},
    {"JOINT_VELOCITY", 109},
    {"HELICAL_ANGLE", 110},
    {"JOINT_ACCELERATION", 111},
    {"JOINT_ROTATION", 112},
    {"JOINT_FORCE", 201},
    {"JOINT_MOMENT", 202},
    {"JOINT_POWER", 203},
    {"JOINT_POWER_SCALAR", 204},
    {"COP_PATH", 301},
    {"GRF_DATA", 302},
    {"SEG_CGPOSITION", 401},
    {"SEG_PROXIMAL_JOINT", 402},
    {"SEG_DISTAL_JOINT", 403},
    {"MODEL_COG", 404},
    {"SEG_PROGRESSION_ANGLE", 405},
    {"TARGET_PATH", 501},
    {"MUSCLE_LENGTH", 601},
    {"POTENTIAL_ENERGY", 701},
    {"TRANSLATIONAL_ENERGY_TERMS", 702},
    {"ROTATIONAL_ENERGY_TERMS", 703},
    {"TRANSLATIONAL_ENERGY_SCALAR", 704},
    {"ROTATIONAL_ENERGY_SCALAR", 705},
    {"SEGMENT_ENERGY_TOTAL", 706},
    {"MODEL_ENERGY_SCALAR", 707},
    {"LINEAR_MOMENTUM", 708},
    {"ANGULAR_MOMENTUM", 709},
    {"SEGMENT_RESIDUAL", 710},
    {"MODEL_MOMENTUM_INERTIA", 711},
    {"MODEL_ANGULAR_MOMENTUM", 712},
};

bool IsDefaultFolderName(const std::string& word) {
  return EqualsNoCase(word, "ORIGINAL") || EqualsNoCase(word, "PROCESSED") || EqualsNoCase(word, "FALSE") ||
         EqualsNoCase(word, "TRUE");
}

// Splits one text into its '+' items (see SplitPlusList), appending them in collection order.
void CollectPlusItems(std::string text, std::vector<std::string>& collected) {
  text = TrimWhitespace(text);
  for (char& c : text) {
    // Commas and blanks part items as well, so "X Y" and "X,Y" both give two items. "X + Y"
    // becomes "X+++Y", whose empty pieces are dropped below.
    if (c == ',' || c == ' ') c = '+';
  }
  while (!text.empty()) {
    const size_t plus = text.rfind('+');
    if (plus == std::string::npos) break;
    std::string item = ToUpper(TrimWhitespace(std::string_view(text).substr(plus + 1)));
    if (!item.empty()) collected.push_back(std::move(item));
    text = TrimWhitespace(std::string_view(text).substr(0, plus));
  }
  // What is left is the first item, added even when empty: "+X" collects "X" and then "", so the
  // position before the plus sign is not lost.
  collected.push_back(ToUpper(TrimWhitespace(text)));
}

}  // namespace

std::string SignalTypeName(SignalType id) {
  for (const TypeName& entry : kTypeNames) {
    // Both FORCE and GRFORCE have id 3, so a name read as GRFORCE is given back as FORCE.
    if (entry.id == id) return entry.name;  // FORCE comes before its alias
  }
  return {};
}

SignalType SignalTypeFromName(const std::string& name) {
  const std::string upper = ToUpper(name);
  for (const TypeName& entry : kTypeNames) {
    if (upper == entry.name) return entry.id;
  }
  return 0;
}

bool IsStorageSlot(SignalType id) {
  return id >= SignalTypes::FIRST_SLOT && id <= SignalTypes::LAST_SLOT;
}

int32_t FloatsStoredForType(SignalType id) {
  // TARGET has to be tested first: it also counts as a type with X, Y, Z components and would get
  // 3 floats instead of 5.
  if (id == SignalTypes::TARGET) return 5;
  if (id == SignalTypes::ROTATION) return 17;
  if (id == SignalTypes::IAA || HasXyzComponents(id)) return 3;
  return 1;
}

int32_t ComponentsUsedForType(SignalType id) {
  // A TARGET row stores 5 floats per frame but uses 3 of them; for the other types both numbers
  // are equal.
  if (id == SignalTypes::TARGET) return 3;
  return FloatsStoredForType(id);
}

bool HasXyzComponents(SignalType id) {
  switch (id) {
    case SignalTypes::TARGET:
    case SignalTypes::FORCE:
    case SignalTypes::COFP:
    case SignalTypes::FREEMOMENT:
    case SignalTypes::LINK_MODEL_BASED:
    case SignalTypes::KINETIC_KINEMATIC:
    case SignalTypes::LANDMARK:
      return true;
    default:
      return false;
  }
}

int32_t ExportedComponentIndex(const std::string& cell, SignalType id) {
  const int32_t index = kw::core::ReadComponentText(cell);
  // An index of 0 or below is returned as it is, so "0" stays 0 and an unreadable cell stays
  // negative instead of being lowered further.
  if (index <= 0 || HasXyzComponents(id)) return index;
  const std::string trimmed = TrimmedBlanks(cell);
  const bool lettered = trimmed.size() == 1 && std::isalpha(static_cast<unsigned char>(trimmed[0]));
  // For an ANALOG signal "3" gives 2, as its columns are numbered from 1, while "Y" gives 1
  // because letters already name the index. For a TARGET, "3" was returned as 3 above.
  return lettered ? index : index - 1;
}

int32_t ComponentNameToIndex(const std::string& word) {
  if (word.empty()) return -1;
  // ALL is 0 here, the same as X, whereas ComponentList keeps ALL apart as -1.
  if (EqualsNoCase(TrimWhitespace(word), "ALL")) return 0;
  return kw::core::ReadComponentText(word);
}

bool IsProcessedFolderName(const std::string& word) {
  return !(EqualsNoCase(word, "ORIGINAL") || EqualsNoCase(word, "FALSE"));
}

std::string NormalizeFolderName(const std::string& word) {
  return IsDefaultFolderName(word) ? std::string() : word;
}

std::string FolderNameFromFlag(bool processed, const std::string& folder) {
  // The flag outranks the folder: an unprocessed row is "ORIGINAL" whatever folder text it has.
  if (!processed) return "ORIGINAL";
  if (folder.empty() || EqualsNoCase(folder, "TRUE")) return "PROCESSED";
  return folder;
}

ComponentList::ComponentList(const ComponentList& other) : names(other.names) {
  // The indices are rebuilt and not copied, so a change made directly to the other list's indices
  // does not carry over.
  ParseIndices();
}

ComponentList& ComponentList::operator=(const ComponentList& other) {
  if (this != &other) SetNames(other.names);
  return *this;
}

bool ComponentList::ParseIndices() {
  indices.clear();
  // ALL is -1, every other name read as a component (-2 for a text that names none).
  for (const std::string& name : names) {
    const int32_t component = kw::core::ReadComponentText(name);
    // There is one index per name, in the same order, so position i in both lists means the same
    // component. A name that cannot be read gets -2 to keep it distinct from ALL.
    indices.push_back(EqualsNoCase(name, "ALL") ? -1 : component >= 0 ? component : -2);
  }
  return true;
}

void ComponentList::SetNames(const std::vector<std::string>& newNames) {
  names = newNames;
  ParseIndices();
}

void SplitPlusList(std::vector<std::string>& list) {
  // Each text's items keep their written order; the texts keep their given order.
  std::vector<std::string> result;
  for (const std::string& text : list) {
    std::vector<std::string> collected;
    CollectPlusItems(text, collected);
    // Reading the collected items backwards restores their written order: "A+B" was collected as
    // B, A and is added as A, B.
    result.insert(result.end(), collected.rbegin(), collected.rend());
  }
  list = std::move(result);
}

std::string JoinPlusList(const std::vector<std::string>& list) {
  if (list.empty()) return {};
  std::string joined = list.front();
  for (size_t i = 1; i < list.size(); ++i) joined += " + " + list[i];
  // Trimming the joined text turns {"", "X"} into "+ X", which SplitPlusList cuts into "" and "X"
  // again.
  return ToUpper(TrimWhitespace(joined));
}

// The order counts: the same texts in another order are not equal.
bool StringListsEqualNoCase(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (CompareUpperFold(a[i], b[i]) != 0) return false;
  }
  return true;
}

void AppendFormattedText(std::string& text, const char* format, ...) {
  if (format == nullptr) return;
  char buffer[1024];
  va_list args;
  va_start(args, format);
  const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (written <= 0) return;
  // vsnprintf returns the length the whole text would need, not what it wrote. For 1500 characters
  // the buffer holds 1023 and the closing zero, so 1023 are appended.
  const size_t length =
      static_cast<size_t>(written) < sizeof buffer ? static_cast<size_t>(written) : sizeof buffer - 1;
  text.append(buffer, length);
}
