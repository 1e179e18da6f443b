// A model template of many segments for the standing trial of sample26: the pelvis (RPV) and
// copies of the right thigh (S00001, S00002, ...), each with a radius metric of its own and a
// landmark on its segment, so that the segments, metrics and landmarks of the model all grow with
// the number of segments. Every copy rests on the hip landmark and the knee markers and is tracked
// by the thigh markers (four, or three of them in turn); its proximal end meets the pelvis's
// distal end, so each copy has one joint.
#pragma once

#include <cstdio>
#include <string>

namespace segcopies {

inline std::string CopyName(int index) {
  char name[16];
  std::snprintf(name, sizeof name, "S%05d", index);
  return name;
}

// The template text of a model of segments segments (at least 1: the pelvis alone).
inline std::string SegmentCopiesTemplate(int segments) {
  std::string text;
  text.reserve(static_cast<size_t>(segments) * 1100 + 2000);
  const auto metric = [&text](const std::string& name, const char* value) {
    text += "Set_Model_Metric\n/METRIC_NAME=" + name + "\n/METRIC_VALUE=" + value + "\n;\n";
  };
  metric("Mass", "52");
  metric("Height", "1.6");
  for (const bool right : {true, false}) {
    text += std::string("Add_Landmark\n/LANDMARK_NAME=") + (right ? "R_HIP" : "L_HIP") +
            "\n/USE_TARGETS=TRUE\n/TARGET_TYPES=TARGET+TARGET+TARGET\n/TARGET_NAMES=" +
            (right ? "R_ASIS+L_ASIS+SACRUM" : "L_ASIS+R_ASIS+SACRUM") + "\n/MCS_ML=-0.03\n/MCS_AP=" +
            (right ? "-0.07" : "0.07") + "\n/MCS_AXIAL=0.04\n;\n";
  }
  text +=
      "HYBRID_SEGMENT\n/TYPE=Kestrova\n/NAME=RPV\n"
      "/REFERENCE_OBJECT=Lateral Proximal+Medial Proximal+Lateral Distal+Medial Distal\n"
      "/REFERENCE_OBJECT_NAMES=R_ILIAC+L_ILIAC+R_HIP+L_HIP\n"
      "/REFERENCE_OBJECT_TYPES=TARGET+TARGET+LANDMARK+LANDMARK\n"
      "/USE_CAL_TARGETS_FOR_TRACKING=FALSE\n/TRACKING_TYPES=TARGET+TARGET+TARGET\n"
      "/TRACKING_NAMES=R_ASIS+L_ASIS+SACRUM\n/DEPTH=0.12\n;\n";
  // The copies are tracked by the four thigh markers or by three of them, in turn.
  const std::string tracking[5] = {"R_THIGH_1+R_THIGH_2+R_THIGH_3+R_THIGH_4", "R_THIGH_2+R_THIGH_3+R_THIGH_4",
                                   "R_THIGH_1+R_THIGH_3+R_THIGH_4", "R_THIGH_1+R_THIGH_2+R_THIGH_4",
                                   "R_THIGH_1+R_THIGH_2+R_THIGH_3"};
  for (int i = 1; i < segments; ++i) {
    const std::string name = CopyName(i);
    metric(name + "_Proximal_Radius", "0.08");
    text += "HYBRID_SEGMENT\n/TYPE=Kestrova\n/NAME=" + name +
            "\n/REFERENCE_OBJECT=Proximal Joint+Lateral Distal+Medial Distal+Distal Radius+Proximal Radius\n"
            "/REFERENCE_OBJECT_NAMES=R_HIP+R_KNEE_LAT+R_KNEE_MED+" +
            name + "_Distal_Radius+" + name +
            "_Proximal_Radius\n"
            "/REFERENCE_OBJECT_TYPES=LANDMARK+TARGET+TARGET+METRIC+METRIC\n"
            "/USE_CAL_TARGETS_FOR_TRACKING=FALSE\n/TRACKING_TYPES=TARGET+TARGET+TARGET+TARGET\n"
            "/TRACKING_NAMES=" +
            tracking[i % 5] + "\n/GEOMETRY=CYLINDER\n/MASS=0.1*Mass\n/DEPTH=0.1\n;\n";
    text += "Add_Landmark\n/LANDMARK_NAME=" + name + "_MID\n/SEGMENT_NAME=" + name +
            "\n/USE_PERCENTAGE=TRUE\n/MCS_ML=0\n/MCS_AP=0\n/MCS_AXIAL=-0." + std::to_string(1 + i % 9) + "\n;\n";
  }
  return text;
}

}  // namespace segcopies
