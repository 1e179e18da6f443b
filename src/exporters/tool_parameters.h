// The C3D parameters the tool exports read from a motion file: the subject name a Polygon export
// writes into SUBJECTS, and the texts and load of a file's 3DSSPP group. Every read is bounded by
// the parameter's record.
#pragma once

#include <string>
#include <vector>

#include "data/c3d/c3d_export_options.h"

class C3DParameterStore;

namespace kw::exporters {

// The last entry, trimmed, of the first of SUBJECT:NAME, SUBJECT:NAMES and SUBJECTS:NAMES the
// section holds; "Unknown" when there is none or the name is empty.
std::string PolygonSubjectName(C3DParameterStore& section);
// The entries of a character parameter joined and trimmed; empty when absent.
std::string ParameterText(C3DParameterStore& section, const std::string& group, const std::string& name);
// The SUBJECTS group of a Polygon export: MARKER_SETS holds title padded to the length of base (the
// destination without its extension), NAMES the subject name; the old SUBJECT(S) names go.
std::vector<C3DParameterWrite> PolygonSubjectWrites(C3DParameterStore& section, const std::string& base,
                                                    const std::string& title);
// The 3DSSPP group's texts and load as the batch command takes them when its parameters are empty.
struct Stored3dssppValues {
  std::string analyst, comments, gender;
  float load = 0.0f;
  bool hasLoad = false;
};
Stored3dssppValues Read3dssppGroup(C3DParameterStore& section);

}  // namespace kw::exporters
