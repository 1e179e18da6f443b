/*
 * Builds and edits an in-memory C3D model: frame values held item by item in FrameData, beside
 * named groups of typed parameters that serialize themselves to little-endian records. Setters on
 * the model find or create a group, and the group replaces or appends the parameter, while header
 * fields such as pointCount, frameRate and analogValuesPerFrame are updated alongside the
 * parameters that mirror them. Rates depend on order: the point rate comes first, then the analog
 * rate, then the analog channel count, since each is computed from the one before. Merge finally
 * joins a second model into this one, moving its frames over and padding the shorter kind of data.
 */
#include "importers/c3d_model.h"

#include "data/c3d/c3d_frame_count.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "data/signal_types.h"
#include "numerics/interpolation.h"

namespace kw::importers {

using kw::data::kMissing;

// ============================== FrameData ==============================

void FrameData::Reset(size_t items, size_t width) {
  width_ = width;
  frames_ = 0;
  // Each item starts as an empty array, so values from an earlier use are gone and frames_ = 0
  // agrees with the array lengths.
  items_.assign(items, {});
}

void FrameData::Reserve(size_t frames) {
  // Dividing first keeps frames * width_ from wrapping around to a small size. A width of 0 is let
  // through, as the product is then 0.
  if (width_ != 0 && frames > SIZE_MAX / width_) throw std::length_error("FrameData");
  for (std::vector<float>& item : items_) item.reserve(frames * width_);
}

// Keeps the invariant that each item holds exactly frames_ * width_ values, which the unchecked
// At() relies on. The fill goes to new values only; a smaller count cuts the tail of each item.
void FrameData::Resize(size_t frames, float fill) {
  if (width_ != 0 && frames > SIZE_MAX / width_) throw std::length_error("FrameData");
  for (std::vector<float>& item : items_) item.resize(frames * width_, fill);
  frames_ = frames;
}

// Values already lie in time order per item, so regrouping changes only the counts and cuts the
// tail. Ten samples with n = 4 become 2 frames of width 4: 8 values stay and the last 2 go.
void FrameData::Regroup(size_t n) {
  if (n == 0 || width_ != 1) throw std::logic_error("FrameData::Regroup");
  // Integer division drops the incomplete last frame, and the resize below relies on this new
  // count. width_ changes last.
  frames_ /= n;
  for (std::vector<float>& item : items_) item.resize(frames_ * n);
  width_ = n;
}

// Takes over the arrays of other and leaves it cleared. If other has no items the call does
// nothing, so its frame count cannot lengthen this one. Differing widths throw unless this object
// has no items yet, in which case it adopts the other width.
void FrameData::AppendItems(FrameData&& other, float fill) {
  if (other.items_.empty()) return;
  if (items_.empty()) width_ = other.width_;
  if (other.width_ != width_) throw std::logic_error("FrameData::AppendItems");
  const size_t frames = std::max(frames_, other.frames_);
  // Both sides are brought to the larger count before the arrays move, so all items end up equally
  // long. With 100 frames here and 120 there, the items here gain 20 frames of fill.
  Resize(frames, fill);
  other.Resize(frames, fill);
  for (std::vector<float>& item : other.items_) items_.push_back(std::move(item));
  other.Clear();
}

// Needs a width of at least 4, since the residual is written at index 3. The comparison is exact,
// so a coordinate counts as missing only when it holds the marker value itself; one such
// coordinate makes the whole point missing.
void MarkMissingPoints(FrameData& points, size_t f) {
  for (size_t i = 0; i < points.Items(); ++i) {
    float* v = points.At(i, f);
    v[3] = 0.0f;
    if (v[0] == kMissing || v[1] == kMissing || v[2] == kMissing) {
      v[0] = v[1] = v[2] = kMissing;
      v[3] = -1.0f;
    }
  }
}

// ============================== c3dparameter ==============================

c3dparameter::c3dparameter(std::string name_, std::string description_, bool locked_)
    : description(std::move(description_)), locked(locked_), name(std::move(name_)) {}

void c3dparameter::SetString(const std::string& value) {
  type = character;
  text = value;
  // Empty dimensions are what marks a scalar: DataSize, Write and the getters then use text
  // instead of texts. Dimensions left over from an array would make them read the wrong field.
  dimensions.clear();
}

void c3dparameter::SetStringArray(const std::vector<std::string>& values) {
  type = character;
  size_t longest = 0;
  for (const std::string& t : values) longest = std::max(longest, t.size());
  texts = values;
  // C3D stores a text array as a fixed-width character matrix, so shorter entries are padded.
  // "LASI" and "C7" give "LASI" and "C7  " with dimensions {4, 2}; an empty list gives {0, 0},
  // which is still an array but has no data.
  for (std::string& t : texts) t.resize(longest, ' ');
  dimensions = {static_cast<int32_t>(longest), static_cast<int32_t>(texts.size())};
}

size_t c3dparameter::DataSize() const {
  if (!dimensions.empty()) {
    size_t count = 1;
    // A negative dimension counts as 0, so one zero or negative dimension makes the whole data
    // part empty.
    for (int32_t d : dimensions) count *= static_cast<size_t>(std::max(d, 0));
    switch (type) {
      case character: return count;
      case byte: return count;
      case integer: return count * 2;
      case real: return count * 4;
      default: return 0;
    }
  }
  switch (type) {
    case character: return text.size();
    case byte: return 1;
    case integer: return 2;
    case real: return 4;
    default: return 0;
  }
}

size_t c3dparameter::GetRecordSize() const {
  // One byte per dimension. A scalar text has no dimensions in memory but is written as a
  // one-dimensional character array, hence its extra byte.
  const size_t dimensionBytes = !dimensions.empty() ? dimensions.size() : (type == character ? 1 : 0);
  // The 7 fixed bytes are name length, group number, the two-byte offset, type, dimension count
  // and description length. An integer USED without description takes 4 + 7 + 0 + 2 + 0 = 13
  // bytes. This sum must change together with Write.
  return name.size() + 7 + dimensionBytes + DataSize() + description.size();
}

namespace {
// Low byte first, and only the low 16 bits are kept: 300 goes out as 2C 01.
void PutWord(std::string& out, int32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}
// The bytes go out in the host's order, which agrees with PutWord on a little-endian machine.
void PutFloat(std::string& out, float value) {
  char b[4];
  std::memcpy(b, &value, 4);
  out.append(b, 4);
}
}  // namespace

void c3dparameter::Write(std::string& out) const {
  const int n = static_cast<int>(name.size());
  // C3D marks a locked record by a negative name length, so the reader takes the absolute value as
  // the length.
  out.push_back(static_cast<char>(locked ? -n : n));
  out.push_back(static_cast<char>(groupNumber));
  out += name;
  const size_t offsetAt = out.size();
  // Placeholder for the offset to the next record, filled in at the end once the record's length
  // is known.
  PutWord(out, 0);
  out.push_back(static_cast<char>(type));
  if (!dimensions.empty()) {
    out.push_back(static_cast<char>(dimensions.size()));
    for (int32_t d : dimensions) out.push_back(static_cast<char>(d));
    // The element count comes from the dimensions, not from the value vectors. Values missing from
    // a vector are written as zeros or blanks and surplus ones are left out, so the data always
    // has the length the dimensions announce.
    const size_t count = DataSize() / (type == integer ? 2 : type == real ? 4 : 1);
    for (size_t i = 0; i < count; ++i) {
      switch (type) {
        case character: {
          const size_t width = static_cast<size_t>(std::max(dimensions[0], 0));
          // The first dimension is the text width and runs fastest. With dimensions {4, 2}, i = 5
          // gives text 1, character 1: the A of RASI in {"LASI", "RASI"}.
          const size_t t = width == 0 ? 0 : i / width;
          const size_t c = width == 0 ? 0 : i % width;
          const std::string* entry = t < texts.size() ? &texts[t] : nullptr;
          out.push_back(entry != nullptr && c < entry->size() ? (*entry)[c] : ' ');
          break;
        }
        case byte: out.push_back(static_cast<char>(i < bytes.size() ? bytes[i] : 0)); break;
        case integer: PutWord(out, i < ints.size() ? ints[i] : 0); break;
        case real: PutFloat(out, i < floats.size() ? floats[i] : 0.0f); break;
        default: break;
      }
    }
  } else if (type == character) {
    out.push_back(1);
    out.push_back(static_cast<char>(text.size()));
    out += text;
  } else {
    out.push_back(0);
    switch (type) {
      case byte: out.push_back(static_cast<char>(byteValue)); break;
      case integer: PutWord(out, intValue); break;
      case real: PutFloat(out, floatValue); break;
      default: break;
    }
  }
  out.push_back(static_cast<char>(description.size()));
  out += description;
  // The distance is counted from the offset word itself, its own two bytes included. For an
  // integer USED without description that is 2 + 1 + 1 + 2 + 1 = 7.
  const size_t next = out.size() - offsetAt;
  out[offsetAt] = static_cast<char>(next & 0xFF);
  out[offsetAt + 1] = static_cast<char>((next >> 8) & 0xFF);
}

namespace {

// The position of the first item of the name, the later ones of that name removed; the list's
// size when there is none.
template <typename Items>
size_t KeepFirstOfName(Items& items, const std::string& name) {
  size_t found = items.size();
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].name != name) continue;
    if (found == items.size()) {
      found = i;
    } else {
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      // The erase moves the next item into slot i, so the index steps back to visit it. It cannot
      // wrap below 0, because the first match lies before i.
      --i;
    }
  }
  return found;
}

}  // namespace

// ============================== c3dgroup ==============================

c3dgroup::c3dgroup(std::string name_, std::string description_)
    : name(std::move(name_)), description(std::move(description_)) {}

// A parameter of the same name is replaced in its place, so the order of the records stays; a new
// one goes to the end. The group number is taken from this group's id whatever the caller set, and
// stays 0 for a group not yet entered in a model, until c3d::SetGroup assigns it.
void c3dgroup::SetParameter(const c3dparameter& parameter) {
  const size_t found = KeepFirstOfName(parameters, parameter.name);
  c3dparameter copy = parameter;
  copy.groupNumber = std::abs(id);
  if (found < parameters.size()) {
    parameters[found] = std::move(copy);
  } else {
    parameters.push_back(std::move(copy));
  }
}

void c3dgroup::SetIntParameter(const std::string& n, const std::string& d, int32_t value) {
  c3dparameter p(n, d, false);
  p.type = c3dparameter::integer;
  p.intValue = value;
  SetParameter(p);
}

void c3dgroup::SetFloatParameter(const std::string& n, const std::string& d, float value) {
  c3dparameter p(n, d, false);
  p.type = c3dparameter::real;
  p.floatValue = value;
  SetParameter(p);
}

void c3dgroup::SetStringParameter(const std::string& n, const std::string& d, const std::string& value) {
  c3dparameter p(n, d, false);
  p.SetString(value);
  SetParameter(p);
}

void c3dgroup::SetStringArrayParameter(const std::string& n, const std::string& d,
                                       const std::vector<std::string>& values) {
  c3dparameter p(n, d, false);
  p.SetStringArray(values);
  SetParameter(p);
}

void c3dgroup::SetIntArrayParameter(const std::string& n, const std::string& d, const std::vector<int32_t>& values,
                                    const std::vector<int32_t>& dims) {
  c3dparameter p(n, d, false);
  p.type = c3dparameter::integer;
  p.ints = values;
  p.dimensions = dims;
  SetParameter(p);
}

void c3dgroup::SetFloatArrayParameter(const std::string& n, const std::string& d, const std::vector<float>& values,
                                      const std::vector<int32_t>& dims) {
  c3dparameter p(n, d, false);
  p.type = c3dparameter::real;
  p.floats = values;
  p.dimensions = dims;
  SetParameter(p);
}

void c3dgroup::EraseParameter(size_t position) {
  if (position >= parameters.size()) throw std::out_of_range("c3dgroup parameter");
  parameters.erase(parameters.begin() + static_cast<std::ptrdiff_t>(position));
}

// The pointer leads into the parameters vector, so adding or erasing a parameter can invalidate
// it.
c3dparameter* c3dgroup::Find(const std::string& n) {
  for (c3dparameter& p : parameters)
    if (p.name == n) return &p;
  return nullptr;
}

const c3dparameter* c3dgroup::Find(const std::string& n) const {
  for (const c3dparameter& p : parameters)
    if (p.name == n) return &p;
  return nullptr;
}

void c3dgroup::Write(std::string& out) const {
  const int n = static_cast<int>(name.size());
  out.push_back(static_cast<char>(locked ? -n : n));
  out.push_back(static_cast<char>(id));
  out += name;
  // The offset to the next record covers its own two bytes and the description length byte, hence
  // the 3.
  PutWord(out, static_cast<int32_t>(description.size()) + 3);
  out.push_back(static_cast<char>(description.size()));
  out += description;
  for (const c3dparameter& p : parameters) p.Write(out);
}

size_t c3dgroup::GetRecordSize() const {
  // The 5 fixed bytes are name length, id, the two-byte offset and description length.
  size_t size = name.size() + description.size() + 5;
  for (const c3dparameter& p : parameters) size += p.GetRecordSize();
  return size;
}

// ============================== c3d: groups and parameters ==============================

c3d::c3d() {
  eventLabels.fill("    ");
  c3dgroup point("POINT", "POINT");
  point.SetIntParameter("USED", "", 0);
  // Both frame numbers start at 0, so a new model begins with FRAMES = 1 until SetFrameCount is
  // called.
  point.SetIntParameter("FRAMES", "", lastFrame - firstFrame + 1);
  point.SetIntParameter("DATA_START", "", 2);
  // A negative POINT:SCALE is how C3D marks data stored as floating point; the value agrees with
  // the initial pointScale.
  point.SetFloatParameter("SCALE", "", -1.0f);
  // Ids follow the order of entry: POINT gets -1, ANALOG -2 and so on to EVENT_LABEL with -7.
  SetGroup(point);
  for (const char* name : {"ANALOG", "ROTATION", "EMG", "PRESSURE", "FORCE_PLATFORM", "EVENT_LABEL"}) {
    c3dgroup group(name, name);
    group.SetIntParameter("USED", "", 0);
    SetGroup(group);
  }
  EnsureDefaultGroups();
}

// Stores a copy, so later changes to the caller's group have no effect on the model. A group of
// the same name is replaced whole, parameters included.
void c3d::SetGroup(const c3dgroup& group) {
  const size_t found = KeepFirstOfName(groups, group.name);
  c3dgroup copy = group;
  // The id is the negated one-based position, and parameters carry its absolute value: the third
  // group has id -3 and its parameters have group number 3. That match ties a parameter record to
  // its group.
  copy.id = -static_cast<int32_t>((found < groups.size() ? found : groups.size()) + 1);
  for (c3dparameter& p : copy.parameters) p.groupNumber = std::abs(copy.id);
  if (found < groups.size()) {
    groups[found] = std::move(copy);
  } else {
    groups.push_back(std::move(copy));
  }
}

c3dgroup* c3d::FindGroup(const std::string& name) {
  for (c3dgroup& g : groups)
    if (g.name == name) return &g;
  return nullptr;
}

const c3dgroup* c3d::FindGroup(const std::string& name) const {
  for (const c3dgroup& g : groups)
    if (g.name == name) return &g;
  return nullptr;
}

bool c3d::GetGroup(const std::string& name, c3dgroup& out) const {
  const c3dgroup* g = FindGroup(name);
  if (g == nullptr) return false;
  out = *g;
  return true;
}

namespace {
// The group of that name, created (described by its name) and entered when missing.
c3dgroup& GroupFor(c3d& model, const std::string& name) {
  // The reference leads into the groups vector and holds only until a group is added or removed.
  // For the same reason a new group is looked up again after SetGroup, which stores a copy.
  if (c3dgroup* g = model.FindGroup(name)) return *g;
  model.SetGroup(c3dgroup(name, name));
  return *model.FindGroup(name);
}
}  // namespace

void c3d::SetIntParameter(const std::string& group, const std::string& name, int32_t value,
                          const std::string& description) {
  // The whole parameter is replaced, not just its value: a call without a description leaves the
  // description empty, and a former array becomes a scalar.
  GroupFor(*this, group).SetIntParameter(name, description, value);
}

void c3d::SetFloatParameter(const std::string& group, const std::string& name, float value,
                            const std::string& description) {
  GroupFor(*this, group).SetFloatParameter(name, description, value);
}

void c3d::SetStringParameter(const std::string& group, const std::string& name, const std::string& text,
                             const std::string& description) {
  GroupFor(*this, group).SetStringParameter(name, description, text);
}

void c3d::SetIntArrayParameter(const std::string& group, const std::string& name, const std::vector<int32_t>& values,
                               const std::vector<int32_t>& dimensions, const std::string& description) {
  GroupFor(*this, group).SetIntArrayParameter(name, description, values, dimensions);
}

const c3dparameter* c3d::FindParameter(const std::string& group, const std::string& name) const {
  const c3dgroup* g = FindGroup(group);
  return g != nullptr ? g->Find(name) : nullptr;
}

bool c3d::GetParameter(const std::string& group, const std::string& name, c3dparameter& out) const {
  const c3dparameter* p = FindParameter(group, name);
  if (p == nullptr) return false;
  out = *p;
  return true;
}

int32_t c3d::GetIntParameter(const std::string& group, const std::string& name, int32_t fallback) const {
  const c3dparameter* p = FindParameter(group, name);
  // The type is not checked. A parameter that holds a float or an array yields its intValue field,
  // which is 0 unless set; the fallback serves only when the parameter or group does not exist.
  return p != nullptr ? p->intValue : fallback;
}

float c3d::GetFloatParameter(const std::string& group, const std::string& name, float fallback) const {
  const c3dparameter* p = FindParameter(group, name);
  return p != nullptr ? p->floatValue : fallback;
}

std::string c3d::GetStringParameter(const std::string& group, const std::string& name) const {
  const c3dparameter* p = FindParameter(group, name);
  if (p == nullptr || p->type != c3dparameter::character) return {};
  if (p->dimensions.empty()) return p->text;
  std::string joined;
  // Entries are joined with their padding and no separator, so "A" and "LASI" come back as "A
  // LASI".
  for (const std::string& t : p->texts) joined += t;
  return joined;
}

std::vector<int32_t> c3d::GetIntArrayParameter(const std::string& group, const std::string& name) const {
  const c3dparameter* p = FindParameter(group, name);
  if (p == nullptr) return {};
  // A scalar comes back as a list of one value, so callers can read USED-like and array parameters
  // alike.
  if (p->dimensions.empty()) return {p->intValue};
  return p->ints;
}

bool c3d::RemoveParameter(const std::string& group, const std::string& name) {
  c3dgroup* g = FindGroup(group);
  if (g == nullptr) return false;
  for (size_t i = 0; i < g->parameters.size(); ++i) {
    if (g->parameters[i].name == name) {
      g->EraseParameter(i);
      return true;
    }
  }
  return false;
}

void c3d::RemoveGroup(const std::string& name) {
  for (size_t i = groups.size(); i-- > 0;) {
    if (groups[i].name != name) continue;
    std::vector<std::string> names;
    // The names are copied first because RemoveParameter erases from the very vector being read
    // here. A name held twice is listed twice, so both entries go.
    for (const c3dparameter& p : groups[i].parameters) names.push_back(p.name);
    for (const std::string& n : names) RemoveParameter(name, n);
    // RemoveParameter works on the first group of the name; the last one is removed when empty.
    if (groups[i].parameters.empty()) groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(i));
    break;
  }
  RenumberGroups();
}

void c3d::RenumberGroups() {
  for (size_t i = 0; i < groups.size(); ++i) {
    const int32_t id = -static_cast<int32_t>(i + 1);
    // Groups whose id already fits their position are skipped. After the second of three groups is
    // removed, the third goes from -3 to -2 and its parameters from 3 to 2.
    if (groups[i].id == id) continue;
    groups[i].id = id;
    for (c3dparameter& p : groups[i].parameters) p.groupNumber = static_cast<int32_t>(i + 1);
  }
}

// ============================== c3d: model operations ==============================

void c3d::EnsureDefaultGroups() {
  // The test is for the USED parameter, not for the group. Where USED is absent, the reset also
  // clears the matching count: analogValuesPerFrame becomes 0 here, and pointCount in
  // ResetPointGroup.
  if (FindParameter("ANALOG", "USED") == nullptr) ResetAnalogGroup(0);
  if (FindParameter("POINT", "USED") == nullptr) ResetPointGroup();
  if (FindParameter("FORCE_PLATFORM", "USED") == nullptr) ResetForcePlatformGroup();
  if (FindParameter("EVENT_LABEL", "USED") == nullptr) ResetEventLabelGroup();
}

void c3d::SetFrameCount(int32_t n) {
  // The records of a C3D file's frame count, as the C3D file writes them (c3d_frame_count.h).
  firstFrame = 1;
  // The sum is done in 64 bits, since firstFrame + n would overflow an int32_t at the largest n.
  const ::c3d::FrameRangeRecords records = ::c3d::EncodeFrameRange(firstFrame, int64_t{firstFrame} + n - 1);
  // With numbering from 1, the last frame equals the count as long as it fits in 16 bits; from
  // 65536 on the encoder supplies the header value.
  lastFrame = n < 65536 ? n : records.headerLast;
  SetIntParameter("POINT", "FRAMES", records.framesWord);
  if (records.longFrames)
    SetFloatParameter("POINT", "LONG_FRAMES", records.longFramesValue);
  else
    RemoveParameter("POINT", "LONG_FRAMES");
  // TRIAL is not among the groups the constructor enters, so the first call creates it here.
  SetIntArrayParameter("TRIAL", "ACTUAL_START_FIELD", {records.startField[0], records.startField[1]}, {2, 1});
  SetIntArrayParameter("TRIAL", "ACTUAL_END_FIELD",
                       {static_cast<uint16_t>(records.endField[0]), static_cast<uint16_t>(records.endField[1])},
                       {2, 1});
}

// Edits a copy of the POINT group and enters it again in one step, so its RATE, FRAMES and other
// parameters survive. It relies on the POINT group entered by the constructor.
void c3d::SetPointLabels(const std::vector<std::string>& names, float scale, const std::string& units) {
  c3dgroup point;
  GetGroup("POINT", point);
  point.SetStringArrayParameter("LABELS", "Point Labels", names);
  point.SetStringArrayParameter("DESCRIPTIONS", "Point Descriptions", names);
  point.SetIntParameter("USED", "Num Points", static_cast<int32_t>(names.size()));
  point.SetFloatParameter("SCALE", "Point Scale", scale);
  point.SetStringParameter("UNITS", "Point Units", units);
  SetGroup(point);
  pointScale = scale;
  pointCount = static_cast<int32_t>(names.size());
}

void c3d::ResetPointGroup() {
  pointCount = 0;
  SetIntParameter("POINT", "USED", 0);
  RemoveParameter("POINT", "LABELS");
  RemoveParameter("POINT", "DESCRIPTIONS");
}

void c3d::SetPointUnits(const std::string& units) { SetStringParameter("POINT", "UNITS", units); }

void c3d::ResetAnalogGroup(int32_t count) {
  SetIntParameter("ANALOG", "USED", count);
  // Needs analogSamplesPerFrame, so SetAnalogRate has to come first: 6 channels at 10 samples give
  // 60 values a frame, but 0 while the sample count is still 0. Merge takes a value of 0 to mean
  // that the model has no analog data.
  analogValuesPerFrame = count * analogSamplesPerFrame;
  if (count == 0) {
    RemoveParameter("ANALOG", "LABELS");
    RemoveParameter("ANALOG", "DESCRIPTIONS");
  }
}

void c3d::ResetForcePlatformGroup() {
  SetIntParameter("FORCE_PLATFORM", "USED", 0);
  for (const char* name : {"CORNERS", "ORIGIN", "CHANNELS", "TYPE", "CALMATRIX", "BASELINE"})
    RemoveParameter("FORCE_PLATFORM", name);
}

void c3d::ResetEventLabelGroup() {
  SetIntParameter("EVENT_LABEL", "USED", 0);
  RemoveParameter("EVENT_LABEL", "TIME");
}

namespace {
int32_t RatioToPoint(const c3d& model, float rate) {
  const float pointRate = model.GetFloatParameter("POINT", "RATE", 0.0f);
  if (pointRate <= 0.0f) return 1;
  // A rate of 1000 over a point rate of 120 is 8.33 and gives 8.
  return RoundHalfAwayD(static_cast<double>(rate) / pointRate);
}

bool SetKindRate(c3d& model, const char* group, float rate) {
  model.SetFloatParameter(group, "RATE", rate);
  model.SetIntParameter(group, "RATIO", RatioToPoint(model, rate));
  return true;
}
}  // namespace

// Ratios already stored for other kinds are not recomputed, so this has to be called before their
// rate setters.
bool c3d::SetPointRate(float rate) {
  SetFloatParameter("POINT", "RATE", rate);
  frameRate = rate;
  return true;
}

bool c3d::SetAnalogRate(float rate) {
  const bool noPointRate = GetFloatParameter("POINT", "RATE", 0.0f) <= 0.0f;
  SetKindRate(*this, "ANALOG", rate);
  analogSamplesPerFrame = GetIntParameter("ANALOG", "RATIO", 1);
  // Without a point rate the ratio is 1 and each sample counts as its own frame, so the analog
  // rate serves as the frame rate. RegroupAnalogFrames later turns such frames into multi-sample
  // ones.
  if (noPointRate) frameRate = rate;
  return true;
}

bool c3d::SetRotationRate(float rate) { return SetKindRate(*this, "ROTATION", rate); }
bool c3d::SetEmgRate(float rate) { return SetKindRate(*this, "EMG", rate); }
bool c3d::SetPressureRate(float rate) { return SetKindRate(*this, "PRESSURE", rate); }

bool c3d::SetRotationUsed(int32_t count) {
  SetIntParameter("ROTATION", "USED", count);
  if (count == 0)
    for (const char* name : {"RATE", "LABELS", "DESCRIPTIONS"}) RemoveParameter("ROTATION", name);
  return true;
}

bool c3d::SetEmgUsed(int32_t count) {
  SetIntParameter("EMG", "USED", count);
  if (count == 0)
    for (const char* name : {"LABELS", "DESCRIPTIONS"}) RemoveParameter("EMG", name);
  return true;
}

bool c3d::SetPressureUsed(int32_t count) {
  SetIntParameter("PRESSURE", "USED", count);
  if (count == 0)
    for (const char* name : {"RATE", "LABELS", "DESCRIPTIONS"}) RemoveParameter("PRESSURE", name);
  return true;
}

bool c3d::SetPointScale(float scale) {
  pointScale = scale;
  SetFloatParameter("POINT", "SCALE", scale);
  return true;
}

bool c3d::SetAnalogGenScale(float scale) {
  SetFloatParameter("ANALOG", "GEN_SCALE", scale);
  return true;
}

bool c3d::SetAnalogFormat(const std::string& format) {
  SetStringParameter("ANALOG", "FORMAT", format);
  return true;
}

// ============================== Merging ==============================

size_t c3d::DataFrames() const {
  for (const FrameData* kind : {&pointData, &analogData, &rotationData, &pressureData, &emgData})
    if (!kind->Empty()) return kind->Frames();
  return 0;
}

// Only the frames go; counts, rates, frame range and groups keep their values.
void c3d::ReleaseData() {
  for (FrameData* kind : {&pointData, &analogData, &emgData, &rotationData, &quaternionData, &angleData, &pressureData})
    *kind = FrameData();
}

bool c3d::RegroupAnalogFrames(float p, size_t* dropped) {
  // Written as a negation so that NaN is refused too. All the checks come before the first change,
  // so a false result leaves the model and dropped as they were.
  if (!(p > 0.0f)) return false;
  const c3dparameter* rateParameter = FindParameter("ANALOG", "RATE");
  if (rateParameter == nullptr) return false;
  const double ratio = static_cast<double>(rateParameter->floatValue) / p;
  if (!(ratio > 1.0) || ratio > 65535.0) return false;
  // The ratio is cut, not rounded: 8.33 gives 8, and 1.5 gives 1, which is refused as there is
  // nothing to group.
  const size_t n = static_cast<size_t>(ratio);
  if (n <= 1 || analogData.Empty() || analogData.Width() != 1) return false;
  const size_t samples = analogData.Frames();
  analogData.Regroup(n);
  // Uses the sample count taken before Regroup changed it. At 1000 Hz against 100 Hz, 1005 samples
  // form 100 frames of 10 and 5 are dropped.
  if (dropped != nullptr) *dropped = samples - analogData.Frames() * n;
  const size_t frames = analogData.Frames();
  const size_t channels = analogData.Items();
  frameRate = p;
  analogSamplesPerFrame = static_cast<int32_t>(n);
  // One value per channel and sample in every frame, and the ratio to match.
  analogValuesPerFrame = static_cast<int32_t>(channels * n);
  lastFrame = firstFrame + static_cast<int32_t>(frames) - 1;
  SetFloatParameter("POINT", "RATE", p);
  SetIntParameter("POINT", "FRAMES", static_cast<int32_t>(frames));
  SetIntParameter("ANALOG", "RATIO", static_cast<int32_t>(n));
  return true;
}

bool c3d::AnalogRateFits(const c3d& other, std::string& reason) const {
  const c3dparameter* rate = other.FindParameter("ANALOG", "RATE");
  const double analog = rate != nullptr ? rate->floatValue : 0.0;
  const double ratio = frameRate > 0.0f ? analog / frameRate : 0.0;
  // The tolerance is relative, to allow for rates stored as floats: for 1000 Hz over 100 Hz the
  // ratio may be off by 0.00001. 1000 over 120 is refused, and so is a missing or zero rate, whose
  // ratio is 0.
  if (ratio >= 1.0 && std::fabs(ratio - std::round(ratio)) <= 1e-6 * ratio) return true;
  char text[160];
  std::snprintf(text, sizeof text, "its analog rate of %g Hz is not a whole multiple of the point rate of %g Hz.",
                analog, static_cast<double>(frameRate));
  reason = text;
  return false;
}

// Moves the frame data out of other, so it should not be used as a data source afterwards, though
// its counts keep their values.
c3d::MergeFill c3d::Merge(c3d& other) {
  MergeFill fill;
  // Applies when this model has only points and other only analog data. If both rates are equal
  // the regrouping declines, and the single-sample frames already match the point frames one to
  // one.
  if (pointCount > 0 && analogValuesPerFrame == 0 && other.pointCount == 0 && other.analogValuesPerFrame > 0)
    other.RegroupAnalogFrames(frameRate, &fill.droppedSamples);
  const bool hadAnalog = analogValuesPerFrame > 0;
  if (other.pointCount > 0) {
    // Without points of its own, any frames counted here are discarded, so they cannot lengthen
    // the incoming data.
    if (pointCount == 0) pointData.Clear();
    pointData.AppendItems(std::move(other.pointData), kMissing);
  }
  if (other.analogValuesPerFrame > 0) {
    if (!hadAnalog) analogData.Clear();
    analogData.AppendItems(std::move(other.analogData), 0.0f);
  }
  if (!hadAnalog && other.analogValuesPerFrame > 0) {
    analogSamplesPerFrame = other.analogSamplesPerFrame;
    maxInterpolationGap = other.maxInterpolationGap;
  }
  pointCount += other.pointCount;
  analogValuesPerFrame += other.analogValuesPerFrame;
  // AppendItems has evened out the lengths within each kind; what follows evens them out between
  // points and analog. The two branches exclude each other, so at most one kind is padded.
  const size_t points = pointData.Frames();
  const size_t analog = analogData.Frames();
  if (pointCount > 0 && points < analog) {
    pointData.Resize(analog, kMissing);
    // Resize filled all four values with the missing marker, so the residual has to be set to -1
    // separately. With 100 point frames and 120 analog frames, frames 100 to 119 are marked and
    // missingPointFrames is 20.
    for (size_t f = points; f < analog; ++f)
      for (size_t i = 0; i < pointData.Items(); ++i) pointData.At(i, f)[3] = -1.0f;
    fill.missingPointFrames = analog - points;
  }
  if (analogValuesPerFrame > 0 && analog < points) {
    analogData.Resize(points, 0.0f);
    fill.zeroAnalogFrames = points - analog;
  }
  c3dgroup group;
  // SetGroup replaces this model's group whole, including parameters that other does not have.
  if (other.GetGroup("ANALOG", group)) SetGroup(group);
  if (other.GetGroup("FORCE_PLATFORM", group)) SetGroup(group);
  // The copied group carries the other model's ratio; the merged frames hold this many samples.
  if (analogValuesPerFrame > 0) SetIntParameter("ANALOG", "RATIO", std::max(analogSamplesPerFrame, 1));
  dataStart = 2;
  return fill;
}

}  // namespace kw::importers
