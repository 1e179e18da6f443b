// One codec for the rows of a record block: each call is one row (tag, the type it is written
// with, the types it accepts, the default set before the search) and serves both directions, so a
// block is written and read by the same sequence of calls. Reading takes a record only when the
// object's version reaches the row's tag (RecordIo's rule); a row's hook is the code after it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/record_io.h"

struct CRect;

namespace kw::reports {

class RecordRows {
 public:
  RecordRows(RecordIo& io, int32_t version) : io_(io), version_(version), storing_(io.IsStoring()) {}

  bool Storing() const { return storing_; }
  int32_t Version() const { return version_; }
  void SetVersion(int32_t version) { version_ = version; }
  RecordIo& Io() { return io_; }
  bool Failed() const { return io_.Failed(); }

  // Type 9; read from 1 or 9.
  RecordRows& Int(int32_t tag, int32_t& field, std::optional<int32_t> fallback = {});
  // Type 3 only.
  RecordRows& Long(int32_t tag, int32_t& field, std::optional<int32_t> fallback = {});
  // Type 1, read with the stream's flag reading (the raw flavour reports a row newer than the file).
  RecordRows& Flag(int32_t tag, bool& field, std::optional<bool> fallback = {});
  // Type 1, read silently as an int32 (1 or 9); any non-zero value sets the flag.
  RecordRows& FlagInt(int32_t tag, bool& field, std::optional<bool> fallback = {});
  // Type 4.
  RecordRows& Float(int32_t tag, float& field, std::optional<float> fallback = {});
  // Type 7.
  RecordRows& Text(int32_t tag, std::string& field, std::optional<std::string> fallback = {});
  // A rectangle record (type 7).
  RecordRows& Rect(int32_t tag, CRect& field);
  // A length (type 9) then one type-6 record per character; reading empties the text first. The
  // length is bounded by the bytes left.
  RecordRows& Chars(int32_t tag, std::string& field);
  // A count (type 9) then one type-7 record per text, all with the tag; reading empties the list.
  RecordRows& TextList(int32_t tag, std::vector<std::string>& list);
  // A count row: written as given; read with the default, then bounded by the bytes left (each item
  // at least itemBytes). A count beyond them fails the stream; zero or less reads no items.
  bool Count(int32_t tag, int32_t& count, int32_t fallback, uint64_t itemBytes);

 private:
  bool Reads(int32_t tag) const { return !storing_ && version_ >= tag && !io_.Failed(); }
  RecordIo& io_;
  int32_t version_;
  bool storing_;
};

}  // namespace kw::reports
