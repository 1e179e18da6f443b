/*
 * Tests a name against what a text format can hold and words the refusal. The fault phrase doubles
 * as the verdict: an empty string means the name can be written, and the refusal passes that on.
 */
#include "core/text_names.h"

namespace kw::core {

namespace {

std::string ShownTextName(std::string_view name) {
  std::string shown;
  for (const char c : name) {
    if (c == '\t') {
      shown += "\\t";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\0') {
      shown += "\\0";
    } else {
      shown += c;
    }
  }
  return shown;
}

bool IsEdgeBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

}  // namespace

std::string TextNameFault(std::string_view name, const TextNameForm& form) {
  // Returning here for an empty name also lets front() and back() below rely on a first and last
  // character.
  if (name.empty()) return form.empty ? "is empty" : std::string();
  if (name.find_first_of("\r\n") != std::string_view::npos) return "holds a line end";
  if (name.find('\0') != std::string_view::npos) return "holds a NUL character";
  // Separators are tested before the edges, so " a" is reported as "holds a blank" when the blank
  // is a separator, and as an edge blank otherwise.
  for (const char c : name)
    if (form.separators.find(c) != std::string_view::npos)
      return c == ' ' ? std::string("holds a blank")
             : c == '\t' ? std::string("holds a tab")
                         : std::string("holds the character '") + c + "'";
  if (form.edgeBlanks && (IsEdgeBlank(name.front()) || IsEdgeBlank(name.back()))) return "begins or ends with a blank";
  return {};
}

std::string TextNameRefusal(std::string_view file, std::string_view what, std::string_view name,
                            const TextNameForm& form) {
  const std::string fault = TextNameFault(name, form);
  if (fault.empty()) return {};
  return "Error! " + std::string(file) + " was not written: the " + std::string(what) + " \"" + ShownTextName(name) +
         "\" " + fault + ", which " + std::string(form.format) + " cannot hold as written.";
}

}  // namespace kw::core
