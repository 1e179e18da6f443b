/*
 * Supplies the locator pages with number texts, list searches and edits to a model's jigs. Jigs
 * are looked up by name and non-jig segments are passed over. The edits change only a jig's
 * markers or its platform text, so a new pose needs a separate identification and build.
 */
#include "calibration/locator_pages.h"

#include <cstdio>

#include "calibration/jig_segment.h"
#include "core/strings.h"
#include "models/hybrid/hybrid_model.h"

namespace kw::calibration {

// Expects a decimal point: "0.000000" shrinks to "0." and becomes "0.0", whereas "100" would
// shrink to "1".
std::string FormatJigCoordinate(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.pop_back();
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.push_back('0');
  return text;
}

std::string JigCoordinateText(float value) {
  char buffer[64];
  // The longest float in this format takes 47 characters with its sign, so 64 bytes are enough.
  std::snprintf(buffer, sizeof buffer, "%f", static_cast<double>(value));
  return FormatJigCoordinate(buffer);
}

int UpdateJigs(LinkModel_Hybrid& model, const std::vector<JigDefinition>& table) {
  int updated = 0;
  for (const JigDefinition& row : table) {
    auto* jig = dynamic_cast<CSegment_Tarvel*>(model.FindBodySegment(row.name));
    if (jig == nullptr) continue;
    jig->markerLocations.assign(row.markers.begin(), row.markers.end());
    // Counts rows, so two rows with one name count twice and the later row's markers remain.
    ++updated;
  }
  return updated;
}

// The pointers are not owned and hold only while the model keeps those segments.
std::vector<CSegment_Tarvel*> JigSegments(const LinkModel_Hybrid& model) {
  std::vector<CSegment_Tarvel*> jigs;
  for (const auto& segment : model.segments)
    if (auto* jig = dynamic_cast<CSegment_Tarvel*>(segment.get())) jigs.push_back(jig);
  return jigs;
}

std::string PlatformText(int index) { return "FP" + std::to_string(index + 1); }

int FindEntryAfterFirst(const std::vector<std::string>& entries, const std::string& prefix) {
  if (prefix.empty()) return -1;
  // A label equal to the name wins, so "P1" never shows "P10".
  for (size_t i = 0; i < entries.size(); ++i)
    if (CompareNoCase(entries[i], prefix) == 0) return static_cast<int>(i);
  const size_t count = entries.size();
  for (size_t step = 1; step <= count; ++step) {
    // Three entries are visited in the order 1, 2, 0, so the first entry is tried last.
    const size_t i = step % count;
    if (entries[i].size() >= prefix.size() && CompareNoCase(entries[i].substr(0, prefix.size()), prefix) == 0)
      return static_cast<int>(i);
  }
  return -1;
}

int JigAssignedTo(const LinkModel_Hybrid& model, const std::string& platform) {
  const std::vector<CSegment_Tarvel*> jigs = JigSegments(model);
  int found = -1;
  for (size_t i = 0; i < jigs.size(); ++i)
    if (CompareNoCase(jigs[i]->assignedPlatform, platform) == 0) found = static_cast<int>(i);
  return found;
}

CSegment_Tarvel* AssignJig(LinkModel_Hybrid& model, const std::string& jig, const std::string& platform) {
  if (platform.empty()) return nullptr;
  auto* segment = dynamic_cast<CSegment_Tarvel*>(model.FindBodySegment(jig));
  // Other jigs on the same platform are not cleared. JigAssignedTo then reports the last in
  // segment order, which need not be the one assigned most recently.
  if (segment != nullptr) segment->assignedPlatform = platform;
  return segment;
}

}  // namespace kw::calibration
