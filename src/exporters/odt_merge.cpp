/*
 * Rewrites parts of an OpenDocument package by parsing an entry into a node tree, editing the tree
 * and serialising it over the same entry. Opening and committing sit in one function and the edit
 * runs between them as a callback, so a callback that returns false ends the run before the
 * commit. The table merge is such a callback, and it also works on a package that its caller
 * opened and will commit.
 */
#include "exporters/odt_merge.h"

#include <cerrno>

#include "core/safe_write.h"
#include "exporters/odf_package.h"

namespace kw::exporters {

XmlNode ParseOdfPart(const std::string& bytes, std::string& error) {
  XmlParseOptions options;
  options.keepWhitespace = true;
  options.utf8References = true;
  std::string_view text(bytes);
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  XmlResults results;
  XmlNode part = XmlNode::ParseString(text, options, &results);
  // Only codes from XML_ERROR_NO_XML_DATA upward refuse the part; a lower code with a non-empty
  // tree is accepted.
  if (part.IsEmpty() || results.error >= XML_ERROR_NO_XML_DATA) {
    error = std::string("the part is not XML: ") + XmlErrorText(results.error);
    return XmlNode();
  }
  return part;
}

std::string WriteOdfPart(const XmlNode& part) {
  return part.CreateXmlString(XmlLayout::compact);
}

XmlNode OdfDocumentContent(const XmlNode& part) {
  const char* name = part.GetName();
  if (name != nullptr && XmlNamesEqual(name, "office:document-content")) return part;
  return part.GetChildNode("office:document-content");
}

std::vector<XmlNode> FindOdtTables(const XmlNode& part, const std::string& tableName) {
  std::vector<XmlNode> tables;
  const XmlNode text = OdfDocumentContent(part).GetChildNode("office:body").GetChildNode("office:text");
  const int count = text.ChildCount("table:table");
  for (int i = 0; i < count; ++i) {
    XmlNode table = text.GetChildNode("table:table", i);
    const char* name = table.GetAttribute("table:name");
    // A table without a name attribute is compared as if its name were empty.
    if (XmlNamesEqual(name != nullptr ? name : "", tableName)) tables.push_back(table);
  }
  return tables;
}

bool MergeIntoOdtPackageTable(OdfPackage& package, const std::string& documentName, const std::string& tableName,
                              const OdtTableEdit& edit, std::string& error) {
  error.clear();
  std::string bytes;
  if (!package.ReadEntry("content.xml", bytes)) {
    error = documentName + ": " + package.Error();
    return false;
  }
  XmlNode part = ParseOdfPart(bytes, error);
  if (part.IsEmpty()) {
    error = documentName + " content.xml: " + error;
    return false;
  }
  bool edited = false;
  // The nodes refer into part, so an edit shows up when part is written below. If the first of
  // three matching tables is refused and the second accepted, the third is never tried. An edit
  // must leave a table it refuses unchanged, because a later success writes the whole part.
  for (XmlNode& table : FindOdtTables(part, tableName)) {
    if (edit(table)) {
      edited = true;
      break;
    }
  }
  // The error is still empty here, which tells this outcome from a failed read or parse.
  if (!edited) return false;
  if (!package.ReplaceEntry("content.xml", WriteOdfPart(part))) {
    error = "Unable to re-pack " + documentName + ": " + package.Error();
    return false;
  }
  return true;
}

bool EditOdfDocument(const std::string& documentPath, const OdfPackageEdit& edit, std::string& error) {
  error.clear();
  // A document named as a link in a loop of links names no file to read or write back.
  if (const kw::core::SafeWriteResult refusal = kw::core::SafeWriteRefusal(documentPath);
      !refusal && refusal.error.value() == ELOOP) {
    // Only a link loop stops here; any other refusal goes on to the open below.
    error = refusal.Describe(documentPath);
    return false;
  }
  OdfPackage package;
  if (!package.Open(documentPath)) {
    error = "Unable to unpack " + documentPath + ": " + package.Error();
    return false;
  }
  if (!edit(package, error)) return false;
  if (!package.Commit()) {
    error = "Unable to re-pack " + documentPath + ": " + package.Error();
    return false;
  }
  return true;
}

bool MergeIntoOdtTable(const std::string& documentPath, const std::string& tableName, const OdtTableEdit& edit,
                       std::string& error) {
  // Capturing by reference is sound because the callback runs before this call returns.
  return EditOdfDocument(
      documentPath,
      [&](OdfPackage& package, std::string& failure) {
        return MergeIntoOdtPackageTable(package, documentPath, tableName, edit, failure);
      },
      error);
}

}  // namespace kw::exporters
