// The linkmodel XML description of a hybrid model for other tools: one element per line, in a
// fixed attribute order. The values are computed into temporaries; the model is not changed.
#include <sstream>

#include "core/safe_write.h"
#include "core/xml_writer.h"
#include "models/hybrid/hybrid_model.h"

namespace {

// Adds attributes to a tag that the caller opens and closes on the same stream. Each attribute
// ends with a blank, so the next one, or literal text such as parent=, can follow directly.
class Element {
 public:
  explicit Element(std::ostringstream& out) : out_(out) {}
  template <typename T>
  void Attribute(const char* name, const T& value) {
    // A stream of its own gives default formatting, six significant digits for a float (0.1234567
    // becomes 0.123457), and lets the text be escaped before it reaches the output.
    std::ostringstream text;
    text << value;
    out_ << name << "=\"" << ToXmlString(text.str()) << "\" ";
  }
  void Vector(const char* name, const std::array<float, 3>& v) {
    std::ostringstream text;
    text << v[0] << "," << v[1] << "," << v[2];
    out_ << name << "=\"" << ToXmlString(text.str()) << "\" ";
  }

 private:
  std::ostringstream& out_;
};

// Replaces only the exact missing marker, so that other tools read 0 and not the marker as a real
// quantity.
float OrZero(float value) { return value == kModelMissing ? 0.0f : value; }

}  // namespace

// Non-hybrid segments are exported too, with an empty type, their stored mass and moments, and no
// markers. Empty slots are skipped.
bool LinkModel_Hybrid::ExportModelXml(const std::string& path, CProcessingLog& log) {
  std::ostringstream out;
  out << "<linkmodel>\n";
  out << "  <subject name=\"subject1\">\n";
  for (const auto& item : segments) {
    if (!item) continue;
    const CSegment_Base& segment = *item;
    const auto* hybrid = dynamic_cast<const CSegment_Hybrid_Base*>(&segment);
    Element element(out);
    out << "    <segment ";
    element.Attribute("name", segment.GetName());
    element.Attribute("type", hybrid != nullptr ? hybrid->GetSegmentTypeText() : std::string());
    element.Attribute("surface", segment.graphicsFile);
    element.Attribute("material", segment.materialFile);
    element.Attribute("prox_to_cg_axial", segment.pointA[0] + segment.pointA[1] + segment.pointA[2]);
    element.Attribute("prox_to_cg_ml", 0);
    element.Attribute("prox_to_cg_ap", 0);
    // The mass comes first because the inertia calculation takes it. It is passed on unchanged,
    // and a missing value becomes 0 only when written.
    const float mass = hybrid != nullptr ? hybrid->EvaluatedMass(this) : segment.mass;
    // A local copy of the stored moments, which the geometry calculation can work on without
    // touching the const segment.
    std::array<float, 3> moments{segment.inertiaXX, segment.inertiaYY, segment.inertiaZZ};
    if (hybrid != nullptr) hybrid->InertiaFromGeometry(this, mass, moments);
    element.Attribute("ixx", OrZero(moments[0]));
    element.Attribute("iyy", OrZero(moments[1]));
    element.Attribute("izz", OrZero(moments[2]));
    element.Attribute("mass", OrZero(mass));
    element.Vector("ap_direction", segment.apDirection);
    element.Vector("axial_direction", segment.axialDirection);
    element.Attribute("axial_length", segment.segmentLength);
    element.Attribute("depth", segment.segmentDepth);
    element.Attribute("calibrated_proximal_radius", segment.proximalRadius);
    element.Attribute("calibrated_distal_radius", segment.distalRadius);
    element.Attribute("geometry", ShapeKeyword(segment.inertiaShape));
    out << "parent=\"LAB\">\n";
    if (hybrid != nullptr) {
      // The names decide how many markers are written. The other two lists may be shorter: with
      // four names and three positions, the fourth marker gets 0,0,0.
      for (size_t i = 0; i < hybrid->trackingTargetNames.size(); ++i) {
        Element marker(out);
        out << "      <marker ";
        marker.Attribute("name", hybrid->trackingTargetNames[i]);
        marker.Attribute("type", i < hybrid->trackingTargetKinds.size() ? hybrid->trackingTargetKinds[i] : std::string());
        marker.Vector("posvec", i < hybrid->trackingLocalPositions.size() ? hybrid->trackingLocalPositions[i]
                                                                          : std::array<float, 3>{0, 0, 0});
        out << "rotmat=\"1,0,0,0,1,0,0,0,1\" />\n";
      }
    }
    out << "    </segment>\n";
  }
  out << "  </subject>\n";
  out << "</linkmodel>\n";
  // The document is complete in memory before the single write, and a failure is logged with its
  // reason.
  const kw::core::SafeWriteResult written = kw::core::SafeWriteBytes(path, out.str());
  if (!written) {
    log.AddString("\tError! Could not create model file: " + path + " (" + written.Describe(path) + ")", LOG_ERROR);
    return false;
  }
  return true;
}
