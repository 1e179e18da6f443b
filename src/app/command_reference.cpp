/*
 * Turns the registered command prototypes into Markdown pages in memory, then writes those pages
 * to a folder. CommandReferencePages goes through the catalogue once, makes a page per prototype
 * with CommandPage and gathers the script names by category for the index. File names and index
 * links both come from ReferencePageName, so a link finds its page once ".md" has become ".html".
 * The disk is not touched before WriteCommandReference.
 */
#include "app/command_reference.h"

#include <filesystem>
#include <map>

#include "core/safe_write.h"
#include "pipeline/command_base.h"
#include "pipeline/command_catalogue.h"

namespace kw::app {

namespace {

std::string TypeName(int32_t code) {
  switch (code) {
    case PARAM_INT:
      return "integer";
    case PARAM_REAL:
      return "number";
    case PARAM_SWITCH:
      return "TRUE or FALSE";
    default:
      return "text";
  }
}

// Text for a Markdown table cell or line: '|' escaped, line breaks as blanks.
std::string Cell(const std::string& text) {
  // Text such as "a|b_c" comes out as "a\|b\_c", so that it neither splits a table cell nor starts
  // emphasis.
  std::string out;
  for (char c : text) {
    if (c == '|') {
      out += "\\|";
    } else if (c == '\n' || c == '\r') {
      out += ' ';
    } else if (c == '*' || c == '_' || c == '<' || c == '>' || c == '`' || c == '[' || c == ']') {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out;
}

std::string Code(const std::string& text) {
  // An empty code span would not show as one, so an empty default is spelled out.
  if (text.empty()) return "(empty)";
  std::string out = "`";
  // Inside a code span Markdown leaves emphasis marks alone, but a table still splits at '|', so
  // that is what gets escaped here.
  for (char c : text) out += c == '|' ? std::string("\\|") : std::string(1, c);
  return out + "`";
}

std::string CommandPage(const CCommandBase& command) {
  std::string page = "# " + Cell(command.ScriptName()) + "\n\n";
  page += "Category: **" + Cell(command.GetCategory()) + "**";
  if (command.IsHidden) page += " (not listed in the Workshop)";
  page += "\n\n";
  page += (command.Description.empty() ? std::string("No description.") : Cell(command.Description)) + "\n\n";
  // The loop starts at index 1, so a command with a single name gets no such line.
  if (command.Names.size() > 1) {
    page += "Also written as:";
    for (size_t i = 1; i < command.Names.size(); ++i) page += (i > 1 ? ", " : " ") + Code(command.Names[i]);
    page += ".\n\n";
  }
  if (command.InRecalcPipeline) page += "Recalc can rerun it from the recalc pipeline.\n\n";
  if (command.Parameters.empty()) {
    page += "It has no parameters.\n\n";
  } else {
    page += "| parameter | type | default | aliases | required | meaning |\n| --- | --- | --- | --- | --- | --- |\n";
    for (const CCommandParameter& p : command.Parameters) {
      std::string aliases;
      for (size_t i = 1; i < p.Names.size(); ++i) aliases += (i > 1 ? ", " : "") + Code(p.Names[i]);
      page += "| " + Code(p.CanonicalName()) + " | " + TypeName(p.TypeCode) + " | " + Code(p.DefaultValue) + " | " +
              (aliases.empty() ? std::string("-") : aliases) + " | " + (p.IsOptional ? "no" : "yes") + " | " +
              (p.Meaning.empty() ? std::string("-") : Cell(p.Meaning)) + " |\n";
    }
    page += "\n";
  }
  page += "Script form:\n\n";
  std::string text = command.GeneratedScriptText();
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    // Four leading blanks make each script line part of a Markdown code block, so the text goes in
    // without escaping.
    page += "    " + text.substr(at, end == std::string::npos ? std::string::npos : end - at) + "\n";
    // Text that ends without a line break leaves here after its last line; text that ends with one
    // leaves through the loop condition, with no blank line added.
    if (end == std::string::npos) break;
    at = end + 1;
  }
  page += "\n[All commands](index.html) · [Manual contents](../index.html)\n";
  return page;
}

}  // namespace

std::string ReferencePageName(const std::string& scriptName) {
  std::string name;
  for (char c : scriptName) {
    // Plain ASCII ranges keep file names independent of the locale. "Fit-2 x" becomes "Fit_2_x",
    // and a UTF-8 letter of two bytes becomes two underscores.
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    name += plain ? c : '_';
  }
  return name.empty() ? std::string("_") : name;
}

std::vector<ReferencePage> CommandReferencePages(const CCommandCatalogue& catalogue) {
  std::vector<ReferencePage> pages;
  std::map<std::string, std::vector<std::string>> byCategory;
  std::vector<std::string> order;
  for (const auto& prototype : catalogue.Prototypes) {
    const std::string category = prototype->GetCategory();
    // The map sorts its keys, so the order in which categories first appear is kept separately.
    if (!byCategory.count(category)) order.push_back(category);
    byCategory[category].push_back(prototype->ScriptName());
    pages.push_back({ReferencePageName(prototype->ScriptName()) + ".md", CommandPage(*prototype)});
  }
  std::string index = "# Command reference\n\nEvery pipeline command of this build, by category, as the Workshop lists "
                      "them. Each page gives the command's description, its other names and its parameters with "
                      "their type, default and aliases.\n\n";
  for (const std::string& category : order) {
    index += "## " + Cell(category) + "\n\n";
    for (const std::string& name : byCategory[category])
      index += "- [" + Cell(name) + "](" + ReferencePageName(name) + ".html)\n";
    index += "\n";
  }
  index += "[Manual contents](../index.html)\n";
  pages.insert(pages.begin(), {"index.md", index});
  return pages;
}

bool WriteCommandReference(const CCommandCatalogue& catalogue, const std::string& folder) {
  std::error_code error;
  // The error code overload keeps a failure from throwing; the returned result rests on the page
  // writes alone.
  std::filesystem::create_directories(folder, error);
  bool ok = true;
  // The write stands left of "&&", so the remaining pages are still written after one has failed.
  for (const ReferencePage& page : CommandReferencePages(catalogue))
    ok = static_cast<bool>(kw::core::SafeWriteBytes(folder + "/" + page.file, page.text)) && ok;
  return ok;
}

}  // namespace kw::app
