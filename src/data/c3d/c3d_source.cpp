// The file a C3D file's data were read from, read again for its words: by a save, which writes a
// word again wherever it still reads as its sample, and by a change of the analog calibration,
// which keeps the counts the file holds.
#include <algorithm>
#include <filesystem>

#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/c3d/c3d_samples.h"
#include "data/row.h"
#include "platform/files_read.h"

namespace {

// The size and time of a file, false when it cannot be told.
bool FileStamp(const std::string& path, uint64_t& size, int64_t& modified) {
  // The error_code overloads report a failure without throwing. size and modified are set only
  // once both calls have succeeded.
  std::error_code error;
  const auto bytes = std::filesystem::file_size(path, error);
  if (error) return false;
  const auto time = std::filesystem::last_write_time(path, error);
  if (error) return false;
  size = static_cast<uint64_t>(bytes);
  modified = static_cast<int64_t>(time.time_since_epoch().count());
  return true;
}

}  // namespace

void C3DFile::RememberSource(const std::string& path, int kind, uint64_t offset, std::size_t perFrame,
                             const std::vector<CRow*>& points, const std::vector<CRow*>& channels,
                             std::size_t firstFrame) {
  // Emptied first: after an early return the path is empty, and OpenSource refuses that. The stamp
  // is taken in the condition, the path only after it.
  m_Source = DataSource();
  if (path.empty() || perFrame == 0 || !FileStamp(path, m_Source.size, m_Source.modified)) return;
  m_Source.path = path;
  m_Source.kind = kind;
  m_Source.isFloat = m_PointScale < 0.0f;
  m_Source.offset = offset;
  m_Source.perFrame = perFrame;
  m_Source.points = static_cast<int>(points.size());
  m_Source.channels = static_cast<int>(channels.size());
  // At least 1, as RecalibrateAnalogSamples divides by it.
  m_Source.spf = std::max<int>(m_AnalogSamplesPerFrame, 1);
  // Whole frames only: 10650 bytes with the data at 500 and 400 a frame give 25 frames. The test
  // keeps the unsigned difference from wrapping.
  m_Source.frames =
      m_Source.size > offset ? static_cast<std::size_t>((m_Source.size - offset) / perFrame) : 0;
  m_Source.firstFrame = firstFrame;
  // A null row is skipped but still takes up its slot, since p is the place of the point in the
  // file's frame.
  for (std::size_t p = 0; p < points.size(); ++p)
    if (points[p]) m_Source.pointSlots.emplace(points[p], static_cast<int>(p));
  for (std::size_t c = 0; c < channels.size(); ++c)
    if (channels[c]) m_Source.channelOf.emplace(channels[c], static_cast<int>(c));
}

// Refuses a source of another processor kind or format, whose words would decode differently, and
// one whose size or time has changed since it was remembered.
bool C3DFile::OpenSource(std::ifstream& in, int kind, bool isFloat) const {
  if (m_Source.path.empty() || m_Source.kind != kind || m_Source.isFloat != isFloat) return false;
  uint64_t size = 0;
  int64_t modified = 0;
  if (!FileStamp(m_Source.path, size, modified) || size != m_Source.size || modified != m_Source.modified)
    return false;
  in = kw::platform::OpenInputFile(m_Source.path);
  return in.is_open();
}

// Returns the frames read, cut at the end of the data: from 90 of 100 frames, a request for 20
// gives 10. A read that falls short counts as 0, so a partly filled buffer is never reported as
// frames.
std::size_t C3DFile::ReadSourceFrames(std::ifstream& in, std::size_t first, std::size_t count,
                                      std::vector<uint8_t>& buffer) const {
  if (first >= m_Source.frames) return 0;
  count = std::min(count, m_Source.frames - first);
  buffer.resize(count * m_Source.perFrame);
  // A stream left in a failed state by an earlier read would refuse the seek.
  in.clear();
  in.seekg(static_cast<std::streamoff>(m_Source.offset + first * m_Source.perFrame));
  in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
  return in ? count : 0;
}

// Turns each sample back into its stored count with the old gain and offset, then decodes that
// count with the new ones. In integer data 10.1 at gain 0.5 and offset 0 is count 20, which at
// gain 0.25 reads 5.
void C3DFile::RecalibrateAnalogSamples(const std::vector<AnalogRecalibration>& rows, std::size_t count) {
  const int kind = m_InputProcessor;
  const bool isFloat = m_PointScale < 0.0f;
  const bool isUnsigned = CompareNoCase(m_AnalogFormat, "UNSIGNED") == 0;
  // The count a sample is stored as: the source's word while the sample reads as it, else what
  // the writer would store for it.
  const auto recalibrate = [&](const AnalogRecalibration& r, std::size_t j, const uint8_t* word) {
    float& v = r.row->samples[j];
    if (v == c3d::kMissing) return;
    uint8_t stored[4] = {};
    const float read = word != nullptr
                           ? c3d::DecodeAnalogWordAs(kind, isFloat, word, isUnsigned, r.oldGain, r.oldOffset)
                           : 0.0f;
    // A sample that no longer matches its word was changed after reading, so its count is made
    // from the sample itself.
    if (word == nullptr || !c3d::SameBits(&read, &v, 1)) {
      c3d::EncodeAnalogWord(kind, isFloat, r.oldGain, r.oldOffset, v, stored, isUnsigned);
      word = stored;
    }
    v = c3d::DecodeAnalogWordAs(kind, isFloat, word, isUnsigned, r.newGain, r.newOffset);
  };
  for (const AnalogRecalibration& r : rows)
    if (r.row != nullptr && r.row->samples.size() < count) r.row->samples.resize(count, c3d::kMissing);
  // The samples [begin, end) of the rows of source channels are recalibrated from its words.
  std::size_t begin = 0, end = 0;
  std::ifstream in;
  if (OpenSource(in, kind, isFloat)) {
    const std::size_t word = c3d::DataWordSize(isFloat);
    const std::size_t spf = static_cast<std::size_t>(m_Source.spf);
    // Rounded up, so a last partial frame is read too: 25 samples at 10 a frame take 3 frames.
    const std::size_t rowFrames = (count + spf - 1) / spf;
    const std::size_t frames = rowFrames > m_Source.firstFrame ? rowFrames - m_Source.firstFrame : 0;
    // About 4 MB a read, but at least one frame.
    const std::size_t chunk = std::max<std::size_t>(1, (4u << 20) / m_Source.perFrame);
    std::vector<uint8_t> buffer;
    std::size_t f = 0;
    while (f < frames) {
      const std::size_t read = ReadSourceFrames(in, f, std::min(chunk, frames - f), buffer);
      if (read == 0) break;
      for (const AnalogRecalibration& r : rows) {
        const auto at = r.row != nullptr ? m_Source.channelOf.find(r.row) : m_Source.channelOf.end();
        if (at == m_Source.channelOf.end()) continue;
        // Each point takes four words ahead of the analog data: with 3 points, channel 2 starts at
        // word 14.
        const std::size_t first =
            4 * static_cast<std::size_t>(m_Source.points) + static_cast<std::size_t>(at->second);
        for (std::size_t k = 0; k < read; ++k) {
          const uint8_t* q = buffer.data() + k * m_Source.perFrame + first * word;
          // Frame 0 of the source is frame firstFrame of the row. Within a frame the channels are
          // interleaved, so the next sample of a channel lies channels words on.
          const std::size_t j0 = (m_Source.firstFrame + f + k) * spf;
          for (std::size_t s = 0; s < spf && j0 + s < count;
               ++s, q += static_cast<std::size_t>(m_Source.channels) * word)
            recalibrate(r, j0 + s, q);
        }
      }
      f += read;
    }
    // The range the source really covered, as f stops early at a failed read. With firstFrame 2,
    // 10 samples a frame, 5 frames and a count of 65 it is 20 to 65.
    begin = std::min(count, m_Source.firstFrame * spf);
    end = std::min(count, (m_Source.firstFrame + f) * spf);
  }
  for (const AnalogRecalibration& r : rows) {
    if (r.row == nullptr) continue;
    // Samples done from the source must be left out here: a second pass would take the new value
    // for one in the old calibration.
    const bool fromSource = end > begin && m_Source.channelOf.contains(r.row);
    for (std::size_t j = 0; j < count; ++j)
      if (!fromSource || j < begin || j >= end) recalibrate(r, j, nullptr);
  }
}
