// Parses arbitrary bytes, writes the tree back when it parsed and parses the result again.
#include "core/xml_parser.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/xml_encoding.h"
#include "core/xml_node.h"
#include "core/xml_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the encoding, so every length table is exercised.
  SetGlobalCharEncoding(1 + data[0] % 6);
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  GuessCharEncoding(text.data(), text.size());

  XmlResults results;
  const XmlNode first = XmlNode::ParseString(text, (data[0] & 0x80) ? "a" : nullptr, &results);
  if (results.error >= XML_ERROR_NO_XML_DATA && !first.IsEmpty()) __builtin_trap();
  if (!first.IsEmpty()) {
    std::size_t length = 0;
    const std::string written = first.CreateXmlString(&length);
    if (length != written.size()) __builtin_trap();
    XmlResults again;
    const XmlNode second = XmlNode::ParseString(std::string_view(written), nullptr, &again);
    second.CreateXmlString();
  }
  std::string decoded;
  if (FromXmlString(text, decoded) == XML_NO_ERROR) ToXmlString(decoded);
  SetGlobalCharEncoding(XML_ENCODING_UTF8);
  return 0;
}
