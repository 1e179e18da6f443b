/*
 * Reads subject and 3DSSPP texts from a C3D parameter section and prepares the parameter writes
 * for a Polygon export. Nothing is written here: PolygonSubjectWrites returns a list of deletions
 * and texts for its caller to apply.
 */
#include "exporters/tool_parameters.h"

#include <algorithm>

#include "core/strings.h"
#include "data/c3d/c3d_parameters.h"
#include "exporters/polygon_export.h"

namespace kw::exporters {

namespace {

std::string TrimmedText(std::string text) {
  TrimLeftWhitespace(text);
  TrimRightWhitespace(text);
  return text;
}

}  // namespace

std::string PolygonSubjectName(C3DParameterStore& section) {
  std::string name;
  // Each pair is group, then name, while GetParameterStrings takes the name first.
  const char* const places[3][2] = {{"SUBJECT", "NAME"}, {"SUBJECT", "NAMES"}, {"SUBJECTS", "NAMES"}};
  for (const auto& place : places) {
    std::vector<std::string> entries;
    if (!section.GetParameterStrings(place[1], place[0], entries)) continue;
    for (const std::string& entry : entries) name = TrimmedText(entry);
    // The search ends at the first parameter that exists, even if its text is blank: an empty
    // SUBJECT:NAME gives "Unknown" although SUBJECTS:NAMES may hold a name.
    break;
  }
  return name.empty() ? "Unknown" : name;
}

std::string ParameterText(C3DParameterStore& section, const std::string& group, const std::string& name) {
  std::vector<std::string> rows;
  if (!section.GetParameterStrings(name, group, rows)) return {};
  std::string text;
  // Rows are joined with nothing between them, and only the ends of the result are trimmed.
  for (const auto& row : rows) text += row;
  return TrimmedText(text);
}

std::vector<C3DParameterWrite> PolygonSubjectWrites(C3DParameterStore& section, const std::string& base,
                                                    const std::string& title) {
  std::vector<C3DParameterWrite> writes;
  AddDeleteWrite(writes, "SUBJECT", "MARKER_SETS");
  // A text is at most 255 bytes wide (a deep folder makes the base longer; the title is a file name).
  AddTextArrayWrite(writes, {title}, "SUBJECTS", "MARKER_SETS",
                    static_cast<int>(std::min<std::size_t>(std::max(base.size(), title.size()), 255)));
  // Never empty, thanks to the "Unknown" fallback, so the width passed below is at least 1.
  const std::string name = PolygonSubjectName(section);
  AddDeleteWrite(writes, "SUBJECT", "NAME");
  AddDeleteWrite(writes, "SUBJECT", "NAMES");
  AddTextArrayWrite(writes, {name}, "SUBJECTS", "NAMES", static_cast<int>(name.size()));
  return writes;
}

Stored3dssppValues Read3dssppGroup(C3DParameterStore& section) {
  Stored3dssppValues values;
  values.analyst = ParameterText(section, "3DSSPP", "ANALYST");
  values.comments = ParameterText(section, "3DSSPP", "COMMENTS");
  values.gender = ParameterText(section, "3DSSPP", "GENDER");
  values.hasLoad = section.GetParameterFloat("LOAD", "3DSSPP", values.load);
  // hasLoad tells a stored load of 0 from an absent one, as load is 0 in both cases.
  if (!values.hasLoad) values.load = 0.0f;
  return values;
}

}  // namespace kw::exporters
