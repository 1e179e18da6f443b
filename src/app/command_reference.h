// The command reference of the user manual, written from the live command catalogue: one page per
// command (its category, description, names and parameters with type, default, aliases and
// meaning) and an index by category, as Markdown that the manual's build turns into HTML.
#pragma once

#include <string>
#include <vector>

class CCommandBase;
class CCommandCatalogue;

namespace kw::app {

struct ReferencePage {
  std::string file;  // "<Script_Name>.md"
  std::string text;
};

// The page file of a command, without the extension: its script name, letters, digits and '_'
// only (anything else becomes '_').
std::string ReferencePageName(const std::string& scriptName);
// The index page ("index.md") first, then one page per registered prototype in catalogue order.
std::vector<ReferencePage> CommandReferencePages(const CCommandCatalogue& catalogue);
// Writes the pages into the folder (made when missing); false when one cannot be written.
bool WriteCommandReference(const CCommandCatalogue& catalogue, const std::string& folder);

}  // namespace kw::app
