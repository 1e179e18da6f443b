// Constants of the workspace file: the header magics and versions, the tags with fixed meanings and
// the type codes of tagged records (int32 tag, int16 type code, value), shared by both flavours.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kw {

inline constexpr std::string_view kArchiveMagic = "BREVANTINC";  // archive flavour (".kwo", ".kwt", ".r3w")
inline constexpr std::string_view kRawMagic = "BREVANTKWZ";      // raw flavour (".kwz")
inline constexpr std::size_t kMagicLength = 10;

inline constexpr std::int32_t kCurrentFileVersion = 20130530;  // carried by every header written
inline constexpr std::int32_t kUntaggedRecord = 99991231;      // a tag that no file version reaches
inline constexpr std::int32_t kMistypedVersion = 200100914;    // stored by mistake for 20100914
inline constexpr std::int32_t kByteArrayTag = 20060208;        // every type-10 record
inline constexpr std::int32_t kCharacterTag = 20000522;        // per-character records

// A file version as read from a header: the mistyped date stands for 20100914.
constexpr std::int32_t RemapFileVersion(std::int32_t version) {
  return version == kMistypedVersion ? 20100914 : version;
}

// Type codes. Rectangles are written with kRecordString; kRecordRect only appears in skip tables.
enum RecordType : std::int16_t {
  kRecordBool = 1,    // int32 0 or 1
  kRecordShort = 2,   // int16
  kRecordLong = 3,    // int32
  kRecordFloat = 4,   // float
  kRecordDouble = 5,  // double
  kRecordChar = 6,    // one byte
  kRecordString = 7,  // string (or rectangle)
  kRecordRect = 8,    // never written
  kRecordInt = 9,     // int32
  kRecordBytes = 10,  // int32 count n, then n bytes
};

// Byte that opens a raw-flavour rectangle value.
inline constexpr char kRawRectMarker = 'R';

// Message texts of the persistence layer.
inline constexpr const char* kTextPastEnd = "ERROR - Attempting to read past EOF.";
inline constexpr const char* kTextBeforeStart =
    "ERROR - Attempting to read before the beginning of the file.";
inline constexpr const char* kTextBadStringMarker = "Read Error l300KWAr.";
inline constexpr const char* kTextNotWorkspaceFile = "This is not a Brevant Formatted File";
inline constexpr const char* kTextNotWorkspaceFileRaw = "Error, This is not a Brevant Formatted File.";
inline constexpr const char* kTextUnknownDataType = "Fatal Read Error - Unknown Data Type";

// Shows a persistence message in an OK box.
void ShowPersistenceMessage(const std::string& text);

// Why a stored count of `what` (e.g. "entries of the workspace history") is refused: negative, or
// more entries of bytesPerEntry bytes than the bytesLeft bytes left can hold (a file cut short or a
// damaged count, which the reader cannot tell apart). Empty when it fits.
std::string StoredCountRefusal(const std::string& what, std::int64_t count, std::uint64_t bytesLeft,
                               std::uint64_t bytesPerEntry);

}  // namespace kw

// The framework rectangle.
struct CRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  friend bool operator==(const CRect&, const CRect&) = default;
};
