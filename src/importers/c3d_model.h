// The importers' intermediate C3D model: header values, seven kinds of frame data (each point,
// channel or item one contiguous array over all its frames) and the parameter groups, written as
// C3D bytes (c3d_model_writer.cpp) that the C3D reader then opens. Text readers fill it; it knows
// nothing of the signal table or the motion files.
//
// Names, descriptions and lookups compare exactly (case and length). Index errors of callers are
// reported as std::out_of_range.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kw::importers {

// One kind of data of the model (points, analog or EMG channels, rotation items): per item (a
// point, a channel, an item) one contiguous array of its values over all frames, `width` values a
// frame: a point's X, Y, Z and residual, a channel's samples of the frame, a rotation item's 17.
class FrameData {
 public:
  FrameData() = default;
  FrameData(size_t items, size_t width) { Reset(items, width); }

  // items items of width values a frame, without frames.
  void Reset(size_t items, size_t width);
  void Clear() { Reset(0, 0); }
  size_t Items() const { return items_.size(); }
  size_t Width() const { return width_; }
  size_t Frames() const { return frames_; }
  bool Empty() const { return frames_ == 0; }
  // Room for that many frames (a capacity hint).
  void Reserve(size_t frames);
  // The frame count becomes frames; the values of new frames are fill.
  void Resize(size_t frames, float fill = 0.0f);
  // Appends one frame of fill values and answers its index.
  size_t AddFrame(float fill = 0.0f) {
    Resize(frames_ + 1, fill);
    return frames_ - 1;
  }
  // The width values of item i in frame f (unchecked: the readers' inner loops).
  float* At(size_t i, size_t f) { return items_[i].data() + f * width_; }
  const float* At(size_t i, size_t f) const { return items_[i].data() + f * width_; }
  // Item i over all frames; std::out_of_range past the items.
  std::vector<float>& Values(size_t i) { return items_.at(i); }
  const std::vector<float>& Values(size_t i) const { return items_.at(i); }
  // Frames of width 1 regrouped into frames of n values; values past the last whole frame go.
  void Regroup(size_t n);
  // Appends the items of other (of the same width); both then hold the larger frame count, the
  // frames added filled with fill.
  void AppendItems(FrameData&& other, float fill);

 private:
  size_t width_ = 0;
  size_t frames_ = 0;
  std::vector<std::vector<float>> items_;
};

// Residual 0 for the points of frame f, or X, Y, Z -999999 and residual -1 where a coordinate is
// -999999.
void MarkMissingPoints(FrameData& points, size_t f);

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

  // --- Merging (a marker model with its analog companion) ---
  // What a merge filled in: analog frames of zeros added after the companion's samples ended,
  // missing point frames added after the markers ended, samples dropped past the last frame.
  struct MergeFill {
    size_t zeroAnalogFrames = 0;
    size_t missingPointFrames = 0;
    size_t droppedSamples = 0;
  };
  // Merges other into this model (other's analog frames regrouped to this point rate first).
  MergeFill Merge(c3d& other);
  // Whether other's analog samples fit this model's point frames: its ANALOG:RATE is a whole
  // multiple of this point rate. False with the reason otherwise (the samples would be retimed).
  bool AnalogRateFits(const c3d& other, std::string& reason) const;
  // Groups single-sample analog frames into frames of n = ANALOG:RATE / pointRate samples; the
  // samples past the last whole frame are dropped (their count in dropped).
  bool RegroupAnalogFrames(float pointRate, size_t* dropped = nullptr);
  // The frame count the writer takes: that of the first kind with frames (points, analog,
  // rotation, pressure, EMG).
  size_t DataFrames() const;
  // Frees the frames of every kind (after the model has been written).
  void ReleaseData();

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
  FrameData pointData;
  FrameData analogData;
  FrameData emgData;
  FrameData rotationData;
  FrameData quaternionData;  // tracker records, never written
  FrameData angleData;       // tracker records, never written
  FrameData pressureData;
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
