// Escaping for the XML writer (the writer itself is XmlNode::CreateXmlString and
// XmlNode::WriteToFile).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Appends text to out with '&', '<', '>', '"' and '\'' replaced by their entities; characters
// are taken by the process-wide encoding, so a byte inside a multi-byte character is kept. In
// UTF-8 a byte that starts no well-formed character is written as its Latin-1 letter, and a
// control character XML cannot hold (all below a blank but tab, line feed and carriage return)
// as U+FFFD.
void ToXmlString(std::string_view text, std::string& out);
std::string ToXmlString(std::string_view text);
// The number of bytes ToXmlString gives for text.
std::size_t ToXmlStringLength(std::string_view text);
