// Writing the intermediate model as C3D bytes: parameter completion, block arithmetic, header,
// parameter section and the point/analog, rotation and EMG data sections (Intel, little-endian).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/safe_write.h"
#include "core/strings.h"
#include "importers/c3d_model.h"

namespace kw::importers {

namespace {

// Turns the in-memory model into one C3D byte string and saves it to disk. WriteC3DBytes drives
// the work: it settles the frame count, completes the parameters, splits long lists, checks the
// records, and then counts blocks to find where the data sections start. WriteSections lays out
// the bytes from the fields and DATA_START parameters set by then, so it must run last. The model
// itself is shared state that these steps rewrite, and the block counts must agree with the
// padding that WriteSections applies.
constexpr size_t kBlock = 512;
constexpr size_t kMostEntries = 255;  // one byte per dimension

// Stores the low 16 bits, low byte first, so 65535 and -1 give the same two bytes. The string must
// already reach at + 2.
void PutWordAt(std::string& bytes, size_t at, int32_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// Copies the float as it lies in memory, which gives Intel order on a little-endian host.
void PutFloatAt(std::string& bytes, size_t at, float value) { std::memcpy(&bytes[at], &value, 4); }

// With the flag set, an aligned size still gains a block, matching the bytes / kBlock + 1 of the
// block counts: 1000 bytes grow to 1024, and 1024 grow to 1536.
void PadToBlock(std::string& bytes, bool fullBlockWhenAligned) {
  const size_t rest = bytes.size() % kBlock;
  if (rest != 0) {
    bytes.append(kBlock - rest, '\0');
  } else if (fullBlockWhenAligned) {
    bytes.append(kBlock, '\0');
  }
}

// Lets a caller set the message and fail in one return statement.
bool Short(std::string& error, const char* what) {
  error = what;
  return false;
}

// LABELS, DESCRIPTIONS and other lists of more than 255 entries go into NAME, NAME2, NAME3, ...
// of at most 255 entries each, as the C3D writer stores long label lists.
void SplitLongLists(c3dgroup& group) {
  // The list is rebuilt instead of inserted into, because an insertion could invalidate the
  // reference the loop holds.
  std::vector<c3dparameter> result;
  for (c3dparameter& p : group.parameters) {
    const bool textList = p.type == c3dparameter::character && p.dimensions.size() == 2;
    // Numeric lists are split only when they are one-dimensional or N x 1. A matrix such as {2,
    // 300} stays whole here, and CheckRecords then refuses it.
    const bool numbers = (p.type == c3dparameter::integer || p.type == c3dparameter::real ||
                          p.type == c3dparameter::byte) &&
                         (p.dimensions.size() == 1 || (p.dimensions.size() == 2 && p.dimensions[1] == 1));
    const size_t entries = textList ? p.texts.size()
                                 : numbers ? static_cast<size_t>(std::max(p.dimensions[0], 0)) : 0;
    if (entries <= kMostEntries) {
      result.push_back(std::move(p));
      continue;
    }
    // Each part takes its own entries; the long lists are moved out first, so that the parts are
    // not copies of the whole list.
    std::vector<std::string> texts = std::move(p.texts);
    std::vector<int32_t> ints = std::move(p.ints);
    std::vector<float> floats = std::move(p.floats);
    std::vector<uint8_t> bytes = std::move(p.bytes);
    p.texts.clear();
    p.ints.clear();
    p.floats.clear();
    p.bytes.clear();
    auto slice = [](const auto& list, size_t first, size_t count) {
      using List = std::decay_t<decltype(list)>;
      // Both ends are clamped to the list, so the value lists this type leaves empty, or one
      // shorter than its dimension says, give a short or empty part instead of reading past the
      // end.
      const size_t from = std::min(first, list.size());
      return List(list.begin() + static_cast<std::ptrdiff_t>(from),
                  list.begin() + static_cast<std::ptrdiff_t>(std::min(first + count, list.size())));
    };
    // 600 labels make three parts of 255, 255 and 90 entries, starting at 0, 255 and 510.
    for (size_t first = 0, part = 1; first < entries; first += kMostEntries, ++part) {
      const size_t count = std::min(kMostEntries, entries - first);
      c3dparameter chunk = p;
      chunk.name = part == 1 ? p.name : NumberedName(p.name, static_cast<int>(part));
      if (textList) {
        chunk.texts = slice(texts, first, count);
        // For texts the second dimension counts the entries; the first, the length of a text,
        // stays the same in each part.
        chunk.dimensions[1] = static_cast<int32_t>(count);
      } else {
        chunk.ints = slice(ints, first, count);
        chunk.floats = slice(floats, first, count);
        chunk.bytes = slice(bytes, first, count);
        chunk.dimensions[0] = static_cast<int32_t>(count);
      }
      result.push_back(std::move(chunk));
    }
  }
  group.parameters = std::move(result);
}

// The record limits of the format: names and descriptions of at most 127 bytes, dimensions of at
// most 255, records within the 16-bit offset, integers within 16 bits.
bool CheckRecords(const c3d& model, std::string& error) {
  if (model.groups.size() > 127) {
    error = "it has more parameter groups than a C3D file holds";
    return false;
  }
  for (const c3dgroup& g : model.groups) {
    // The name may take 127 bytes and the description 255. Messages quote at most 40 bytes of a
    // name.
    if (g.name.empty() || g.name.size() > 127 || g.description.size() > 255) {
      error = "the parameter group name \"" + g.name.substr(0, 40) + "\" cannot be stored in a C3D file";
      return false;
    }
    for (const c3dparameter& p : g.parameters) {
      const std::string where = g.name + ":" + p.name.substr(0, 40);
      if (p.name.empty() || p.name.size() > 127 || p.description.size() > 255) {
        error = "the parameter name or description of " + where + " is too long for a C3D file";
        return false;
      }
      if (p.dimensions.size() > 7) {
        error = where + " has more dimensions than a C3D parameter holds";
        return false;
      }
      // SplitLongLists has already cut plain lists to 255 entries, so what fails here is a text
      // length, a matrix side or a negative dimension.
      for (int32_t d : p.dimensions) {
        if (d < 0 || d > 255) {
          error = where + " holds more entries (or longer texts) than a C3D parameter holds";
          return false;
        }
      }
      if (p.dimensions.empty() && p.type == c3dparameter::character && p.text.size() > 255) {
        error = "the text of " + where + " is longer than a C3D parameter holds";
        return false;
      }
      // The 16-bit offset counts from behind the name, so the name and the two bytes before it are
      // taken off the record size.
      if (p.GetRecordSize() - p.name.size() - 2 > 65535) {
        error = where + " is larger than a C3D parameter record holds";
        return false;
      }
      if (p.type == c3dparameter::integer) {
        // Accepts a word read as signed or unsigned: 40000 passes and shares its bits with -25536.
        auto fits = [](int32_t v) { return v >= -32768 && v <= 65535; };
        if (!fits(p.intValue) || !std::all_of(p.ints.begin(), p.ints.end(), fits)) {
          error = "the value of " + where + " does not fit a 16-bit C3D integer";
          return false;
        }
      }
    }
  }
  return true;
}

}  // namespace

// Brings the parameters into agreement with the frame range and the sections in use. WriteC3DBytes
// calls it before it reads any counts or measures the parameter section, since records are added
// and removed here.
void c3d::CompleteParameters() {
  const std::string company = GetStringParameter("MANUFACTURER", "Company");
  if (FindParameter("POINT", "FRAMES") == nullptr && FindParameter("POINT", "FRAME") != nullptr) {
    // The value is read before its parameter is removed; the rename happens only when FRAMES does
    // not exist yet.
    const int32_t frames = GetIntParameter("POINT", "FRAME", 0);
    RemoveParameter("POINT", "FRAME");
    SetIntParameter("POINT", "FRAMES", frames, "Point Frames");
  }
  // A count past a word (a reader that set POINT:FRAMES, or the last frame, to it) is stored as a C3D
  // file stores one.
  if (lastFrame > 65535 || GetIntParameter("POINT", "FRAMES", -1) > 65535)
    SetFrameCount(std::max(lastFrame - firstFrame + 1, GetIntParameter("POINT", "FRAMES", -1)));
  // Raises a count that is too small for the frame range and keeps a larger one. With frames 1 to
  // 300 and no FRAMES parameter, -1 is below 300, so 300 is stored.
  if (GetIntParameter("POINT", "FRAMES", -1) < lastFrame - firstFrame + 1) {
    RemoveParameter("POINT", "FRAME");
    SetIntParameter("POINT", "FRAMES", lastFrame - firstFrame + 1, "Point Frames");
  }
  if (FindParameter("POINT", "UNITS") == nullptr) SetPointUnits("mm  ");
  const int32_t rotation = GetIntParameter("ROTATION", "USED", 0);
  const int32_t emg = GetIntParameter("EMG", "USED", 0);
  const int32_t pressure = GetIntParameter("PRESSURE", "USED", 0);
  // Unused kinds lose their groups, including the DATA_START and DATA_SECTIONS entries
  // WriteC3DBytes set just before. Its later FindGroup tests rely on this to tell whether a
  // section is in use.
  if (rotation == 0 && emg == 0 && pressure == 0) {
    for (const char* g : {"ROTATION", "EMG", "PRESSURE", "DATA_SECTIONS"}) RemoveGroup(g);
  } else {
    const std::pair<const char*, int32_t> kinds[] = {{"ROTATION", rotation}, {"EMG", emg}, {"PRESSURE", pressure}};
    for (const auto& [group, used] : kinds) {
      if (used != 0) continue;
      RemoveGroup(group);
      RemoveParameter("DATA_SECTIONS", group);
    }
  }
  const int32_t platforms = GetIntParameter("FORCE_PLATFORM", "USED", 0);
  if (platforms > 0) {
    std::string store = TrimmedBlanks(GetStringParameter("FORCE_PLATFORM", "MATRIX_STORE"));
    if (!store.empty()) {
      // A stored order is normalised: BYCOLUMN in any letter case is kept, and any other text
      // becomes BYROW. Only an empty value is decided by the company name.
      store = CompareNoCase(store, "BYCOLUMN") == 0 ? "BYCOLUMN" : "BYROW";
    } else {
      store = company.size() > 15 && CompareNoCase(company.substr(0, 15), "Motion Analysis") == 0 ? "BYCOLUMN"
                                                                                                  : "BYROW";
    }
    SetStringParameter("FORCE_PLATFORM", "MATRIX_STORE", store, "CalMatrix Read Order");
    std::vector<int32_t> zero = GetIntArrayParameter("FORCE_PLATFORM", "ZERO");
    // Guarantees the pair that zero[0] and zero[1] read below.
    if (zero.size() < 2) zero.resize(2, 0);
    SetIntArrayParameter("FORCE_PLATFORM", "ZERO", zero, {2, 1});
    std::vector<int32_t> zeros = GetIntArrayParameter("FORCE_PLATFORM", "ZEROS");
    if (zeros.empty())
      for (int32_t i = 0; i < platforms; ++i) zeros.insert(zeros.end(), {zero[0], zero[1]});
    // Holds exactly one pair per platform. With ZERO {1, 10}, no ZEROS and three platforms the
    // list is 1, 10, 1, 10, 1, 10; an existing list is cut or filled with 0.
    zeros.resize(static_cast<size_t>(2 * platforms), 0);
    SetIntArrayParameter("FORCE_PLATFORM", "ZEROS", zeros, {2, platforms});
  }
}

size_t c3d::GetParameterBlockCount() const {
  // The four bytes are the section header that WriteSections puts before the groups.
  size_t bytes = 4;
  for (const c3dgroup& g : groups) bytes += g.GetRecordSize();
  // An exact multiple gets one block more, so at least one zero byte follows the last record: 512
  // bytes take 2 blocks.
  return bytes / kBlock + 1;
}

uint64_t c3d::GetPointDataBlockCount(int32_t frames) const {
  // A negative point scale selects 4-byte floats, otherwise values are 2-byte integers;
  // WriteSections makes the same choice.
  const uint64_t f = pointScale < 0.0f ? 4 : 2;
  const uint64_t n = static_cast<uint64_t>(std::max(frames, 0));
  const uint64_t pointFrames = std::min<uint64_t>(n, pointData.Frames());
  const uint64_t analogFrames = std::min<uint64_t>(n, analogData.Frames());
  const uint64_t bytes = pointFrames * pointData.Items() * 4 * f +
                         analogFrames * analogData.Items() * static_cast<uint64_t>(std::max(analogSamplesPerFrame, 0)) * f;
  // Must equal what PadToBlock leaves after the section, or the sections behind it would start at
  // the wrong block. No data means no block at all.
  return bytes > 0 ? bytes / kBlock + 1 : 0;
}

uint64_t c3d::GetRotationBlockCount() const {
  const uint64_t f = pointScale < 0.0f ? 4 : 2;
  const uint64_t bytes = uint64_t{rotationData.Frames()} * rotationData.Items() * 17 * f;
  return bytes > 0 ? bytes / kBlock + 1 : 0;
}

// Changes the model as it goes, also when it fails later, and may leave partial bytes on failure;
// use the bytes only after true is returned.
bool c3d::WriteC3DBytes(std::string& bytes, std::string& error) {
  bytes.clear();
  const int32_t n = static_cast<int32_t>(std::min<size_t>(DataFrames(), INT32_MAX));
  SetFrameCount(n);
  for (const char* kind : {"EMG", "ROTATION", "PRESSURE"})
    SetStringParameter("DATA_SECTIONS", kind, "MANUFACTURER");
  // Placeholder values: the records must exist before the section is measured, because the real
  // start blocks depend on its size.
  for (const char* kind : {"POINT", "ROTATION", "EMG", "PRESSURE"}) SetIntParameter(kind, "DATA_START", 2);
  CompleteParameters();

  // The counts the header and the data sections follow are those of the parameters.
  pointCount = GetIntParameter("POINT", "USED", 0);
  const int32_t channels = GetIntParameter("ANALOG", "USED", 0);
  // Without a sample per frame the values per frame would be 0 and WriteSections would write no
  // analog data.
  if (channels > 0 && analogSamplesPerFrame < 1) analogSamplesPerFrame = 1;
  // The product is taken in 64 bits so that it cannot overflow before the comparison.
  if (pointCount > 65535 || static_cast<int64_t>(channels) * analogSamplesPerFrame > 65535) {
    error = "its points or its analog values a frame are more than a C3D header counts";
    return false;
  }
  analogValuesPerFrame = channels * analogSamplesPerFrame;
  const size_t frames = static_cast<size_t>(n);
  // WriteSections walks raw pointers over all frames, so data with too few frames must be refused
  // before it runs.
  if (pointCount > 0 && pointData.Frames() < frames) {
    error = "the model has fewer point frames than frames";
    return false;
  }
  if (channels > 0 && analogData.Frames() < frames) {
    error = "the model has fewer analog frames than frames";
    return false;
  }
  // Splitting comes first because it adds records: the dimension check would refuse the unsplit
  // lists, and the block count would miss the added parts.
  for (c3dgroup& g : groups) SplitLongLists(g);
  RenumberGroups();
  if (!CheckRecords(*this, error)) return false;

  const size_t p = GetParameterBlockCount();
  const uint64_t bp = GetPointDataBlockCount(n);
  const uint64_t rp = GetRotationBlockCount();
  const bool sections = FindGroup("ROTATION") != nullptr || FindGroup("EMG") != nullptr;
  // The count is stored in a single byte of the section header below.
  if (p > 255) {
    error = "its parameters (the names of its " + std::to_string(pointCount) + " points and " +
            std::to_string(channels) + " analog channels among them) need " + std::to_string(p) +
            " blocks of 512 bytes, more than the 255 a C3D parameter section holds";
    return false;
  }
  // Only later sections can start beyond a word's reach; the point data start at block 257 at
  // most, since p is no more than 255.
  if (sections && p + bp + rp + 2 > 65535) {
    error = "its data need more blocks than a C3D header can address";
    return false;
  }
  // Block 1 is the header and the parameters fill blocks 2 to p + 1. With p = 10, bp = 100 and rp
  // = 5, point data start at block 12, rotations at 112 and EMG at 117.
  dataStart = static_cast<int32_t>(p + 2);
  SetIntParameter("POINT", "DATA_START", dataStart);
  if (FindGroup("ROTATION") != nullptr) SetIntParameter("ROTATION", "DATA_START", static_cast<int32_t>(p + bp + 2));
  if (FindGroup("EMG") != nullptr) SetIntParameter("EMG", "DATA_START", static_cast<int32_t>(p + bp + rp + 2));
  // The start blocks were all derived from p, so storing them must not have changed the section's
  // size.
  if (GetParameterBlockCount() != p) {
    error = "its parameter section does not settle in size";
    return false;
  }
  if (parameterBlock == -1) parameterBlock = 2;
  sectionHeader[2] = static_cast<uint8_t>(p);
  return WriteSections(bytes, error);
}

namespace {

// A value in the 16-bit integer form: rounded, held to the integer's range.
int16_t IntegerForm(float v) {
  // NaN is the one value unequal to itself; clamping would let it through to lround, whose result
  // for it is unspecified.
  if (!(v == v)) return 0;
  // Clamped before rounding, so 40000 gives 32767; halves go away from zero, so 2.5 gives 3.
  return static_cast<int16_t>(std::lround(std::clamp(v, -32768.0f, 32767.0f)));
}

// Appends count values of the item array at values, each `step` floats after the one before.
char* PutValues(char* out, const float* values, size_t count, size_t step, bool floats) {
  if (floats && step == 1) {
    std::memcpy(out, values, count * 4);
    return out + count * 4;
  }
  for (size_t k = 0; k < count; ++k) {
    const float v = values[k * step];
    if (floats) {
      std::memcpy(out, &v, 4);
      out += 4;
    } else {
      const int16_t w = IntegerForm(v);
      // Copied bytewise because the output position need not be aligned for a 16-bit value.
      std::memcpy(out, &w, 2);
      out += 2;
    }
  }
  return out;
}

}  // namespace

// Expects the counts, start blocks and records as WriteC3DBytes settled them; it compares the
// data's shape with them but does not correct either.
bool c3d::WriteSections(std::string& bytes, std::string& error) {
  const bool floats = pointScale < 0.0f;
  const size_t n = DataFrames();
  // Block numbers count from 1: block 2 starts at byte 512.
  const size_t parameterStart = static_cast<size_t>(std::max(parameterBlock, 1) - 1) * kBlock;
  bytes.assign(parameterStart > kBlock ? parameterStart : kBlock, '\0');
  // Header (1-based words of the standard at byte 2 * (word - 1)).
  bytes[0] = static_cast<char>(parameterBlock);
  bytes[1] = static_cast<char>(headerKey);
  PutWordAt(bytes, 2, pointCount);
  PutWordAt(bytes, 4, analogValuesPerFrame);
  PutWordAt(bytes, 6, firstFrame);
  PutWordAt(bytes, 8, lastFrame);
  PutWordAt(bytes, 10, maxInterpolationGap);
  PutFloatAt(bytes, 12, pointScale);
  PutWordAt(bytes, 16, dataStart);
  PutWordAt(bytes, 18, analogSamplesPerFrame);
  PutFloatAt(bytes, 20, frameRate);
  std::memcpy(&bytes[24], reserved.data(), reserved.size());
  for (size_t i = 0; i < 4; ++i) PutWordAt(bytes, 294 + 2 * i, headerWords148[i]);
  // The 18 times fill bytes 304 to 375, the flags 376 to 393 and the labels 396 to 467, all inside
  // the first block.
  for (size_t i = 0; i < 18; ++i) PutFloatAt(bytes, 304 + 4 * i, eventTimes[i]);
  for (size_t i = 0; i < 18; ++i) bytes[376 + i] = static_cast<char>(eventFlags[i]);
  for (size_t i = 0; i < 18; ++i) {
    std::string label = eventLabels[i];
    // A label takes exactly four bytes: "A" gains three blanks and a longer one is cut.
    label.resize(4, ' ');
    std::memcpy(&bytes[396 + 4 * i], label.data(), 4);
  }
  // Parameter section.
  bytes.resize(parameterStart);
  if (bytes.size() < kBlock) bytes.resize(kBlock, '\0');
  bytes.append(reinterpret_cast<const char*>(sectionHeader.data()), 4);
  for (const c3dgroup& g : groups) g.Write(bytes);
  // Fills the rest of the parameter section with zeros up to the data. The records must end before
  // this point, since a resize would cut longer ones.
  bytes.resize(static_cast<size_t>(dataStart - 1) * kBlock, '\0');

  // 3D point and analog section, frame by frame.
  const size_t f = floats ? 4 : 2;
  const size_t samples = static_cast<size_t>(std::max(analogSamplesPerFrame, 0));
  // Recovers the channel count from the product: 160 values a frame at 10 samples are 16 channels.
  const size_t channels = analogValuesPerFrame > 0 && samples > 0 ? static_cast<size_t>(analogValuesPerFrame) / samples : 0;
  const size_t points = static_cast<size_t>(std::max(pointCount, 0));
  if (points > 0 && (pointData.Items() != points || pointData.Width() < 4))
    return Short(error, "the point data hold another number of points than POINT:USED");
  if (channels > 0 && analogData.Items() != channels)
    return Short(error, "the analog data hold another number of channels than ANALOG:USED");
  if (channels > 0 && analogData.Width() < samples)
    return Short(error, "an analog channel holds fewer samples a frame than a frame needs");
  // 30 points and 16 channels of 10 samples, as floats, take (120 + 160) * 4 = 1120 bytes a frame.
  const size_t perFrame = (points * 4 + channels * samples) * f;
  const size_t at = bytes.size();
  // Sized once for all frames, because any later resize could move the buffer and leave out
  // dangling; padding waits until the loop is done.
  bytes.resize(at + perFrame * n, '\0');
  char* out = bytes.data() + at;
  // Frame by frame from each item's array: its points, then sample s of every channel before
  // sample s + 1.
  std::vector<const float*> pointValues(points), channelValues(channels);
  for (size_t b = 0; b < points; ++b) pointValues[b] = pointData.At(b, 0);
  for (size_t c = 0; c < channels; ++c) channelValues[c] = analogData.At(c, 0);
  const size_t pointStep = pointData.Width();
  const size_t analogStep = analogData.Width();
  for (size_t i = 0; i < n; ++i) {
    for (size_t b = 0; b < points; ++b) out = PutValues(out, pointValues[b] + i * pointStep, 4, 1, floats);
    for (size_t s = 0; s < samples; ++s) {
      // Steps by the stored width, which may exceed the samples written: width 12, frame 2, sample
      // 3 is index 27.
      const size_t k = i * analogStep + s;
      if (floats) {
        for (size_t c = 0; c < channels; ++c, out += 4) std::memcpy(out, channelValues[c] + k, 4);
      } else {
        for (size_t c = 0; c < channels; ++c) out = PutValues(out, channelValues[c] + k, 1, 1, false);
      }
    }
  }
  if (perFrame * n > 0) PadToBlock(bytes, true);

  // Rotation section (17 floats per item).
  if (!rotationData.Empty() && FindGroup("ROTATION") != nullptr) {
    // DATA_START counts blocks from 1, and the padding above has already brought the buffer to
    // this block when the counts agree.
    const size_t start = static_cast<size_t>(GetIntParameter("ROTATION", "DATA_START", 2) - 1) * kBlock;
    bytes.resize(start, '\0');
    // An item with fewer than 17 values keeps zeros in the rest, and values past 17 are dropped.
    const size_t width = std::min<size_t>(rotationData.Width(), 17);
    for (size_t i = 0; i < rotationData.Frames(); ++i) {
      for (size_t b = 0; b < rotationData.Items(); ++b) {
        const size_t where = bytes.size();
        bytes.resize(where + 17 * 4, '\0');
        std::memcpy(&bytes[where], rotationData.At(b, i), width * 4);
      }
    }
    PadToBlock(bytes, false);
  }
  // EMG section: per frame, each channel's samples.
  if (!emgData.Empty() && FindGroup("EMG") != nullptr) {
    const size_t start = static_cast<size_t>(GetIntParameter("EMG", "DATA_START", 2) - 1) * kBlock;
    bytes.resize(start, '\0');
    const size_t width = emgData.Width();
    for (size_t i = 0; i < emgData.Frames(); ++i) {
      for (size_t b = 0; b < emgData.Items(); ++b) {
        const size_t where = bytes.size();
        bytes.resize(where + width * 4);
        std::memcpy(&bytes[where], emgData.At(b, i), width * 4);
      }
    }
  }
  return true;
}

bool c3d::WriteC3DFile(const std::string& path, std::string& error) {
  std::string bytes;
  if (!WriteC3DBytes(bytes, error)) return false;
  // The bytes are complete before the path is touched, so a model that cannot be stored leaves the
  // disk alone.
  const kw::core::SafeWriteResult written = kw::core::SafeWriteBytes(path, bytes);
  if (!written.ok) {
    error = "the file cannot be written" + (written.error ? ": " + written.error.message() : std::string());
    return false;
  }
  // The model takes the new name only once the write has succeeded.
  fileName = path;
  return true;
}

}  // namespace kw::importers
