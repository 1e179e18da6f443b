// Writes a small synthetic walking trial as a C3D file: four markers moving across the
// laboratory at walking speed, a type-2 force platform stepped on once (its six channels and
// FORCE_PLATFORM group) and two EMG-like channels. The file is read back and checked before the
// tool reports success, so a build never ships a sample the program cannot open.
// Usage: kestrova_make_sample <output.c3d>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/text_catalogue.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "platform/scripted_user_interface.h"

namespace {

constexpr int kFrames = 200;
constexpr float kPointRate = 100.0f;
constexpr int kSamplesPerFrame = 10;
constexpr float kWalkSpeed = 1200.0f;  // mm/s
constexpr float kMetresPerMillimetre = 0.001f;
constexpr float kBodyWeight = 700.0f;  // N
// The stance on the platform, in seconds.
constexpr float kStanceStart = 0.6f;
constexpr float kStanceEnd = 1.3f;
// The platform: 600 mm along the walk (laboratory x), 400 mm wide, its centre at (800, 200, 0).
constexpr float kPlateCentreX = 800.0f;
constexpr float kPlateCentreY = 200.0f;
constexpr float kPlateHalfLength = 300.0f;
constexpr float kPlateHalfWidth = 200.0f;

struct Marker {
  const char* name;
  float lateral;  // laboratory y, mm
  float height;   // mm
  float swing;    // vertical swing amplitude, mm
  float phase;    // of the swing, radians
};

const Marker kMarkers[] = {
    {"HEAD", 200.0f, 1650.0f, 20.0f, 0.0f},
    {"PELVIS", 200.0f, 950.0f, 25.0f, 0.0f},
    {"LANKLE", 110.0f, 80.0f, 60.0f, 0.0f},
    {"RANKLE", 290.0f, 80.0f, 60.0f, std::numbers::pi_v<float>},
};

// Vertical load of one stance (two humps and a valley), 0 outside it; s in 0..1.
float VerticalLoad(float s) {
  if (s <= 0.0f || s >= 1.0f) return 0.0f;
  const float humps = std::sin(std::numbers::pi_v<float> * s);
  const float valley = 0.25f * std::sin(std::numbers::pi_v<float> * s) *
                       std::sin(std::numbers::pi_v<float> * s) *
                       std::cos(2.0f * std::numbers::pi_v<float> * s);
  return kBodyWeight * (1.1f * humps - valley);
}

// The stance phase (0..1) at a time, outside the stance below 0 or above 1.
float StancePhase(float t) {
  return (t - kStanceStart) / (kStanceEnd - kStanceStart);
}

// Platform-frame channels of the reaction on the subject: x along the laboratory x, y against
// laboratory y, z downwards (the corner order below), so the upward support is -z.
struct PlateSample {
  float fx, fy, fz, mx, my, mz;
};

PlateSample PlateAt(float t) {
  const float s = StancePhase(t);
  const float load = VerticalLoad(s);
  if (load <= 0.0f) return {0, 0, 0, 0, 0, 0};
  const float fz = -load;
  const float fx =
      -0.2f * kBodyWeight * std::sin(2.0f * std::numbers::pi_v<float> * s);  // braking, then push-off
  const float fy = 0.03f * kBodyWeight * std::sin(std::numbers::pi_v<float> * s);
  // The centre of pressure rolls from heel to toe along the plate's x, a little to the side.
  const float copX = -120.0f + 240.0f * s;
  const float copY = -30.0f;  // platform y (laboratory y + 30 mm)
  // Origin at the surface centre: COPx = -My / Fz, COPy = Mx / Fz.
  return {fx, fy, fz, copY * fz, -copX * fz, 2000.0f * std::sin(std::numbers::pi_v<float> * s)};
}

// A marker's position in a frame (0-based), in metres: the unit the signals hold in memory, which
// the writer turns into the file's millimetres.
std::array<float, 3> MarkerPosition(const Marker& marker, int frame) {
  const float t = static_cast<float>(frame) / kPointRate;
  const float height =
      marker.height + marker.swing * (0.5f + 0.5f * std::sin(2.0f * std::numbers::pi_v<float> * t + marker.phase));
  return {kMetresPerMillimetre * (100.0f + kWalkSpeed * t), kMetresPerMillimetre * marker.lateral,
          kMetresPerMillimetre * height};
}

void FillMarker(CRow& row, const Marker& marker) {
  for (int f = 0; f < kFrames; ++f) {
    const std::array<float, 3> position = MarkerPosition(marker, f);
    float* s = &row.samples[static_cast<std::size_t>(f) * 5];
    for (int c = 0; c < 3; ++c) s[c] = position[static_cast<std::size_t>(c)];
    s[3] = 0.5f;  // residual
    s[4] = 3.0f;  // cameras
  }
}

void WriteForcePlatformGroup(C3DFile& file) {
  file.WriteIntScalar("USED", "FORCE_PLATFORM", 1, "Force Platform's Used");
  const int16_t type[1] = {2};
  file.WriteIntListParameter("TYPE", "FORCE_PLATFORM", 1, type, "Force Platform Type");
  const int16_t zero[2] = {1, 10};
  file.WriteIntListParameter("ZERO", "FORCE_PLATFORM", 2, zero, "Zero Baseline Frames");
  const int channelDims[2] = {6, 1};
  const int16_t channels[6] = {1, 2, 3, 4, 5, 6};
  file.WriteIntParameter("CHANNEL", "FORCE_PLATFORM", channelDims, channels, "Analog Channels");
  const float x0 = kPlateCentreX - kPlateHalfLength, x1 = kPlateCentreX + kPlateHalfLength;
  const float y0 = kPlateCentreY - kPlateHalfWidth, y1 = kPlateCentreY + kPlateHalfWidth;
  // Corners in platform-quadrant order (+x+y, -x+y, -x-y, +x-y) in laboratory coordinates.
  const float corners[12] = {x1, y0, 0.0f, x0, y0, 0.0f, x0, y1, 0.0f, x1, y1, 0.0f};
  const int cornerDims[3] = {3, 4, 1};
  file.WriteFloatParameter("CORNERS", "FORCE_PLATFORM", cornerDims, corners, "Corner Coordinates");
  const float origin[3] = {0.0f, 0.0f, 0.0f};
  const int originDims[2] = {3, 1};
  file.WriteFloatParameter("ORIGIN", "FORCE_PLATFORM", originDims, origin, "Origin Offset");
}

bool Build(const std::string& path) {
  CDataTable table;
  std::unique_ptr<C3DFile> file = C3DFile::CreateEmpty(path, &table, 10);
  table.AddFileEntry(file->m_FileName);
  file->SetPointRate(kPointRate);
  file->SetAnalogToPointRatio(kSamplesPerFrame);
  file->SetFrameRange(1, kFrames);
  file->SetPointScale(-0.1f);  // float data
  for (const Marker& marker : kMarkers) {
    file->CreateEmptyTarget(false, marker.name, "");
    CRow* row = table.FindSignal(file->m_FileName, marker.name, SignalTypes::TARGET, false, "");
    if (row == nullptr) return false;
    FillMarker(*row, marker);
  }
  struct Channel {
    const char* label;
    const char* units;
    float scale;
  };
  const Channel channels[] = {{"Fx1", "N", 0.25f},        {"Fy1", "N", 0.25f},       {"Fz1", "N", 0.25f},
                              {"Mx1", "Nmm", 10.0f},      {"My1", "Nmm", 10.0f},     {"Mz1", "Nmm", 10.0f},
                              {"EMG_LGAS", "V", 0.0001f}, {"EMG_LTIB", "V", 0.0001f}};
  std::vector<CRow*> rows;
  for (const Channel& channel : channels) {
    file->AddAnalogChannel(channel.label, "", channel.units, channel.scale);
    CRow* row = table.FindSignal(file->m_FileName, channel.label, SignalTypes::ANALOG, false, "");
    if (row == nullptr) return false;
    rows.push_back(row);
  }
  const float analogRate = kPointRate * kSamplesPerFrame;
  for (std::size_t i = 0; i < rows[0]->samples.size(); ++i) {
    const float t = static_cast<float>(i) / analogRate;
    const PlateSample plate = PlateAt(t);
    const float values[6] = {plate.fx, plate.fy, plate.fz, plate.mx, plate.my, plate.mz};
    for (int c = 0; c < 6; ++c) rows[static_cast<std::size_t>(c)]->samples[i] = values[c];
    // Bursts of muscle activity around the stance, as a deterministic rectified-looking signal.
    const float s = StancePhase(t);
    const float burstA = s > 0.4f && s < 0.9f ? 1.0f : 0.1f;
    const float burstB = s < 0.2f || s > 1.0f ? 1.0f : 0.1f;
    const float carrier = std::sin(2.0f * std::numbers::pi_v<float> * 87.0f * t) *
                          std::sin(2.0f * std::numbers::pi_v<float> * 31.0f * t);
    rows[6]->samples[i] = 0.4f * burstA * carrier;
    rows[7]->samples[i] = 0.3f * burstB * carrier;
  }
  file->UpdateParameterGroups();
  WriteForcePlatformGroup(*file);
  file->InterpretParameters(nullptr);
  if (!file->SaveC3D(path)) {
    std::fprintf(stderr, "kestrova_make_sample: %s\n", file->GetWriteError().c_str());
    return false;
  }
  for (const std::string& warning : file->GetSaveWarnings())
    std::fprintf(stderr, "kestrova_make_sample: %s\n", warning.c_str());
  return true;
}

// Reads the written file back: every marker, every channel and the platform's force.
bool Check(const std::string& path) {
  CDataTable table;
  C3DFile file(path, &table);
  if (file.m_OpenStatus != 0 || file.m_HeaderStatus != 0 || file.m_ParameterStatus != 0) {
    std::fprintf(stderr, "kestrova_make_sample: %s does not read back: %s\n", path.c_str(),
                 file.GetReadError().c_str());
    return false;
  }
  if (file.m_FrameCount != kFrames) {
    std::fprintf(stderr, "kestrova_make_sample: %d frames read back, %d written\n", file.m_FrameCount, kFrames);
    return false;
  }
  // Every marker reads back where it was meant to be (float data: within a tenth of a millimetre).
  for (const Marker& marker : kMarkers) {
    const CRow* row = table.FindSignal(file.m_FileName, marker.name, SignalTypes::TARGET, false, "");
    if (row == nullptr) {
      std::fprintf(stderr, "kestrova_make_sample: marker %s missing\n", marker.name);
      return false;
    }
    for (int f = 0; f < kFrames; ++f) {
      const std::array<float, 3> meant = MarkerPosition(marker, f);
      for (int c = 0; c < 3; ++c) {
        const float read = row->GetValue(f + 1, c);
        if (!(std::fabs(read - meant[static_cast<std::size_t>(c)]) <= 1e-4f)) {
          std::fprintf(stderr, "kestrova_make_sample: marker %s frame %d reads %g m, %g m was written\n",
                       marker.name, f + 1, static_cast<double>(read),
                       static_cast<double>(meant[static_cast<std::size_t>(c)]));
          return false;
        }
      }
    }
  }
  if (file.m_ForceItems.used != 1) {
    std::fprintf(stderr, "kestrova_make_sample: the force platform did not read back\n");
    return false;
  }
  CRow* force = table.FindSignal(file.m_FileName, "FP1", SignalTypes::FORCE, false, "");
  if (force == nullptr) {
    std::fprintf(stderr, "kestrova_make_sample: no FP1 force signal\n");
    return false;
  }
  float peak = 0.0f;
  for (int f = 1; f <= force->GetFrameCount(); ++f) {
    const float v = force->GetValue(f, 2);
    if (v != -999999.0f && v > peak) peak = v;
  }
  if (peak < 0.5f * kBodyWeight) {
    std::fprintf(stderr, "kestrova_make_sample: vertical force peak %g is too small\n",
                 static_cast<double>(peak));
    return false;
  }
  std::printf("kestrova_make_sample: wrote %s (%d frames, peak vertical force %.0f N)\n", path.c_str(),
              file.m_FrameCount, static_cast<double>(peak));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage =
      "usage: kestrova_make_sample <output.c3d>\n"
      "Writes the sample walking trial to the file named (a name that starts with '-' as ./-name).\n";
  // An option is never taken for the file to write.
  const std::string first = argc > 1 ? argv[1] : "";
  if (argc == 2 && (first == "--help" || first == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 2 || first.empty() || first[0] == '-') {
    if (argc == 2 && !first.empty()) std::fprintf(stderr, "kestrova_make_sample: unknown option %s\n", first.c_str());
    std::fputs(kUsage, stderr);
    return 2;
  }
  kw::platform::ScriptedUserInterface ui;  // no window: messages are recorded, not shown
  CreateTextCatalogue();
  const std::filesystem::path path(argv[1]);
  std::error_code error;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  if (!Build(path.string()) || !Check(path.string())) {
    if (!std::getenv("KESTROVA_KEEP_SAMPLE")) std::filesystem::remove(path, error);
    for (const auto& box : ui.boxes) std::fprintf(stderr, "  message: %s\n", box.text.c_str());
    return 1;
  }
  return 0;
}
