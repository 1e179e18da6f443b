// Set_Laboratory_Coordinate_System and Set_Use_Processed_Targets: the orientation the directions
// give to the 3D view, the laboratory axes and the active model, and what reaches the settings.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "commands/other/other_commands.h"
#include "core/settings.h"
#include "data/data_table.h"
#include "force/laboratory_axes.h"
#include "models/hybrid/hybrid_model.h"
#include "pipeline/pipeline_fixture.h"
#include "workspace/document/view_state.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"

namespace {

using Vector = std::array<float, 3>;

// Base classes are constructed in the order they are listed, so the fixture naming this one before
// PipelineTest has the command factories added before PipelineTest's own constructor runs.
struct FactoriesFirst {
  FactoriesFirst() { kw::commands::AddOtherCommandFactories(); }
};

class OtherCommands : private FactoriesFirst, public PipelineTest {
 protected:
  // The globals point at members of this fixture, so a command run by a test works on the table,
  // models and view that the test then inspects.
  OtherCommands() : models(objects) {
    g_pDataTable = &table;
    g_pWorkspaceModelList = &models;
    g_pView3dState = &view;
    // The laboratory axes live outside the fixture, so they are reloaded here and again in the
    // destructor.
    kw::force::ReloadLaboratoryAxes();
    auto created = std::make_unique<LinkModel_Hybrid>(&table);
    // The raw pointer is taken before the move; from then on the object list holds the model and
    // this pointer only observes it.
    model = created.get();
    objects.Add(std::move(created));
    models.currentModel = model;
  }
  // The body of a destructor runs before the members are destroyed, so no global is left pointing
  // at a dead table, list or view.
  ~OtherCommands() override {
    g_pView3dState = nullptr;
    g_pWorkspaceModelList = nullptr;
    g_pDataTable = nullptr;
    kw::force::ReloadLaboratoryAxes();
  }
  // The order of the keys is fixed, A/P first and then gravity, because the tests compare the
  // result by position.
  static std::vector<std::string> LaboratorySettings() {
    std::vector<std::string> values;
    for (const char* key : {"AP_X", "AP_Y", "AP_Z", "gravityX", "gravityY", "gravityZ"})
      values.push_back(GetProfileStdString("laboratory", key));
    return values;
  }

  CDataTable table;
  // Must stay declared before models, which is constructed from it.
  CObjList objects;
  CWorkspaceModelList models;
  CView3dState view;
  LinkModel_Hybrid* model = nullptr;
};

// The third axis is A/P cross axial: for -X and Z, (-1,0,0) x (0,0,1) gives (0,1,0). The cases
// also cover the defaults Y and Z, lower case letters and an explicit plus sign.
TEST_F(OtherCommands, DirectionsGiveTheMedioLateralAxisAsTheirCrossProduct) {
  struct Case {
    const char* parameters;
    Vector ap, axial, ml;
  } cases[] = {
      {"", {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {"/AP_DIRECTION=-X\n/AXIAL_DIRECTION=Z\n", {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {"/AP_DIRECTION=x\n/AXIAL_DIRECTION=-y\n", {1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
      {"/AP_DIRECTION=+X\n/AXIAL_DIRECTION=+z\n", {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    log = CProcessingLog();
    RunText(std::string("Set_Laboratory_Coordinate_System\n") + c.parameters + ";\n");
    EXPECT_EQ(ErrorCount(), 0);
    // Each group of four holds one laboratory component of ml, ap and axial in turn, so the three
    // axes stand as columns. The second case gives 0,-1,0,0, 1,0,0,0, 0,0,1,0, 0,0,0,1.
    const std::array<float, 16> matrix = {c.ml[0], c.ap[0], c.axial[0], 0, c.ml[1], c.ap[1], c.axial[1], 0,
                                          c.ml[2], c.ap[2], c.axial[2], 0, 0,       0,       0,          1};
    EXPECT_EQ(view.laboratoryOrientation, matrix);
    const CLaboratoryAxes& axes = kw::force::LaboratoryAxes();
    EXPECT_EQ(axes.anteriorPosterior, c.ap);
    EXPECT_EQ(axes.vertical, c.axial);
    EXPECT_EQ(axes.mediolateral, c.ml);
    EXPECT_EQ(model->labAPAxis, c.ap);
    EXPECT_EQ(model->labAxialAxis, c.axial);
    EXPECT_EQ(model->labMLAxis, c.ml);
  }
}

// A direction that names no axis is refused (it would turn the laboratory to the default in
// silence): the axes, the view and the model keep theirs.
TEST_F(OtherCommands, ADirectionThatNamesNoAxisIsRefused) {
  // Starts from X, not the default Y, so that a silent fall back to the default would show.
  RunText("Set_Laboratory_Coordinate_System\n/AP_DIRECTION=X\n/AXIAL_DIRECTION=Z\n;\n");
  const std::array<float, 16> turned = view.laboratoryOrientation;
  // The last pair has a valid A/P direction and a bad axial one: the good half must not be applied
  // alone.
  for (const char* parameters : {"/AP_DIRECTION=forward\n/AXIAL_DIRECTION=X\n", "/AP_DIRECTION=up\n/AXIAL_DIRECTION=Y\n",
                                 "/AP_DIRECTION=Y\n/AXIAL_DIRECTION=++Z\n"}) {
    SCOPED_TRACE(parameters);
    log = CProcessingLog();
    RunText(std::string("Set_Laboratory_Coordinate_System\n") + parameters + ";\n");
    EXPECT_EQ(ErrorCount(), 1);
    EXPECT_EQ(view.laboratoryOrientation, turned);
    EXPECT_EQ(kw::force::LaboratoryAxes().anteriorPosterior, (Vector{1, 0, 0}));
    EXPECT_EQ(model->labAPAxis, (Vector{1, 0, 0}));
  }
}

TEST_F(OtherCommands, AxesNotAtRightAnglesAreRefusedWithTheMessageBox) {
  for (const char* parameters : {"/AP_DIRECTION=Y\n/AXIAL_DIRECTION=Y\n", "/AP_DIRECTION=Z\n/AXIAL_DIRECTION=-Z\n"}) {
    SCOPED_TRACE(parameters);
    const size_t boxes = ui.boxes.size();
    log = CProcessingLog();
    RunText(std::string("Set_Laboratory_Coordinate_System\n") + parameters + ";\n");
    // Asserted, since back() on an empty list of boxes would be undefined.
    ASSERT_EQ(ui.boxes.size(), boxes + 1);
    EXPECT_EQ(ui.boxes.back().text, "Select and Axial Axis at Right Angle to A/P");
    EXPECT_GE(ErrorCount(), 1);
    EXPECT_EQ(model->labAxialAxis, (Vector{0, 0, 1}));
  }
}

TEST_F(OtherCommands, OnlyMakeDefaultWritesTheLaboratorySettings) {
  // Compared with what was there before, so the test does not depend on the stored values.
  const std::vector<std::string> before = LaboratorySettings();
  RunText("Set_Laboratory_Coordinate_System\n/AP_DIRECTION=X\n/AXIAL_DIRECTION=Y\n;\n");
  EXPECT_EQ(LaboratorySettings(), before);
  RunText("Set_Laboratory_Coordinate_System\n/AP_DIRECTION=X\n/AXIAL_DIRECTION=Y\n/MAKE_DEFAULT=TRUE\n;\n");
  // Gravity is written opposite to the axial direction: axial Y gives 0, -1, 0.
  EXPECT_EQ(LaboratorySettings(), (std::vector<std::string>{"1", "0", "0", "0", "-1", "0"}));
}

TEST_F(OtherCommands, WithoutAnActiveModelOnlyTheViewAndTheAxesChange) {
  models.currentModel = nullptr;
  // Only A/P is given, so axial takes its default Z, which is at right angles to -Y.
  RunText("Set_Laboratory_Coordinate_System\n/AP_DIRECTION=-Y\n;\n");
  EXPECT_EQ(kw::force::LaboratoryAxes().anteriorPosterior, (Vector{0, -1, 0}));
  // The model is still in the object list but no longer current, so it keeps its Y.
  EXPECT_EQ(model->labAPAxis, (Vector{0, 1, 0}));
}

TEST_F(OtherCommands, UseProcessedTargetsIsOnOnlyForTrueYesOrOne) {
  for (const auto& [value, flag] : {std::pair{"TRUE", 1}, std::pair{"yes", 1}, std::pair{"1", 1}, std::pair{"", 0},
                                    std::pair{"FALSE", 0}}) {
    // Starts from the opposite value, so a command that did nothing would fail each case.
    table.UseProcessedTargets = 1 - flag;
    RunText(std::string("Set_Use_Processed_Targets\n/USE_PROCESSED=") + value + "\n;\n");
    EXPECT_EQ(table.UseProcessedTargets, flag) << value;
  }
  // Another word is no switch: refused, and the setting stays.
  table.UseProcessedTargets = 1;
  // Starting from 1 tells a refusal from reading the word as false, which would leave 0.
  RunText("Set_Use_Processed_Targets\n/USE_PROCESSED=on\n;\n");
  EXPECT_EQ(table.UseProcessedTargets, 1);
  EXPECT_TRUE(Logged("\tError! USE_PROCESSED holds \"on\", which is neither TRUE nor FALSE; the command was not run."));
}

}  // namespace
