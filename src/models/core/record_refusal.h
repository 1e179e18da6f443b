// Ending a workspace read of a link model that holds what this reader cannot take, in the way of
// the flavour: an archive raises (the document then says why), a raw stream fails with the text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class RecordIo;

// Damaged or foreign records: the read is refused with the reason (which field, what value, what it
// should be), which the workspace's message gives with the file's name.
void FailUnexpectedFormat(RecordIo& io, const std::string& reason);
// Records of a kind this program does not read yet: a message naming what, then the read ends.
void FailNotSupported(RecordIo& io, const std::string& what);
// The message FailNotSupported shows.
std::string NotSupportedText(const std::string& what);

// Reads a count of `what` (e.g. "segments of the model") whose entries take at least itemBytes
// each and of which the reader takes at most largest: true when it is within both; otherwise the
// read is refused naming what, the count and the bound (count 0).
bool ReadCountUpTo(RecordIo& io, int32_t version, int32_t tag, uint64_t itemBytes, int64_t largest,
                   const std::string& what, int32_t& count);
// The same for a count read already: true when it is at most largest, else refused so.
bool HoldsAtMost(RecordIo& io, const std::string& what, int64_t count, int64_t largest);

// A count and that many ints of one tag, the count bounded by the bytes left and a million;
// false when the read failed.
bool SerializeBoundedInts(RecordIo& io, int32_t version, int32_t tag, std::vector<int32_t>& list);
