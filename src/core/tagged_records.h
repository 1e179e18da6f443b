// Tagged records of the archive flavour: int32 tag, int16 type code, value, written with the
// framework archive's binary forms. Failures raise CArchiveException (end of file, bad format).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/record_format.h"
#include "platform/archive.h"

// The framework string form of the text up to its first NUL byte.
void ArchiveWriteStdString(CArchive& ar, const std::string& text);
void ArchiveReadStdString(CArchive& ar, std::string& text);
std::string ArchiveReadStdString(CArchive& ar);

// Writers take the value before the tag.
void ArchiveWriteBoolRecord(CArchive& ar, bool value, std::int32_t tag);                 // code 1
void ArchiveWriteShortRecord(CArchive& ar, std::int16_t value, std::int32_t tag);        // code 2
void ArchiveWriteLongRecord(CArchive& ar, std::int32_t value, std::int32_t tag);         // code 3
void ArchiveWriteIntRecord(CArchive& ar, std::int32_t value, std::int32_t tag);          // code 9
void ArchiveWriteFloatRecord(CArchive& ar, float value, std::int32_t tag);               // code 4
void ArchiveWriteDoubleRecord(CArchive& ar, double value, std::int32_t tag);             // code 5
void ArchiveWriteCharRecord(CArchive& ar, char value, std::int32_t tag);                 // code 6
// One code-6 record a byte, the bytes ArchiveWriteCharRecord writes for each in turn, in one write.
void ArchiveWriteCharRecords(CArchive& ar, std::span<const std::uint8_t> bytes, std::int32_t tag);
void ArchiveWriteStringRecord(CArchive& ar, const std::string& text, std::int32_t tag);  // code 7
void ArchiveWriteRectRecord(CArchive& ar, const CRect& rect, std::int32_t tag);          // code 7, 16 bytes
void ArchiveWriteBytesRecord(CArchive& ar, const void* bytes, std::int32_t count);  // code 10, tag 20060208

// Readers: nothing is read when the version is older than the tag or the tag is 99991231;
// otherwise records are skipped up to the one with the tag. The target changes only when that
// record has an accepted code; the result tells whether it did.
bool ArchiveReadBoolRecord(std::int32_t version, CArchive& ar, std::int32_t tag, bool& target);  // 1, 9
bool ArchiveReadIntRecord(std::int32_t version, CArchive& ar, std::int32_t tag,
                          std::int32_t& target);  // 9, 1
bool ArchiveReadLongRecord(std::int32_t version, CArchive& ar, std::int32_t tag, std::int32_t& target);  // 3
bool ArchiveReadShortRecord(std::int32_t version, CArchive& ar, std::int32_t tag, std::int16_t& target);
bool ArchiveReadFloatRecord(std::int32_t version, CArchive& ar, std::int32_t tag, float& target);
bool ArchiveReadDoubleRecord(std::int32_t version, CArchive& ar, std::int32_t tag, double& target);
bool ArchiveReadCharRecord(std::int32_t version, CArchive& ar, std::int32_t tag, char& target);
bool ArchiveReadStringRecord(std::int32_t version, CArchive& ar, std::int32_t tag, std::string& target);
bool ArchiveReadRectRecord(std::int32_t version, CArchive& ar, std::int32_t tag, CRect& target);  // 7
// n characters into buffer, each from its own code-6 record tagged 20000522 (none before that date).
void ArchiveReadCharArrayRecords(std::int32_t version, CArchive& ar, char* buffer, std::int32_t count);

// Steps over one value of the code. An unknown code shows "Fatal Read Error - Unknown Data Type"
// and raises badSchema: what follows cannot be placed.
void ArchiveSkipValue(CArchive& ar, std::int16_t code);

// Reads an int32 count of elements of elementSize bytes each; raises endOfFile when the bytes left
// cannot hold them, generic when the count is negative.
std::int32_t ArchiveReadCount(CArchive& ar, std::size_t elementSize);
