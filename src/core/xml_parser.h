// Entity decoding and the MVNX file opener of the XML reader (parsing itself is
// XmlNode::ParseString and XmlNode::ParseFile).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/xml_node.h"

// Decodes character references and the entities &amp; &lt; &gt; &quot; &apos; (names in any
// case) of text into out, stepping by the characters of the process-wide encoding. Returns 0,
// XML_ERROR_UNKNOWN_CHARACTER_ENTITY, XML_ERROR_CHAR_CODE_ABOVE_255 or
// XML_ERROR_TRUNCATED_CHARACTER; errorOffset then receives the offset in text of the fault.
// With utf8References a character reference gives the UTF-8 bytes of its code point (any code
// point up to U+10FFFF but the surrogates), not one byte.
int FromXmlString(std::string_view text, std::string& out, std::size_t* errorOffset = nullptr,
                  bool utf8References = false);

// Opens a motion file in the MVNX format: sets the process-wide encoding from the file's first
// bytes, parses it with the first tag "mvnx" and returns that node. On any non-zero code it
// shows the error in a message box and returns the empty node; results, when given, receive
// the code with its line and column.
XmlNode OpenMvnxXmlFile(const std::string& path, XmlResults* results = nullptr);
