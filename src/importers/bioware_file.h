// The Kistler BioWare data file (".dat"), a framework archive: the document's version, texts,
// creation time and the trigger and acquisition records, then the force plates with their
// measured forces. Read through CArchive over the file's bytes held in memory; a file that is not
// of version 1 or 2, that ends inside any field, whose sizes do not fit the bytes left or that
// holds no force plate is refused whole. A trigger record laid out otherwise than its version
// says (with or without its first value) is passed by the plate list, which the acquisition
// record stands just before.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CArchive;

namespace kw::importers {

struct CTriggerInfo {
  int32_t objectVersion = 2;
  int32_t t1 = 0;
  double t2 = 0.0;
  int16_t t3 = 0;
  double t4 = 0.0;
  int32_t t5 = 0;
  int16_t t6 = 0, t7 = 0, t8 = 0;
  float t9 = 0.0f;
  int16_t t10 = 0;
  void Serialize(CArchive& ar);
};

struct CAcquisitionInfo {
  int32_t objectVersion = 1;
  int32_t a1 = 0, a2 = 1, a3 = 1000, a4 = 1, a5 = 12;
  double a6 = 100.0;  // the acquisition rate, samples per second
  int32_t a7 = 1, a8 = 1;
  float a9 = 1.0f, a10 = 1.0f;
  double a11 = 0.0;
  int32_t Channels() const { return a2; }
  int32_t Frames() const { return a3; }
  void Serialize(CArchive& ar);
};

// One force plate: its header and its 8 channels of forces (N), channel after channel.
struct CPlateEight {
  std::array<int32_t, 3> unknown{};
  int32_t channels = 0;
  int32_t frames = 0;
  int32_t adcResolution = 0;
  double rate = 0.0;
  std::string manufacturer, reference, serial;
  int32_t contactStart = 0, contactEnd = 0;
  double width = 0.0, length = 0.0, a = 0.0, b = 0.0, az0 = 0.0;  // mm
  std::vector<std::string> amplifierTexts;
  uint64_t forcesOffset = 0;  // where the forces begin in the file
  std::vector<std::vector<float>> forces;
};

// The plate channels' labels: Fx12, Fx34, Fy14, Fy23, Fz1, Fz2, Fz3, Fz4; "_k" after them for
// plate k from 2.
std::vector<std::string> BioWareChannelLabels(int plate);

class CBioWareforWindowsDoc {
 public:
  int32_t fileVersion = 1;
  std::string text1;
  int64_t creationTime = 0;
  std::string text2, text3;
  std::array<std::string, 4> texts4to7;
  int32_t integerValue = 0;
  bool valid = true;
  std::string text8;
  CTriggerInfo trigger;
  CAcquisitionInfo acquisition;
  std::vector<CPlateEight> plates;

  // Reads the whole file; false, with the reason and the valid flag cleared, when it is refused.
  bool Load(std::string_view bytes, std::string& error);

 private:
  void Serialize(CArchive& ar, std::string_view bytes);
};

}  // namespace kw::importers
