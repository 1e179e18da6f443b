// What the sample26 model's runs say when a segment's inertial definition or a platform leaves the
// walking trial without forces or kinetics: a right foot of custom geometry without its two
// off-axis centre-of-mass distances, a foot given inertial values its default geometry does not
// use, and a platform whose loads push out of the plate.
#include <algorithm>
#include <sstream>

#include "commands/model_based_data/compute_model_based_data.h"
#include "commands/other/other_commands.h"
#include "commands/signal_filter/signal_filter_commands.h"
#include "data/motionfile/force_signals.h"
#include "scripted_model_road.h"

namespace road {
namespace {

// The right foot of road_model.h as a HYBRID_SEGMENT statement, with extra parameter lines.
std::string FootStatement(const std::string& extra) {
  const auto join = [](const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) text += (i > 0 ? "+" : "") + items[i];
    return text;
  };
  for (const auto& segment : LowerBodySegments()) {
    if (segment.name != "RFT") continue;
    std::vector<std::string> objects, names, types;
    for (const SegmentProperty& p : segment.referenceObjects) {
      objects.push_back(p.name);
      names.push_back(p.value);
      types.push_back(p.kind);
    }
    std::ostringstream s;
    s << "HYBRID_SEGMENT\n/TYPE=Kestrova\n/NAME=RFT\n/REFERENCE_OBJECT=" << join(objects)
      << "\n/REFERENCE_OBJECT_NAMES=" << join(names) << "\n/REFERENCE_OBJECT_TYPES=" << join(types)
      << "\n/USE_CAL_TARGETS_FOR_TRACKING=FALSE\n/TRACKING_TYPES=" << join(segment.trackingTypes)
      << "\n/TRACKING_NAMES=" << join(segment.trackingNames) << "\n"
      << extra << ";\nBuild_Model\n;\n";
    return s.str();
  }
  return {};
}

class KineticsRoad : public ScriptedModelRoad {
 protected:
  static void SetUpTestSuite() {
    kw::models::AddModelBasedDataCommandFactories();
    kw::commands::AddOtherCommandFactories();
    kw::commands::AddSignalFilterCommandFactories();
    ScriptedModelRoad::SetUpTestSuite();
  }
  void SetUp() override {
    ScriptedModelRoad::SetUp();
    log_ = CProcessingLog();
  }
  void TearDown() override {
    // The foot of road_model.h again, for the next test.
    Run(FootStatement(""));
  }
  static std::vector<std::string> Warnings(const CProcessingLog& log) {
    std::vector<std::string> lines;
    for (const auto& entry : log.entries)
      if (entry.severity == LOG_WARNING) lines.push_back(entry.text);
    return lines;
  }
  static bool HasLine(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l == text; });
  }
  static const CRow* Kinetic(const char* quantity, const char* segment) {
    return g_pDataTable->FindSignal(WalkingPath(), quantity, SignalTypes::KINETIC_KINEMATIC, true, segment);
  }
  static int PresentFrames(const CRow* row) {
    int present = 0;
    for (size_t i = 0; row != nullptr && i < row->samples.size(); i += 3)
      present += row->samples[i] != -999999.0f;
    return present;
  }
  static const CSegmentForceAssignment* PlateAssignment(int32_t plate) {
    for (const CSegmentForceAssignment& a : workspace_->Walking()->m_SegmentForceAssignments)
      if (a.platformNumber == plate && a.structureNumber == 0) return &a;
    return nullptr;
  }
};

const std::string kWalkWarning = "\tWarning! " + WalkingPath() + ": ";

// Without PROX_TO_CG_ML and PROX_TO_CG_AP the custom geometry gives no centre of mass (an
// expression that gives no number is missing), so the foot takes no plate and the leg has no
// kinetics: the build names the two distances and the walking trial's run says what is lost.
// With both distances given, the foot takes its plate and the leg has its kinetics again.
TEST_F(KineticsRoad, ACustomFootWithoutItsOffAxisCentreOfMassSaysWhatItLoses) {
  const std::string custom =
      "/GEOMETRY=CUSTOM_SEGMENT\n/MASS=0.75\n/PROX_TO_CG_AXIAL=0.4*RFT_SEG_LENGTH\n"
      "/IXX=0.001\n/IYY=0.004\n/IZZ=0.004\n";
  Run(FootStatement(custom));
  EXPECT_EQ(Errors(), "");
  EXPECT_TRUE(
      HasLine(Warnings(*Model()->modelLog),
              "\tWarning! Segment RFT: the centre-of-mass distances PROX_TO_CG_ML (empty) and PROX_TO_CG_AP "
              "(empty) of its CUSTOM_SEGMENT geometry give no number, so the segment has no centre of mass: "
              "no force is assigned to it, and no segment whose kinetic chain holds it has kinetics. Give "
              "every distance (0 for none)."));
  const std::vector<std::string> run = Warnings(log_);
  EXPECT_TRUE(HasLine(run, kWalkWarning +
                               "segment RFT has no centre of mass (a centre-of-mass distance of its "
                               "geometry gives no number): no force is assigned to it, and no segment "
                               "whose kinetic chain holds it has kinetics."));
  EXPECT_TRUE(HasLine(run, kWalkWarning +
                               "no kinetics at any frame for RPV, RTH, RSK, RFT: their kinetic chains "
                               "hold RFT, without a centre of mass."));
  bool plateLine = false;
  for (const std::string& line : run)
    plateLine =
        plateLine ||
        (line.rfind(kWalkWarning + "force platform 1 is loaded at frames 6", 0) == 0 &&
         line.find("but assigned to no segment: no segment's centre of gravity stays within "
                   "0.2 m of the centre of pressure (RFT without a centre of mass).") != std::string::npos);
  EXPECT_TRUE(plateLine) << testing::PrintToString(run);
  EXPECT_EQ(PlateAssignment(1), nullptr);
  EXPECT_EQ(PresentFrames(Kinetic("ProxEndTorque", "RSK")), 0);

  // The model-based moment of the ankle is empty and says why.
  g_pWorkspaceFileList->SetSelection(WalkingPath(), false);
  log_ = CProcessingLog();
  Run("Compute_Model_Based_Data\n/RESULT_NAME=RANKLE_MOMENT_CUSTOM\n/FUNCTION=JOINT_MOMENT\n/SEGMENT=RFT\n"
      "/REFERENCE_SEGMENT=RSK\n;\n");
  EXPECT_NE(Errors().find("RANKLE_MOMENT_CUSTOM has no value in any frame of " + WalkingPath() +
                          ": segment RFT has no kinetics at any frame (the model's run for the file says why)."),
            std::string::npos)
      << Errors();

  log_ = CProcessingLog();
  Run(FootStatement(custom + "/PROX_TO_CG_ML=0\n/PROX_TO_CG_AP=0.01\n"));
  EXPECT_EQ(Errors(), "");
  EXPECT_TRUE(Warnings(*Model()->modelLog).empty()) << testing::PrintToString(Warnings(*Model()->modelLog));
  EXPECT_TRUE(Warnings(log_).empty()) << testing::PrintToString(Warnings(log_));
  const CSegmentForceAssignment* plate = PlateAssignment(1);
  ASSERT_NE(plate, nullptr);
  EXPECT_EQ(Model()->GetSegmentName(plate->segmentIndex), "RFT");
  EXPECT_GT(PresentFrames(Kinetic("ProxEndTorque", "RSK")), 400);
}

// Without GEOMETRY the foot keeps its kind's cone, which sets the centre of mass and the moments:
// the given values are named as not used, and the cone's values stand. A GEOMETRY given with them
// (as a saved template writes its segments) is taken as chosen and says nothing.
TEST_F(KineticsRoad, InertialValuesTheDefaultGeometryDoesNotUseAreNamed) {
  const CSegment_Base* before =
      Model()->segments[static_cast<size_t>(Model()->FindSegmentIndex("RFT"))].get();
  const float cone[3] = {before->inertiaXX, before->inertiaYY, before->inertiaZZ};
  const std::array<float, 3> centre = before->pointA;
  Run(FootStatement("/PROX_TO_CG_AXIAL=0.4*RFT_SEG_LENGTH\n/PROX_TO_CG_ML=0.01\n/IXX=0.001\n/IYY=0.004\n"));
  EXPECT_EQ(Errors(), "");
  EXPECT_TRUE(
      HasLine(Warnings(log_),
              "\tWarning! Segment RFT takes the CONE geometry of its kind (no GEOMETRY is given), which sets "
              "its centre of mass and moments of inertia: the given PROX_TO_CG_AXIAL, PROX_TO_CG_ML, IXX and "
              "IYY are not used. GEOMETRY=CUSTOM_SEGMENT keeps given values."))
      << testing::PrintToString(Warnings(log_));
  const CSegment_Base* foot = Model()->segments[static_cast<size_t>(Model()->FindSegmentIndex("RFT"))].get();
  EXPECT_FLOAT_EQ(foot->inertiaXX, cone[0]);
  EXPECT_FLOAT_EQ(foot->inertiaYY, cone[1]);
  EXPECT_FLOAT_EQ(foot->inertiaZZ, cone[2]);
  for (size_t k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(foot->pointA[k], centre[k]);

  log_ = CProcessingLog();
  Run(FootStatement("/GEOMETRY=CONE\n/PROX_TO_CG_AXIAL=0.4*RFT_SEG_LENGTH\n/IXX=0.001\n"));
  EXPECT_TRUE(Warnings(log_).empty()) << testing::PrintToString(Warnings(log_));
}

// Plate 1's channels negated: its loads push out of the plate, read as no force, and the foot's
// contact with it is gone; the run names the platform. Restored, the plate reads and is assigned.
TEST_F(KineticsRoad, APlatformWhoseLoadsPushOutOfThePlateIsNamed) {
  ZIdCapDataFile* walking = workspace_->Walking();
  ASSERT_NE(walking, nullptr);
  const CForceItem& plate = walking->m_ForceItems.items[0];
  std::vector<CRow*> channels;
  for (int k = 0; k < 8; ++k) {
    const int channel = plate.channels[k];
    ASSERT_GE(channel, 1);
    CRow* row =
        g_pDataTable->FindSignal(WalkingPath(), walking->m_AnalogLabels[static_cast<size_t>(channel - 1)],
                                 SignalTypes::ANALOG, false, "");
    ASSERT_NE(row, nullptr);
    channels.push_back(row);
  }
  const auto negate = [&] {
    for (CRow* row : channels)
      for (float& v : row->samples) v = -v;
    walking->ComputeForcePlatformSignals();
    Model()->RecomputeFile(*walking, log_);
  };
  negate();
  bool named = false;
  for (const std::string& line : Warnings(log_))
    named = named ||
            line.rfind(kWalkWarning + "force platform 1 pushes out of the plate under load (up to ", 0) == 0;
  EXPECT_TRUE(named) << testing::PrintToString(Warnings(log_));
  EXPECT_EQ(PlateAssignment(1), nullptr);
  log_ = CProcessingLog();
  negate();
  EXPECT_TRUE(Warnings(log_).empty()) << testing::PrintToString(Warnings(log_));
  EXPECT_NE(PlateAssignment(1), nullptr);
}

// Set_Use_Processed_Analog in a headless script: before any plate channel is processed the file says
// its platforms read the original channels; with the plates' channels low-pass filtered, the
// platforms read the processed channels and the force applied to the foot follows; switched back,
// the plate and the foot read the original channels again, sample for sample.
TEST_F(KineticsRoad, KineticsFromFilteredPlateChannels) {
  ZIdCapDataFile* walking = workspace_->Walking();
  ASSERT_NE(walking, nullptr);
  std::string labels;
  for (const CForceItem& plate : walking->m_ForceItems.items)
    for (int k = 0; k < 8; ++k)
      labels +=
          (labels.empty() ? "" : "+") + walking->m_AnalogLabels[static_cast<size_t>(plate.channels[k] - 1)];
  const auto plateForce = [] {
    return g_pDataTable->FindSignal(WalkingPath(), "FP1", SignalTypes::FORCE, false, "")->samples;
  };
  const auto footForce = [] {
    const CRow* row =
        g_pDataTable->FindSignal(WalkingPath(), "FORCE_1", SignalTypes::KINETIC_KINEMATIC, true, "RFT");
    return row != nullptr ? row->samples : std::vector<float>();
  };
  const CSegmentForceAssignment* contact = PlateAssignment(1);
  ASSERT_NE(contact, nullptr);
  const size_t perFrame = 3 * static_cast<size_t>(walking->m_AnalogSamplesPerFrame);
  const size_t first = perFrame * static_cast<size_t>(contact->firstFrame + 10);
  const size_t last = perFrame * static_cast<size_t>(contact->lastFrame - 10);
  // The sum of the vertical force's second differences inside the stance: how rough it is.
  const auto roughness = [&](const std::vector<float>& samples) {
    double sum = 0.0;
    for (size_t i = first; i < last; i += 3)
      sum += std::fabs(samples[i + 5] - 2.0f * samples[i + 2] + samples[i - 1]);
    return sum;
  };
  const std::vector<float> original = plateForce(), originalFoot = footForce();
  ASSERT_GT(originalFoot.size(), last + 6);

  g_pWorkspaceFileList->SetSelection(WalkingPath(), false);
  Run("Set_Use_Processed_Analog\n/USE_PROCESSED=TRUE\n;\n");
  EXPECT_EQ(Warnings(log_), std::vector<std::string>{
                                kWalkWarning + "no analog channel of its force platforms is processed, so "
                                               "they read the original channels."});
  EXPECT_TRUE(plateForce() == original);

  log_ = CProcessingLog();
  Run("Lowpass_Filter\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=" + labels +
      "\n/FREQUENCY_CUTOFF=20\n;\nSet_Use_Processed_Analog\n/USE_PROCESSED=TRUE\n;\n");
  EXPECT_EQ(Errors(), "");
  EXPECT_TRUE(Warnings(log_).empty()) << testing::PrintToString(Warnings(log_));
  const std::vector<float> filtered = plateForce(), filteredFoot = footForce();
  ASSERT_EQ(filtered.size(), original.size());
  EXPECT_LT(roughness(filtered), 0.75 * roughness(original));
  ASSERT_EQ(filteredFoot.size(), filtered.size());
  const size_t middle = perFrame * static_cast<size_t>((contact->firstFrame + contact->lastFrame) / 2);
  EXPECT_EQ(filteredFoot[middle + 2], filtered[middle + 2]);
  EXPECT_NE(filteredFoot[middle + 2], originalFoot[middle + 2]);

  Run("Set_Use_Processed_Analog\n/USE_PROCESSED=FALSE\n;\n");
  EXPECT_TRUE(plateForce() == original);
  EXPECT_TRUE(footForce() == originalFoot);
}

}  // namespace
}  // namespace road
