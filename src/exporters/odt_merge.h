// Merging values into an OpenDocument text document that exists already: its content part is
// read from the package, parsed keeping every text, edited, written back compact (UTF-8, no
// byte-order mark) and the package committed; a merge that finds nothing to change or fails at
// any step leaves the document as it was.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/xml_node.h"

namespace kw::exporters {

class OdfPackage;

// A part of a package parsed to be written back: every text kept as written, character
// references as UTF-8. Empty with error set when the part is not XML.
XmlNode ParseOdfPart(const std::string& bytes, std::string& error);
// The part's text, compact.
std::string WriteOdfPart(const XmlNode& part);
// The part's office:document-content element (the parse's top node may be the declaration).
XmlNode OdfDocumentContent(const XmlNode& part);

// The direct table:table children of office:text (under office:document-content and
// office:body) whose table:name equals tableName ignoring case, in document order.
std::vector<XmlNode> FindOdtTables(const XmlNode& part, const std::string& tableName);

// The edit of one table: true when it changed the table.
using OdtTableEdit = std::function<bool(XmlNode& table)>;

// Reads content.xml of the document and hands each table of that name to edit until one edit
// succeeds; then writes content.xml back and commits. False, with error set (empty when the
// document simply holds no such table or no edit succeeded) and the document untouched, when
// nothing was merged or the package could not be read or written.
bool MergeIntoOdtTable(const std::string& documentPath, const std::string& tableName, const OdtTableEdit& edit,
                       std::string& error);

// Opens the document, hands its package to edit and commits it when edit returns true. False,
// with error set and the document untouched, when it cannot be opened, edit fails or the commit
// fails.
using OdfPackageEdit = std::function<bool(OdfPackage& package, std::string& error)>;
bool EditOdfDocument(const std::string& documentPath, const OdfPackageEdit& edit, std::string& error);

// The same merge on an open package, which is left open and uncommitted; documentName is what
// the error names.
bool MergeIntoOdtPackageTable(OdfPackage& package, const std::string& documentName, const std::string& tableName,
                              const OdtTableEdit& edit, std::string& error);

}  // namespace kw::exporters
