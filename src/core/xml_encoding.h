// Character encodings of the XML reader and writer: the process-wide encoding with its
// character-length table, the encoding guess for a file's first bytes, and UTF-16 input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum XmlCharEncoding : int {
  XML_ENCODING_NONE = 0,         // no guess
  XML_ENCODING_UTF8 = 1,         // the initial encoding
  XML_ENCODING_SINGLE_BYTE = 2,  // one byte per character (Windows-1252 where a code page matters)
  XML_ENCODING_SHIFT_JIS = 3,
  XML_ENCODING_GB2312 = 4,
  XML_ENCODING_BIG5 = 5,
  XML_ENCODING_GBK = 6,
};

// Sets the process-wide encoding (1 to 6); any other code is ignored and gives false.
bool SetGlobalCharEncoding(int encoding);
int GetGlobalCharEncoding();

// The 256-entry table of an encoding: bytes taken by the character that starts with a given
// byte (0 for the zero byte). Codes outside 1 to 6 give the UTF-8 table.
const std::uint8_t* XmlCharLengthTable(int encoding);
// The table of the process-wide encoding.
const std::uint8_t* XmlCharLengthTable();

// Guesses the encoding of a file from its first bytes (at most the first 200 are searched for
// an encoding declaration): 1 to 6, or 0 when there are fewer than 25 bytes or they look like
// UTF-16.
int GuessCharEncoding(const void* bytes, std::size_t count);

// Whether the bytes look like UTF-16 text (with a byte-order mark, or by the pattern of zero
// bytes of mostly-Latin text). bigEndian, when given, receives the byte order found.
bool LooksLikeUtf16(const void* bytes, std::size_t count, bool* bigEndian = nullptr);

// Converts UTF-16 text (without its byte-order mark) to the process-wide encoding: UTF-8 when
// that is UTF-8, else Windows-1252 (characters it lacks become '?'). The conversion stops at a
// zero character; an odd last byte counts as a character of its own. False for an unpaired
// surrogate.
bool ConvertUtf16ToProcessEncoding(const void* bytes, std::size_t count, bool bigEndian, std::string& out);
