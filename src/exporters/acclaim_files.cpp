#include "exporters/acclaim_files.h"

#include <cmath>

#include "core/safe_write.h"

namespace kw::exporters {
namespace {

constexpr float kInches = 39.4f;
const char* const kRightBones[3] = {"right_hip", "right_knee", "right_ankle"};
const char* const kLeftBones[3] = {"left_hip", "left_knee", "left_ankle"};

ToolMatrix OrientationR1(const AcclaimExport& a) {
  return a.hasVirtualLab ? ToolMultiply(kAcclaimAxes, a.labOrientation) : kAcclaimAxes;
}
// A calibration offset from the pelvis (laboratory axes) in the skeleton's axes at rest: the
// pelvis's own axes turned by M, as the root's rotation in each frame turns them to the pelvis's
// pose of that frame.
ToolVector InPelvisAxes(const AcclaimExport& a, const ToolVector& offset) {
  return ToolApply(ToolMultiply(kAcclaimAxes, a.pelvis.calibrationRotation), offset);
}

std::string Triple(const ToolVector& v) { return F6(v[0]) + " " + F6(v[1]) + " " + F6(v[2]); }

void BoneChain(ToolText& out, const AcclaimExport& a, const std::array<AcclaimSegment, 3>& chain, int id,
               const char* const* bones) {
  ToolVector v = ToolSubtract(chain[0].proximalEnd, a.pelvis.distalEnd);
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length >= 1e-15f)
    for (float& c : v) c /= length;
  out.Line("    begin");
  out.Line("        id 10" + std::to_string(id) + "0");
  out.Line(std::string("        name ") + bones[0] + "_dummy");
  out.Line("        direction " + Triple(InPelvisAxes(a, v)));
  out.Line("        length " + F6(length * kInches));
  out.Line("        axis " + Triple({0, 0, 0}) + " xyz");
  out.Line("    end");
  for (int i = 0; i < 3; ++i) {
    out.EndLine();
    out.Line("    begin");
    out.Line("        id " + std::to_string(id) + std::to_string(i));
    out.Line(std::string("        name ") + bones[i]);
    out.Line("        direction 0.0 -1.0 0.0");
    out.Line("        length " + F6(chain[static_cast<std::size_t>(i)].length * kInches));
    out.Line("        axis " + Triple({0, 0, 0}) + " xyz");
    out.Line("    dof rx ry rz");
    out.Line("        limits  (-inf,inf)");
    out.Line("                (-inf,inf)");
    out.Line("                (-inf,inf)");
    out.Line("    end");
  }
}

// The dof values "rx ry rz" of a relative rotation q (rows: the segment's axes in the reference's
// axes). A reader applies them as rotations about the bone's fixed axes in the listed order, so it
// composes Rz(rz) Ry(ry) Rx(rx); that must be the rotation from the segment's axes into the
// reference's (q transposed) turned into the skeleton's axes by M.
std::string RelativeAngles(const ToolMatrix& q) {
  const ToolMatrix r = ToolMultiply(ToolMultiply(kAcclaimAxes, ToolTranspose(q)), ToolTranspose(kAcclaimAxes));
  // R = Rz(c) Ry(b) Rx(a): R(2,0) = -sin b, R(2,1) = cos b sin a, R(2,2) = cos b cos a,
  // R(1,0) = cos b sin c, R(0,0) = cos b cos c; arc tangents keep every angle exact up to 90 degrees.
  const auto at = [&r](int row, int column) { return static_cast<double>(r[static_cast<std::size_t>(3 * row + column)]); };
  constexpr double kDegrees = 180.0 / 3.141592653589793;
  const double b = std::atan2(-at(2, 0), std::hypot(at(2, 1), at(2, 2)));
  const double a = std::atan2(at(2, 1), at(2, 2));
  const double c = std::atan2(at(1, 0), at(0, 0));
  // Adding 0 prints a zero angle without a minus sign.
  const auto degrees = [](double radians) { return static_cast<float>(radians * kDegrees) + 0.0f; };
  return Triple({degrees(a), degrees(b), degrees(c)});
}

void ChainFrame(ToolText& out, const AcclaimExport& a, const std::array<AcclaimSegment, 3>& chain,
                const char* const* bones, std::size_t f) {
  for (int i = 0; i < 3; ++i) {
    const AcclaimSegment& segment = chain[static_cast<std::size_t>(i)];
    const AcclaimSegment& parent = i == 0 ? a.pelvis : chain[static_cast<std::size_t>(i - 1)];
    if (!segment.present) continue;
    const bool posed = f < segment.frames.size() && segment.frames[f].Present() && parent.present &&
                       f < parent.frames.size() && parent.frames[f].Present();
    if (!posed) {
      out.Line(std::string(bones[i]) + " 0 0 0");
      continue;
    }
    const ToolMatrix q = ToolMultiply(segment.frames[f].rotation, ToolTranspose(parent.frames[f].rotation));
    out.Line(std::string(bones[i]) + " " + RelativeAngles(q));
  }
}

}  // namespace

std::string WriteAsfFile(const AcclaimExport& a) {
  ToolText out(true);
  out.Line("# Created by Kestrova");
  out.Line(":version 1.1000");
  out.Line(":name " + a.baseName);
  out.Line(":units ");
  out.Line("    mass   1.0");
  out.Line("    length " + F6(1.0));
  out.Line("    angle  deg");
  out.EndLine();
  out.Line(":documentation");
  out.Line("    Acclaim skeleton file created by Kestrova");
  out.EndLine();
  out.Line(":root");
  out.Line("    axis xyz");
  out.Line("    order tx ty tz rx ry rz");
  out.Line("    position 0.0 0.0 0.0");
  out.Line("    orientation 0.0 0.0 0.0");
  out.EndLine();
  out.Line(":bonedata");
  if (a.LeftChain()) BoneChain(out, a, a.left, 2, kLeftBones);
  if (a.RightChain()) BoneChain(out, a, a.right, 1, kRightBones);
  ToolVector v = ToolSubtract(a.pelvis.proximalEnd, a.pelvis.distalEnd);
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length >= 1e-15f)
    for (float& c : v) c /= length;
  out.Line("    begin");
  out.Line("        id 3010");
  out.Line("        name waist_dummy");
  out.Line("        direction " + Triple(InPelvisAxes(a, v)));
  out.Line("        length " + F6(length * kInches));
  out.Line("        axis " + Triple({0, 0, 0}) + " xyz");
  out.Line("    end");
  out.Line(":hierarchy");
  out.Line("    begin");
  std::string root = "      root";
  if (a.RightChain()) root += " right_hip_dummy";
  if (a.LeftChain()) root += " left_hip_dummy";
  out.Line(root + " waist_dummy");
  for (const auto* bones : {kRightBones, kLeftBones}) {
    if (bones == kRightBones ? !a.RightChain() : !a.LeftChain()) continue;
    out.Line(std::string("      ") + bones[0] + "_dummy " + bones[0]);
    out.Line(std::string("      ") + bones[0] + " " + bones[1]);
    out.Line(std::string("      ") + bones[1] + " " + bones[2]);
    out.Line(std::string("      ") + bones[2]);
  }
  out.Line("    end");
  return out.Take();
}

std::string WriteAmcFile(const AcclaimExport& a) {
  ToolText out(true);
  out.Line("# Acclaim motion file created by Kestrova");
  out.Line("# Skeleton file = " + (a.skeletonFile.empty() ? a.baseName + ".asf" : a.skeletonFile));
  out.EndLine();
  out.Line(":FULLY-SPECIFIED");
  out.Line(":DEGREES");
  const ToolMatrix r1 = OrientationR1(a);
  for (int32_t frame = 0; frame < a.frameCount; ++frame) {
    const std::size_t f = static_cast<std::size_t>(frame);
    out.Line(std::to_string(frame + 1));
    if (a.pelvis.present) {
      // A missing distal end is no position: the frame's root is written as unposed.
      const ToolVector end = f < a.pelvisDistalEnd.size() ? a.pelvisDistalEnd[f] : ToolVector{};
      const bool ended = end[0] != kw::numerics::kMissing && end[1] != kw::numerics::kMissing &&
                         end[2] != kw::numerics::kMissing;
      const bool posed = f < a.pelvis.frames.size() && a.pelvis.frames[f].Present() && a.lab.present &&
                         f < a.lab.frames.size() && a.lab.frames[f].Present() && ended;
      if (posed) {
        const ToolVector p = ToolApply(r1, end);
        const ToolMatrix q = ToolMultiply(a.pelvis.frames[f].rotation, ToolTranspose(a.lab.frames[f].rotation));
        out.Line("root " + F6(p[0] * kInches) + " " + F6(p[1] * kInches) + " " + F6(p[2] * kInches) + " " +
                 RelativeAngles(q));
      } else {
        out.Line("root 0 0 0 0 0 0");
      }
    }
    if (a.LeftChain()) ChainFrame(out, a, a.left, kLeftBones, f);
    if (a.RightChain()) ChainFrame(out, a, a.right, kRightBones, f);
    out.EndLine();
    out.EndLine();
  }
  return out.Take();
}

namespace {
constexpr std::string_view kSkeletonLine = "# Skeleton file = ";
constexpr std::string_view kStampLine = "# Skeleton file stamp = ";
}  // namespace

std::string StampAcclaimMotion(std::string amc, std::string_view asf) {
  const size_t skeleton = amc.find(kSkeletonLine);
  const size_t end = skeleton == std::string::npos ? std::string::npos : amc.find('\n', skeleton);
  const size_t at = end == std::string::npos ? 0 : end + 1;
  const std::string eol = end != std::string::npos && end > 0 && amc[end - 1] == '\r' ? "\r\n" : "\n";
  amc.insert(at, std::string(kStampLine) + kw::core::ContentHashText(asf) + eol);
  return amc;
}

PairCheck CheckAcclaimPair(std::string_view asf, std::string_view amc) { return CheckStampLine(amc, kStampLine, asf); }

}  // namespace kw::exporters
