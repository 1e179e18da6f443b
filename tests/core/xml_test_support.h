// Helpers shared by the XML tests.
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/xml_encoding.h"
#include "core/xml_node.h"

namespace kw::xmltest {

// A compact picture of a tree: name (with '?' for a declaration, "#doc" for no name),
// attributes in [], content in {} with texts quoted and clear sections verbatim.
inline std::string Dump(const XmlNode& node) {
  if (node.IsEmpty()) return "(empty)";
  const XmlNodeData& d = *node.Data();
  std::string out = d.isDeclaration ? "?" : "";
  out += d.name ? *d.name : "#doc";
  if (!d.attributes.empty()) {
    out += "[";
    for (std::size_t i = 0; i < d.attributes.size(); ++i) {
      if (i) out += ",";
      out += d.attributes[i].name;
      if (d.attributes[i].value) out += "=" + *d.attributes[i].value;
    }
    out += "]";
  }
  if (!d.order.empty()) {
    out += "{";
    for (std::size_t i = 0; i < d.order.size(); ++i) {
      if (i) out += ",";
      const int index = d.order[i] / 4;
      switch (d.order[i] % 4) {
        case XML_CONTENT_TEXT:
          out += "\"" + d.texts[index] + "\"";
          break;
        case XML_CONTENT_CLEAR: {
          const XmlClear& c = d.clears[index];
          out += c.openTag + c.value.value_or("") + c.closeTag;
          break;
        }
        default:
          out += Dump(node.GetChildNode(index));
          break;
      }
    }
    out += "}";
  }
  return out;
}

// Restores the process-wide encoding to UTF-8 when it goes out of scope.
struct EncodingGuard {
  explicit EncodingGuard(int encoding = XML_ENCODING_UTF8) { SetGlobalCharEncoding(encoding); }
  ~EncodingGuard() { SetGlobalCharEncoding(XML_ENCODING_UTF8); }
};

// A fresh path in the temporary folder, removed at the end of the scope.
class TempFile {
 public:
  explicit TempFile(const std::string& stem) {
    static std::atomic<int> counter{0};
    path_ = (std::filesystem::temp_directory_path() /
             ("kw_xml_" + stem + "_" + std::to_string(std::random_device{}()) + "_" +
              std::to_string(counter++) + ".xml"))
                .string();
    std::filesystem::remove(path_);
  }
  ~TempFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  const std::string& path() const { return path_; }
  void Write(const std::string& bytes) const {
    std::ofstream(path_, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string Read() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string path_;
};

}  // namespace kw::xmltest
