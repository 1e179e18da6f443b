/*
 * Builds hybrid models, writes them to bytes as a raw stream or an archive, reads the bytes into a
 * fresh model and checks what arrives. RichModel supplies the sample, and ExpectRoundTrip and the
 * geometry fixture compare by writing the copy out again, so equal bytes stand for equal models.
 * ReadsBack instead alters the sample before it is written and reports whether the raw read took
 * it and which message was shown. Some tests touch process-wide state, namely the settings path,
 * the switch for embedding graphics and the registry of segment kinds, and put it back before the
 * next test runs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/scratch_folder.h"
#include "core/settings.h"
#include "geometry/geometry_io_support.h"
#include "hybrid_test_support.h"
#include "workspace/document/document_globals.h"
#include "models/core/record_refusal.h"
#include "models/hybrid/segment_kinds.h"
#include "models/hybrid/segment_ksx.h"
#include "platform/scripted_user_interface.h"

namespace {

using hybridtest::Property;

// A model with the parts the record stores: metrics, a segment with properties and tracking,
// landmarks, a joint, an inverse-kinematics link, a virtual target and the pose settings.
std::unique_ptr<LinkModel_Hybrid> RichModel(CDataTable& table) {
  // The model points at the caller's table, so callers declare the table first and it outlives the
  // model.
  auto model = std::make_unique<LinkModel_Hybrid>(&table);
  model->SetName("/trials/static.c3d");
  model->calibrationFilePath = "/trials/static.c3d";
  CProcessingLog log;
  kw::models::SetModelMetric(*model, "Mass", "72.5", log);
  kw::models::SetModelMetric(*model, "Knee_Width", "0.1", log);
  kw::models::HybridSegmentDefinition thigh;
  thigh.type = "Kestrova";
  thigh.name = "RTH";
  thigh.referenceObjects = {Property("Proximal Joint", "LANDMARK", "HIP"), Property("Lateral Distal", "TARGET", "KL"),
                            Property("Medial Distal", "TARGET", "KM")};
  thigh.useCalibrationTargetsForTracking = false;
  thigh.trackingNames = {"T1", "T2", "T3"};
  thigh.trackingTypes = {"TARGET", "TARGET", "TARGET"};
  thigh.depth = 0.25f;
  EXPECT_TRUE(kw::models::DefineHybridSegment(*model, thigh, log));
  CLandmarkItem hip;
  hip.name = "HIP";
  hip.segmentName = "LAB";
  hip.targetNames = {"ASIS"};
  hip.targetTypes = {"TARGET"};
  hip.offsetExpressions = {"0.1", "-Knee_Width/2", "0"};
  hip.location = {1.5f, 2.5f, 3.5f};
  EXPECT_TRUE(kw::models::DefineLandmark(*model, hip, log));
  // Set on the stored landmark itself, so the record holds these three numbers whatever
  // DefineLandmark made of the location passed in.
  model->FindLandmark("HIP")->location = {1.5f, 2.5f, 3.5f};
  model->joints.push_back({"RHIP", "RPV", "RTH"});
  model->AddIKLink("Legs");
  model->AddSegmentToIKLink(0, "RTH", "LAB");
  model->ikLinks[0]->reservedIntsA = {4, 5};
  // This entry does not come back as a virtual target: the reader turns it into a landmark, with
  // the 0.05 as its second offset expression. Tests that compare bytes have to undo that or clear
  // this list first.
  model->virtualTargets.push_back({"V1", 1, {0.0f, 0.05f, 0.0f}});
  model->targetInUse = {0, 1, 1};
  model->poseMethod = 1;
  model->ikOptimizer = 1;
  model->fTolerance = 1e-6f;
  model->useBayesianPose = true;
  model->bayesianPriorFile = "/priors/walk.txt";
  model->calibrationFirstFrame = 3;
  model->calibrationLastFrame = 8;
  // BuildModel is not called here, so values that belong to a built segment are written by hand.
  // The components differ from one another (0.1, 0.2, 0.3), so a reader that swapped two of them
  // would change the bytes.
  auto* segment = dynamic_cast<CSegment_KSX*>(model->FindBodySegment("RTH"));
  segment->currentOrigin = {0.1f, 0.2f, 0.3f};
  segment->trackingLocalPositions[1] = {0.01f, 0.02f, 0.03f};
  segment->isBuilt = 1;
  CProcessingLog muscles;
  // Rectus is defined before Quads because Quads names it as a group member. ExpectRoundTrip
  // relies on this order: index 0 holds the colour table, index 1 the group.
  CMuscle* rectus = kw::models::DefineMuscle(*model, "Rectus", "HIP", {"T1"}, "T2", {}, muscles);
  rectus->colourMapped = true;
  rectus->colourTable = {0x0000FF, 0x00FF00};
  rectus->mapSignalName = "EMG";
  kw::models::DefineMuscle(*model, "Quads", "", {}, "", {"Rectus"}, muscles);
  // The pointer and the functional joints.
  model->digitizingWand.orientationMarkers = {"W1", "W2", "W3"};
  model->digitizingWand.secondOffset = {0.0f, 0.01f, -0.2f};
  model->digitizingWand.hasSpring = false;
  model->digitizingWand.trackingMarkers = {"W1", "W2", "W3", "W4"};
  // The two points differ in their final flag, and the second leaves its sound and file texts
  // empty, so filled and empty fields both pass through the record.
  model->digitizingPoints.push_back({"RFLE", {"T1", "T2", "T3"}, "knee.wav", 2, "/trials/pointer.c3d", false});
  model->digitizingPoints.push_back({"RFME", {"T1"}, "", kPointWaiting, "", true});
  model->digitizingFiles = {"/trials/pointer.c3d"};
  CFunctionalJoint hipJoint;
  hipJoint.name = "RHJC";
  hipJoint.trackingSegmentName = "RPV";
  hipJoint.useOtherSegment = false;
  hipJoint.otherMarkerNames = {"T1", "T2", "T3"};
  hipJoint.computeAxis = true;
  hipJoint.searchRadius = 0.3f;
  hipJoint.iterations = 20;
  hipJoint.firstFrame = 5;
  hipJoint.lastFrame = 400;
  hipJoint.motionFile = "/trials/hip.c3d";
  // Called after the marker names are set and before push_back, which copies the joint: a later
  // change to hipJoint would not reach the model.
  hipJoint.FillMarkerDefaults();
  model->functionalJoints.push_back(hipJoint);
  model->functionalJointFiles = {"/trials/hip.c3d"};
  return model;
}

// Write turns a model into bytes and Read fills an empty model from them. The byte type is left to
// the callers, a string for the raw flavour and a vector for the archive. The bytes are a
// temporary that lives until the read call returns, so Read may take them by reference but must
// not keep them.
template <typename Write, typename Read>
void ExpectRoundTrip(Write write, Read read) {
  CDataTable table;
  auto model = RichModel(table);
  // The yardstick is the raw form even when the archive is under test, so both flavours are
  // measured against the same bytes.
  const std::string before = hybridtest::RawBytes(*model);
  auto copy = std::make_unique<LinkModel_Hybrid>();
  // A default-made model gets its table by hand before the read. It is the same table the original
  // uses.
  copy->dataTable = &table;
  read(*copy, write(*model));
  // The stored virtual target becomes a landmark on the laboratory, pending its target's name.
  ASSERT_EQ(copy->landmarks.size(), 2u);
  EXPECT_TRUE(copy->hasPendingLandmarks);
  // HIP keeps index 0 and the landmark made from V1 is appended at index 1, so the pending ones
  // start at 1.
  EXPECT_EQ(copy->firstPendingLandmark, 1);
  EXPECT_EQ(copy->landmarks[1]->name, "V1");
  // The offset was stored as the float 0.05 and comes back as expression text, without stray float
  // digits.
  EXPECT_EQ(copy->landmarks[1]->offsetExpressions[1], "0.05");
  EXPECT_TRUE(copy->virtualTargets.empty());
  // Everything else reads back as it was.
  copy->landmarks.pop_back();
  // Undoes the conversion by hand: the extra landmark is dropped, the pending state cleared and
  // the virtual target put back. Without all of this the copy would write two landmarks and no
  // virtual target, and the comparison below would fail.
  copy->hasPendingLandmarks = false;
  copy->pendingLandmarkTargets.clear();
  copy->virtualTargets = model->virtualTargets;
  EXPECT_EQ(hybridtest::RawBytes(*copy), before);
  // Compared with true and not with the source model, since RichModel does not set this flag.
  EXPECT_TRUE(copy->reuseStoredIKResults);
  // The Bayesian pose and its prior file come back with the model.
  EXPECT_TRUE(copy->useBayesianPose);
  EXPECT_EQ(copy->bayesianPriorFile, "/priors/walk.txt");
  ASSERT_EQ(copy->muscles.size(), 2u);
  // Equal bytes cannot reveal a field that the writer leaves out, because both strings would lack
  // it. These parts are therefore compared directly as well.
  EXPECT_EQ(copy->muscles[0]->colourTable, model->muscles[0]->colourTable);
  EXPECT_EQ(copy->muscles[1]->groupMembers, std::vector<std::string>{"Rectus"});
  EXPECT_EQ(copy->digitizingWand, model->digitizingWand);
  EXPECT_EQ(copy->digitizingPoints, model->digitizingPoints);
  EXPECT_EQ(copy->functionalJoints, model->functionalJoints);
  EXPECT_EQ(copy->digitizingFiles, model->digitizingFiles);
  EXPECT_EQ(copy->functionalJointFiles, model->functionalJointFiles);
}

TEST(HybridPersistence, RawFlavourRoundTrip) {
  // The raw read reports failure in two ways, by its return value and by the stream's failed
  // state, and both are checked. No bytes may be left over either: a remainder would mean that
  // reader and writer disagree about the layout.
  ExpectRoundTrip([](LinkModel_Hybrid& model) { return hybridtest::RawBytes(model); },
                  [](LinkModel_Hybrid& copy, const std::string& bytes) {
                    CRawStream stream;
                    stream.OpenMemory(bytes);
                    EXPECT_TRUE(copy.SerializeRaw(stream));
                    EXPECT_FALSE(stream.Failed());
                    EXPECT_EQ(stream.BytesLeft(), 0);
                  });
}

TEST(HybridPersistence, ArchiveFlavourRoundTrip) {
  // Serialize returns nothing. A refusal arrives as an exception, which would fail the test, and
  // the final position shows that the whole record was consumed.
  ExpectRoundTrip([](LinkModel_Hybrid& model) { return hybridtest::ArchiveBytes(model); },
                  [](LinkModel_Hybrid& copy, const std::vector<std::uint8_t>& bytes) {
                    CMemFile file(bytes);
                    CArchive ar(&file, CArchive::load);
                    copy.Serialize(ar);
                    EXPECT_EQ(file.GetPosition(), bytes.size());
                  });
}

// A segment that stores itself under another kind code.
class ForeignSegment : public CSegment_KSX {
 public:
  // Everything but the kind code is an ordinary CSegment_KSX, so the code alone makes the record
  // one the reader must refuse.
  ForeignSegment(LinkModel_Hybrid* owner, int32_t code) : CSegment_KSX(owner, "RTA", 70.0f, nullptr), code_(code) {}
  int32_t KindCode() const override { return code_; }

 private:
  int32_t code_;
};

// The raw read of the model's bytes after the change: false, and the text shown, when refused.
bool ReadsBack(const std::function<void(LinkModel_Hybrid&)>& change, std::string& shown) {
  CDataTable table;
  auto model = RichModel(table);
  // The change comes before the bytes are written, so it travels in the record and the copy meets
  // it while reading.
  change(*model);
  const std::string bytes = hybridtest::RawBytes(*model);
  kw::platform::ScriptedUserInterface ui;
  LinkModel_Hybrid copy;
  copy.dataTable = &table;
  CRawStream stream;
  stream.OpenMemory(bytes);
  // Either sign of failure counts as a refusal.
  const bool ok = copy.SerializeRaw(stream) && !stream.Failed();
  // Takes the last box when several were shown, and an empty text when there was none, which is
  // how callers check for a silent read.
  shown = ui.boxes.empty() ? std::string() : ui.boxes.back().text;
  return ok;
}

TEST(HybridPersistence, RecordsThisReaderCannotTakeAreRefused) {
  // The field what labels a failure, change alters the sample, and shown is a fragment that must
  // occur somewhere in the message, not the whole text.
  struct Case {
    const char* what;
    std::function<void(LinkModel_Hybrid&)> change;
    const char* shown;
  } cases[] = {
      {"a segment kind not read yet",
       [](LinkModel_Hybrid& m) { m.segments.push_back(std::make_unique<ForeignSegment>(&m, kKindKinarm)); },
       "cannot be read yet"},
      {"an unknown segment kind", [](LinkModel_Hybrid& m) { m.segments.push_back(std::make_unique<ForeignSegment>(&m, 77)); },
       "segment 2 of the model /trials/static.c3d has the kind code 77, which names no segment kind"},
      {"a negative count of static targets", [](LinkModel_Hybrid& m) { m.staticTargetCount = -2; },
       "the count of static targets of the model /trials/static.c3d, -2, is negative"},
      {"more tracking markers than a segment holds",
       [](LinkModel_Hybrid& m) {
         // The names, kinds and both position lists run in parallel, so all four grow to one entry
         // over the limit. Lengthening just one would make the lists disagree and test something
         // other than the count.
         auto* thigh = dynamic_cast<CSegment_Hybrid_Base*>(m.FindBodySegment("RTH"));
         thigh->trackingTargetNames.assign(kMaxTrackingTargets + 1, "T");
         thigh->trackingTargetKinds.assign(kMaxTrackingTargets + 1, "TARGET");
         thigh->trackingLocalPositions.assign(kMaxTrackingTargets + 1, {0.0f, 0.0f, 0.0f});
         thigh->trackingStandingPositions.assign(kMaxTrackingTargets + 1, {0.0f, 0.0f, 0.0f});
       },
       "the count of tracking markers of the segment RTH"},
  };
  for (const Case& c : cases) {
    std::string shown;
    EXPECT_FALSE(ReadsBack(c.change, shown)) << c.what;
    EXPECT_NE(shown.find(c.shown), std::string::npos) << c.what << ": " << shown;
  }
  // The control case: the unchanged sample reads without a message, so the refusals above come
  // from the changes and not from the sample.
  std::string shown;
  EXPECT_TRUE(ReadsBack([](LinkModel_Hybrid&) {}, shown));
  EXPECT_EQ(shown, "");
}

// A kind a library above registers: read back by its code, named by its text, offered by the builder.
class RegisteredSegment : public CSegment_KSX {
 public:
  static constexpr int32_t kCode = kKindLokomat;
  // Used by makeDefault, which has no owner, name or mass to give. The constructor below serves
  // makeNamed.
  RegisteredSegment() = default;
  RegisteredSegment(LinkModel_Hybrid* owner, const std::string& name, float mass, const float* axes)
      : CSegment_KSX(owner, name, mass, axes) {}
  int32_t KindCode() const override { return kCode; }
};

TEST(HybridPersistence, ARegisteredKindIsMadeNamedAndReadBack) {
  // The registered kind keeps a pointer to this object, so it is static and stays valid for as
  // long as the registration can last, even if the test ends early.
  static const RegisteredSegment prototype;
  kw::models::HybridSegmentKind kind;
  kind.code = RegisteredSegment::kCode;
  // The first text is the one HybridTemplateType gives back, the second a further name for
  // lookups. Matching ignores case and treats an underscore like a blank, so "test device" finds
  // "Test_Device".
  kind.typeTexts = {"Test_Device", "Device"};
  kind.makeDefault = [] { return std::unique_ptr<CSegment_Hybrid_Base>(new RegisteredSegment()); };
  kind.makeNamed = [](LinkModel_Hybrid& model, const std::string& name, float mass, const float* axes) {
    return std::unique_ptr<CSegment_Hybrid_Base>(new RegisteredSegment(&model, name, mass, axes));
  };
  kind.prototype = &prototype;
  // Counted before registering, so the checks below do not depend on how many kinds are built in.
  const size_t offered = kw::models::HybridSegmentPrototypes().size();
  kw::models::RegisterHybridSegmentKind(kind);
  kw::models::RegisterHybridSegmentKind(kind);  // a second registration replaces the first
  EXPECT_EQ(kw::models::HybridKindOfType("test device"), RegisteredSegment::kCode);
  EXPECT_EQ(kw::models::HybridKindOfType("DEVICE"), RegisteredSegment::kCode);
  EXPECT_STREQ(kw::models::HybridTemplateType(RegisteredSegment::kCode), "Test_Device");
  // Two registrations of one code add a single prototype. A list that merely appended would give
  // offered + 2.
  EXPECT_EQ(kw::models::HybridSegmentPrototypes().size(), offered + 1);
  std::string shown;
  EXPECT_TRUE(ReadsBack(
      [](LinkModel_Hybrid& m) {
        // ASSERT_NE needs a function returning void and on failure leaves just this lambda, so
        // ReadsBack would still go on to write and read the model.
        ASSERT_NE(kw::models::AddHybridSegment(m, RegisteredSegment::kCode, "RDV"), nullptr);
      },
      shown));
  EXPECT_EQ(shown, "");
  // A built-in kind is never replaced or removed.
  kind.code = kKindGeneric;
  // The kind still carries the texts "Test_Device" and "Device", so a replacement would show in
  // the template type, which has to remain "Kestrova".
  kw::models::RegisterHybridSegmentKind(kind);
  kw::models::UnregisterHybridSegmentKind(kKindGeneric);
  EXPECT_STREQ(kw::models::HybridTemplateType(kKindGeneric), "Kestrova");
  // The registry is shared by the tests of the process. Taking the kind out leaves it as this test
  // found it: the text finds 0, meaning no kind, the code makes nothing and the count is back at
  // offered.
  kw::models::UnregisterHybridSegmentKind(RegisteredSegment::kCode);
  EXPECT_EQ(kw::models::HybridKindOfType("Device"), 0);
  EXPECT_EQ(kw::models::NewHybridSegmentOfKind(RegisteredSegment::kCode), nullptr);
  EXPECT_EQ(kw::models::HybridSegmentPrototypes().size(), offered);
}

TEST(HybridPersistence, TheArchiveFlavourRaisesOnAnUnknownKindNamingIt) {
  CDataTable table;
  auto model = RichModel(table);
  model->segments.push_back(std::make_unique<ForeignSegment>(model.get(), 77));
  const std::vector<std::uint8_t> bytes = hybridtest::ArchiveBytes(*model);
  LinkModel_Hybrid copy;
  CMemFile file(bytes);
  CArchive ar(&file, CArchive::load);
  std::string reason;
  // If nothing is thrown, reason stays empty and the search below fails, so a reader that quietly
  // accepted code 77 is caught too.
  try {
    copy.Serialize(ar);
  } catch (const CArchiveException& e) {
    reason = e.m_reason;
  }
  EXPECT_NE(reason.find("has the kind code 77, which names no segment kind"), std::string::npos) << reason;
}

// A thigh with a Wavefront mesh from the model folder, a placement and a colour map.
class SegmentGeometryRecord : public ::testing::Test {
 protected:
  SegmentGeometryRecord() {
    // Must come before the profile write below, so that the entry lands in the scratch folder's
    // settings file.
    kw::core::SetSettingsFilePath(folder.File("settings.ini"));
    kw::core::SetSettingsApplicationPresent(true);
    // The segment names its mesh without a path, so the folder has to be on record before
    // ReloadGraphicsModel looks for the file.
    WriteProfileStdString("Recent Folder", "ModelPath", folder.path());
    // Four vertices and two triangles, 1-2-3 and 1-3-4. This is where the expected face count of 2
    // comes from.
    folder.Write("thigh.obj", "v 0 0 0\nv 0.1 0 0\nv 0 0.1 0\nv 0 0 0.1\nusemtl skin\nf 1 2 3\nf 1 3 4\n");
    folder.Write("thigh.mtl", "newmtl skin\nKd 1 0.5 0.5\n");
    model = RichModel(table);
    model->virtualTargets.clear();  // they read back as landmarks, which the byte comparison would see
    thigh = model->FindBodySegment("RTH");
    thigh->graphicsFile = "thigh.obj";
    thigh->materialFile = "thigh.mtl";
    thigh->graphicsNeedsReload = true;
    // Loads the mesh now, since the placement and colour settings that follow are made on the
    // graphics model it creates.
    thigh->ReloadGraphicsModel();
    GraphicsModel& g = *thigh->graphicsModel;
    GeometryPlacement placement;
    placement.rotation = {0, 90, 0};
    placement.offset = {0.01f, 0.02f, 0.03f};
    placement.uniformScale = 1.5f;
    g.SetPlacement(placement);
    g.colorBySignal = true;
    g.valueColors = {0x0000FF, 0xFF0000};
    g.colorSignalName = "RTH_Angle";
    g.colorSignalComponent = 2;
  }
  ~SegmentGeometryRecord() override {
    // The fixture's destructor runs even when an assertion ends the test early, so the switch that
    // one test turns off cannot leak into the next.
    g_bEmbedSegmentGraphics = true;
    kw::core::SetSettingsFilePath("");
  }
  // The model read back from its own bytes in the flavour.
  std::unique_ptr<LinkModel_Hybrid> ReadBack(bool raw) {
    auto copy = std::make_unique<LinkModel_Hybrid>();
    copy->dataTable = &table;
    if (raw) {
      const std::string bytes = hybridtest::RawBytes(*model);
      // Deleted after the bytes are made and before they are read, so the mesh can come from the
      // record alone. A caller that needs the file again has to write it anew.
      std::filesystem::remove(folder.File("thigh.obj"));
      CRawStream stream;
      stream.OpenMemory(bytes);
      EXPECT_TRUE(copy->SerializeRaw(stream));
      EXPECT_EQ(stream.BytesLeft(), 0);
    } else {
      const std::vector<std::uint8_t> bytes = hybridtest::ArchiveBytes(*model);
      std::filesystem::remove(folder.File("thigh.obj"));
      CMemFile file(bytes);
      CArchive ar(&file, CArchive::load);
      copy->Serialize(ar);
      EXPECT_EQ(file.GetPosition(), bytes.size());
    }
    return copy;
  }
  ScratchFolder folder;
  // Declared before model, so it is destroyed after it and the model's pointer to it holds to the
  // end.
  CDataTable table;
  std::unique_ptr<LinkModel_Hybrid> model;
  // Points into model, which owns the segment.
  CSegment_Base* thigh = nullptr;
};

TEST_F(SegmentGeometryRecord, EmbeddedGeometryReadsBackByteForByteWithoutItsFile) {
  ASSERT_NE(thigh->graphicsModel, nullptr);
  ASSERT_EQ(thigh->graphicsModel->DrawnFaceCount(), 2u);
  for (const bool raw : {true, false}) {
    SCOPED_TRACE(raw ? "raw" : "archive");
    // ReadBack deletes the file in each pass, so it is put back before the next.
    folder.Write("thigh.obj", "v 0 0 0\nv 0.1 0 0\nv 0 0.1 0\nv 0 0 0.1\nusemtl skin\nf 1 2 3\nf 1 3 4\n");
    auto copy = ReadBack(raw);
    const CSegment_Base* read = copy->FindBodySegment("RTH");
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->graphicsModel, nullptr) << "the mesh comes from the workspace";
    // A set flag would ask for a reload from a file that no longer exists.
    EXPECT_FALSE(read->graphicsNeedsReload);
    const GraphicsModel& g = *read->graphicsModel;
    EXPECT_EQ(g.DrawnFaceCount(), 2u);
    EXPECT_EQ(g.Placement(), thigh->graphicsModel->Placement());
    EXPECT_TRUE(g.colorBySignal);
    EXPECT_EQ(g.valueColors, thigh->graphicsModel->valueColors);
    EXPECT_EQ(g.colorSignalName, "RTH_Angle");
    EXPECT_EQ(g.colorSignalComponent, 2);
    // The block, and the whole model, write the same bytes again (the raw flavour holds the base
    // block only, the archive adds the kind's own records).
    if (raw) {
      EXPECT_TRUE(RawStreamBytes(*read->graphicsModel) == RawStreamBytes(*thigh->graphicsModel));
      // Comparing inside EXPECT_TRUE keeps a failure from printing two binary strings in full.
      // FirstDifference shows the place where they part instead.
      const std::string again = hybridtest::RawBytes(*copy), before = hybridtest::RawBytes(*model);
      EXPECT_TRUE(again == before) << hybridtest::FirstDifference(again, before);
    } else {
      const std::string again = ArchiveBlock(*read->graphicsModel), before = ArchiveBlock(*thigh->graphicsModel);
      EXPECT_TRUE(again == before) << hybridtest::FirstDifference(again, before);
      const std::vector<std::uint8_t> a = hybridtest::ArchiveBytes(*copy), b = hybridtest::ArchiveBytes(*model);
      EXPECT_TRUE(a == b) << hybridtest::FirstDifference(std::string(a.begin(), a.end()), std::string(b.begin(), b.end()));
    }
  }
}

TEST_F(SegmentGeometryRecord, WithoutEmbeddingTheFileIsLoadedAgain) {
  // Measured while embedding is still on. The switch acts when the model is written, so the same
  // model must then give fewer bytes.
  const size_t embedded = hybridtest::RawBytes(*model).size();
  g_bEmbedSegmentGraphics = false;
  EXPECT_LT(hybridtest::RawBytes(*model).size(), embedded);
  for (const bool raw : {true, false}) {
    SCOPED_TRACE(raw ? "raw" : "archive");
    // The file is there when the model reads (ReadBack removes it afterwards).
    folder.Write("thigh.obj", "v 0 0 0\nv 0.1 0 0\nv 0 0.1 0\nusemtl skin\nf 1 2 3\n");
    const std::string bytes = hybridtest::RawBytes(*model);
    // Reads directly and not through ReadBack, which deletes the mesh file before reading. Here
    // that file is the source of the mesh.
    auto copy = std::make_unique<LinkModel_Hybrid>();
    copy->dataTable = &table;
    if (raw) {
      CRawStream stream;
      stream.OpenMemory(bytes);
      ASSERT_TRUE(copy->SerializeRaw(stream));
    } else {
      const std::vector<std::uint8_t> archive = hybridtest::ArchiveBytes(*model);
      CMemFile file(archive);
      CArchive ar(&file, CArchive::load);
      copy->Serialize(ar);
    }
    const CSegment_Base* read = copy->FindBodySegment("RTH");
    ASSERT_NE(read->graphicsModel, nullptr);
    // The file now holds one triangle while the model in memory still has two, so a count of 1
    // proves that the mesh was loaded from disk.
    EXPECT_EQ(read->graphicsModel->DrawnFaceCount(), 1u) << "the file as it is now";
    // Placement and colours are not in the mesh file, so they must come from the record even when
    // the geometry does not.
    EXPECT_EQ(read->graphicsModel->Placement(), thigh->graphicsModel->Placement());
    EXPECT_EQ(read->graphicsModel->valueColors, thigh->graphicsModel->valueColors);
  }
}

}  // namespace
