#include "exporters/htr_file.h"

#include <algorithm>
#include <cmath>

#include "core/strings.h"
#include "numerics/rotation.h"

namespace kw::exporters {
namespace {

// The angles MatrixToCardanAngles gives for the axis sequence 0, 1, 2 (degrees), from arc
// tangents in double precision: near a right angle its arc sines lose a tenth of a degree and
// more, which a segment's pose in the file must not.
ToolVector HtrCardan(const ToolMatrix& m) {
  // The element (r, c) as the decomposition reads the matrix.
  const auto at = [&m](int r, int c) { return static_cast<double>(m[static_cast<std::size_t>(3 * c + r)]); };
  constexpr double kDegrees = 180.0 / 3.141592653589793;
  const double cosine = std::hypot(at(0, 0), at(0, 1));
  const double b = std::atan2(at(0, 2), cosine);
  double a = 0.0, c = 0.0;
  if (cosine < 1e-9) {
    a = std::atan2(at(2, 1), at(1, 1));  // only the sum of the outer angles is defined
  } else {
    a = std::atan2(-at(1, 2), at(2, 2));
    c = std::atan2(-at(0, 1), at(0, 0));
  }
  return {static_cast<float>(a * kDegrees), static_cast<float>(b * kDegrees), static_cast<float>(c * kDegrees)};
}

// The axes the file's numbers are in. A segment's own axes are the model's with Y and Z reversed
// (x, -y, -z), so that its bone runs from its joint along +Z, the header's BoneLengthAxis; the
// global axes are the laboratory's. In the 3ds Max orientation S(x, y, z) = (x, z, -y) turns both
// (the laboratory's Z up is the file's Y, and the bones run along +Y). `local` and `global` take a
// vector of the model's segment or laboratory axes into the file's.
struct HtrAxes {
  ToolMatrix local;
  ToolMatrix global;
};

HtrAxes AxesOf(bool studioMax) {
  constexpr ToolMatrix kBoneAlongZ{1, 0, 0, 0, -1, 0, 0, 0, -1};
  constexpr ToolMatrix kStudioMax{1, 0, 0, 0, 0, 1, 0, -1, 0};
  if (!studioMax) return {kBoneAlongZ, kToolIdentity};
  return {ToolMultiply(kStudioMax, kBoneAlongZ), kStudioMax};
}

// The header; `vertical` names the axis the data's gravity and bones lie along (the laboratory's Z,
// or Y in the Y-up orientations).
void HtrHeader(ToolText& out, int32_t frames, std::size_t segments, float rate, const char* rotationOrder,
               const char* units, const char* vertical) {
  out.Line("#Comment line ignore any data following # character");
  out.Line("#Hierarchical Translation and Rotation (.htr) file");
  out.Line("#File created by Kestrova");
  out.Line("[Header]\t\t#Header keywords are followed by a single value");
  out.Line("FileType htr\t\t#Single word string");
  out.Line("DataType HTRS\t\t#Translation followed by rotation and scale data");
  out.Line("FileVersion 1\t\t#integer");
  out.Line("NumSegments " + std::to_string(segments));
  out.Line("NumFrames " + std::to_string(frames));
  out.Line("DataFrameRate " + FixedWidth(rate, 0, 6));
  out.Line(std::string("EulerRotationOrder ") + rotationOrder);
  out.Line(std::string("CalibrationUnits ") + units);
  out.Line("RotationUnits Degrees");
  out.Line(std::string("GlobalAxisOfGravity ") + vertical);
  out.Line(std::string("BoneLengthAxis ") + vertical);
  out.Line("ScaleFactor 1.0");
}

void HtrBaseLine(ToolText& out, const std::string& name, const ToolVector& t, const ToolVector& r, float bone) {
  std::string line = name;
  for (float v : t) line += "\t" + F6(v);
  for (float v : r) line += "\t" + F6(v);
  line += "\t" + F6(bone) + "\t";
  out.Line(line);
}

void HtrFrameLine(ToolText& out, int32_t counter, const ToolVector* t, const ToolVector* r) {
  // One buffer for every line: the file has a line per segment and frame.
  thread_local std::string line;
  line = std::to_string(counter);
  line += '\t';
  if (t == nullptr) {
    line += "-99\t-99\t-99\t0\t0\t0\t";
    kw::core::AppendFixed(line, 1.0);
  } else {
    for (float v : *t) {
      kw::core::AppendFixed(line, v * 1000.0f);
      line += '\t';
    }
    for (float v : *r) {
      kw::core::AppendFixed(line, v);
      line += '\t';
    }
    kw::core::AppendFixed(line, 1.0);
  }
  out.Line(line);
}

int ParentRecord(const std::vector<SkeletonSegmentRecord>& records, std::size_t k) {
  for (std::size_t j = 0; j < k; ++j)
    if (records[j].name == records[k].parentName) return static_cast<int>(j);
  return -1;
}

}  // namespace

std::string WriteHtrFile(HtrExport& htr) {
  const HtrAxes axes = AxesOf(htr.studioMax);
  ToolText out(false);
  // About 80 bytes a frame line.
  out.Reserve(4096 + htr.records.size() * (static_cast<std::size_t>(std::max(htr.frameCount, 0)) * 80 + 64));
  auto& records = htr.records;
  HtrHeader(out, htr.frameCount, records.size(), htr.frameRate, "ZYX", "mm", htr.studioMax ? "Y" : "Z");
  out.Line("[SegmentNames&Hierarchy]");
  out.Line("#CHILD\tPARENT");
  for (std::size_t k = 0; k < records.size(); ++k)
    out.Line(records[k].name + "\t" + (k == 0 ? std::string("GLOBAL") : records[k].parentName));
  out.Line("[BasePosition]");
  out.Line("#SegmentName Tx, Ty, Tz, Rx, Ry, Rz, BoneLength");
  std::vector<int> parents(records.size(), -1);
  for (std::size_t k = 0; k < records.size() && k < htr.segments.size(); ++k) {
    const HtrSegmentData& segment = htr.segments[k];
    SkeletonSegmentRecord& record = records[k];
    if (k == 0) {
      HtrBaseLine(out, record.name, {0.0f, 0.0f, 0.0f}, record.baseRotation, segment.length * 1000.0f);
      continue;
    }
    parents[k] = ParentRecord(records, k);
    ToolVector o{};
    if (parents[k] >= 0) {
      const HtrSegmentData& parent = htr.segments[static_cast<std::size_t>(parents[k])];
      o = ToolApply(parent.calibrationRotation, ToolSubtract(segment.calibrationOrigin, parent.calibrationOrigin));
    }
    record.baseTranslation = ToolApply(axes.local, o);
    const ToolVector& b = record.baseTranslation;
    HtrBaseLine(out, record.name, {b[0] * 1000.0f, b[1] * 1000.0f, b[2] * 1000.0f}, record.baseRotation,
                segment.length * 1000.0f);
  }
  out.Line("#Beginning of Data. Separated by tabs");
  for (std::size_t k = 0; k < records.size() && k < htr.segments.size(); ++k) {
    out.Line("[" + records[k].name + "]");
    out.Line("#SegmentName\tTx\tTy\tTz\tRx\tRy\tRz\tSF");
    const HtrSegmentData& segment = htr.segments[k];
    const HtrSegmentData* parent =
        k > 0 && parents[k] >= 0 ? &htr.segments[static_cast<std::size_t>(parents[k])] : nullptr;
    for (int32_t f = 0; f < htr.frameCount; ++f) {
      const std::size_t i = static_cast<std::size_t>(f);
      const SegmentPose* pose = i < segment.frames.size() ? &segment.frames[i] : nullptr;
      const SegmentPose* parentPose = parent != nullptr && i < parent->frames.size() ? &parent->frames[i] : nullptr;
      const bool missing = pose == nullptr || !pose->Present() ||
                           (k > 0 && (parentPose == nullptr || !parentPose->Present()));
      if (missing) {
        HtrFrameLine(out, f + 1, nullptr, nullptr);
        continue;
      }
      // Rotations with rows the segment's axes in its parent's (the laboratory's for the root),
      // both in the file's axes; their angles in the header's order.
      ToolVector angles, t;
      if (k == 0) {
        angles = HtrCardan(ToolMultiply(axes.local, ToolMultiply(pose->rotation, ToolTranspose(axes.global))));
        t = ToolApply(axes.global, pose->origin);
      } else {
        const ToolMatrix relative = ToolMultiply(pose->rotation, ToolTranspose(parentPose->rotation));
        angles = HtrCardan(ToolMultiply(axes.local, ToolMultiply(relative, ToolTranspose(axes.local))));
        const ToolVector o = ToolApply(parentPose->rotation, ToolSubtract(pose->origin, parentPose->origin));
        t = ToolSubtract(ToolApply(axes.local, o), records[k].baseTranslation);
      }
      HtrFrameLine(out, f + 1, &t, &angles);
    }
  }
  out.Line("[EndOfFile]");
  return out.Take();
}

std::string WriteFbxChainFile(const std::vector<FbxChainSegment>& chain, int32_t frameCount, float frameRate) {
  ToolText out(false);
  // The chain's base positions are turned by (-x, z, y): Y is up.
  HtrHeader(out, frameCount, chain.size(), frameRate, "YZX", "m", "Y");
  out.Line("[SegmentNames&Hierarchy]");
  out.Line("#CHILD\tPARENT");
  for (std::size_t k = 0; k < chain.size(); ++k)
    out.Line(chain[k].name + "\t" + (k == 0 ? std::string("GLOBAL") : chain[k - 1].name));
  out.Line("[BasePosition]");
  out.Line("#SegmentName Tx, Ty, Tz, Rx, Ry, Rz, BoneLength");
  for (std::size_t k = 0; k < chain.size(); ++k) {
    ToolVector t{0.0f, 0.0f, 0.0f};
    if (k >= 2) {
      const FbxChainSegment& parent = chain[k - 1];
      const ToolVector d = ToolSubtract(chain[k].calibrationOrigin, parent.distalEnd);
      const ToolVector dz{d[0], d[1], d[2] + parent.length};
      t = {-dz[0], dz[2], dz[1]};
    }
    HtrBaseLine(out, chain[k].name, t, {0.0f, 0.0f, 0.0f}, chain[k].length);
  }
  out.Line("#Beginning of Data. Separated by tabs");
  for (const FbxChainSegment& segment : chain) {
    out.Line("[" + segment.name + "]");
    out.Line("#SegmentName\tTx\tTy\tTz\tRx\tRy\tRz\tSF");
  }
  out.Line("[EndOfFile]");
  return out.Take();
}

namespace {

// Z(c) * (Y(b) * X(a)) of the row-major elementary rotations, angles in radians.
ToolMatrix TestRotation(float a, float b, float c) {
  const ToolMatrix x{1, 0, 0, 0, std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a)};
  const ToolMatrix y{std::cos(b), 0, -std::sin(b), 0, 1, 0, std::sin(b), 0, std::cos(b)};
  const ToolMatrix z{std::cos(c), std::sin(c), 0, -std::sin(c), std::cos(c), 0, 0, 0, 1};
  return ToolMultiply(z, ToolMultiply(y, x));
}

}  // namespace

std::string WriteRotationMatrixTestFile(float frameRate) {
  std::vector<SkeletonSegmentRecord> chain(2);
  chain[0].name = "RPV";
  chain[0].parentName = "LAB";
  chain[1].name = "RTH";
  chain[1].parentName = "RPV";
  chain[1].parentIndex = 0;
  chain[1].baseTranslation = {0.0f, 0.0f, 0.3f};
  ToolText out(false);
  const std::size_t n = chain.size();
  std::string row;
  for (std::size_t i = 0; i < 1 + 12 * n; ++i) row += "\tfilename";
  out.Line(row);
  row = "\tTIME";
  for (std::size_t i = 0; i < n; ++i)
    row += "\tORIGIN\tORIGIN\tORIGIN\tROTATION\tROTATION\tROTATION\tROTATION\tROTATION\tROTATION\tROTATION\tROTATION"
           "\tROTATION";
  out.Line(row);
  row = "\tFRAME_NUMBERS";
  for (std::size_t i = 0; i < 12 * n; ++i) row += "\tLINK_MODEL_BASED";
  out.Line(row);
  row = "\tORIGINAL";
  for (const auto& segment : chain)
    for (int i = 0; i < 12; ++i) row += "\t" + segment.name;
  out.Line(row);
  row = "ITEM\t0";
  for (std::size_t i = 0; i < n; ++i) row += "\tX\tY\tZ\t0\t1\t2\t3\t4\t5\t6\t7\t8";
  out.Line(row);
  constexpr float kPi = 3.14159265f;
  for (int k = 0; k < 100; ++k) {
    const float t = static_cast<float>(k) / frameRate;
    const float q = static_cast<float>(k) * kPi / 100.0f;
    row = std::to_string(k + 1) + "\t" + F6(t);
    for (std::size_t s = 0; s < n; ++s) {
      SkeletonSegmentRecord& segment = chain[s];
      if (s == 0) {
        segment.currentOrientation = TestRotation(0.0f, 0.0f, q);
      } else {
        const float w = CompareNoCase(segment.name, "RTH") == 0 ? 0.7853982f : 0.0f;
        segment.currentOrientation = TestRotation(0.0f, w, 0.0f);
        const ToolMatrix& parent = chain[static_cast<std::size_t>(segment.parentIndex)].currentOrientation;
        segment.currentOrigin = ToolApply(ToolTranspose(parent), segment.baseTranslation);
      }
      for (float v : segment.currentOrigin) row += "\t" + F6(v);
      for (float v : segment.currentOrientation) row += "\t" + F6(v);
    }
    out.Line(row);
  }
  return out.Take();
}

}  // namespace kw::exporters
