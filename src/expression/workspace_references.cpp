/*
 * Resolves the references an expression makes to workspace data, turning text such as
 * type::folder::name::component into numbers or text. ResolveDataReference first settles which
 * file is meant, tries model locations when there is none, then splits the text and passes it to
 * the model, parameter, real-time or signal branch. Each branch finds its source and fills the
 * caller's value through shared setters, one inner vector per component, while the boolean result
 * tells whether the reference was resolved. The three segment functions follow a separate path,
 * building a series over a file's analog samples from its force assignments. Models and live data
 * come through two replaceable pointers, so lookups that need them find nothing until these are
 * set.
 */
#include "expression/workspace_references.h"

#include <cmath>

#include "core/ini_file.h"
#include "core/number_text.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/motionfile/motion_file_services.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "data/workspace_services.h"
#include "expression/named_metrics.h"
#include "force/segment_force_assignment.h"

namespace {

// Not owned: SetExpressionModels stores it as given and nothing here deletes it, so the object
// must stay alive until it is replaced or set to null.
IExpressionModels* g_models = nullptr;
IExpressionRealTime* g_realTime = nullptr;

std::string TrimmedReference(std::string s) {
  TrimLeftWhitespace(s);
  TrimRightWhitespace(s);
  return s;
}

bool Is(const std::string& a, const char* b) {
  return CompareNoCase(a, b) == 0;
}

// The cast gives null for a motion file of another class as well as for a name that is not open,
// so callers have one null test for both.
ZIdCapDataFile* OpenFile(const std::string& name) {
  return dynamic_cast<ZIdCapDataFile*>(kw::data::FindOpenMotionFile(name));
}

// An empty name means the active model. The result is null when no model source is installed, so
// every caller tests it.
IExpressionLinkModel* FindModel(const std::string& modelName) {
  if (!g_models) return nullptr;
  return modelName.empty() ? g_models->ActiveModel() : g_models->FindModel(modelName);
}

// The longest leading part of rest that the number rule reads whole, at least one character.
std::string ComponentText(const std::string& rest) {
  if (rest.empty()) return rest;
  // Tries the longest prefix first, so "12abc" gives "12" and not "1". A number that reads but
  // does not fit is kept too, and SignalComponent then rejects it. The loop stops at length 2
  // because a single character is returned in any case: "Xabc" gives "X".
  for (size_t length = rest.size(); length > 1; --length) {
    std::string prefix = rest.substr(0, length);
    double value = 0.0;
    if (kw::core::ReadNumberIn(prefix, kw::core::NumberPrecision::kDouble, value) != kw::core::NumberReading::kNotANumber)
      return prefix;
  }
  return rest.substr(0, 1);
}

// Signal and parameter components: X, Y, Z are 0, 1, 2; a whole number from 0 counts from 1 (0 and 1
// give 0, "1e1" is the tenth); -1 for any other text, which names no component.
int SignalComponent(const std::string& comp) {
  if (Is(comp, "X")) return 0;
  if (Is(comp, "Y")) return 1;
  if (Is(comp, "Z")) return 2;
  double n = 0.0;
  if (kw::core::ReadNumberIn(comp, kw::core::NumberPrecision::kDouble, n) != kw::core::NumberReading::kFits ||
      n < 0 || n != std::floor(n))
    return -1;
  // Caps the number before the conversion to int, which would be undefined for a value beyond its
  // range. The capped index of 999999 then goes through the callers' normal range checks.
  if (n > 1000000) n = 1000000;
  return n <= 1 ? 0 : static_cast<int>(n - 1);
}

// Static-trial and model components: X or 0, Y or 1, Z or 2; anything else is no component.
int StaticComponent(const std::string& comp) {
  // Digits count from 0 here but from 1 in SignalComponent, so "1" is Y for a static location and
  // X for a signal. Digits are compared as text, so "01" or "1.0" is no component.
  if (Is(comp, "X") || comp == "0") return 0;
  if (Is(comp, "Y") || comp == "1") return 1;
  if (Is(comp, "Z") || comp == "2") return 2;
  return -1;
}

// The outer vector holds components and the inner ones their samples. Kind, text and rate are all
// overwritten, so nothing of an earlier content of the value remains; -1 stands for a value that
// has no sample rate.
void SetNumber(CValueData& value, std::vector<std::vector<double>> components, float rate = -1.0f) {
  value.kind = CValueData::kNumber;
  value.text.clear();
  value.values = std::move(components);
  value.rate = rate;
}

// A location as three one-sample components, or the one a static component text selects.
void SetLocation(CValueData& value, const Vector3d& location, const std::string* comp) {
  if (!comp) {
    SetNumber(value, {{location.x}, {location.y}, {location.z}});
    return;
  }
  // A text that names no component still sets a number, the missing value, so the reference counts
  // as resolved and is not reported as unknown.
  int c = StaticComponent(*comp);
  double sample = c == 0 ? location.x : c == 1 ? location.y : c == 2 ? location.z : kMissingValue;
  SetNumber(value, {{sample}});
}

// The parts of one split reference. rest is everything after the third separator and comp the
// piece of it that names a component. hasRest tells an absent rest from an empty one, and comp
// stays empty when dataRate is set.
struct Reference {
  std::string type, folder, name, rest, comp;
  bool hasRest = false, dataRate = false;
};

// At least two separators and a non-empty name are required. "TARGET::ORIGINAL::RHEE::X" gives
// type TARGET, folder ORIGINAL, name RHEE and component X. Further separators stay inside rest. On
// failure ref may be partly filled and must not be used.
bool SplitReference(const std::string& text, Reference& ref) {
  size_t first = text.find("::");
  if (first == std::string::npos) return false;
  size_t second = text.find("::", first + 2);
  if (second == std::string::npos) return false;
  ref.type = text.substr(0, first);
  ref.folder = text.substr(first + 2, second - first - 2);
  size_t third = text.find("::", second + 2);
  if (third == std::string::npos) {
    ref.name = text.substr(second + 2);
  } else {
    ref.name = text.substr(second + 2, third - second - 2);
    ref.rest = text.substr(third + 2);
    ref.hasRest = true;
    // Tested before the component is cut out, since ComponentText would shorten the word to a
    // leading piece of it.
    ref.dataRate = Is(ref.rest, "DATA_RATE");
    if (!ref.dataRate) ref.comp = ComponentText(ref.rest);
  }
  return !ref.name.empty();
}

// The property is compared whole and without regard to case, so text after it, as in "CG::X",
// makes it unknown. An unknown property returns false and leaves value as the caller preset it.
bool SegmentProperty(const std::string& property, const ExpressionSegmentProperties& p, CValueData& value) {
  auto any = [&property](std::initializer_list<const char*> names) {
    for (const char* n : names)
      if (Is(property, n)) return true;
    return false;
  };
  auto one = [&value](double v) { SetNumber(value, {{v}}); };
  if (any({"LENGTH", "SEG_LENGTH", "SEGMENT_LENGTH", "SEG_LEN", "SEGMENT_LEN", "LEN"})) {
    one(p.length);
  } else if (any({"DEPTH", "SEG_DEPTH", "SEGMENT_DEPTH"})) {
    one(p.depth);
  } else if (any({"CENTER_OF_MASS", "CG", "CG_LOC", "CG_LOCATION", "COM", "CENTER_OF_GRAVITY"})) {
    SetLocation(value, p.centreOfMass, nullptr);
  } else if (any({"SEG_IXX", "IXX", "SEGMENT_IXX"})) {
    one(p.ixx);
  } else if (any({"SEG_IYY", "IYY", "SEGMENT_IYY"})) {
    one(p.iyy);
  } else if (any({"SEG_IZZ", "IZZ", "SEGMENT_IZZ"})) {
    one(p.izz);
  } else if (any({"SEG_MASS", "MASS", "SEGMENT_MASS"})) {
    one(p.mass);
  } else if (any({"SEG_PROX_RAD", "SEGMENT_PROX_RAD", "SEG_PROXIMAL_RAD", "SEG_PROX_RADIUS",
                  "SEGMENT_PROX_RADIUS", "SEGMENT_PROXIMAL_RAD", "SEG_PROXIMAL_RADIUS",
                  "SEGMENT_PROXIMAL_RADIUS", "PROXIMAL_RADIUS", "PROX_RADIUS", "PROX_RAD", "PROXIMAL_RAD"})) {
    one(p.proximalRadius);
  } else if (any({"SEG_DIST_RAD", "SEGMENT_DIST_RAD", "SEG_DISTAL_RAD", "SEG_DIST_RADIUS",
                  "SEGMENT_DIST_RADIUS", "SEGMENT_DISTAL_RAD", "SEG_DISTAL_RADIUS", "SEGMENT_DISTAL_RADIUS",
                  "DISTAL_RADIUS", "DIST_RADIUS", "DIST_RAD", "DISTAL_RAD"})) {
    one(p.distalRadius);
  } else if (any({"ORIGIN", "SEG_ORIGIN", "SEGMENT_ORIGIN"})) {
    SetLocation(value, p.origin, nullptr);
  } else {
    return false;
  }
  return true;
}

// Mean over the model's calibration frames of a force-platform signal of its static trial.
bool StaticForceMean(IExpressionLinkModel& model, const Reference& ref, CValueData& value) {
  if (!g_pDataTable) return false;
  // The static trial's signals are filed in the data table under the model's name, which is also
  // the path used below to find the calibration file.
  CRow* row =
      g_pDataTable->FindSignal(model.Name(), ref.name, SignalTypeFromName(ref.type), false, "ORIGINAL");
  if (!row) return false;
  auto* file = dynamic_cast<ZIdCapDataFile*>(kw::data::Workspace().FindCalibrationFileByPath(model.Name()));
  if (!file) return false;
  int64_t n = std::max<int64_t>(1, file->AnalogSamplesPerFrame());
  // Converts the frame range, counted from 1 and inclusive, to analog sample numbers of the same
  // kind. With 10 samples per frame, frames 3 to 4 give first = 2 * 10 + 1 = 21 and last = 4 * 10
  // = 40.
  int64_t first = (static_cast<int64_t>(model.CalibrationStartFrame()) - 1) * n + 1;
  int64_t last = static_cast<int64_t>(model.CalibrationEndFrame()) * n;
  std::vector<std::vector<double>> components(3, std::vector<double>{kMissingValue});
  bool lastPresent = false;
  for (int c = 0; c < 3; ++c) {
    double sum = 0.0;  // a long static trial's float sum drifts from its mean
    int64_t count = 0;
    // Starting at 1 at the earliest keeps a start frame of 0 from asking for samples before the
    // signal. An empty range runs no pass and leaves the component missing.
    for (int64_t sample = std::max<int64_t>(first, 1); sample <= last; ++sample) {
      float v = row->GetValue(static_cast<int32_t>(std::min<int64_t>(sample, INT32_MAX)), c);
      // The row delivers floats, so the marker is narrowed to float for the comparison. Missing
      // samples count neither in the sum nor in the divisor.
      if (v == static_cast<float>(kMissingValue)) continue;
      sum += v;
      ++count;
    }
    if (count > 0) components[static_cast<size_t>(c)][0] = sum / static_cast<double>(count);
    // Overwritten in each pass, so the function's result reflects the third component alone. The
    // value is set either way, with a missing sample for each component that had no data.
    lastPresent = count > 0;
  }
  SetNumber(value, std::move(components));
  return lastPresent;
}

// The folder part selects the kind of item here, as the type part is already spent on the word
// MODEL. An unknown folder returns false.
bool ModelReference(const std::string& modelName, const Reference& ref, CValueData& value) {
  IExpressionLinkModel* model = FindModel(modelName);
  if (!model) return false;
  if (Is(ref.folder, "METRIC")) {
    // A metric reference succeeds once the model is found. With no metric list, the value is taken
    // from a default CValueData.
    CNamedMetricList* list = model->MetricList();
    CValueData item = list ? list->GetItemValueData(ref.name) : CValueData();
    CValueData fresh;
    fresh.values.clear();
    fresh.Assign(item);
    value = std::move(fresh);
    return true;
  }
  if (Is(ref.folder, "SEGMENT")) {
    std::string name = ref.name;
    // With the segment names file loaded, the name goes through its table before the model is
    // searched; otherwise it is used as written.
    if (g_pSegmentNamesIni) name = GetSegmentNamesKey("Segment Names", ref.name, ref.name);
    ExpressionSegmentProperties properties;
    if (!model->FindBodySegment(name, properties)) return false;
    return SegmentProperty(ref.rest, properties, value);
  }
  if (Is(ref.folder, "TARGET") || Is(ref.folder, "LANDMARK")) {
    Vector3d location;
    if (!model->GetStaticItemLocationAnyKind(ref.name, location)) return false;
    // hasRest decides, not whether comp is empty: a reference ending in a bare separator selects a
    // component that does not exist and gives one missing sample, not the whole location.
    SetLocation(value, location, ref.hasRest ? &ref.comp : nullptr);
    return true;
  }
  if (Is(ref.folder, "FORCE") || Is(ref.folder, "COFP") || Is(ref.folder, "FREEMOMENT")) {
    // StaticForceMean takes the signal type from the type part, which here still reads MODEL, so
    // the folder word is copied into it. "MODEL::FORCE::FP1" is thus looked up as a FORCE signal
    // named FP1.
    Reference forceRef = ref;
    forceRef.type = ref.folder;
    return StaticForceMean(*model, forceRef, value);
  }
  return false;
}

// The counterpart of SetLocation for live data. Components follow SignalComponent, so "2" selects
// y, and one beyond the third gives a missing sample.
void SelectVector(CValueData& value, const Vector3d& v, bool hasComp, const std::string& comp) {
  if (!hasComp) {
    SetNumber(value, {{v.x}, {v.y}, {v.z}});
    return;
  }
  int c = SignalComponent(comp);
  SetNumber(value, {{c == 0 ? v.x : c == 1 ? v.y : c == 2 ? v.z : kMissingValue}});
}

// Original targets, landmarks, analog channels and force quantities are asked from the live source
// directly, and one it cannot deliver gives missing samples with a true result. Processed signals
// and other types are read from a data table, where an unknown signal returns false.
bool RealTimeReference(const Reference& ref, CValueData& value) {
  if (!g_realTime) return false;
  SignalType type = SignalTypeFromName(ref.type);
  bool original = !IsProcessedFolderName(ref.folder);
  const Vector3d missing(kMissingValue, kMissingValue, kMissingValue);
  if (original && (type == SignalTypes::TARGET || type == SignalTypes::LANDMARK)) {
    Vector3d position;
    if (!g_realTime->FindTargetPosition(ref.name, position)) position = missing;
    SelectVector(value, position, ref.hasRest && !ref.dataRate, ref.comp);
    return true;
  }
  if (original && type == SignalTypes::ANALOG) {
    // Preset because the result of the call below is not tested: if the channel is not found and v
    // is left alone, the sample is missing.
    double v = kMissingValue;
    g_realTime->FindAnalogValue(ref.name, v);
    // An analog channel has one value, placed in the first component. Without a component text the
    // result still has three components, the last two missing.
    SelectVector(value, Vector3d(v, kMissingValue, kMissingValue), ref.hasRest && !ref.dataRate, ref.comp);
    return true;
  }
  if (original &&
      (type == SignalTypes::FORCE || type == SignalTypes::COFP || type == SignalTypes::FREEMOMENT)) {
    int structure = 0, index = 0;
    // back() needs a non-empty name, which SplitReference guarantees.
    char last = ref.name.back();
    int channel = (last >= '0' && last <= '9') ? last - '0' : 0;
    // "FS" and a digit name a force structure: that digit is the structure and the last digit the
    // index, taken as it is. Other names mean structure 0 with a channel counted from 1. So "FS23"
    // gives structure 2, index 3, while "FP2" gives structure 0, index 1.
    if (ref.name.size() >= 3 && Is(ref.name.substr(0, 2), "FS") && ref.name[2] >= '0' && ref.name[2] <= '9') {
      structure = ref.name[2] - '0';
      index = channel;
    } else {
      index = channel - 1;
    }
    int quantity = type == SignalTypes::FORCE ? 0 : type == SignalTypes::COFP ? 1 : 2;
    Vector3d v;
    if (!g_realTime->ForceRecord(structure, index, quantity, v)) v = missing;
    SelectVector(value, v, ref.hasRest && !ref.dataRate, ref.comp);
    return true;
  }
  // The live source's own table comes first, and the workspace table serves when it has none.
  CDataTable* table = g_realTime->SignalTable() != nullptr ? g_realTime->SignalTable() : g_pDataTable;
  if (!table) return false;
  CRow* row = table->FindSignal("REAL_TIME", ref.name, type, IsProcessedFolderName(ref.folder),
                                NormalizeFolderName(ref.folder));
  if (!row) return false;
  int frame = g_realTime->CurrentFrame();
  Vector3d v(row->GetValue(frame, 0), row->GetValue(frame, 1), row->GetValue(frame, 2));
  SelectVector(value, v, ref.hasRest && !ref.dataRate, ref.comp);
  return true;
}

bool SignalReference(const std::string& fileName, const Reference& ref, CValueData& value) {
  if (!g_pDataTable) return false;
  SignalType type = SignalTypeFromName(ref.type);
  bool processed = IsProcessedFolderName(ref.folder);
  CRow* row = g_pDataTable->FindSignal(fileName, ref.name, type, processed, ref.folder);
  if (!row) {
    std::string spelling;
    // The second attempt covers names that differ from the stored one in case, or for landmarks in
    // spaces. It helps only targets and landmarks, as FindUniqueSignalName returns false for other
    // types.
    if (FindUniqueSignalName(spelling, fileName, type, ref.name))
      row = g_pDataTable->FindSignal(fileName, spelling, type, processed, ref.folder);
  }
  if (!row) return false;
  ZIdCapDataFile* file = OpenFile(fileName);
  float rate = row->rate;
  // Event labels take the file's point rate whatever their row says, and so does a row whose rate
  // is 0. If the file is not open, the row's rate stands, even if it is 0.
  if (type == SignalTypes::EVENT_LABEL || rate == 0.0f) rate = file ? file->GetPointRate() : rate;
  if (ref.dataRate) {
    SetNumber(value, {{static_cast<double>(rate)}}, -1.0f);
    return true;
  }
  int32_t frames = row->GetFrameCount();
  auto component = [&](int c) {
    std::vector<double> samples;
    // A signal without frames gives one missing sample, so no component is ever an empty vector.
    if (frames <= 0) return std::vector<double>{kMissingValue};
    samples.reserve(static_cast<size_t>(frames));
    // GetValue counts samples from 1.
    for (int32_t k = 0; k < frames; ++k) samples.push_back(row->GetValue(k + 1, c));
    return samples;
  };
  std::vector<std::vector<double>> components;
  if (ref.hasRest) {
    // A signal with one component ignores the component text, so "::Z" on it still reads its only
    // data. For others, a text naming no component, or one beyond those stored, fails the
    // reference.
    int c = row->componentsUsed <= 1 ? 0 : SignalComponent(ref.comp);
    if (c < 0 || c >= row->componentsStored) return false;
    components.push_back(component(c));
  } else {
    int count = std::max(1, row->componentsUsed);
    for (int c = 0; c < count; ++c) components.push_back(component(c));
  }
  SetNumber(value, std::move(components), rate);
  return true;
}

// A C3D parameter of the file: texts, or numbers shaped by the parameter's dimensions.
bool ParameterReference(const std::string& fileName, const Reference& ref, CValueData& value) {
  // FindFile reads a file that is only indexed in a workspace library first.
  auto* file = dynamic_cast<C3DFile*>(kw::data::Workspace().FindFile(fileName));
  if (!file || !file->HasParameterSection()) return false;
  const uint8_t* data = file->FindParameter(ref.name, ref.folder);
  if (!data) return false;
  // Describes the parameter found by the FindParameter call just above, so it must be read after
  // that call and before another lookup on this file.
  const C3DLastFoundParameter& found = file->LastFound();
  const int dims = found.storedDimensionCount;
  // A dimension that is not stored counts as 1, so the code below can use both for scalars and
  // vectors.
  const int d0 = dims >= 1 ? found.dimensions[0] : 1;
  const int d1 = dims >= 2 ? found.dimensions[1] : 1;
  if (found.type == -1) {
    // Text comes only from a single string, stored with one dimension or with a second one of 1.
    // All d0 characters are taken, including any padding. Other shapes set an empty text and fail.
    if (dims == 1 || (dims == 2 && d1 == 1)) {
      value = CValueData::Text(std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(d0)));
      return true;
    }
    value = CValueData::Text("");
    return false;
  }
  if (found.type != 1 && found.type != 2 && found.type != 4) return false;
  if (dims > 2) return false;
  auto element = [&](size_t index) -> double {
    // The dimensions can ask for more elements than the parameter holds, and those read as missing
    // instead of running past the data.
    if (index >= found.valueCount) return kMissingValue;
    if (found.type == 1) return data[index];
    // The cast restores the sign of a 16-bit integer: the word 65535 reads as -1.
    if (found.type == 2) return static_cast<int16_t>(file->ReadWord(data + 2 * index));
    return file->ReadFloat(data + 4 * index);
  };
  // Component selection needs two dimensions and reads the first column only: with d0 = 3, "3"
  // gives element 2, and "4" gives a missing sample. Byte parameters, and a rest of DATA_RATE,
  // skip this and return the whole parameter.
  if (ref.hasRest && !ref.dataRate && found.type != 1) {
    if (dims != 2) return false;
    int c = SignalComponent(ref.comp);
    if (c < 0) return false;
    SetNumber(value, {{c < d0 ? element(static_cast<size_t>(c)) : kMissingValue}});
    return true;
  }
  std::vector<std::vector<double>> components;
  if (dims == 0) {
    components.push_back({element(0)});
  } else if (dims == 1) {
    components.emplace_back();
    for (int i = 0; i < d0; ++i) components[0].push_back(element(static_cast<size_t>(i)));
  } else {
    components.assign(static_cast<size_t>(std::max(d0, 0)), {});
    // The first dimension varies fastest in storage and becomes the component, the second the
    // sample. With d0 = 3, component 1 at sample 2 is element 1 + 2 * 3 = 7.
    for (int i = 0; i < d0; ++i)
      for (int j = 0; j < d1; ++j)
        components[static_cast<size_t>(i)].push_back(
            element(static_cast<size_t>(i) + static_cast<size_t>(j) * d0));
    if (components.empty()) components.push_back({kMissingValue});
  }
  SetNumber(value, std::move(components));
  return true;
}

const std::string& QuantityName(const CSegmentForceAssignment& assignment, int quantity) {
  return quantity == 0 ? assignment.forceName : quantity == 1 ? assignment.copName : assignment.freeMomentName;
}

// Whether an assignment takes quantity 0, 1 or 2 (FORCE, COFP, FREEMOMENT) from a named signal
// rather than from its platform.
bool TakesNamedQuantity(const CSegmentForceAssignment& assignment, int quantity) {
  // An assignment can use named signals yet leave the name of one quantity empty; that quantity
  // then still comes from its platform.
  return assignment.UsesNamedSignals() && !QuantityName(assignment, quantity).empty();
}

// The named signal of that quantity; null when there is none, or when the row has fewer than
// three components or an inconsistent length (its samples are then left to the other assignments).
const CRow* NamedQuantityRow(const CSegmentForceAssignment& assignment, const std::string& fileName, int quantity) {
  if (!TakesNamedQuantity(assignment, quantity) || !g_pDataTable) return nullptr;
  const std::string& name = QuantityName(assignment, quantity);
  const std::string& folder = quantity == 0 ? assignment.forceFolder : quantity == 1 ? assignment.copFolder
                                                                                      : assignment.freeMomentFolder;
  const int32_t type = quantity == 0 ? assignment.forceType : quantity == 1 ? assignment.copType
                                                                             : assignment.freeMomentType;
  const CRow* row = g_pDataTable->FindSignal(fileName, name, static_cast<SignalType>(type),
                                             IsProcessedFolderName(folder), NormalizeFolderName(folder));
  // SegmentQuantity reads three neighbouring values for each sample. In a row with fewer stored
  // components that would run into the next sample.
  if (!row || !row->IsLengthConsistent() || row->componentsStored < 3) return nullptr;
  return row;
}

// FORCE, COFP or FREEMOMENT (quantity 0, 1, 2) applied to a segment over the file's analog samples.
CValueData SegmentQuantity(const CValueData& argument, const std::string& fileName, int quantity) {
  if (!argument.IsText()) return CValueData();
  ZIdCapDataFile* file = OpenFile(fileName);
  IExpressionLinkModel* model = file && g_models ? g_models->FindModel(file->GetModelName()) : nullptr;
  int segment = model ? model->FindSegmentIndex(argument.text) : -1;
  if (segment < 0) return CValueData();
  int64_t n = std::max<int64_t>(1, file->AnalogSamplesPerFrame());
  int64_t total = static_cast<int64_t>(std::max(0, file->PointFrames())) * n;
  CValueData result;
  result.rate = file->GetAnalogRate();
  // Everything starts as missing, so samples that no assignment covers stay missing and do not
  // become zero.
  result.values.assign(3, std::vector<double>(static_cast<size_t>(total), kMissingValue));
  const std::vector<CSegmentForceAssignment>& assignments = file->m_SegmentForceAssignments;
  // One slot per assignment, as assignments can refer to different platforms.
  std::vector<CRow*> caches(assignments.size(), nullptr);
  std::vector<const CRow*> named(assignments.size(), nullptr);
  // Looked up once here, since a table search inside the loop would be repeated for every sample.
  for (size_t a = 0; a < assignments.size(); ++a) named[a] = NamedQuantityRow(assignments[a], file->GetFileName(), quantity);
  for (int64_t c = 0; c < total; ++c) {
    // Frames count from 1 and subsamples from 0. With 10 samples per frame, c = 25 is frame 3,
    // subsample 5.
    int32_t frame = static_cast<int32_t>(c / n + 1);
    int32_t sub = static_cast<int32_t>(c % n);
    for (size_t a = 0; a < assignments.size(); ++a) {
      const CSegmentForceAssignment& assignment = assignments[a];
      // Frame limits are inclusive. When several assignments cover the same sample they are not
      // added: each writes over the one before, so the last in the list wins.
      if (assignment.segmentIndex != segment || frame < assignment.firstFrame || frame > assignment.lastFrame)
        continue;
      if (TakesNamedQuantity(assignment, quantity)) {
        const CRow* row = named[a];
        if (!row) continue;  // left to the other assignments
        // Samples are interleaved by component. With 4 stored components, sample 5 starts at index
        // 20 and its three values are at 20, 21 and 22.
        const int64_t base = c * row->componentsStored;
        for (int k = 0; k < 3; ++k) {
          const int64_t at = base + k;
          result.values[static_cast<size_t>(k)][static_cast<size_t>(c)] =
              at < static_cast<int64_t>(row->samples.size()) ? row->samples[static_cast<size_t>(at)] : kMissingValue;
        }
        continue;
      }
      for (int k = 0; k < 3; ++k) {
        float v = quantity == 0 ? file->GetForceSample(frame, assignment.structureNumber,
                                                       assignment.platformNumber, k, sub, 1, caches[a])
                  : quantity == 1
                      ? file->GetCopSample(frame, assignment.structureNumber, assignment.platformNumber, k,
                                           sub, 1, caches[a])
                      : file->GetFreeMomentSample(frame, assignment.structureNumber,
                                                  assignment.platformNumber, k, sub, 1, caches[a]);
        result.values[static_cast<size_t>(k)][static_cast<size_t>(c)] = v;
      }
    }
  }
  return result;
}

}  // namespace

namespace kw::expression {

// Returns the previous pointer so that a caller can install its own source for a while and then
// put the old one back.
IExpressionModels* SetExpressionModels(IExpressionModels* models) {
  IExpressionModels* previous = g_models;
  g_models = models;
  return previous;
}

IExpressionRealTime* SetExpressionRealTime(IExpressionRealTime* realTime) {
  IExpressionRealTime* previous = g_realTime;
  g_realTime = realTime;
  return previous;
}

void InstallMotionFileExpressions() {
  kw::motionfile::SetExpressionEvaluator(
      [](const std::string& text, const std::string& filePath, double& value) {
        bool flag = true;
        CValueData result = EvaluateExpressionWithValues(filePath, "", nullptr, text, &flag);
        // A motion file expression must come down to a single number. Text, several components or
        // several samples are refused and leave the caller's value untouched.
        if (result.IsText() || result.values.size() != 1 || result.values[0].size() != 1) return false;
        value = result.values[0][0];
        return true;
      });
}

}  // namespace kw::expression

// Looks for a stored name equal to the wanted one under a looser comparison and succeeds only for
// exactly one match, so an ambiguous name is never resolved by chance. name is written at each
// match, even if the result is then false, so it may be used only on success.
bool FindUniqueSignalName(std::string& name, const std::string& fileName, int type,
                          const std::string& wanted) {
  if (type == SignalTypes::TARGET) {
    if (!g_pDataTable) return false;
    int32_t entry = 0;
    if (!g_pDataTable->FindFileEntry(fileName, entry)) return false;
    int matches = 0;
    for (int32_t i = 0;; ++i) {
      CRow* row = g_pDataTable->GetSignalAt(entry, SignalTypes::TARGET, i);
      if (!row) break;
      if (CompareNoCase(row->signalName, wanted) == 0) {
        name = row->signalName;
        ++matches;
      }
    }
    return matches == 1;
  }
  if (type == SignalTypes::LANDMARK) {
    ZIdCapDataFile* file = OpenFile(fileName);
    IExpressionLinkModel* model = file && g_models ? g_models->FindModel(file->GetModelName()) : nullptr;
    if (!model) return false;
    int matches = 0;
    for (const std::string& landmark : model->LandmarkNames()) {
      // Spaces are removed from the model's name but not from the wanted one: "rightknee" finds
      // "Right Knee", while a wanted name that contains a space matches nothing here.
      std::string compact = landmark;
      EraseAllChars(' ', compact);
      if (CompareNoCase(compact, wanted) == 0) {
        name = landmark;
        ++matches;
      }
    }
    return matches == 1;
  }
  return false;
}

CValueData CWorkspaceReferenceResolver::SegmentForce(const CValueData& argument,
                                                     const std::string& fileName) {
  return SegmentQuantity(argument, fileName, 0);
}

CValueData CWorkspaceReferenceResolver::SegmentCop(const CValueData& argument, const std::string& fileName) {
  return SegmentQuantity(argument, fileName, 1);
}

CValueData CWorkspaceReferenceResolver::SegmentFreeMoment(const CValueData& argument,
                                                          const std::string& fileName) {
  return SegmentQuantity(argument, fileName, 2);
}

// The order of the steps matters. A global prefix replaces the file name, which also rules out the
// model lookup for references without a file. Text with no separator can only be a file set name
// from there on, and all else must split into a full reference.
bool CWorkspaceReferenceResolver::ResolveDataReference(CValueData& value, const std::string& modelName,
                                                       const std::string& fileNameIn,
                                                       const std::string& textIn, int mode) {
  std::string text = TrimmedReference(textIn);
  std::string fileName = fileNameIn;
  if (HasGlobalPrefix(text)) {
    fileName = "GLOBAL";
    text = std::string(WithoutGlobalPrefix(text));
  }
  if (fileName.empty()) {
    if (IExpressionLinkModel* model = FindModel(modelName)) {
      // Without a file, the short form "RHEE::X" is a location and its component. With no
      // separator, substr takes the whole text as the item.
      size_t split = text.find("::");
      std::string item = text.substr(0, split);
      std::string comp = split == std::string::npos ? std::string() : text.substr(split + 2);
      Vector3d location;
      // A landmark is tried first, so it wins over another static item of the same name.
      if (model->GetStaticLandmarkLocation(item, location) ||
          model->GetStaticItemLocationAnyKind(item, location)) {
        SetLocation(value, location, split == std::string::npos ? nullptr : &comp);
        return true;
      }
    }
  }
  if (text.find("::") == std::string::npos) {
    // File set membership is tested only in a non-zero mode and with a file name. The answer is 1
    // or 0, and a file that is not open counts as 0.
    if (mode == 0 || fileName.empty()) return false;
    ZIdCapDataFile* file = OpenFile(fileName);
    SetNumber(value, {{file && file->IsInFileSet(text) ? 1.0 : 0.0}});
    return true;
  }
  Reference ref;
  if (!SplitReference(text, ref)) return false;
  // Preset so that a branch that fails without writing leaves one missing sample and not the
  // caller's old samples.
  value.values.assign(1, std::vector<double>{kMissingValue});
  // Model and parameter references are recognised before the real-time test, so they keep their
  // meaning even when the file name is REAL_TIME.
  if (Is(ref.type, "MODEL")) return ModelReference(modelName, ref, value);
  if (Is(ref.type, "PARAMETER") || Is(ref.type, "PARAMETERS"))
    return ParameterReference(fileName, ref, value);
  if (fileName == "REAL_TIME") return RealTimeReference(ref, value);
  return SignalReference(fileName, ref, value);
}
