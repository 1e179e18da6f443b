/*
 * Writes uncompressed 24-bit AVI files and parses AVI files held in memory. The first accepted
 * frame makes AddFrame create a temporary file with a provisional header; each frame is then
 * appended and its offset remembered. Close adds the index, overwrites the header with the final
 * counts and moves the file to its target. A failure or Discard removes the temporary instead.
 * ReadAviFile walks the chunks and checks that the index entries lie inside the frame list.
 */
#include "view3d/scene/avi_writer.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/safe_write.h"
#include "pipeline/output_paths.h"

namespace kw::view3d {

namespace {

// Adds up to 224 and must equal what Header emits, because frame data starts there and Close
// overwrites the header in place.
constexpr uint32_t kHeaderBytes = 12 + 12 + 8 + 56 + 12 + 8 + 56 + 8 + 40 + 12;  // up to the 'movi' fourcc end
// Position 216, the size field of the 'movi' list; its fourcc follows at 220 and is the base of
// the index offsets.
constexpr uint32_t kMoviListSizeAt = 12 + 12 + 8 + 56 + 12 + 8 + 56 + 8 + 40 + 4;
constexpr uint32_t kKeyFrame = 0x10;
constexpr uint32_t kHasIndex = 0x10;

// RIFF numbers are stored low byte first: 0x01020304 becomes 04 03 02 01.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// Reads four bytes with no bounds check, so the caller must have made sure that they exist.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(b[at + 3]) << 24;
}

// Called once with zero counts to reserve the space and again from Close with the real ones. Its
// length must not depend on the arguments, or the second header would run into the first frame.
std::vector<uint8_t> Header(int32_t width, int32_t height, const AviTiming& timing, uint32_t frames,
                            uint32_t moviBytes, uint64_t fileBytes) {
  const uint32_t frameBytes = static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 3;
  std::vector<uint8_t> h;
  h.reserve(kHeaderBytes);
  PutTag(h, "RIFF");
  // A RIFF size leaves out its own tag and size field, hence the 8.
  Put32(h, static_cast<uint32_t>(fileBytes - 8));
  PutTag(h, "AVI ");
  PutTag(h, "LIST");
  Put32(h, 4 + 8 + 56 + 12 + 8 + 56 + 8 + 40);
  PutTag(h, "hdrl");
  PutTag(h, "avih");
  Put32(h, 56);
  Put32(h, timing.microSecondsPerFrame);
  // Peak bytes per second, capped to fit 32 bits: 640 by 480 at 25 frames is 921600 * 25 =
  // 23040000.
  Put32(h, static_cast<uint32_t>(std::min<double>(4e9, static_cast<double>(frameBytes) * timing.rate / timing.scale)));
  Put32(h, 0);
  Put32(h, kHasIndex);
  Put32(h, frames);
  Put32(h, 0);
  Put32(h, 1);
  Put32(h, frameBytes);
  Put32(h, static_cast<uint32_t>(width));
  Put32(h, static_cast<uint32_t>(height));
  for (int i = 0; i < 4; ++i) Put32(h, 0);
  PutTag(h, "LIST");
  Put32(h, 4 + 8 + 56 + 8 + 40);
  PutTag(h, "strl");
  PutTag(h, "strh");
  Put32(h, 56);
  PutTag(h, "vids");
  PutTag(h, "DIB ");
  Put32(h, 0);   // flags
  Put16(h, 0);   // priority
  Put16(h, 0);   // language
  Put32(h, 0);   // initial frames
  Put32(h, timing.scale);
  Put32(h, timing.rate);
  Put32(h, 0);   // start
  Put32(h, frames);
  Put32(h, frameBytes);
  Put32(h, 0xFFFFFFFFu);  // quality
  Put32(h, 0);            // sample size
  Put16(h, 0);
  Put16(h, 0);
  Put16(h, static_cast<uint16_t>(width));
  Put16(h, static_cast<uint16_t>(height));
  PutTag(h, "strf");
  Put32(h, 40);
  Put32(h, 40);
  Put32(h, static_cast<uint32_t>(width));
  Put32(h, static_cast<uint32_t>(height));  // positive: rows bottom first
  Put16(h, 1);
  Put16(h, 24);
  Put32(h, 0);
  Put32(h, frameBytes);
  for (int i = 0; i < 4; ++i) Put32(h, 0);
  PutTag(h, "LIST");
  // The list size includes the 4 bytes of the 'movi' fourcc, which moviBytes leaves out.
  Put32(h, 4 + moviBytes);
  PutTag(h, "movi");
  return h;
}

}  // namespace

// Players take rate / scale as frames per second, so the step goes into scale and no division is
// lost. Rate 120 with step 4 gives 120 / 4 and 33333 microseconds a frame. A fractional rate keeps
// three decimals: 59.94 with step 2 gives 59940 / 2000 and 33367 microseconds.
AviTiming AviTimingFor(double pointRate, int32_t frameStep) {
  AviTiming timing;
  if (!(pointRate > 0) || !std::isfinite(pointRate)) pointRate = 1.0;
  const uint32_t step = static_cast<uint32_t>(std::max(1, frameStep));
  const double whole = std::round(pointRate);
  if (std::fabs(pointRate - whole) < 1e-9 && whole <= 4e9) {
    timing.scale = step;
    timing.rate = static_cast<uint32_t>(whole);
  } else {
    timing.scale = step * 1000;
    timing.rate = static_cast<uint32_t>(std::min(4e9, std::round(pointRate * 1000.0)));
  }
  // A tiny rate can round to 0, which would divide by zero in the next statement.
  if (timing.rate == 0) timing.rate = 1;
  timing.microSecondsPerFrame =
      static_cast<uint32_t>(std::min(4e9, std::round(1e6 * static_cast<double>(timing.scale) / timing.rate)));
  return timing;
}

AviWriter::AviWriter(std::string path, AviTiming timing) : path_(std::move(path)), timing_(timing) {}

// Destruction completes the file, so a caller that wants to drop a recording must call Discard
// first.
AviWriter::~AviWriter() { Close(); }

void AviWriter::Fail(const std::string& reason) {
  ok_ = false;
  // The first reason is kept, since later errors usually follow from it.
  if (error_.empty()) error_ = reason;
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (!streamPath_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(streamPath_, ignored);
  }
}

bool AviWriter::Start(int32_t width, int32_t height) {
  // A safe-write temporary of the target: a recording killed before it closes leaves one that the
  // next write of the target removes.
  std::error_code error;
  std::string refusal;
  streamPath_ = kw::core::CreateSafeWriteTemporary(path_, error, &refusal);
  // This mode keeps the existing file and lets Close seek back to rewrite the header.
  if (!streamPath_.empty()) file_ = std::fopen(streamPath_.c_str(), "r+b");
  if (file_ == nullptr) {
    if (!streamPath_.empty()) std::filesystem::remove(streamPath_, error);
    streamPath_.clear();
    Fail("Unable to write " + path_ + ": " + (refusal.empty() ? "the file could not be created" : refusal));
    return false;
  }
  width_ = width;
  height_ = height;
  const std::vector<uint8_t> header = Header(width, height, timing_, 0, 0, kHeaderBytes);
  if (std::fwrite(header.data(), 1, header.size(), file_) != header.size()) {
    Fail("Unable to write " + path_ + ": the disk refused the data");
    return false;
  }
  written_ = header.size();
  return true;
}

AviWriter::AddResult AviWriter::AddFrame(const uint8_t* bgrRows, int32_t width, int32_t height) {
  if (!ok_ || closed_) return AddResult::failed;
  // Bitmap rows are aligned to 4 bytes; with a width divisible by 4, width * 3 is too and rows
  // need no padding. The upper bound suits the 16-bit size fields of the stream header.
  if (width <= 0 || height <= 0 || width % 4 != 0 || width > 32767 || height > 32767) return AddResult::refusedSize;
  if (file_ != nullptr && (width != width_ || height != height_)) return AddResult::refusedSize;
  const uint64_t frameBytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 3;
  // The file's size if it were closed after this frame: 8 bytes of chunk header, the pixels, 8
  // bytes of index header and 16 for each entry including this one.
  const uint64_t after = written_ + 8 + frameBytes + 8 + 16 * (index_.size() + 1);
  // Being full isn't a failure: the writer stays usable and Close can still finish the frames it
  // has.
  if (after > limit_) return AddResult::full;
  if (file_ == nullptr && !Start(width, height)) return AddResult::failed;
  std::vector<uint8_t> chunk;
  PutTag(chunk, "00db");
  Put32(chunk, static_cast<uint32_t>(frameBytes));
  // Measured from the 'movi' fourcc before written_ advances. The first frame gets 224 - 220 = 4;
  // at 640 by 480 the second gets 4 + 8 + 921600 = 921612.
  const uint32_t offset = static_cast<uint32_t>(written_ - (kMoviListSizeAt + 4));
  if (std::fwrite(chunk.data(), 1, chunk.size(), file_) != chunk.size() ||
      std::fwrite(bgrRows, 1, frameBytes, file_) != frameBytes) {
    Fail("Unable to write " + path_ + ": the disk refused the data");
    return AddResult::failed;
  }
  written_ += 8 + frameBytes;
  index_.push_back(offset);
  return AddResult::added;
}

bool AviWriter::Close() {
  // Later calls only repeat the outcome of the first.
  if (closed_) return ok_ && error_.empty();
  closed_ = true;
  // Without a frame no file was ever created, so there is nothing to finish.
  if (file_ == nullptr) return ok_;
  const uint32_t frames = static_cast<uint32_t>(index_.size());
  const uint32_t frameBytes = static_cast<uint32_t>(width_) * static_cast<uint32_t>(height_) * 3;
  std::vector<uint8_t> idx;
  PutTag(idx, "idx1");
  Put32(idx, 16 * frames);
  for (uint32_t offset : index_) {
    PutTag(idx, "00db");
    Put32(idx, kKeyFrame);
    Put32(idx, offset);
    Put32(idx, frameBytes);
  }
  const uint32_t moviBytes = static_cast<uint32_t>(written_ - kHeaderBytes);
  const std::vector<uint8_t> header = Header(width_, height_, timing_, frames, moviBytes, written_ + idx.size());
  bool ok = std::fwrite(idx.data(), 1, idx.size(), file_) == idx.size() && std::fseek(file_, 0, SEEK_SET) == 0 &&
            std::fwrite(header.data(), 1, header.size(), file_) == header.size();
  // fclose stands first so that it runs even after a failed write; it also reports data that could
  // not be flushed.
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (!ok) {
    Fail("Unable to write " + path_ + ": the disk refused the data");
    return false;
  }
  const kw::pipeline::ScopedOpenFileGuard keepOpenFiles;
  const auto result = kw::core::SafeWriteFile(path_, [this](const std::string& temporary) {
    std::error_code error;
    // The finished file is renamed onto the name SafeWriteFile supplies, so the video data isn't
    // copied again.
    std::filesystem::rename(streamPath_, temporary, error);
    return !error;
  });
  if (!result) {
    Fail(result.Describe(path_));
    return false;
  }
  streamPath_.clear();
  return true;
}

void AviWriter::Discard() {
  // After Close this does nothing, so a finished file stays.
  if (closed_) return;
  closed_ = true;
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (!streamPath_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(streamPath_, ignored);
    streamPath_.clear();
  }
}

AviFileInfo ReadAviFile(const std::vector<uint8_t>& b, bool keepFrames) {
  AviFileInfo info;
  auto fail = [&](const char* why) {
    info.valid = false;
    info.error = why;
    return info;
  };
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "AVI ", 4) != 0) {
    return fail("not a RIFF AVI file");
  }
  // The declared size is cut to the bytes present, and the sum is done in 64 bits so that a huge
  // size can't wrap round.
  const uint64_t riffEnd = std::min<uint64_t>(b.size(), 8ull + Get32(b, 4));
  size_t moviStart = 0, moviEnd = 0;
  bool haveIndex = false;
  // Walks chunks between at and end; lists 'hdrl' and 'strl' are entered.
  std::vector<std::pair<size_t, size_t>> spans{{12, static_cast<size_t>(riffEnd)}};
  while (!spans.empty()) {
    auto [at, end] = spans.back();
    spans.pop_back();
    while (at + 8 <= end) {
      const uint32_t size = Get32(b, at + 4);
      const size_t body = at + 8;
      // Comparing with the space left avoids overflow, and keeps the reads below within the buffer
      // once each chunk's minimum size is checked.
      if (size > end - body) return fail("a chunk runs past its list");
      const std::string tag(reinterpret_cast<const char*>(b.data() + at), 4);
      if (tag == "LIST") {
        if (size < 4) return fail("an empty list");
        const std::string kind(reinterpret_cast<const char*>(b.data() + body), 4);
        if (kind == "hdrl" || kind == "strl") spans.emplace_back(body + 4, body + size);
        // Starts at the fourcc, the same base AddFrame uses for its offsets.
        if (kind == "movi") moviStart = body, moviEnd = body + size;
      } else if (tag == "avih" && size >= 40) {
        info.frames = Get32(b, body + 16);
        info.width = Get32(b, body + 32);
        info.height = Get32(b, body + 36);
      } else if (tag == "strh" && size >= 32) {
        info.streamType.assign(reinterpret_cast<const char*>(b.data() + body), 4);
        info.handler.assign(reinterpret_cast<const char*>(b.data() + body + 4), 4);
        info.scale = Get32(b, body + 20);
        info.rate = Get32(b, body + 24);
      } else if (tag == "strf" && size >= 16) {
        info.bitCount = static_cast<uint32_t>(b[body + 14]) | static_cast<uint32_t>(b[body + 15]) << 8;
      } else if (tag == "idx1") {
        haveIndex = true;
        info.indexEntries = size / 16;
        for (uint32_t i = 0; i < info.indexEntries; ++i) {
          const size_t entry = body + 16 * static_cast<size_t>(i);
          const uint64_t chunk = static_cast<uint64_t>(moviStart) + Get32(b, entry + 8);
          const uint64_t length = Get32(b, entry + 12);
          // The index must follow 'movi': until that list is seen moviStart is 0 and an entry is
          // refused.
          if (moviStart == 0 || chunk + 8 + length > moviEnd) return fail("an index entry points outside 'movi'");
          if (keepFrames) info.frameData.emplace_back(b.begin() + static_cast<long>(chunk + 8),
                                                      b.begin() + static_cast<long>(chunk + 8 + length));
        }
      }
      // Chunks start on even positions, so a body of 15 bytes is followed by one pad byte that its
      // size doesn't count.
      at = body + size + (size & 1u);
    }
  }
  if (moviStart == 0) return fail("no 'movi' list");
  if (!haveIndex) return fail("no index");
  info.valid = true;
  return info;
}

}  // namespace kw::view3d
