// Reads a raw-flavour header and then tagged records of every kind, value arrays and moves to
// offsets read from the data, from arbitrary bytes, in memory and from a file. A damaged stream
// must show at most one message box, however many reads follow.
#include "core/raw_stream.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/persistent_object.h"
#include "platform/scripted_user_interface.h"

namespace {

// Runs one input through a raw stream, opened from a temporary file for odd sizes and from memory
// for even ones. Two headers are read in turn, and the second one's version goes to every tagged
// read in ReadRecords. The stream is closed before the boxes are counted, so one shown while
// closing counts too.
struct Reader : KWSerializeObject {};

void ReadRecords(CRawStream& stream, std::int32_t version) {
  // The cap is needed because the seek below can go backwards, and records that jump to an earlier
  // offset could otherwise repeat for ever.
  for (int round = 0; round < 200 && !stream.Failed(); ++round) {
    std::int32_t before = stream.GetPosition();
    bool flag = false;
    std::int32_t i = 0;
    std::int16_t s = 0;
    float f = 0;
    double d = 0;
    char c = 0;
    std::string text;
    CRect rect;
    stream.ReadIntRecord(version, 20000522, i);
    stream.ReadBoolRecord(version, 20000711, flag);
    stream.ReadLongRecord(version, 20000718, i);
    stream.ReadStringRecord(version, 20021125, text);
    stream.ReadFloatRecord(version, 20050823, f);
    stream.ReadRectRecord(version, 20030402, rect);
    stream.ReadShortRecord(version, 20000727, s);
    stream.ReadDoubleRecord(version, 20040302, d);
    stream.ReadCharRecord(version, 20000522, c);
    std::int32_t count = 0;
    if (stream.ReadCount(count, sizeof(float))) {
      // Even rounds read value by value and stop at the first failure; odd rounds read the whole
      // array in one call.
      if (round % 2 == 0) {
        for (std::int32_t k = 0; k < count && stream.ReadFloat(f); ++k) {
        }
      } else {
        std::vector<float> values;
        stream.ReadFloats(values, static_cast<std::size_t>(count));
      }
    }
    std::int32_t offset = 0;
    // Negative multiples pass too, as -6 % 3 is 0.
    if (stream.ReadInt(offset) && offset % 3 == 0) stream.Seek(offset);  // anywhere, also outside
    std::int16_t code = 0;
    if (stream.ReadShort(code)) stream.SkipValue(code);
    // A round that ends where it began has made no progress, so the loop stops.
    if (stream.GetPosition() == before) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kw::platform::ScriptedUserInterface ui;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // The process id keeps fuzzers running side by side from overwriting each other's file.
  const std::string path = "/tmp/kestrova_fuzz_raw_stream_" + std::to_string(::getpid()) + ".kwz";
  const bool fromFile = size % 2 == 1;
  if (fromFile) {
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), file);
      std::fclose(file);
    }
  }
  CRawStream stream;
  fromFile ? stream.Open(path, CRawStream::modeRead) : stream.OpenMemory(bytes);
  Reader owner, later;
  if (owner.SerializeVersionRaw(owner.m_FileVersion, stream)) {
    later.SerializeVersionRaw(later.m_FileVersion, stream);
    ReadRecords(stream, later.m_FileVersion);
  }
  stream.Close();
  if (fromFile) std::remove(path.c_str());
  if (ui.boxes.size() > 1) std::abort();
  return 0;
}
