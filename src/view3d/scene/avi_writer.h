// An uncompressed RIFF AVI 1.0 writer: one 'vids' stream with handler 'DIB ', 24-bit bottom-up
// rows, every frame a key frame listed in 'idx1'. Frames stream into a safe-write temporary of the
// target (CreateSafeWriteTemporary: a recording killed before it closes leaves one that the next
// write of the target removes), which replaces the target through the one safe write when the
// writer closes; a file that would pass 1 GiB takes no more frames (the file stays valid).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kw::view3d {

// The stream's timing: frames last scale / rate seconds (the rate x 1000 for fractional rates).
struct AviTiming {
  uint32_t scale = 1;
  uint32_t rate = 1;
  uint32_t microSecondsPerFrame = 1000000;
};
// One AVI frame per `frameStep` animation frames of a file at `pointRate` (1 when not above 0).
AviTiming AviTimingFor(double pointRate, int32_t frameStep);

// A frame's width as written: cut to a multiple of 4.
inline int32_t AviFrameWidth(int32_t width) { return width - width % 4; }

class AviWriter {
 public:
  enum class AddResult { added, refusedSize, full, failed };
  static constexpr uint64_t kSizeLimit = 1ull << 30;

  AviWriter(std::string path, AviTiming timing);
  ~AviWriter();  // closes (the file replaces its target when frames were written)
  AviWriter(const AviWriter&) = delete;
  AviWriter& operator=(const AviWriter&) = delete;

  bool IsOK() const { return ok_; }
  // Adds one frame of width x height 24-bit BGR pixels in rows bottom first, each row
  // 3 x width bytes (width a multiple of 4). The first frame fixes the size; a frame of another
  // size is refused and the recording goes on.
  AddResult AddFrame(const uint8_t* bgrRows, int32_t width, int32_t height);
  // Completes the file and puts it in place; false (and the reason in Error()) when it failed. The
  // file never replaces one the workspace has open or the program has read (the window's guard,
  // pipeline/output_paths.h, or a running command's).
  bool Close();
  // Drops what was recorded (a recording cut short): the target stays as it was.
  void Discard();
  int32_t FrameCount() const { return static_cast<int32_t>(index_.size()); }
  const std::string& Error() const { return error_; }
  const std::string& Path() const { return path_; }

  // For tests: the byte count at which frames are refused (kSizeLimit by default).
  void SetSizeLimitForTest(uint64_t limit) { limit_ = limit; }

 private:
  bool Start(int32_t width, int32_t height);
  void Fail(const std::string& reason);

  std::string path_, streamPath_;
  AviTiming timing_;
  std::FILE* file_ = nullptr;
  bool ok_ = true, closed_ = false;
  int32_t width_ = 0, height_ = 0;
  uint64_t written_ = 0;
  uint64_t limit_ = kSizeLimit;
  std::vector<uint32_t> index_;  // chunk offsets from the 'movi' fourcc
  std::string error_;
};

// What a reader of our AVI files finds (tests and the fuzz target read files back with it).
struct AviFileInfo {
  bool valid = false;
  std::string error;
  uint32_t width = 0, height = 0, frames = 0, scale = 0, rate = 0, bitCount = 0, indexEntries = 0;
  std::string handler, streamType;
  std::vector<std::vector<uint8_t>> frameData;  // when asked for
};
AviFileInfo ReadAviFile(const std::vector<uint8_t>& bytes, bool keepFrames = false);

}  // namespace kw::view3d
