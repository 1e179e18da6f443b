/*
 * Ends a read that meets unusable records and bounds the counts that drive the reading loops.
 * Refusals of damaged data go through RecordIo::Refuse, while unsupported kinds fail a raw stream
 * or raise an archive exception. Callers must stop on false, since a refusal may return to them.
 */
#include "models/core/record_refusal.h"

#include "core/message_boxes.h"
#include "core/raw_stream.h"
#include "core/record_io.h"
#include "platform/archive.h"

std::string NotSupportedText(const std::string& what) {
  return "This workspace holds " + what + ", which cannot be read yet. The workspace was not opened.";
}

void FailUnexpectedFormat(RecordIo& io, const std::string& reason) { io.Refuse(reason); }

// With a raw stream this returns after marking the failure, so the caller must leave by itself;
// otherwise it throws and doesn't return.
void FailNotSupported(RecordIo& io, const std::string& what) {
  if (auto* raw = dynamic_cast<RawRecordIo*>(&io)) {
    raw->Stream().Fail(NotSupportedText(what));
    return;
  }
  ShowMessageBox(NotSupportedText(what), nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
  throw CArchiveException(CArchiveException::generic, io.Path());
}

bool HoldsAtMost(RecordIo& io, const std::string& what, int64_t count, int64_t largest) {
  if (count <= largest) return true;
  io.Refuse("the count of " + what + ", " + std::to_string(count) + ", is past the largest this program reads, " +
            std::to_string(largest));
  return false;
}

bool ReadCountUpTo(RecordIo& io, int32_t version, int32_t tag, uint64_t itemBytes, int64_t largest,
                   const std::string& what, int32_t& count) {
  if (!io.ReadBoundedCount(version, tag, itemBytes, count, what)) return false;
  if (HoldsAtMost(io, what, count, largest)) return true;
  // A zero count keeps a caller's loop from running on a refused value.
  count = 0;
  return false;
}

// Reading appends to the list without clearing it, and a failure part way leaves the entries added
// so far.
bool SerializeBoundedInts(RecordIo& io, int32_t version, int32_t tag, std::vector<int32_t>& list) {
  constexpr int32_t kLimit = 1 << 20;
  if (io.IsStoring()) {
    io.WriteInt(tag, static_cast<int32_t>(list.size()));
    for (int32_t value : list) io.WriteInt(tag, value);
    return true;
  }
  int32_t count = 0;
  if (!ReadCountUpTo(io, version, tag, 10, kLimit, "entries of record " + std::to_string(tag), count)) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t value = 0;
    io.ReadInt(version, tag, value);
    list.push_back(value);
  }
  return !io.Failed();
}
