// Plantar-pressure text exports (a "Parotec" header, the sensors of the left and right insoles,
// a static and a dynamic recording of every sensor's pressure) read as a motion file whose analog
// channels are the sensor pressures: PLstatic<n> and PL<n> for each left sensor n, PRstatic<n> and
// PR<n> for each right one, one sample per point frame at the dynamic recording's frequency.
//
// One reader over bytes serves both roads into the program: CParomedBasedC3DFile, which the open
// dispatcher makes for ".ascii" files, and the text-import frame's test, which hands a plantar-
// pressure text of any other name to the same reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/c3d/c3d_file.h"

namespace kw::importers {

class c3d;

struct ParotecChannel {
  std::string label;
  std::vector<float> samples;  // frame f at f - 1; -999999 where no data line gives one
};

struct ParotecRecording {
  float rate = 0.0f;  // the "Frequency Dynamic" line's frequency (Hz)
  std::vector<int32_t> leftSensors;
  std::vector<int32_t> rightSensors;
  // PLstatic, PL alternately over the left sensors, then PRstatic, PR over the right ones.
  std::vector<ParotecChannel> channels;
  int32_t frames = 0;  // the largest frame number read
  std::vector<std::string> warnings;
};

// A line whose first field is "Parotec" (any case) marks the format.
bool IsParotecText(std::string_view text);
// The whole reading. False, with the reason, for a text that is not of the format, has no
// dynamic frequency above 0, names no sensor, holds no data line, or gives frame numbers far
// beyond its data lines. Values beyond a side's sensors are dropped with one warning.
bool ParseParotecText(std::string_view text, ParotecRecording& recording, std::string& error);
// The recording as the importers' intermediate model: the analog channels (scale 1, offset 0,
// the label as description) at one sample per point frame, over frames 1 to the largest read.
void FillParotecModel(const ParotecRecording& recording, c3d& model);

// A plantar-pressure text file read as a C3D motion file registered under name (the path when
// empty). A file that cannot be read leaves a file without data; Error() says why.
class CParomedBasedC3DFile : public C3DFile {
 public:
  CParomedBasedC3DFile(const std::string& path, CDataTable* table, const std::string& name = "");
  ~CParomedBasedC3DFile() override;
  CParomedBasedC3DFile(const CParomedBasedC3DFile&) = delete;
  CParomedBasedC3DFile& operator=(const CParomedBasedC3DFile&) = delete;

  bool Succeeded() const { return error_.empty(); }
  const std::string& Error() const { return error_; }
  const std::vector<std::string>& Warnings() const { return warnings_; }

 private:
  struct Prepared {
    std::string bytes;  // the C3D bytes of the recording
    std::string error;
    std::vector<std::string> warnings;
  };
  static Prepared Prepare(const std::string& path);
  CParomedBasedC3DFile(Prepared prepared, CDataTable* table, const std::string& name);

  std::string error_;
  std::vector<std::string> warnings_;
};

}  // namespace kw::importers
