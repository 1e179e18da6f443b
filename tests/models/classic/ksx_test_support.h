// A standing right leg for the six-degree-of-freedom model's tests (z up, facing +y, right at +x):
// greater trochanter, knee and ankle markers on both sides of the limb 0.1 apart, three tracking
// markers on the thigh and on the shank; the model file that defines the thigh and shank on them;
// and a walking trial whose shank swings about the knee's medio-lateral axis.
#pragma once

#include <cmath>
#include <map>
#include <string>

#include "core/raw_stream.h"
#include "models/classic/ksx_model.h"
#include "models/classic/vcm_test_support.h"
#include "platform/archive.h"
#include "support/model_record_bytes.h"

namespace ksxtest {

using Point = std::array<float, 3>;

inline std::map<std::string, Point> StandingLeg() {
  return {{"RGTL", {0.15f, 0.0f, 0.9f}},   {"RGTM", {0.05f, 0.0f, 0.9f}},   {"RKNL", {0.15f, 0.0f, 0.5f}},
          {"RKNM", {0.05f, 0.0f, 0.5f}},   {"RANL", {0.15f, 0.0f, 0.1f}},   {"RANM", {0.05f, 0.0f, 0.1f}},
          {"RTH1", {0.16f, 0.05f, 0.7f}},  {"RTH2", {0.16f, -0.05f, 0.75f}}, {"RTH3", {0.17f, 0.0f, 0.6f}},
          {"RSK1", {0.16f, 0.05f, 0.3f}},  {"RSK2", {0.16f, -0.05f, 0.35f}}, {"RSK3", {0.17f, 0.0f, 0.2f}}};
}

// The thigh and shank on the leg's markers.
inline const char* kLegModelFile =
    "weight /kgs=70;\n"
    "height /meters=1.8;\n"
    "segment /seg_name=RTH;\n"
    "segment /seg_name=RSK;\n"
    "target /seg_name=RTH /type=lat_prox /pt_no=RGTL;\n"
    "target /seg_name=RTH /type=med_prox /pt_no=RGTM;\n"
    "target /seg_name=RTH /type=lat_dist /pt_no=RKNL;\n"
    "target /seg_name=RTH /type=med_dist /pt_no=RKNM;\n"
    "target /seg_name=RTH /type=tracking /pt_no=RTH1;\n"
    "target /seg_name=RTH /type=tracking /pt_no=RTH2;\n"
    "target /seg_name=RTH /type=tracking /pt_no=RTH3;\n"
    "target /seg_name=RSK /type=lat_prox /pt_no=RKNL;\n"
    "target /seg_name=RSK /type=med_prox /pt_no=RKNM;\n"
    "target /seg_name=RSK /type=lat_dist /pt_no=RANL;\n"
    "target /seg_name=RSK /type=med_dist /pt_no=RANM;\n"
    "target /seg_name=RSK /type=tracking /pt_no=RSK1;\n"
    "target /seg_name=RSK /type=tracking /pt_no=RSK2;\n"
    "target /seg_name=RSK /type=tracking /pt_no=RSK3;\n";

// The shank's knee angle in a walking frame (radians), about +x through the knee centre.
inline float SwingAngle(int32_t frame) { return 0.02f * static_cast<float>(frame); }

// The standing position turned by the shank's swing for the shank's markers below the knee.
inline Point Walking(const std::string& label, const Point& p, int32_t frame) {
  if (label.rfind("RSK", 0) != 0 && label.rfind("RAN", 0) != 0) return p;
  const float a = SwingAngle(frame), c = std::cos(a), s = std::sin(a);
  const float y = p[1], z = p[2] - 0.5f;
  return {p[0], c * y - s * z, s * y + c * z + 0.5f};
}

// The workspace with the standing leg as calibration file and a model of it (not yet read).
struct LegWorkspace : vcmtest::Workspace {
  LegWorkspace() : vcmtest::Workspace(StandingLeg()) {}
  LinkModel_KSX* NewModel() {
    auto created = std::make_unique<LinkModel_KSX>(g_pDataTable);
    LinkModel_KSX* model = created.get();
    model->SetName(kStanding);
    model->SetCalibrationFilePath(kStanding);
    objects.Add(std::move(created));
    model->CalibrateFromStaticTrial(standing, 1);
    return model;
  }
  // The walking trial over frames; a marker named in hidden is unseen in frame hiddenFrame.
  C3DFile* AddWalking(const std::string& path, int32_t frames, const std::string& hidden = "", int32_t hiddenFrame = 0) {
    const std::map<std::string, Point> leg = StandingLeg();
    return AddTrial(path, vcmtest::Labels(leg), frames, [leg, hidden, hiddenFrame](const std::string& label, int32_t f) {
      if (label == hidden && f == hiddenFrame) return Point{NAN, NAN, NAN};
      return Walking(label, leg.at(label), f);
    });
  }
};

inline CSegment& Segment(LinkModel_KSX& model, const std::string& code) {
  return *dynamic_cast<CSegment*>(model.FindSegment(code));
}

}  // namespace ksxtest
