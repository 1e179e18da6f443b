/*
 * Turns one lift posture into batch file text and ties a destination file to its origin.
 * BatchJointSlots pulls the signals through a callback and sorts them into the 15 slots that the
 * posture carries to Write3dssppBatchText. Stamping then puts a hash of the origin's bytes into
 * the destination, and the pair check searches for it under the same line prefix, so both must use
 * kOriginStampLine.
 */
#include "exporters/batch_3dsspp.h"

#include <algorithm>

#include "core/safe_write.h"
#include "exporters/tool_text.h"

namespace kw::exporters {

const char* const kBatchJointSignals[20] = {"LTH",   "LSK",    "LAR_H", "LAR_V", "LAR_V2", "LFA_H", "LFA_V",
                                            "LFA_V2", "RTH",   "RSK",   "RAR_H", "RAR_V",  "RAR_V2", "RFA_H",
                                            "RFA_V", "RFA_V2", "RTK_F", "RTK_B", "RTK_B2", "RTK_R"};

float ClampBatchJointAngle(const std::string& name, float value) {
  // Without this, a missing -999999 would clamp to -90 or -40 and pass for a measured angle.
  if (value == kw::numerics::kMissing) return value;
  if (name == "LAR_V" || name == "LFA_V" || name == "RAR_V" || name == "RFA_V" || name == "RTK_R")
    return std::clamp(value, -90.0f, 90.0f);
  if (name == "RTK_B") return std::clamp(value, -40.0f, 40.0f);
  return value;
}

std::array<float, kBatchJointSlots> BatchJointSlots(const std::function<float(const std::string&)>& read) {
  std::array<float, kBatchJointSlots> slots{0, 0, 0, 0, 90, 90, 0, 0, 0, 0, 90, 90, 90, 0, 0};
  // Every signal is read once, in the signal order; a two-signal slot looks at its rule's slot as
  // that slot stands.
  std::array<float, 20> values{};
  for (std::size_t i = 0; i < 20; ++i) values[i] = read(kBatchJointSignals[i]);
  // position counts from 1, and a missing value leaves the slot alone. The slot a rule tests must
  // be set before the slot that depends on it: LAR_H at 60 makes slots[2] 60, so slot 4 takes
  // LAR_V2, while a missing LAR_H leaves 0 and slot 4 takes LAR_V.
  auto set = [&](int position, const std::string& name) {
    for (std::size_t i = 0; i < 20; ++i)
      if (name == kBatchJointSignals[i] && values[i] != kw::numerics::kMissing)
        slots[static_cast<std::size_t>(position - 1)] = values[i];
  };
  set(5, "LTH");
  set(6, "LSK");
  set(3, "LAR_H");
  set(4, slots[2] > 45.0f ? "LAR_V2" : "LAR_V");
  set(1, "LFA_H");
  set(2, slots[0] > 45.0f ? "LFA_V2" : "LFA_V");
  set(11, "RTH");
  set(12, "RSK");
  set(9, "RAR_H");
  set(10, slots[8] > 45.0f ? "RAR_V2" : "RAR_V");
  set(7, "RFA_H");
  set(8, slots[6] > 45.0f ? "RFA_V2" : "RFA_V");
  set(13, "RTK_F");
  set(15, slots[12] < 45.0f ? "RTK_B2" : "RTK_B");
  set(14, "RTK_R");
  return slots;
}

std::string Write3dssppBatchText(const BatchPosture& p) {
  ToolText out(true);
  out.Line("3DSSPPBATCHFILE #");
  out.Line("COM Batch File Created by Kestrova #");
  out.Line(std::string("DES ") + (p.metric ? "1" : "0") + " \"" + p.motionFile + "\" \"" + p.analyst +
           "\" \"" + p.comments + "\" #");
  const bool massKnown = p.mass > 0.0f, heightKnown = p.height > 0.0f;
  if (!massKnown && !heightKnown) {
    out.Line("COM WARNING Metrics for Mass and Height did not exist. Using defaults. #");
  } else if (!massKnown || !heightKnown) {
    out.Line(std::string("COM WARNING Metric for ") + (massKnown ? "Height" : "Mass") + " did not exist. Using default. #");
  }
  float mass = massKnown ? p.mass : kBatchDefaultMass, height = heightKnown ? p.height : kBatchDefaultHeight;
  // Defaults are metric too, so they are converted as well: 50 kg and 136 cm are written as 110.0
  // and 53.6.
  if (!p.metric) {
    mass *= 2.2f;
    height *= 0.394f;
  }
  out.Line(std::string("ANT ") + (p.male ? "0" : "1") + " 3 " + kw::core::FormatFixed(height, 1) + " " +
           kw::core::FormatFixed(mass, 1) + " #");
  std::string joints = "JOI";
  for (float angle : p.joints) joints += " " + kw::core::FormatFixed(angle, 0);
  out.Line(joints + " #");
  // Each hand bears half the load, as a force: 10 kg gives 49.05 newtons or 11 pounds.
  const float hand = p.load * (p.metric ? 4.905f : 1.1f);
  out.Line("HAN " + F6(hand) + " " + F6(-90.0) + " " + F6(0.0) + " " + F6(hand) + " " + F6(-90.0) + " " + F6(0.0) +
           " #");
  out.Line("EXP #");
  out.Line("AUT 1 #");
  return out.Take();
}

namespace {
constexpr std::string_view kOriginStampLine = "COM Origin file stamp = ";
}  // namespace

std::string StampBatchDestination(std::string destination, std::string_view origin) {
  // The leading line end skips the file's first line. With no comment line, or one without a line
  // end, the stamp goes at the end of the text.
  const size_t comment = destination.find("\nCOM ");
  const size_t end = comment == std::string::npos ? std::string::npos : destination.find('\n', comment + 1);
  const size_t at = end == std::string::npos ? destination.size() : end + 1;
  destination.insert(at, std::string(kOriginStampLine) + kw::core::ContentHashText(origin) + " #\r\n");
  return destination;
}

PairCheck CheckBatchPair(std::string_view origin, std::string_view destination) {
  return CheckStampLine(destination, kOriginStampLine, origin);
}

}  // namespace kw::exporters
