// A hybrid segment as the items of one statement of the model-definition text.
#include "core/strings.h"
#include "models/core/model_text_stream.h"
#include "models/hybrid/hybrid_model.h"

namespace {

// Returns the sign and letter of the first component that is exactly 1 or -1, so {0, -1, 0} gives
// "-Y". The later components are not checked, and a direction with no such component, such as
// {0.6, 0.8, 0}, gives an empty string.
std::string DirectionText(const std::array<float, 3>& direction) {
  static const char* const kAxes[3] = {"X", "Y", "Z"};
  for (int k = 0; k < 3; ++k) {
    if (direction[static_cast<size_t>(k)] == 1.0f) return std::string("+") + kAxes[k];
    if (direction[static_cast<size_t>(k)] == -1.0f) return std::string("-") + kAxes[k];
  }
  return {};
}

}  // namespace

bool CSegment_Hybrid_Base::WriteModelText(ModelTextStream& text) {
  text.AppendQuoted("seg_name", GetName());
  const float subjectMass = model != nullptr ? static_cast<float>(model->GetSubjectMass()) : 0.0f;
  // Standard segments get no mass, geometry or inertia items, and their two file names appear only
  // if the graphics file differs from the default or a material file is set. Without a model the
  // test runs with a subject mass of 0.
  if (UsesStandardMassAndGeometry(subjectMass)) {
    if (CompareNoCase(graphicsFile, GetDefaultGraphicsFile()) != 0 || !materialFile.empty()) {
      text.AppendQuoted("ObjFile", graphicsFile);
      text.AppendQuoted("ColFile", materialFile);
    }
  } else {
    text.AppendQuoted("mass", massExpression);
    if (const char* keyword = SegmentGeometryKeyword(inertiaShape)) text.AppendValue("geometry", keyword);
    text.AppendQuoted("PROX_CG_AXIAL", GetCGAxialExpression());
    text.AppendQuoted("PROX_CG_ML", GetCGMLExpression());
    text.AppendQuoted("PROX_CG_AP", GetCGAPExpression());
    text.AppendQuoted("IXX", ixxExpression);
    text.AppendQuoted("IYY", iyyExpression);
    text.AppendQuoted("IZZ", izzExpression);
    text.AppendQuoted("ObjFile", graphicsFile);
    text.AppendQuoted("ColFile", materialFile);
    if (kinematicOnly == 0) text.AppendValue("kinematics_only", "false");
  }
  if (graphicsModel) AppendGraphicsPlacement(text, graphicsModel->Placement());
  if (inertiaShape == kShapeCylinder) text.AppendFloat("depth", segmentDepth);
  if (useFixedPose) text.AppendValue("STATIC_MODEL", "TRUE");
  // The directions are compared with the laboratory axes of the model, so a segment without a
  // model writes neither of them.
  const bool axesDiffer = model != nullptr && (apDirection != model->labAPAxis || axialDirection != model->labAxialAxis);
  if (axesDiffer) {
    text.AppendQuoted("ap_direction", DirectionText(apDirection));
    text.AppendQuoted("axial_direction", DirectionText(axialDirection));
  }
  text.AppendValue("Use_Optimal_Tracking", useOptimalTracking ? "TRUE" : "FALSE");
  // Numbers the properties written, not their places in the list, so skipped ones leave no gap: if
  // the second of three is empty, the third becomes Reference_Object_2.
  int written = 0;
  for (const SegmentProperty& property : properties) {
    if (property.value.empty() || property.internal) continue;
    ++written;
    text.AppendQuoted(FormatStdString("Reference_Object_Name_%d", written), property.name);
    text.AppendQuoted(FormatStdString("Reference_Object_Type_%d", written), property.kind);
    text.AppendQuoted(FormatStdString("Reference_Object_%d", written), property.value);
  }
  for (size_t i = 0; i < trackingTargetNames.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    // The list of kinds may be shorter than the list of names; a marker without a kind gets an
    // empty type, which keeps the numbers paired.
    text.AppendQuoted(FormatStdString("Tracking_Type_%d", number), i < trackingTargetKinds.size() ? trackingTargetKinds[i] : "");
    text.AppendQuoted(FormatStdString("Tracking_Object_%d", number), trackingTargetNames[i]);
  }
  return text.EndStatement();
}
