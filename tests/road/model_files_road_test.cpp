// Model files that are empty, random bytes, cut short, name a target the standing trial lacks or
// give a mass that is negative or not a number, and folders named as model files, applied with
// Apply_Model_Template to a six-degree-of-freedom, a conventional gait and a hybrid model of the
// sample26 standing trial: each is refused with an "Error!" line naming the file and the reason,
// and every model stays as it was, record for record. A hybrid template naming markers the trial
// lacks is applied, each of them named in a warning.
#include "classic_model_files.h"
#include "scripted_model_road.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <random>

#include "models/classic/ksx_model.h"
#include "models/classic/vcm_model.h"
#include "models/hybrid/link_models.h"
#include "support/model_record_bytes.h"

namespace road {
namespace {

class ModelFilesRoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!fs::exists(StandingPath())) return;
    kw::models::AddModelBuildingCommandFactories();
    kw::models::AddModelManagementCommandFactories();
    workspace_ = new RoadWorkspace;
    kw::models::InstallClassicModels();
    catalogue_ = new CCommandCatalogue;
    RegisterAllCommands(*catalogue_);
    RoadWorkspace& w = *workspace_;
    for (const char* kind : {"ksx", "vcm", "hybrid"})
      fs::copy_file(StandingPath(), Trial(kind), fs::copy_options::overwrite_existing);
    WriteFile("six_dof.mod", SixDofModelFile());
    WriteFile("sample26.mod", Sample26ModelFile());
    Run("Create_KSX_Model\n/CALIBRATION_FILE=" + Trial("ksx") + "\n;\nApply_Model_Template\n/MODEL_TEMPLATE=" +
        w.scratch.Path("six_dof.mod") + "\n/CALIBRATION_FILE=" + Trial("ksx") + "\n;\n");
    Run("Create_HH_Derived_Model\n/CALIBRATION_FILE=" + Trial("vcm") + "\n;\nApply_Model_Template\n/MODEL_TEMPLATE=" +
        w.scratch.Path("sample26.mod") + "\n/CALIBRATION_FILE=" + Trial("vcm") + "\n;\n");
    Run("Create_Hybrid_Model\n/CALIBRATION_FILE=" + Trial("hybrid") + "\n;\n");
    if (LinkModel_Hybrid* hybrid = Hybrid()) {
      CProcessingLog log;
      DefineLowerBodyModel(*hybrid, log);
      Run("Build_Model\n/CALIBRATION_FILE=" + Trial("hybrid") + "\n;\nSave_Model_Template\n/CALIBRATION_FILE=" +
          Trial("hybrid") + "\n/MODEL_TEMPLATE=" + w.scratch.Path("lower_body.mdh") + "\n;\n");
    }
  }
  static void TearDownTestSuite() {
    delete workspace_;
    delete catalogue_;
    workspace_ = nullptr;
    catalogue_ = nullptr;
    kw::models::RemoveClassicModels();
  }
  void SetUp() override {
    if (workspace_ == nullptr) GTEST_SKIP() << "no sample26 trials under " << SampleFolder();
  }

  static std::string Trial(const std::string& kind) { return workspace_->scratch.Path(kind + "_standing.c3d"); }
  static void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(workspace_->scratch.Path(name), std::ios::binary) << bytes;
  }
  static void Run(const std::string& text) { RunScriptText(text, log_); }
  static KWObject* Model(const std::string& kind) {
    return dynamic_cast<KWObject*>(CWorkspaceModelList::FindModelByName(Trial(kind), g_pWorkspaceFileList->objectList));
  }
  static LinkModel_Hybrid* Hybrid() { return dynamic_cast<LinkModel_Hybrid*>(Model("hybrid")); }
  // The model's record in the raw flavour.
  static std::string Record(const std::string& kind) {
    if (auto* ksx = dynamic_cast<LinkModel_KSX*>(Model(kind))) return recordtest::RawBytes(*ksx);
    if (auto* vcm = dynamic_cast<LinkModel_VCM*>(Model(kind))) return recordtest::RawBytes(*vcm);
    if (auto* hybrid = dynamic_cast<LinkModel_Hybrid*>(Model(kind))) return recordtest::RawBytes(*hybrid);
    return {};
  }

  static inline RoadWorkspace* workspace_ = nullptr;
  static inline CCommandCatalogue* catalogue_ = nullptr;
  static inline CProcessingLog log_;
};

TEST_F(ModelFilesRoad, FilesTheReadersRefuseLeaveEveryModelAsItWas) {
  for (const char* kind : {"ksx", "vcm", "hybrid"}) {
    auto* model = dynamic_cast<LinkModelBase*>(Model(kind));
    ASSERT_NE(model, nullptr) << kind;
    ASSERT_NE(model->FindSegment("RTH"), nullptr) << kind;
    ASSERT_TRUE(model->FindSegment("RTH")->isBuilt) << kind << "\n" << ErrorLines(log_);
  }
  // Each model's own file, to cut short.
  const std::map<std::string, std::string> own{{"ksx", ReadFileText(workspace_->scratch.Path("six_dof.mod"))},
                                               {"vcm", ReadFileText(workspace_->scratch.Path("sample26.mod"))},
                                               {"hybrid", ReadFileText(workspace_->scratch.Path("lower_body.mdh"))}};
  ASSERT_FALSE(own.at("hybrid").empty());
  std::mt19937 random(72);
  std::string bytes(600, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  const std::string unknownTarget =
      SixDofModelFile() + "target /seg_name=RTH /type=tracking /pt_no=NO_SUCH_MARKER;\n";
  // The model file of each kind with the subject's mass replaced.
  const auto withMass = [&own](const std::string& kind, const std::string& mass) {
    if (kind == "ksx") {
      std::string text = SixDofModelFile();
      return text.replace(text.find("/kgs=70"), 7, "/kgs=" + mass);
    }
    if (kind == "vcm") return Sample26ModelFile() + "weight /kgs=" + mass + ";\n";
    std::string text = own.at("hybrid");
    const std::string given = "/METRIC_NAME=Mass\n/METRIC_VALUE=52\n";
    return text.replace(text.find(given), given.size(), "/METRIC_NAME=Mass\n/METRIC_VALUE=" + mass + "\n");
  };
  for (const char* kind : {"ksx", "vcm", "hybrid"}) {
    const std::string& text = own.at(kind);
    const struct {
      const char* what;
      std::string bytes;
      const char* reason;  // what the refusal says, besides the file's name
    } files[] = {{"empty", "", "empty"},
                 {"random", bytes, "not"},
                 {"truncated", text.substr(0, text.rfind(';') - 3), "ends inside"},
                 {"unknown_target",
                  kind == std::string("vcm") ? Sample26ModelFile() + "target /seg_name=\"RTH\" "
                                                                     "/type=tracking /pt_no=\"NO_SUCH_MARKER\";\n"
                                             : unknownTarget,
                  ""},
                 {"negative_mass", withMass(kind, "-70"), "-70"},
                 {"mass_not_a_number", withMass(kind, "heavy"), "HEAVY"},
                 {"mass_past_a_float", withMass(kind, "1e39"), "1E39"},
                 {"folder", "", "folder"}};
    for (const auto& file : files) {
      SCOPED_TRACE(std::string(kind) + " " + file.what);
      const std::string path = workspace_->scratch.Path(std::string(kind) + "_" + file.what + ".mod");
      if (file.what == std::string("folder")) fs::create_directories(path);
      else WriteFile(fs::path(path).filename().string(), file.bytes);
      const std::string before = Record(kind);
      log_ = CProcessingLog();
      Run("Apply_Model_Template\n/MODEL_TEMPLATE=" + path + "\n/CALIBRATION_FILE=" + Trial(kind) + "\n;\n");
      const std::string errors = ErrorLines(log_);
      EXPECT_NE(errors.find(path), std::string::npos) << errors;
      // The reason follows the name (in either letter case: the classic readers upper-case values).
      std::string said = errors.substr(std::min(errors.find(path), errors.size()));
      std::transform(said.begin(), said.end(), said.begin(), [](unsigned char c) { return std::toupper(c); });
      std::string reason = file.reason;
      std::transform(reason.begin(), reason.end(), reason.begin(), [](unsigned char c) { return std::toupper(c); });
      EXPECT_NE(said.find(reason, path.size()), std::string::npos) << errors;
      EXPECT_TRUE(Record(kind) == before) << errors;
    }
  }
}

// A hybrid template naming a tracking marker and a reference marker the standing trial lacks is
// applied, and a warning names each of them.
TEST_F(ModelFilesRoad, ATemplateNamingMarkersTheTrialLacksNamesThem) {
  std::string text = ReadFileText(workspace_->scratch.Path("lower_body.mdh"));
  ASSERT_NE(text.find("R_THIGH_4"), std::string::npos);
  ASSERT_NE(text.find("R_KNEE_MED"), std::string::npos);
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"R_THIGH_4", "R_THIGH_9"}, {"R_KNEE_MED", "R_KNEE_MEDIAL"}})
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
  WriteFile("lacking.mdh", text);
  log_ = CProcessingLog();
  Run("Apply_Model_Template\n/MODEL_TEMPLATE=" + workspace_->scratch.Path("lacking.mdh") + "\n/CALIBRATION_FILE=" +
      Trial("hybrid") + "\n;\n");
  ASSERT_NE(Hybrid()->FindSegment("RTH"), nullptr);
  for (const char* marker : {"R_THIGH_9", "R_KNEE_MEDIAL"}) {
    bool warned = false;
    for (const CProcessingLogEntry& entry : log_.entries)
      warned = warned || (entry.text.find("Warning!") != std::string::npos && entry.text.find(marker) != std::string::npos);
    EXPECT_TRUE(warned) << marker;
  }
  Run("Apply_Model_Template\n/MODEL_TEMPLATE=" + workspace_->scratch.Path("lower_body.mdh") + "\n/CALIBRATION_FILE=" +
      Trial("hybrid") + "\n;\n");
}

}  // namespace
}  // namespace road
