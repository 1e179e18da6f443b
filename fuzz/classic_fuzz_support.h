// Workspaces for the classic models' fuzz targets: signal table, lists and a standing trial as the
// calibration file (the Helen Hayes markers with knee alignment devices for the conventional gait
// model, a right leg for the six-degree-of-freedom model), made new for each input so that no run
// sees the targets an earlier build added.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/text_catalogue.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "geometry/model_folder.h"
#include "models/classic/classic_model_file.h"
#include "models/classic/ksx_model.h"
#include "models/classic/vcm_model.h"
#include "models/core/model_results.h"
#include "workspace_fuzz_support.h"

namespace fuzzing {

inline constexpr const char* kStanding = "/trials/standing.c3d";

using StandingMarker = std::pair<std::string, std::array<float, 3>>;

// The standing trial of a marker list as the workspace holds it: its target rows and the trial's
// point lists, made once by the trial's own steps (new targets, then their samples) and copied
// into each workspace, so that every input starts from the same trial at a fraction of the cost.
struct StandingTrialImage {
  std::vector<CRow> rows;
  uint16_t pointsUsed = 0;
  std::vector<std::string> labels, descriptions;
  std::vector<int32_t> displayModes;
};

// A new trial over the table: the header fields the model's calibration reads.
inline std::unique_ptr<C3DFile> NewStandingFile(CDataTable* table) {
  std::unique_ptr<C3DFile> file = C3DFile::CreateEmpty(kStanding, table, 2);
  file->m_FileName = kStanding;
  file->m_FrameCount = 3;
  file->m_PointRate = 100.0f;
  if (file->m_PointLabels.empty()) file->m_PointLabels.assign(1, "ORIGIN");
  return file;
}

inline StandingTrialImage MakeStandingTrialImage(const std::vector<StandingMarker>& markers) {
  CDataTable table;
  std::unique_ptr<C3DFile> file = NewStandingFile(&table);
  table.AddFileEntry(kStanding);
  for (const auto& [label, p] : markers) {
    file->CreateEmptyTarget(false, label, "");
    CRow* row = table.FindSignal(kStanding, label, SignalTypes::TARGET, false, "");
    for (int32_t f = 1; f <= file->m_FrameCount && row != nullptr; ++f) {
      for (int c = 0; c < 3; ++c) row->SetValue(f, c, p[static_cast<size_t>(c)]);
      row->SetValue(f, 3, 0.0f);
      row->SetValue(f, 4, 0.0f);
    }
  }
  StandingTrialImage image;
  for (const CRow* row : FileRows(&table, kStanding, SignalTypes::TARGET)) image.rows.push_back(*row);
  image.pointsUsed = file->m_PointsUsed;
  image.labels = file->m_PointLabels;
  image.descriptions = file->m_PointDescriptions;
  image.displayModes = file->m_PointDisplayModes;
  return image;
}

// The lists with a standing trial of the markers (three frames) as the calibration file; a record
// target adds it only once a record has read (AddStandingTrial), since most inputs do not.
struct StandingWorkspace : WorkspaceLists {
  // The markers are constant data that outlive the workspace.
  explicit StandingWorkspace(const std::vector<StandingMarker>& markers, bool addTrial = true)
      : markers_(&markers) {
    if (addTrial) AddStandingTrial();
  }
  void AddStandingTrial() {
    if (standing != nullptr) return;
    // One image per marker list (the lists are constants of the process).
    static std::map<const std::vector<StandingMarker>*, StandingTrialImage> images;
    auto image = images.find(markers_);
    if (image == images.end()) image = images.emplace(markers_, MakeStandingTrialImage(*markers_)).first;
    std::unique_ptr<C3DFile> file = NewStandingFile(g_pDataTable);
    g_pDataTable->AddFileEntry(kStanding);
    std::vector<std::unique_ptr<CRow>> rows;
    rows.reserve(image->second.rows.size());
    for (const CRow& row : image->second.rows) rows.push_back(std::make_unique<CRow>(row));
    g_pDataTable->AddSignals(rows);
    file->m_PointsUsed = image->second.pointsUsed;
    file->m_PointLabels = image->second.labels;
    file->m_PointDescriptions = image->second.descriptions;
    file->m_PointDisplayModes = image->second.displayModes;
    standing = file.release();
    files->AddFileToWorkspace(standing);
    SetCalibrationFileFlag(standing, true);
  }
  // A model of the kind over the standing trial, owned by the workspace, calibrated from it.
  template <typename Model>
  Model* NewCalibratedModel() {
    auto created = std::make_unique<Model>(g_pDataTable);
    Model* model = created.get();
    model->SetName(kStanding);
    model->SetCalibrationFilePath(kStanding);
    objects->Add(std::move(created));
    model->CalibrateFromStaticTrial(standing, 1);
    return model;
  }

  C3DFile* standing = nullptr;

 private:
  const std::vector<StandingMarker>* markers_;
};

// Made once; each workspace reads them.
inline const std::vector<StandingMarker>& HelenHayesMarkers() {
  static const std::vector<StandingMarker> markers = [] {
    static const StandingMarker kRight[] = {
        {"ASI", {0.12f, 0.06f, 0.95f}},   {"THI", {0.16f, -0.01f, 0.70f}},  {"KNE", {0.14f, -0.01f, 0.50f}},
        {"TIB", {0.13f, -0.01f, 0.30f}},  {"ANK", {0.12f, -0.03f, 0.08f}},  {"TOE", {0.10f, 0.13f, 0.03f}},
        {"KAD1", {0.16f, -0.11f, 0.50f}}, {"KAD2", {0.16f, -0.01f, 0.60f}}, {"KAX", {0.26f, -0.01f, 0.50f}}};
    std::vector<StandingMarker> markers{{"SACR", {0.0f, -0.12f, 0.97f}}};
    for (const auto& [name, p] : kRight) {
      markers.push_back({"R" + name, p});
      markers.push_back({"L" + name, {-p[0], p[1], p[2]}});
    }
    return markers;
  }();
  return markers;
}

struct ClassicWorkspace : StandingWorkspace {
  explicit ClassicWorkspace(bool addTrial = true) : StandingWorkspace(HelenHayesMarkers(), addTrial) {}
  // A conventional gait model of the standing trial, owned by the workspace, calibrated from it;
  // set up (names, measurements, build) when asked.
  LinkModel_VCM* NewModel(bool setUp) {
    LinkModel_VCM* model = NewCalibratedModel<LinkModel_VCM>();
    if (setUp) model->RunSetUpSteps();
    return model;
  }
};

// A right leg for the six-degree-of-freedom model: trochanter, knee and ankle markers on both
// sides of the limb and three tracking markers on the thigh and on the shank.
inline const std::vector<StandingMarker>& RightLegMarkers() {
  static const std::vector<StandingMarker> markers{
      {"RGTL", {0.15f, 0.0f, 0.9f}},  {"RGTM", {0.05f, 0.0f, 0.9f}},    {"RKNL", {0.15f, 0.0f, 0.5f}},
      {"RKNM", {0.05f, 0.0f, 0.5f}},  {"RANL", {0.15f, 0.0f, 0.1f}},    {"RANM", {0.05f, 0.0f, 0.1f}},
      {"RTH1", {0.16f, 0.05f, 0.7f}}, {"RTH2", {0.16f, -0.05f, 0.75f}}, {"RTH3", {0.17f, 0.0f, 0.6f}},
      {"RSK1", {0.16f, 0.05f, 0.3f}}, {"RSK2", {0.16f, -0.05f, 0.35f}}, {"RSK3", {0.17f, 0.0f, 0.2f}}};
  return markers;
}
struct KsxWorkspace : StandingWorkspace {
  explicit KsxWorkspace(bool addTrial = true) : StandingWorkspace(RightLegMarkers(), addTrial) {}
};

// The parse's own checks of a parsed text: every statement the parse keeps is one a reader's
// pass could take, and the whole-file check refuses a text that is not text.
inline void ModelFileParseChecks(const kw::models::classic::ParsedModelFile& parsed) {
  for (const ModelTextStream& statement : parsed.statements)
    if (statement.Statement().empty()) __builtin_trap();
  // The whole-file check a reader runs before it changes its model, with the section words the
  // readers share and every named target unknown.
  const auto none = [](const ModelTextStream&) { return kw::models::classic::StatementResult::kIgnored; };
  const std::vector<kw::models::classic::KeywordPass> passes{
      {"SEGMENT", none}, {"TARGET", none}, {"WEIGHT", none}};
  const std::string refusal =
      kw::models::classic::CheckModelFileText(parsed, passes, [](const std::string&) { return false; });
  if (!parsed.isText && refusal.empty()) __builtin_trap();
}

// One input of a classic model file's target: the text parsed as the model's reader takes it (its
// statements and the whole-file checks), no model built. Every statement the parse keeps is one a
// reader's pass could take.
template <typename Model>
void ModelFileParseInput(const std::string& text) {
  ModelFileParseChecks(Model::ParseModelFileText(text));
}

// Reads the text into the model by its reader's own entry (the conventional gait model's names
// the file first).
template <typename Model>
bool ReadModelFile(Model& model, const std::string& text) {
  if constexpr (std::is_same_v<Model, LinkModel_VCM>) {
    return model.ReadModelFileText("fuzz.mod", text);
  } else {
    return model.ReadModelFileText(text);
  }
}
// ReadModelFile of the text already parsed, under the same name.
template <typename Model>
bool ReadParsedModelFile(Model& model, const kw::models::classic::ParsedModelFile& parsed) {
  return model.ReadParsedModelFile(parsed, std::is_same_v<Model, LinkModel_VCM> ? "fuzz.mod" : "text");
}

// The results window of one input, installed while it lives, which every model build appends to:
// it counts the lines appended, which nothing here reads, so that none is copied and none outlives
// the input (an input that ends holding more memory than it began with makes the fuzzer run it
// again to scan for leaks).
class InputResults : public IModelResultsWindow {
 public:
  InputResults() : previous_(kw::models::SetModelResults(this)) {}
  ~InputResults() override { kw::models::SetModelResults(previous_); }
  InputResults(const InputResults&) = delete;
  InputResults& operator=(const InputResults&) = delete;
  void Clear() override { lines_ = 0; }
  void Append(const CProcessingLog& more) override { lines_ += more.entries.size(); }
  void Show() override {}
  void ShowModal(const std::string& /*title*/, const CProcessingLog& more) override { Append(more); }

 private:
  size_t lines_ = 0;
  IModelResultsWindow* previous_;
};

// One input of a classic model file's target, applied: the text read into a new model of the
// standing trial by the model's reader (its passes, the whole-file check, the targets it makes in
// the trial and the build). So that the target keeps its rate, the further checks take some inputs
// only, by their size: the parse's own checks (ModelFileParseChecks) one in four, and a text that
// reads written and read back into a new model of a new workspace one in eight (a read-back costs
// another workspace, calibration, read and build: taken by one input in four, read-backs cost the
// target over a quarter of its executions a second). The workspace is made new for each read, so
// that no input sees the targets an earlier one made. A text its reader refuses for the
// text alone (axes not at right angles, not text, empty, ending inside a statement), before it
// looks at its model or trial, is read into a model without a workspace, which must refuse it too.
template <typename Model, typename Workspace>
void ModelFileApplyInput(const std::string& text) {
  static const bool catalogue = (CreateTextCatalogue(), true);
  (void)catalogue;
  // The boxes and results of one input go with it: an input that ends holding more memory than it
  // began with makes the fuzzer scan for leaks after it.
  const kw::platform::ScriptedUserInterface ui;
  const InputResults results;
  // The geometry files are looked up once for the whole run, as within one read: no geometry file
  // comes or goes while it runs. The scope is never ended: at exit the thread's lookups go first.
  static const auto* const lookups = new kw::geometry::ModelFileLookupScope;
  (void)lookups;
  const kw::models::classic::ParsedModelFile parsed = Model::ParseModelFileText(text);
  if (text.size() % 4 == 1) ModelFileParseChecks(parsed);
  if (!parsed.axesAtRightAngles || !kw::models::classic::TextRefusal(parsed).empty()) {
    CDataTable table;
    Model bare(&table);
    if (ReadParsedModelFile(bare, parsed)) __builtin_trap();
    return;
  }
  std::string written;
  {
    Workspace workspace;
    Model* model = workspace.template NewCalibratedModel<Model>();
    std::string reason;
    if (!ReadParsedModelFile(*model, parsed) || text.size() % 8 != 0 ||
        !model->ModelFileText(written, reason))
      return;
  }
  Workspace workspace;
  Model* again = workspace.template NewCalibratedModel<Model>();
  if (!ReadModelFile(*again, written)) __builtin_trap();
}

}  // namespace fuzzing
