// Model templates written and read through stand-ins of the model commands: each stand-in maps
// its parameters to and from a definition record and calls the definition operation on the model
// being loaded, as the model commands do.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/scratch_folder.h"
#include "core/settings.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "hybrid_test_support.h"
#include "template_stand_in.h"
#include "models/core/model_results.h"
#include "models/hybrid/model_template.h"
#include "pipeline/command_catalogue.h"
#include "platform/scripted_user_interface.h"

namespace {

using hybridtest::Property;
using hybridtest::Shank;
using hybridtest::StandingMarkers;
using hybridtest::StandingTrial;
using kw::models::HybridSegmentDefinition;
using kw::models::PoseAlgorithmDefinition;

// Flag and IsOn are a pair. Text other than TRUE in any letter case, empty text included, reads as
// off.
std::string Flag(bool on) { return on ? "TRUE" : "FALSE"; }
bool IsOn(const std::string& text) { return CompareNoCase(text, "TRUE") == 0; }
// Nine significant digits are enough for a float to come back from its decimal text unchanged,
// which the comparison of saved and loaded models relies on.
std::string Number(float value) { return FormatStdString("%.9g", static_cast<double>(value)); }
// Empty text gives an empty list, not a list with one empty item. Empty items between or after
// separators are kept, so "FALSE++" gives FALSE and two empty items.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> items;
  if (text.empty()) return items;
  size_t start = 0;
  while (true) {
    const size_t plus = text.find('+', start);
    // For the last item plus is npos, and the very large count this gives is cut by substr to the
    // rest of the text.
    items.push_back(text.substr(start, plus - start));
    if (plus == std::string::npos) return items;
    start = plus + 1;
  }
}
// The reverse of Split for items that contain no plus sign and start with one that is not empty:
// T1 and T2 become "T1+T2". An empty list gives empty text, which Split turns back into an empty
// list.
std::string Join(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : "+") + item;
  return text;
}

// One stand-in command: its parameters and what it does to the model being loaded.
using StandInCommand = hybridtest::TemplateStandIn;

// The names here must agree with those that Fill writes and SegmentFrom reads, since the values
// travel between the two by name as script text.
const std::vector<std::string> kSegmentParameters = {
    "TYPE", "NAME", "REFERENCE_NAMES", "REFERENCE_TYPES", "REFERENCE_VALUES", "USE_CALIBRATION_TARGETS", "TRACKING_TYPES",
    "TRACKING_NAMES", "OPTIMAL_TRACKING", "KINEMATIC_ONLY", "STATIC_MODEL", "GRAPHICS", "MASS", "GEOMETRY", "CG_AXIAL",
    "CG_ML", "CG_AP", "IXX", "IYY", "IZZ", "AP_DIRECTION", "AXIAL_DIRECTION", "OBJ_FILE", "COL_FILE", "DEPTH", "PARTS",
    "CALIBRATION_FILE"};
// The counterpart for landmarks, shared by the landmark overload of Fill and LandmarkFrom.
const std::vector<std::string> kLandmarkParameters = {"NAME",        "SEGMENT",    "USE_TARGETS", "TARGET_NAMES",
                                                      "TARGET_TYPES", "PERCENTAGE", "OFFSETS",     "CALIBRATION_ONLY",
                                                      "REFERENCE",   "USER"};
const std::vector<std::string> kMetricParameters = {"METRIC_NAME", "METRIC_VALUE"};
// TOLERANCES packs three numbers into one value in the order f, x, g; the writer and the pose
// command of the fixture must keep to that order.
const std::vector<std::string> kPoseParameters = {"ALGORITHM", "OPTIMIZER", "FIT_CALIBRATION_FILE",
                                                  "START_WITH_SIMULATED_ANNEALING", "TOLERANCES"};

// Turns a definition into parameter values; SegmentFrom is its reverse. A field added to one has
// to be added to the other, or it is lost on the way through a template.
void Fill(CCommandBase& command, const HybridSegmentDefinition& d) {
  // The references are split into three lists that belong together by position, so item i of each
  // list describes the same property.
  std::vector<std::string> names, kinds, values;
  for (const SegmentProperty& p : d.referenceObjects) {
    names.push_back(p.name);
    kinds.push_back(p.kind);
    values.push_back(p.value);
  }
  // Ten numbers in a fixed order: rotation at 0 to 2, scale at 3 to 5, translation at 6 to 8 and
  // the unit scale at 9. SegmentFrom picks them out by these positions.
  std::vector<std::string> graphics;
  for (const auto* v : {&d.graphicsRotation, &d.graphicsScale, &d.graphicsTranslation})
    for (float x : *v) graphics.push_back(Number(x));
  graphics.push_back(Number(d.graphicsUnitScale));
  // PARTS carries the three flags that say which optional parts the definition has: inertia, axes
  // and graphics, in this order.
  const std::pair<const char*, std::string> items[] = {
      {"TYPE", d.type}, {"NAME", d.name}, {"REFERENCE_NAMES", Join(names)}, {"REFERENCE_TYPES", Join(kinds)},
      {"REFERENCE_VALUES", Join(values)}, {"USE_CALIBRATION_TARGETS", Flag(d.useCalibrationTargetsForTracking)},
      {"TRACKING_TYPES", Join(d.trackingTypes)}, {"TRACKING_NAMES", Join(d.trackingNames)},
      {"OPTIMAL_TRACKING", Flag(d.useOptimalTracking)}, {"KINEMATIC_ONLY", Flag(d.kinematicOnly)},
      {"STATIC_MODEL", Flag(d.staticModel)}, {"GRAPHICS", Join(graphics)}, {"MASS", d.mass}, {"GEOMETRY", d.geometry},
      {"CG_AXIAL", d.cgAxial}, {"CG_ML", d.cgML}, {"CG_AP", d.cgAP}, {"IXX", d.ixx}, {"IYY", d.iyy}, {"IZZ", d.izz},
      {"AP_DIRECTION", d.apDirection}, {"AXIAL_DIRECTION", d.axialDirection}, {"OBJ_FILE", d.objFile},
      {"COL_FILE", d.colFile}, {"DEPTH", Number(d.depth)},
      {"PARTS", Join({Flag(d.hasInertialDefinition), Flag(d.hasAxes), Flag(d.hasGraphics)})}};
  for (const auto& [name, value] : items) command.SetValue(name, value);
}

// Rebuilds the definition from the parameters of a loaded statement, which the command then passes
// to DefineHybridSegment.
HybridSegmentDefinition SegmentFrom(const CCommandProperties& c) {
  HybridSegmentDefinition d;
  d.type = c.GetValue("TYPE");
  d.name = c.GetValue("NAME");
  const auto names = Split(c.GetValue("REFERENCE_NAMES")), kinds = Split(c.GetValue("REFERENCE_TYPES")),
             values = Split(c.GetValue("REFERENCE_VALUES"));
  // Stops at the shortest of the three lists, so a property is made only where name, kind and
  // value are all there.
  for (size_t i = 0; i < names.size() && i < kinds.size() && i < values.size(); ++i)
    d.referenceObjects.push_back(Property(names[i].c_str(), kinds[i].c_str(), values[i]));
  d.useCalibrationTargetsForTracking = IsOn(c.GetValue("USE_CALIBRATION_TARGETS"));
  d.trackingTypes = Split(c.GetValue("TRACKING_TYPES"));
  d.trackingNames = Split(c.GetValue("TRACKING_NAMES"));
  d.useOptimalTracking = IsOn(c.GetValue("OPTIMAL_TRACKING"));
  d.kinematicOnly = IsOn(c.GetValue("KINEMATIC_ONLY"));
  d.staticModel = IsOn(c.GetValue("STATIC_MODEL"));
  const auto graphics = Split(c.GetValue("GRAPHICS"));
  // Applies the numbers only when there are exactly ten. With another count the definition keeps
  // its default graphics values.
  for (size_t k = 0; k < 3 && graphics.size() == 10; ++k) {
    d.graphicsRotation[k] = std::stof(graphics[k]);
    d.graphicsScale[k] = std::stof(graphics[3 + k]);
    d.graphicsTranslation[k] = std::stof(graphics[6 + k]);
  }
  if (graphics.size() == 10) d.graphicsUnitScale = std::stof(graphics[9]);
  d.mass = c.GetValue("MASS");
  d.geometry = c.GetValue("GEOMETRY");
  d.cgAxial = c.GetValue("CG_AXIAL");
  d.cgML = c.GetValue("CG_ML");
  d.cgAP = c.GetValue("CG_AP");
  d.ixx = c.GetValue("IXX");
  d.iyy = c.GetValue("IYY");
  d.izz = c.GetValue("IZZ");
  d.apDirection = c.GetValue("AP_DIRECTION");
  d.axialDirection = c.GetValue("AXIAL_DIRECTION");
  d.objFile = c.GetValue("OBJ_FILE");
  d.colFile = c.GetValue("COL_FILE");
  // std::stof throws on text that does not start with a number, so DEPTH must have a value; Fill
  // writes one for each segment.
  d.depth = std::stof(c.GetValue("DEPTH"));
  const auto parts = Split(c.GetValue("PARTS"));
  // As with the graphics, the flags count only when all three are present; otherwise the three
  // parts read as absent.
  d.hasInertialDefinition = parts.size() == 3 && IsOn(parts[0]);
  d.hasAxes = parts.size() == 3 && IsOn(parts[1]);
  d.hasGraphics = parts.size() == 3 && IsOn(parts[2]);
  return d;
}

// The landmark's side of the same scheme, with LandmarkFrom as its reverse. REFERENCE starts with
// a flag, which is never empty, so an empty name and type still keep their places: "FALSE++"
// splits back into three items.
void Fill(CCommandBase& command, const CLandmarkItem& l) {
  const std::pair<const char*, std::string> items[] = {
      {"NAME", l.name}, {"SEGMENT", l.segmentName}, {"USE_TARGETS", Flag(l.useTargets)},
      {"TARGET_NAMES", Join(l.targetNames)}, {"TARGET_TYPES", Join(l.targetTypes)},
      {"PERCENTAGE", Flag(l.usePercentage)},
      {"OFFSETS", Join({l.offsetExpressions[0], l.offsetExpressions[1], l.offsetExpressions[2]})},
      {"CALIBRATION_ONLY", Flag(l.calibrationOnly)},
      {"REFERENCE", Join({Flag(l.useReferenceLocation), l.referenceLocationName, l.referenceLocationType})},
      {"USER", Flag(l.userGenerated)}};
  for (const auto& [name, value] : items) command.SetValue(name, value);
}

CLandmarkItem LandmarkFrom(const CCommandProperties& c) {
  CLandmarkItem l;
  l.name = c.GetValue("NAME");
  l.segmentName = c.GetValue("SEGMENT");
  l.useTargets = IsOn(c.GetValue("USE_TARGETS"));
  l.targetNames = Split(c.GetValue("TARGET_NAMES"));
  l.targetTypes = Split(c.GetValue("TARGET_TYPES"));
  l.usePercentage = IsOn(c.GetValue("PERCENTAGE"));
  const auto offsets = Split(c.GetValue("OFFSETS"));
  // Offsets that are not given keep the value a new landmark has.
  for (size_t k = 0; k < 3 && k < offsets.size(); ++k) l.offsetExpressions[k] = offsets[k];
  l.calibrationOnly = IsOn(c.GetValue("CALIBRATION_ONLY"));
  const auto reference = Split(c.GetValue("REFERENCE"));
  // Each item is taken only if it is there, so a shorter REFERENCE leaves the remaining fields at
  // their defaults.
  if (!reference.empty()) l.useReferenceLocation = IsOn(reference[0]);
  if (reference.size() > 1) l.referenceLocationName = reference[1];
  if (reference.size() > 2) l.referenceLocationType = reference[2];
  l.userGenerated = IsOn(c.GetValue("USER"));
  return l;
}

// Writes each command's text through a temporary command of the catalogue, as the model commands do.
class StandInWriter : public IModelTemplateWriter {
 public:
  // SetValue and GetScriptText do the formatting, so the text has the form in which the
  // catalogue's commands are read back when the template is loaded.
  std::optional<std::string> PoseAlgorithmText(const PoseAlgorithmDefinition& d) override {
    auto command = Make("Set_Model_Pose_Algorithm");
    command->SetValue("ALGORITHM", d.algorithm);
    command->SetValue("OPTIMIZER", d.optimizer);
    command->SetValue("FIT_CALIBRATION_FILE", Flag(d.fitCalibrationFile));
    command->SetValue("START_WITH_SIMULATED_ANNEALING", Flag(d.startWithSimulatedAnnealing));
    // The same order as in the loading command: f, x, g.
    command->SetValue("TOLERANCES", Join({Number(d.fTolerance), Number(d.xTolerance), Number(d.gTolerance)}));
    return command->GetScriptText();
  }
  std::optional<std::string> ModelMetricText(const std::string& name, const std::string& value) override {
    auto command = Make("Set_Model_Metric");
    command->SetValue("METRIC_NAME", name);
    command->SetValue("METRIC_VALUE", value);
    return command->GetScriptText();
  }
  // Leaves the mapping to Fill, as LandmarkText does, so that writing and reading share one set of
  // parameter names.
  std::optional<std::string> HybridSegmentText(const HybridSegmentDefinition& d) override {
    auto command = Make("HYBRID_SEGMENT");
    Fill(*command, d);
    return command->GetScriptText();
  }
  std::optional<std::string> LandmarkText(const CLandmarkItem& landmark) override {
    auto command = Make("Add_Landmark");
    Fill(*command, landmark);
    return command->GetScriptText();
  }

 private:
  // The name must be registered in the catalogue, since the prototype is used at once. The new
  // instance belongs to the caller and leaves the prototype's values untouched.
  static std::unique_ptr<CCommandBase> Make(const char* name) { return g_pCommandCatalogue->FindPrototype(name)->CreateInstance(); }
};

// Sets up what saving and loading a template need: the commands in a catalogue, a template writer,
// settings in a scratch folder and a standing trial for calibration.
class ModelTemplateTest : public ::testing::Test {
 protected:
  ModelTemplateTest() {
    CreateTextCatalogue();
    // Points the settings at a file in the scratch folder, so the tests do not read or change the
    // settings of the person running them.
    kw::core::SetSettingsFilePath(scratch.File("settings.ini"));
    catalogue.RegisterCommand(std::make_unique<StandInCommand>(
        "HYBRID_SEGMENT", kSegmentParameters, [](const CCommandProperties& c, LinkModel_Hybrid& m, CProcessingLog& log) {
          return kw::models::DefineHybridSegment(m, SegmentFrom(c), log);
        }));
    catalogue.RegisterCommand(std::make_unique<StandInCommand>(
        "Add_Landmark", kLandmarkParameters, [](const CCommandProperties& c, LinkModel_Hybrid& m, CProcessingLog& log) {
          return kw::models::DefineLandmark(m, LandmarkFrom(c), log);
        }));
    catalogue.RegisterCommand(std::make_unique<StandInCommand>(
        "Set_Model_Metric", kMetricParameters, [](const CCommandProperties& c, LinkModel_Hybrid& m, CProcessingLog& log) {
          return kw::models::SetModelMetric(m, c.GetValue("METRIC_NAME"), c.GetValue("METRIC_VALUE"), log);
        }));
    // Applying pose settings gives no result to pass on, so this command reports success each
    // time.
    catalogue.RegisterCommand(std::make_unique<StandInCommand>(
        "Set_Model_Pose_Algorithm", kPoseParameters, [](const CCommandProperties& c, LinkModel_Hybrid& m, CProcessingLog&) {
          PoseAlgorithmDefinition d;
          d.algorithm = c.GetValue("ALGORITHM");
          d.optimizer = c.GetValue("OPTIMIZER");
          d.fitCalibrationFile = IsOn(c.GetValue("FIT_CALIBRATION_FILE"));
          d.startWithSimulatedAnnealing = IsOn(c.GetValue("START_WITH_SIMULATED_ANNEALING"));
          const auto t = Split(c.GetValue("TOLERANCES"));
          // With another number of tolerances the defaults of the definition stay.
          if (t.size() == 3) {
            d.fTolerance = std::stof(t[0]);
            d.xTolerance = std::stof(t[1]);
            d.gTolerance = std::stof(t[2]);
          }
          kw::models::ApplyPoseAlgorithm(m, d);
          return true;
        }));
    RegisterAllCommands(catalogue);  // the rest of the table (Save_Global_Parameter) behind the stand-ins
    // The writer is set for the whole program, so the earlier one is kept for the destructor to
    // put back.
    previousWriter_ = kw::models::SetModelTemplateWriter(&writer);
    standing = workspace.Add(StandingTrial(), [](const std::string& name, int32_t) { return StandingMarkers().at(name); }, true);
  }
  ~ModelTemplateTest() override {
    // Must happen here: the writer is a member and is destroyed after this body, and the program
    // must not keep a pointer to it.
    kw::models::SetModelTemplateWriter(previousWriter_);
    kw::core::SetSettingsFilePath("");
  }

  // Each call gives a separate model calibrated from the same trial but without the definitions of
  // a test, so what a loaded model holds beyond that came from the template.
  std::unique_ptr<LinkModel_Hybrid> CalibratedModel() {
    auto model = std::make_unique<LinkModel_Hybrid>(g_pDataTable);
    model->SetName(standing->GetFileName());
    model->calibrationFilePath = standing->GetFileName();
    model->CalibrateFromStaticTrial(standing, 0);
    return model;
  }
  // Reads in binary mode, so texts are compared byte by byte with no change of line ends. A file
  // that cannot be opened gives empty text.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // These are constructed in this order before the constructor's body runs, so the scratch folder
  // and the catalogue are ready when it uses them. The workspace is destroyed before the catalogue
  // and the folder.
  kw::platform::ScriptedUserInterface ui;
  ScratchFolder scratch;
  CCommandCatalogue catalogue;
  StandInWriter writer;
  hybridtest::Workspace workspace;
  ZIdCapDataFile* standing = nullptr;

 private:
  IModelTemplateWriter* previousWriter_ = nullptr;
};

// A round trip through two files. Equal text shows that saving is stable, and equal model bytes
// show that loading restores the values, not just something that prints alike.
TEST_F(ModelTemplateTest, SavedLoadedAndSavedAgainGivesTheSameTextAndModel) {
  auto model = CalibratedModel();
  CProcessingLog log;
  ASSERT_TRUE(kw::models::SetModelMetric(*model, "Mass", "70", log));
  ASSERT_TRUE(kw::models::SetModelMetric(*model, "Knee_Width", "0.09", log));
  HybridSegmentDefinition shank = Shank();
  shank.kinematicOnly = false;
  shank.depth = 0.02f;
  ASSERT_TRUE(kw::models::DefineHybridSegment(*model, shank, log));
  HybridSegmentDefinition thigh = Shank();
  thigh.name = "RTH";
  // Mixes markers with FLOAT properties, which the model keeps as global values. The template has
  // to state those values too, or the loaded segment would refer to values it does not bring
  // along.
  thigh.referenceObjects = {Property("Proximal Joint", "TARGET", "KL"), Property("Proximal Radius", "FLOAT", "0.06"),
                            Property("Lateral Distal", "TARGET", "AL"), Property("Medial Distal", "TARGET", "AM"),
                            Property("Thigh_Length", "FLOAT", "0.4")};
  thigh.mass = "7.5";
  thigh.geometry = "CYLINDER";
  thigh.depth = 0.05f;
  thigh.hasInertialDefinition = true;
  ASSERT_TRUE(kw::models::DefineHybridSegment(*model, thigh, log));
  CLandmarkItem knee;
  knee.name = "KNEE_OUT";
  knee.segmentName = "RSK";
  knee.usePercentage = false;
  // Kept as an expression, not as its value 0.09 * 0.5 = 0.045, so the template must also state
  // the Knee_Width metric.
  knee.offsetExpressions = {"Knee_Width*0.5", "0", "0.01"};
  ASSERT_TRUE(kw::models::DefineLandmark(*model, knee, log));
  PoseAlgorithmDefinition pose;
  pose.algorithm = "6DOF";
  kw::models::ApplyPoseAlgorithm(*model, pose);
  model->BuildModel(log);

  const std::string first = scratch.File("first.mdh");
  // The lambda after the stream operator runs only if the assertion fails, and then lists the
  // logged errors.
  ASSERT_TRUE(model->SaveModelFile(first, log)) << [&] {
    std::string errors;
    for (const CProcessingLogEntry& entry : log.entries)
      if (entry.text.find("Error!") != std::string::npos) errors += entry.text + "\n";
    return errors;
  }();
  const std::string text = Read(first);
  EXPECT_NE(text.find("! Segment RTH"), std::string::npos);
  EXPECT_NE(text.find("Save_Global_Parameter"), std::string::npos) << "a FLOAT property is a global value";

  auto loaded = CalibratedModel();
  CProcessingLog loadLog;
  // The false asks for a plain load; true, as in the next test, merges the template into the
  // model.
  ASSERT_TRUE(loaded->LoadModelTemplate(first, false, loadLog));
  const std::string second = scratch.File("second.mdh");
  ASSERT_TRUE(loaded->SaveModelFile(second, log));
  EXPECT_EQ(Read(second), text);
  // Equal models: a template states metrics by section, so only their order may differ.
  for (LinkModel_Hybrid* m : {model.get(), loaded.get()}) {
    // Sorts the models' own lists, so it has to come after both have been saved: sorting earlier
    // could change the order of the metrics in the files.
    std::stable_sort(m->modelMetrics.items.begin(), m->modelMetrics.items.end(),
                     [](const CNamedMetric& a, const CNamedMetric& b) { return a.name < b.name; });
  }
  EXPECT_EQ(hybridtest::FirstDifference(hybridtest::RawBytes(*loaded), hybridtest::RawBytes(*model)), "");
  // The template's bytes load the same model.
  auto fromBytes = CalibratedModel();
  // The path goes along with the bytes, but the text is passed in directly. The third file must
  // match the first, so this way of loading must agree with loading from disk.
  ASSERT_TRUE(fromBytes->LoadModelTemplateBytes(first, text, false, loadLog));
  const std::string third = scratch.File("third.mdh");
  ASSERT_TRUE(fromBytes->SaveModelFile(third, log));
  EXPECT_EQ(Read(third), text);
}

// A segment or landmark that a template defines again replaces the earlier one (the segment moves
// to the end), as definitions made one by one do; a merge first takes out the model's segments of
// the names the template defines and keeps the others.
TEST_F(ModelTemplateTest, DefinitionsMadeAgainInATemplateReplaceTheEarlierOnes) {
  CProcessingLog log;
  // Returns the text of a template with the given parts. Each call writes over the same file, so
  // the text is read back before the next call. The checks are EXPECT because ASSERT cannot be
  // used in a function that returns a value.
  const auto templateOf = [&](const std::vector<HybridSegmentDefinition>& segments, const CLandmarkItem& landmark) {
    auto model = CalibratedModel();
    for (const HybridSegmentDefinition& segment : segments) EXPECT_TRUE(kw::models::DefineHybridSegment(*model, segment, log));
    EXPECT_TRUE(kw::models::DefineLandmark(*model, landmark, log));
    const std::string path = scratch.File("part.mdh");
    EXPECT_TRUE(model->SaveModelFile(path, log));
    return Read(path);
  };
  HybridSegmentDefinition thigh = Shank();
  thigh.name = "RTH";
  HybridSegmentDefinition shankAgain = Shank();
  // Differs from RSK in letter case as well as mass: names are compared without case, so this must
  // replace RSK and not stand beside it.
  shankAgain.name = "rsk";
  shankAgain.mass = "3.5";
  HybridSegmentDefinition thighAgain = thigh;
  thighAgain.mass = "4.5";
  const auto kneeAt = [](const std::string& name, const std::string& offset) {
    CLandmarkItem knee;
    knee.name = name;
    knee.segmentName = "RSK";
    knee.usePercentage = false;
    knee.offsetExpressions = {offset, "0", "0.01"};
    return knee;
  };
  const CLandmarkItem knee = kneeAt("KNEE_OUT", "0.05"), kneeAgain = kneeAt("Knee_Out", "0.06");
  const std::string path = scratch.File("again.mdh");
  // The two templates are joined into one, so loading meets RSK, RTH and KNEE_OUT first and then
  // the second definition of each.
  std::ofstream(path, std::ios::binary) << templateOf({Shank(), thigh}, knee) + templateOf({shankAgain, thighAgain}, kneeAgain);

  // Joins the names in list order, so one comparison covers both which segments there are and
  // where they stand.
  const auto segmentNames = [](const LinkModel_Hybrid& model) {
    std::string names;
    for (const auto& segment : model.segments) names += (names.empty() ? "" : " ") + segment->GetName();
    return names;
  };
  // Looks up RSK in capitals although the segment is now rsk. The single landmark and its offset
  // 0.06 show that Knee_Out replaced KNEE_OUT.
  const auto expectReplaced = [&](const LinkModel_Hybrid& model) {
    const CSegment_Hybrid_Base* shank = model.FindHybridSegment("RSK");
    const CSegment_Hybrid_Base* thigh = model.FindHybridSegment("RTH");
    ASSERT_TRUE(shank != nullptr && thigh != nullptr);
    EXPECT_EQ(shank->massExpression, "3.5");
    EXPECT_EQ(thigh->massExpression, "4.5");
    ASSERT_EQ(model.landmarks.size(), 1u);
    EXPECT_EQ(model.landmarks[0]->offsetExpressions[0], "0.06");
  };
  auto loaded = CalibratedModel();
  ASSERT_TRUE(loaded->LoadModelTemplate(path, false, log));
  // Step by step: LAB RSK RTH after the first half, LAB RTH rsk once the shank is defined again,
  // and LAB rsk RTH once the thigh is.
  EXPECT_EQ(segmentNames(*loaded), "LAB rsk RTH");
  expectReplaced(*loaded);

  HybridSegmentDefinition foot = Shank();
  foot.name = "RFT";
  ASSERT_TRUE(kw::models::DefineHybridSegment(*loaded, foot, log));
  ASSERT_TRUE(loaded->LoadModelTemplate(path, true, log));
  // Before the merge the list is LAB rsk RTH RFT. Taking out the two names the template defines
  // leaves LAB RFT, and its definitions then go to the end. RFT is not in the template and stays.
  EXPECT_EQ(segmentNames(*loaded), "LAB RFT rsk RTH");
  expectReplaced(*loaded);
}

TEST_F(ModelTemplateTest, ATemplateWithAnotherCommandIsRefusedBeforeAnythingRuns) {
  const std::string path = scratch.File("hostile.mdh");
  std::ofstream(path) << "!\n! Model File\n!\nSet_Model_Metric\n/METRIC_NAME=Mass\n/METRIC_VALUE=80\n;\n"
                         "Call_EXE\n/EXE_PATH=/bin/touch\n/EXE_ARGUMENTS=" << scratch.File("ran") << "\n;\n";
  auto model = CalibratedModel();
  CProcessingLog log;
  // Differs from the template's 80, so the check below can tell whether the template's statement
  // ran.
  ASSERT_TRUE(kw::models::SetModelMetric(*model, "Mass", "70", log));
  EXPECT_FALSE(model->LoadModelTemplate(path, false, log));
  EXPECT_EQ(model->modelMetrics.GetItemExpression("Mass"), "70") << "nothing of the template ran";
  // The file would exist if the command had been started.
  EXPECT_FALSE(std::filesystem::exists(scratch.File("ran")));
  // One entry must hold all three parts: the error mark, the command's name and its line. The
  // space after the 8 keeps a line number such as 80 from matching.
  bool named = false;
  for (const CProcessingLogEntry& entry : log.entries)
    named = named || (entry.text.find("Error!") != std::string::npos && entry.text.find("Call_EXE") != std::string::npos &&
                      entry.text.find("Line 8 ") != std::string::npos);
  EXPECT_TRUE(named);
}

TEST_F(ModelTemplateTest, AModelPartWithoutACommandLeavesNoFile) {
  kw::models::SetModelTemplateWriter(nullptr);  // no model commands installed
  auto model = CalibratedModel();
  CProcessingLog log;
  ASSERT_TRUE(kw::models::DefineHybridSegment(*model, Shank(), log));
  const std::string path = scratch.File("none.mdh");
  EXPECT_FALSE(model->SaveModelFile(path, log));
  // A failed save must not leave a partly written template behind that could be loaded later.
  EXPECT_FALSE(std::filesystem::exists(path));
  bool error = false;
  for (const CProcessingLogEntry& entry : log.entries) error = error || entry.text.find("Error!") != std::string::npos;
  EXPECT_TRUE(error);
  // Back in place so that the next save can fail only because of its folder.
  kw::models::SetModelTemplateWriter(&writer);
  // A folder that cannot be written to.
  EXPECT_FALSE(model->SaveModelFile(scratch.File("missing/folder/model.mdh"), log));
}

// getline takes off the line end, and a final line end adds no empty line, so the size is the
// number of lines written.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(ModelTemplateTest, TheXmlDescriptionListsSegmentsAndTheirMarkers) {
  auto model = CalibratedModel();
  model->initializeModel();
  const std::string onlyLab = scratch.File("lab.xml");
  CProcessingLog log;
  ASSERT_TRUE(model->ExportModelXml(onlyLab, log));
  std::vector<std::string> lines = Lines(Read(onlyLab));
  // With no segment defined, LAB is the only one listed. It starts at index 2, and the count of
  // six is the base for the larger count below.
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "<linkmodel>");
  EXPECT_NE(lines[2].find("<segment name=\"LAB\" "), std::string::npos);
  EXPECT_NE(lines[2].find("parent=\"LAB\">"), std::string::npos);

  HybridSegmentDefinition shank = Shank();
  shank.name = "R<&>SK";  // escaped in the attribute
  ASSERT_TRUE(kw::models::SetModelMetric(*model, "Mass", "70", log));
  ASSERT_TRUE(kw::models::DefineHybridSegment(*model, shank, log));
  auto* segment = model->FindHybridSegment(shank.name);
  ASSERT_NE(segment, nullptr);
  // Sets values a definition would not leave, directly on the segment: no known shape, no mass
  // expression and a missing mass. The export must write "unknown" and 0 for them.
  segment->inertiaShape = 0;
  segment->massExpression = "";
  segment->mass = -999999.0f;
  // Taken after these changes, so the comparison covers just the export. The 0 written for the
  // mass must not find its way back into the model.
  const std::string before = hybridtest::RawBytes(*model);
  const std::string path = scratch.File("model.xml");
  ASSERT_TRUE(model->ExportModelXml(path, log));
  EXPECT_EQ(hybridtest::RawBytes(*model), before) << "the export leaves the model as it was";
  lines = Lines(Read(path));
  // Six lines as before plus five for the new segment: its opening line, three markers and its
  // closing line. It opens at index 4, right after LAB.
  ASSERT_EQ(lines.size(), 11u);
  // The ampersand is escaped once: replacing it after the angle brackets would also change the
  // ampersands of their entities.
  EXPECT_NE(lines[4].find("name=\"R&lt;&amp;&gt;SK\""), std::string::npos) << lines[4];
  EXPECT_NE(lines[4].find("mass=\"0\""), std::string::npos) << lines[4];
  EXPECT_NE(lines[4].find("geometry=\"unknown\""), std::string::npos) << lines[4];
  // The markers follow at indices 5 to 7 in tracking order, T1 to T3, each with the identity as
  // its rotation matrix.
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(lines[5 + i].find("<marker name=\"T" + std::to_string(i + 1) + "\""), std::string::npos) << lines[5 + i];
    EXPECT_NE(lines[5 + i].find("rotmat=\"1,0,0,0,1,0,0,0,1\""), std::string::npos);
  }
  EXPECT_FALSE(model->ExportModelXml(scratch.File("no/such/folder/model.xml"), log));
  // The failure is the last thing logged, so the check looks at the final entry and not at earlier
  // ones.
  EXPECT_NE(log.entries.back().text.find("Error!"), std::string::npos);
}

}  // namespace
