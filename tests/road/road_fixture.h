// The road test's workspace: a document over scratch settings with scripted dialogs, the sample26
// standing and walking trials read by the C3D reader, and the link models installed. It is built
// once per test binary; each step of the road is a test of the Road suite that reads it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/settings.h"
#include "core/text_catalogue.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/link_models.h"
#include "numerics/filter_kernels.h"
#include "platform/scripted_user_interface.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"
#include "workspace/open_close.h"
#include "workspace/workspace_history.h"

namespace road {

namespace fs = std::filesystem;

inline fs::path SampleFolder() { return fs::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org" / "sample26"; }
inline std::string StandingPath() { return (SampleFolder() / "Standing_Hybrid_2.c3d").string(); }
inline std::string WalkingPath() { return (SampleFolder() / "Walking_Hybrid_2.c3d").string(); }

// The Model menu's dialogs, answered by the test.
class RoadDialogs : public IDocumentDialogs {
 public:
  std::optional<std::string> ChooseModelFileToOpen(const ModelFileDialogRequest& /*request*/) override { return open; }
  std::optional<std::string> ChooseModelFileToSave(const ModelFileDialogRequest& /*request*/) override { return save; }
  void ShowModelAssignment() override {
    if (assign) assign();
  }
  std::optional<std::string> open;
  std::optional<std::string> save;
  std::function<void()> assign;
};

// The program's views as the model builder shows them: model-builder mode, with the model of the
// standing trial selected in the model bar.
class RoadViews : public IWorkspaceViews {
 public:
  RoadViews() { previous_ = kw::workspace::SetViews(this); }
  ~RoadViews() override { kw::workspace::SetViews(previous_); }
  RoadViews(const RoadViews&) = delete;
  RoadViews& operator=(const RoadViews&) = delete;
  int32_t CurrentMode() const override { return kModelBuilderMode; }
  bool SelectedModelEntry(std::string& name) const override {
    name = selectedModel;
    return !name.empty();
  }
  std::string selectedModel;

 private:
  IWorkspaceViews* previous_ = nullptr;
};

class ScratchFolder {
 public:
  ScratchFolder() {
    path_ = fs::temp_directory_path() / ("kestrova_road_" + std::to_string(::getpid()));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  std::string Path(const std::string& name) const { return (path_ / name).string(); }
  std::string Folder() const { return path_.string() + "/"; }

 private:
  fs::path path_;
};

// A C3D file read into the workspace signal table; null when it cannot be read.
inline ZIdCapDataFile* ReadTrial(const std::string& path) {
  auto* file = new C3DFile(path, g_pDataTable);
  if (file->m_OpenStatus != 0) {
    delete file;
    return nullptr;
  }
  return file;
}

// Processed copies of a trial's markers, low-pass filtered (zero-lag Butterworth) at the cut-off,
// as a gait pipeline filters them before the model computes derivatives; true when every marker
// row was filtered.
inline bool FilterTargets(const ZIdCapDataFile& file, float cutoff) {
  bool all = true;
  for (const std::string& label : file.m_PointLabels) {
    const CRow* original = g_pDataTable->FindSignal(file.GetFileName(), label, SignalTypes::TARGET, false, "");
    if (original == nullptr) continue;
    auto filtered = std::make_unique<CRow>(file.GetFileName(), label, "", SignalTypes::TARGET, 1);
    filtered->CopyAttributes(*original);
    const std::vector<float> residual = original->CopyComponentToArray(3);
    for (int32_t c = 0; c < 3; ++c) {
      std::vector<float> in = original->CopyComponentToArray(c), out;
      for (size_t i = 0; i < in.size(); ++i)
        if (residual[i] < 0.0f) in[i] = -999999.0f;
      if (ButterworthLowPassSegments(cutoff, file.GetPointRate(), 10, in, out) != 0) out = in;
      // Runs too short to filter stay as measured.
      for (size_t i = 0; i < out.size() && i < in.size(); ++i)
        if (out[i] == -999999.0f) out[i] = in[i];
      filtered->SetComponentSeries(out.data(), c, static_cast<int32_t>(out.size()));
    }
    all = g_pDataTable->AddSignal(filtered.get()) && all;
    filtered.release();
  }
  return all;
}

struct RoadWorkspace {
  RoadWorkspace() : previousCatalogue(g_pTextCatalogue) {
    kw::core::SetSettingsApplicationPresent(true);
    kw::core::SetSettingsFilePath(scratch.Path("settings.ini"));
    WriteProfileStdString("Recent Folder", "ConfigurationPath", scratch.Folder());
    WriteProfileStdString("Recent Folder", "ModelPath", scratch.Folder());
    WorkspaceHistory().Clear();
    kw::models::InstallLinkModels();
    WorkspaceReaders& readers = kw::workspace::Readers();
    readers.readC3DFile = [](const std::string& path) { return ReadTrial(path); };
    readers.openFileByExtension = [](const std::string& path) {
      ZIdCapDataFile* file = ReadTrial(path);
      if (file != nullptr) g_pWorkspaceFileList->AddFileToWorkspace(file);
      return file != nullptr;
    };
    document = std::make_unique<CKestrovaDoc>();
    document->SetDialogs(&dialogs);
  }
  ~RoadWorkspace() {
    document.reset();
    kw::workspace::Readers() = WorkspaceReaders();
    // The document's message catalogue stays with the document's process objects; the process
    // gets back the one it had.
    g_pTextCatalogue = previousCatalogue;
  }

  LinkModel_Hybrid* Model() const {
    return g_pWorkspaceModelList != nullptr ? dynamic_cast<LinkModel_Hybrid*>(g_pWorkspaceModelList->currentModel)
                                            : nullptr;
  }
  ZIdCapDataFile* Standing() const { return g_pWorkspaceFileList->FindCalibrationFileByPath(StandingPath()); }
  ZIdCapDataFile* Walking() const { return g_pWorkspaceFileList->FindFile(WalkingPath()); }

  CTextCatalogue* previousCatalogue;
  ScratchFolder scratch;
  kw::platform::ScriptedUserInterface ui;
  RoadViews views;
  RoadDialogs dialogs;
  std::unique_ptr<CKestrovaDoc> document;
};

// The first frame the test takes and the next one it takes at least apart frames later; the second
// is past frames when there is none.
inline std::array<int32_t, 2> TwoFramesApart(int32_t frames, const std::function<bool(int32_t)>& take,
                                             int32_t apart = 120) {
  int32_t first = 1;
  while (first <= frames && !take(first)) ++first;
  int32_t second = first + apart;
  while (second <= frames && !take(second)) ++second;
  return {first, second};
}

// The mean position of a marker over the valid frames of a trial (computed here, apart from the model).
inline std::array<double, 3> MarkerMean(const std::string& file, const std::string& label) {
  std::array<double, 3> sum{0.0, 0.0, 0.0};
  const CRow* row = g_pDataTable->FindSignal(file, label, SignalTypes::TARGET, false, "");
  if (row == nullptr) return {-999999.0, -999999.0, -999999.0};
  int count = 0;
  for (size_t f = 0; (f + 1) * static_cast<size_t>(row->componentsStored) <= row->samples.size(); ++f) {
    const float* v = row->samples.data() + f * static_cast<size_t>(row->componentsStored);
    if (v[3] < 0.0f) continue;
    for (int c = 0; c < 3; ++c) sum[static_cast<size_t>(c)] += v[c];
    ++count;
  }
  for (double& s : sum) s /= count;
  return sum;
}

inline std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Draws a page SVG into a PNG with rsvg-convert (a pixel a tenth of a page unit) and has Python's
// PIL look for a pixel of the colour's hue inside a box of page units (left, top, right, bottom,
// y down); channel 0 red, 1 green, 2 blue.
inline bool SvgPageShowsColourInBox(const std::string& svg, const std::string& png, std::array<int32_t, 4> box,
                                    int channel) {
  const std::string convert = "rsvg-convert -b white -w 1512 -o '" + png + "' '" + svg + "' 2>&1";
  if (std::system(convert.c_str()) != 0) {
    ADD_FAILURE() << "rsvg-convert (scripts/setup installs librsvg2-bin) cannot draw " << svg;
    return false;
  }
  const std::string check =
      "/usr/bin/python3 -c \"import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1]).convert('RGB')\n"
      "l, t, r, b, c = map(int, sys.argv[2:])\n"
      "sys.exit(0 if any(all(p[c] > p[o] + 40 for o in range(3) if o != c) for p in im.crop((l, t, r, b)).getdata()) "
      "else 1)\" '" +
      png + "' " + std::to_string(box[0] / 10) + " " + std::to_string(box[1] / 10) + " " + std::to_string(box[2] / 10) +
      " " + std::to_string(box[3] / 10) + " " + std::to_string(channel);
  return std::system(check.c_str()) == 0;
}

using Vec = std::array<double, 3>;
inline Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Vec Add(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Vec Scale(const Vec& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline double Norm(const Vec& a) { return std::sqrt(Dot(a, a)); }
inline Vec Unit(const Vec& a) { return Scale(a, 1.0 / Norm(a)); }
inline Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline Vec Mid(const Vec& a, const Vec& b) { return Scale(Add(a, b), 0.5); }

// Principal moments of a solid cone frustum (radius r1 at one end, r2 at the other) about its
// centre of mass, by summing thin discs: {transverse, axial}.
inline std::array<double, 2> FrustumMoments(double mass, double length, double r1, double r2) {
  const int slices = 20000;
  double volume = 0.0, moment = 0.0;
  for (int i = 0; i < slices; ++i) {
    const double z = (i + 0.5) * length / slices;
    const double r = r1 + (r2 - r1) * z / length;
    volume += r * r;
    moment += r * r * z;
  }
  const double centre = moment / volume;
  double transverse = 0.0, axial = 0.0;
  for (int i = 0; i < slices; ++i) {
    const double z = (i + 0.5) * length / slices;
    const double r = r1 + (r2 - r1) * z / length;
    const double dm = mass * r * r / volume;
    axial += 0.5 * dm * r * r;
    transverse += dm * (0.25 * r * r + (z - centre) * (z - centre));
  }
  return {transverse, axial};
}

}  // namespace road
