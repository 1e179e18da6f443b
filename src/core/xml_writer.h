// Escaping for the XML writer (the writer itself is XmlNode::CreateXmlString and
// XmlNode::WriteToFile).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Appends text to out with '&', '<', '>', '"' and '\'' replaced by their entities; characters
// are taken by the process-wide encoding, so a byte inside a multi-byte character is kept.
void ToXmlString(std::string_view text, std::string& out);
std::string ToXmlString(std::string_view text);
// The number of bytes ToXmlString gives for text.
std::size_t ToXmlStringLength(std::string_view text);
