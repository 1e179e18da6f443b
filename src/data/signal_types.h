// The vocabulary of signal addresses: signal types, folder words, components and '+'-joined lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A signal type id. 1 to 26 are the storage slots of the signal table (14 to 21 unnamed),
// 50 and above name kinds of computed signals, 0 means no type.
using SignalType = int32_t;

namespace SignalTypes {
enum : SignalType {
  NONE = 0,
  TARGET = 1,
  ANALOG = 2,
  FORCE = 3,
  COFP = 4,
  FREEMOMENT = 5,
  FRAME_NUMBERS = 6,
  LINK_MODEL_BASED = 7,
  P2D = 8,
  IAA = 9,
  DERIVED = 10,
  METRIC = 11,
  PARAMETERS = 12,
  EVENT_LABEL = 13,
  KINETIC_KINEMATIC = 22,
  LANDMARK = 23,
  ROTATION = 24,
  EMG = 25,
  PRESSURE = 26,
  SEGMENT = 50,
  NORMALIZED = 100,
  MATH = 101,
  JOINT_ANGLE = 107,
  SEG_VELOCITY = 108,
  JOINT_VELOCITY = 109,
  HELICAL_ANGLE = 110,
  JOINT_ACCELERATION = 111,
  JOINT_ROTATION = 112,
  JOINT_FORCE = 201,
  JOINT_MOMENT = 202,
  JOINT_POWER = 203,
  JOINT_POWER_SCALAR = 204,
  COP_PATH = 301,
  GRF_DATA = 302,
  SEG_CGPOSITION = 401,
  SEG_PROXIMAL_JOINT = 402,
  SEG_DISTAL_JOINT = 403,
  MODEL_COG = 404,
  SEG_PROGRESSION_ANGLE = 405,
  TARGET_PATH = 501,
  MUSCLE_LENGTH = 601,
  POTENTIAL_ENERGY = 701,
  TRANSLATIONAL_ENERGY_TERMS = 702,
  ROTATIONAL_ENERGY_TERMS = 703,
  TRANSLATIONAL_ENERGY_SCALAR = 704,
  ROTATIONAL_ENERGY_SCALAR = 705,
  SEGMENT_ENERGY_TOTAL = 706,
  MODEL_ENERGY_SCALAR = 707,
  LINEAR_MOMENTUM = 708,
  ANGULAR_MOMENTUM = 709,
  SEGMENT_RESIDUAL = 710,
  MODEL_MOMENTUM_INERTIA = 711,
  MODEL_ANGULAR_MOMENTUM = 712,
};
// Storage slots run from FIRST_SLOT to LAST_SLOT.
constexpr SignalType FIRST_SLOT = 1;
constexpr SignalType LAST_SLOT = 26;
}  // namespace SignalTypes

namespace kw::data {
// The missing-value marker of every sample and result.
constexpr float kMissing = -999999.0f;
}  // namespace kw::data

// The name of a type id; empty for ids without a name.
std::string SignalTypeName(SignalType id);
// The id of a name (upper-cased, not trimmed); 0 for a name outside the vocabulary.
SignalType SignalTypeFromName(const std::string& name);
// True for the ids 1 to 26.
bool IsStorageSlot(SignalType id);
// Floats stored and components used per frame by a row made for the type.
int32_t FloatsStoredForType(SignalType id);
int32_t ComponentsUsedForType(SignalType id);
// True for the types whose components are named X, Y, Z, R.
bool HasXyzComponents(SignalType id);

// 0 to 3 for X, Y, Z, R, a whole number from 0 itself (kw::core::ReadComponentText), "ALL" 0; −1 for
// an empty word or any other.
int32_t ComponentNameToIndex(const std::string& word);
// The component a component cell of the signal export's text names (Export_Data_To_Ascii_File
// labels a column "X" to "R" for the types of HasXyzComponents, and by its component plus one for the
// others): X, Y, Z, R 0 to 3; a whole number the component itself for the types of X, Y, Z
// components, that number less one for the others ("1" the first value of an ANALOG or DERIVED
// column; "0" is the first as well); -1 for any other text.
int32_t ExportedComponentIndex(const std::string& cell, SignalType id);
// False for "ORIGINAL" and "FALSE", true otherwise.
bool IsProcessedFolderName(const std::string& word);
// Empty for "ORIGINAL", "PROCESSED", "FALSE" and "TRUE", otherwise the word unchanged.
std::string NormalizeFolderName(const std::string& word);
// The folder name shown and written for a row's processed flag and folder text.
std::string FolderNameFromFlag(bool processed, const std::string& folder);

// The components a command or list names, with their indices ("ALL" −1, X 0, Y 1, Z 2, R 3,
// otherwise the number).
class ComponentList {
 public:
  ComponentList() = default;
  ComponentList(const ComponentList& other);
  ComponentList& operator=(const ComponentList& other);

  // Rebuilds the indices from the names; returns true.
  bool ParseIndices();
  // Replaces the names and rebuilds the indices.
  void SetNames(const std::vector<std::string>& names);

  std::vector<std::string> names;
  std::vector<int32_t> indices;
};

// Splits each text of the list into its '+' items, trimmed and upper-cased; the first item of a
// text stays even when empty, later empty items are dropped.
void SplitPlusList(std::vector<std::string>& list);
// The texts joined by " + ", trimmed and upper-cased.
std::string JoinPlusList(const std::vector<std::string>& list);
bool StringListsEqualNoCase(const std::vector<std::string>& a, const std::vector<std::string>& b);
// Appends printf-style text (at most 1023 characters); appends nothing when formatting fails.
void AppendFormattedText(std::string& text, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
