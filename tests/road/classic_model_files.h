// The classic model files of the road tests on the sample26 markers: the six-degree-of-freedom
// model's segments and targets, and the conventional gait model's marker names.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace road {

// The six-degree-of-freedom model: pelvis, thighs, shanks and feet ended by the iliac crest,
// trochanter, knee, ankle and foot markers, tracked by the clusters.
inline std::string SixDofModelFile() {
  std::string text = "weight /kgs=70;\nheight /meters=1.75;\n";
  for (const char* side : {"R", "L"}) {
    const std::string s = side;
    text += "segment /seg_name=" + s + "TH /prox_rad=0.08;\nsegment /seg_name=" + s + "SK;\nsegment /seg_name=" + s +
            "FT;\n";
    const auto target = [&text](const std::string& segment, const char* type, const std::string& label) {
      text += "target /seg_name=" + segment + " /type=" + type + " /pt_no=" + label + ";\n";
    };
    target(s + "TH", "lat_prox", s + "_TROCH");
    target(s + "TH", "lat_dist", s + "_KNEE_LAT");
    target(s + "TH", "med_dist", s + "_KNEE_MED");
    target(s + "SK", "lat_prox", s + "_KNEE_LAT");
    target(s + "SK", "med_prox", s + "_KNEE_MED");
    target(s + "SK", "lat_dist", s + "_ANKLE_LAT");
    target(s + "SK", "med_dist", s + "_ANKLE_MED");
    target(s + "FT", "lat_prox", s + "_ANKLE_LAT");
    target(s + "FT", "med_prox", s + "_ANKLE_MED");
    target(s + "FT", "lat_dist", s + "_MT_5");
    target(s + "FT", "med_dist", s + "_MT_1");
    for (const char* n : {"_THIGH_1", "_THIGH_2", "_THIGH_3", "_THIGH_4"}) target(s + "TH", "tracking", s + n);
    for (const char* n : {"_SHANK_1", "_SHANK_2", "_SHANK_3", "_SHANK_4"}) target(s + "SK", "tracking", s + n);
    for (const char* n : {"_HEEL", "_MT_1", "_MT_5"}) target(s + "FT", "tracking", s + n);
  }
  text += "segment /seg_name=RPV /depth=0.15;\n"
          "target /seg_name=RPV /type=lat_prox /pt_no=R_ILIAC;\ntarget /seg_name=RPV /type=med_prox /pt_no=L_ILIAC;\n"
          "target /seg_name=RPV /type=lat_dist /pt_no=R_TROCH;\ntarget /seg_name=RPV /type=med_dist /pt_no=L_TROCH;\n"
          "target /seg_name=RPV /type=tracking /pt_no=R_ASIS;\ntarget /seg_name=RPV /type=tracking /pt_no=L_ASIS;\n"
          "target /seg_name=RPV /type=tracking /pt_no=SACRUM;\n";
  return text;
}

// The wands of the conventional gait model on the sample26 clusters: a marker of each thigh and
// shank cluster that lies lateral, in line with the knee or ankle marker (the plane of the hip,
// the knee marker and the thigh wand holds the knee's axis within 11 degrees, that of the knee, the
// ankle marker and the tibia wand the ankle's within 20).
struct GaitWands {
  const char* rightThigh = "R_THIGH_4";
  const char* leftThigh = "L_THIGH_2";
  const char* rightShank = "R_SHANK_3";
  const char* leftShank = "L_SHANK_2";
};
// The anterior cluster markers, which turn the wand planes by 40 to 80 degrees.
inline GaitWands AnteriorGaitWands() { return {"R_THIGH_1", "L_THIGH_1", "R_SHANK_1", "L_SHANK_1"}; }

// The conventional gait model's file: each segment's tracking markers, the first two naming its
// definition markers (knee and thigh wand, ankle and tibia wand, toe and ankle), the other cluster
// markers tracking it too.
inline std::string Sample26ModelFile(const GaitWands& wands = GaitWands()) {
  std::string text = "!\n! conventional gait on the sample26 markers\n!\n";
  // The joint widths between the lateral and medial markers' centres, measured in the standing
  // trial (the chord puts each centre half a width from its lateral marker).
  for (const auto& [name, width] : {std::pair{"RightKneeWidth", "0.130"}, std::pair{"LeftKneeWidth", "0.132"},
                                    std::pair{"RightAnkleWidth", "0.082"}, std::pair{"LeftAnkleWidth", "0.084"}})
    text += std::string("Measurements /") + name + "=" + width + " /Calculated=\"no\";\n";
  const auto cluster = [](const std::string& prefix, const std::string& wand) {
    std::vector<std::string> others;
    for (const char* n : {"1", "2", "3", "4"})
      if (prefix + n != wand) others.push_back(prefix + n);
    return others;
  };
  const auto leg = [&](const std::string& s, const std::string& thighWand, const std::string& shankWand) {
    std::vector<std::pair<std::string, std::vector<std::string>>> rows;
    std::vector<std::string> thigh{s + "_KNEE_LAT", thighWand, "HH_" + s + "HIP"};
    for (const std::string& m : cluster(s + "_THIGH_", thighWand)) thigh.push_back(m);
    std::vector<std::string> shank{s + "_ANKLE_LAT", shankWand, "HH_" + s + "KNEE"};
    for (const std::string& m : cluster(s + "_SHANK_", shankWand)) shank.push_back(m);
    rows.emplace_back(s + "TH", thigh);
    rows.emplace_back(s + "SK", shank);
    rows.emplace_back(s + "FT", std::vector<std::string>{s + "_MT_5", s + "_ANKLE_LAT", "HH_" + s + "ANKLE", s + "_HEEL",
                                                        s + "_MT_1"});
    return rows;
  };
  std::vector<std::pair<std::string, std::vector<std::string>>> tracking{{"RPV", {"R_ASIS", "L_ASIS", "SACRUM"}}};
  for (auto& row : leg("R", wands.rightThigh, wands.rightShank)) tracking.push_back(row);
  for (auto& row : leg("L", wands.leftThigh, wands.leftShank)) tracking.push_back(row);
  for (const auto& [code, labels] : tracking) {
    text += "segment /seg_name=\"" + code + "\";\n";
    for (const std::string& label : labels)
      text += "target /seg_name=\"" + code + "\" /type=tracking /pt_no=\"" + label + "\";\n";
  }
  return text;
}

}  // namespace road
