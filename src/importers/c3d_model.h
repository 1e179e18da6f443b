// The importers' intermediate C3D model: header values, seven frame lists of data blocks and the
// parameter groups, written as C3D bytes (c3d_model_writer.cpp) that the C3D reader then opens.
// Text readers fill it; it knows nothing of the signal table or the motion files.
//
// Names, descriptions and lookups compare exactly (case and length). Index errors of callers are
// reported as std::out_of_range.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kw::importers {

// The values of one data block: four floats inline (a point), more on the heap (analog samples).
class FloatList {
 public:
  FloatList() = default;
  FloatList(const FloatList& other);
  FloatList(FloatList&& other) noexcept;
  FloatList& operator=(const FloatList& other);
  FloatList& operator=(FloatList&& other) noexcept;
  ~FloatList() {
    if (capacity_ != 0) Release();
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  float* data() { return capacity_ == 0 ? inline_ : heap_; }
  const float* data() const { return capacity_ == 0 ? inline_ : heap_; }
  float& operator[](size_t i) { return data()[i]; }
  float operator[](size_t i) const { return data()[i]; }
  float& at(size_t i);
  float at(size_t i) const;
  const float* begin() const { return data(); }
  const float* end() const { return data() + size_; }
  // New values are zero.
  void resize(size_t n) {
    if (n > (capacity_ == 0 ? 4u : capacity_)) Grow(n);
    float* values = data();
    for (size_t i = size_; i < n; ++i) values[i] = 0.0f;
    size_ = static_cast<uint32_t>(n);
  }
  void push_back(float value);
  void assign(size_t n, float value);
  void clear() { size_ = 0; }

 private:
  void Grow(size_t n);
  void Release();
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;  // 0: the inline buffer
  union {
    float inline_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float* heap_;
  };
};

// The integer form of a block's values: empty (and no allocation) unless a reader fills it.
class IntList {
 public:
  IntList() = default;
  IntList(const IntList& other) : values_(other.values_ ? std::make_unique<std::vector<int16_t>>(*other.values_) : nullptr) {}
  IntList(IntList&&) noexcept = default;
  IntList& operator=(const IntList& other) {
    if (this != &other) values_ = other.values_ ? std::make_unique<std::vector<int16_t>>(*other.values_) : nullptr;
    return *this;
  }
  IntList& operator=(IntList&&) noexcept = default;
  size_t size() const { return values_ ? values_->size() : 0; }
  bool empty() const { return size() == 0; }
  int16_t operator[](size_t i) const { return (*values_)[i]; }
  std::vector<int16_t>& values() {
    if (!values_) values_ = std::make_unique<std::vector<int16_t>>();
    return *values_;
  }
  const int16_t* begin() const { return values_ ? values_->data() : nullptr; }
  const int16_t* end() const { return values_ ? values_->data() + values_->size() : nullptr; }

 private:
  std::unique_ptr<std::vector<int16_t>> values_;
};

// One point (X, Y, Z, residual), analog or EMG channel (its samples of one frame) or rotation item
// (17 values) of a frame; the integer list holds the same values in integer form. Blocks are
// values (no class derives from them), so a frame's blocks lie side by side.
class c3ddata {
 public:
  c3ddata() { ++liveBlocks_; }
  c3ddata(const c3ddata& other) : floats(other.floats), ints(other.ints) { ++liveBlocks_; }
  c3ddata(c3ddata&& other) noexcept : floats(std::move(other.floats)), ints(std::move(other.ints)) { ++liveBlocks_; }
  c3ddata& operator=(const c3ddata& other) = default;
  c3ddata& operator=(c3ddata&& other) noexcept = default;
  ~c3ddata() { --liveBlocks_; }
  c3ddata* CreateNew() const;
  c3ddata* Clone() const;
  // "<c3ddata_test>", the XML dump of a new empty block without values, "</c3ddata_test>".
  void DumpTest(std::ostream& out) const;
  void DumpXml(std::ostream& out, bool withValues) const;
  // Live blocks of the process (the importers run on one thread).
  static int64_t LiveCount() { return liveBlocks_; }

  FloatList floats;
  IntList ints;

 private:
  static inline int64_t liveBlocks_ = 0;
};

class c3dframe {
 public:
  c3dframe() = default;
  size_t size() const { return blocks.size(); }
  // n blocks; new blocks get `values` zero floats.
  void Resize(size_t n, size_t values = 0);
  void Append(const c3ddata& block) { blocks.push_back(block); }
  // Residual 0, or X, Y, Z -999999 and residual -1 where a coordinate is -999999. Always true.
  bool MarkMissingPoints();
  c3ddata& at(size_t i);
  const c3ddata& at(size_t i) const;

  std::vector<c3ddata> blocks;
};

using FrameList = std::vector<c3dframe>;

class c3dparameter {
 public:
  enum Type : int32_t { none = 0, character = -1, byte = 1, integer = 2, real = 4 };
  c3dparameter() = default;
  c3dparameter(std::string name, std::string description, bool locked);

  // A scalar text (type -1).
  void SetString(const std::string& text);
  // Type -1: the texts padded with blanks to the longest; dimensions (longest, count).
  void SetStringArray(const std::vector<std::string>& texts);
  // Appends the record (C3D parameter record, little-endian) to out.
  void Write(std::string& out) const;
  size_t GetRecordSize() const;
  // Bytes of the data part of the record.
  size_t DataSize() const;

  std::string text;
  uint8_t byteValue = 0;
  int32_t intValue = 0;
  float floatValue = 0.0f;
  std::vector<std::string> texts;
  std::vector<uint8_t> bytes;
  std::vector<int32_t> ints;
  std::vector<float> floats;
  std::string description;
  bool locked = false;
  int32_t groupNumber = 0;
  std::string name;
  int32_t type = none;
  std::vector<int32_t> dimensions;
};

class c3dgroup {
 public:
  c3dgroup() = default;
  c3dgroup(std::string name, std::string description);

  void SetParameter(const c3dparameter& parameter);
  void SetIntParameter(const std::string& name, const std::string& description, int32_t value);
  void SetFloatParameter(const std::string& name, const std::string& description, float value);
  void SetStringParameter(const std::string& name, const std::string& description, const std::string& text);
  void SetStringArrayParameter(const std::string& name, const std::string& description,
                               const std::vector<std::string>& texts);
  void SetIntArrayParameter(const std::string& name, const std::string& description,
                            const std::vector<int32_t>& values, const std::vector<int32_t>& dimensions);
  void SetFloatArrayParameter(const std::string& name, const std::string& description,
                              const std::vector<float>& values, const std::vector<int32_t>& dimensions);
  void EraseParameter(size_t position);
  c3dparameter* Find(const std::string& name);
  const c3dparameter* Find(const std::string& name) const;
  void Write(std::string& out) const;
  size_t GetRecordSize() const;

  std::vector<c3dparameter> parameters;
  bool locked = false;
  int32_t id = 0;
  std::string name;
  std::string description;
};

class c3d {
 public:
  c3d();

  // --- Groups and parameters ---
  void SetGroup(const c3dgroup& group);
  c3dgroup* FindGroup(const std::string& name);
  const c3dgroup* FindGroup(const std::string& name) const;
  bool GetGroup(const std::string& name, c3dgroup& out) const;
  void SetIntParameter(const std::string& group, const std::string& name, int32_t value,
                       const std::string& description = "");
  void SetFloatParameter(const std::string& group, const std::string& name, float value,
                         const std::string& description = "");
  void SetStringParameter(const std::string& group, const std::string& name, const std::string& text,
                          const std::string& description = "");
  void SetIntArrayParameter(const std::string& group, const std::string& name, const std::vector<int32_t>& values,
                            const std::vector<int32_t>& dimensions, const std::string& description = "");
  int32_t GetIntParameter(const std::string& group, const std::string& name, int32_t fallback) const;
  float GetFloatParameter(const std::string& group, const std::string& name, float fallback) const;
  std::string GetStringParameter(const std::string& group, const std::string& name) const;
  std::vector<int32_t> GetIntArrayParameter(const std::string& group, const std::string& name) const;
  const c3dparameter* FindParameter(const std::string& group, const std::string& name) const;
  bool GetParameter(const std::string& group, const std::string& name, c3dparameter& out) const;
  bool RemoveParameter(const std::string& group, const std::string& name);
  void RemoveGroup(const std::string& name);
  void RenumberGroups();

  // --- Model operations ---
  void EnsureDefaultGroups();
  void SetFrameCount(int32_t n);
  void ResetPointGroup();
  // The points of a reader: POINT LABELS and DESCRIPTIONS (the names), USED, SCALE and UNITS,
  // the model's point count and point scale.
  void SetPointLabels(const std::vector<std::string>& names, float scale, const std::string& units);
  void SetPointUnits(const std::string& units);
  void ResetAnalogGroup(int32_t count);
  void ResetForcePlatformGroup();
  void ResetEventLabelGroup();
  void AppendFrame(const c3dframe& frame, FrameList& list) { list.push_back(frame); }
  void AppendFrame(c3dframe&& frame, FrameList& list) { list.push_back(std::move(frame)); }

  // Rates and counts of the data kinds: KIND:RATE, and KIND:RATIO = rate / POINT:RATE rounded
  // (1 while POINT:RATE is not positive). Each answers true.
  bool SetPointRate(float rate);
  bool SetAnalogRate(float rate);
  bool SetRotationRate(float rate);
  bool SetEmgRate(float rate);
  bool SetPressureRate(float rate);
  bool SetRotationUsed(int32_t count);
  bool SetEmgUsed(int32_t count);
  bool SetPressureUsed(int32_t count);
  bool SetPointScale(float scale);
  bool SetAnalogGenScale(float scale);
  bool SetAnalogFormat(const std::string& format);

  // --- Merging (a TRC model with its ANC companion) ---
  // Merges other into this model (other's analog frames regrouped to this point rate first).
  c3d& Merge(c3d& other);
  // Whether other's analog samples fit this model's point frames: its ANALOG:RATE is a whole
  // multiple of this point rate. False with the reason otherwise (the samples would be retimed).
  bool AnalogRateFits(const c3d& other, std::string& reason) const;
  // Groups single-sample analog frames into frames of n = ANALOG:RATE / pointRate samples.
  bool RegroupAnalogFrames(float pointRate);

  // --- Writing (c3d_model_writer.cpp) ---
  void CompleteParameters();
  // Completes the parameters and writes the model as a C3D file into bytes; false, with the reason,
  // for a model that cannot be written (inconsistent frames, records past the format's limits).
  bool WriteC3DBytes(std::string& bytes, std::string& error);
  // The same bytes written to path (through the safe write); the file name becomes the path.
  bool WriteC3DFile(const std::string& path, std::string& error);
  size_t GetParameterBlockCount() const;
  uint64_t GetPointDataBlockCount(int32_t frames) const;
  uint64_t GetRotationBlockCount() const;

  // --- Header values and frames ---
  std::string fileName;
  int32_t pointCount = 0;
  int32_t analogValuesPerFrame = 0;
  int32_t analogSamplesPerFrame = 0;
  float frameRate = 1.0f;
  int32_t firstFrame = 0;
  int32_t lastFrame = 0;
  float pointScale = -1.0f;
  FrameList pointFrames;
  FrameList analogFrames;
  FrameList emgFrames;
  FrameList rotationFrames;
  FrameList quaternionFrames;  // tracker records, never written
  FrameList angleFrames;       // tracker records, never written
  FrameList pressureFrames;
  std::array<std::string, 18> eventLabels;
  int32_t maxInterpolationGap = 10;
  int32_t dataStart = 2;
  std::array<int16_t, 4> headerWords148{};
  std::array<float, 18> eventTimes{};
  std::array<uint8_t, 18> eventFlags{};
  std::vector<c3dgroup> groups;
  int32_t parameterBlock = -1;
  uint8_t headerKey = 80;
  std::array<uint8_t, 270> reserved{};
  std::array<uint8_t, 3> singleBytes{};
  std::array<uint8_t, 4> sectionHeader{1, 80, 1, 84};

 private:
  bool WriteSections(std::string& bytes, std::string& error);
};

}  // namespace kw::importers
