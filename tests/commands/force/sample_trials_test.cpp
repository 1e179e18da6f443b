// The Force commands on copies of the shared sample trials: the walking trial of sample26 (two
// type-3 plates) and the type-1 plate of sample28.
#include <cmath>
#include <filesystem>
#include <sstream>

#include "../file_management/raw_c3d.h"
#include "commands/force/ndo_file.h"
#include "force_fixture.h"

namespace {

namespace fs = std::filesystem;

// Expected positions are worked out in double precision, apart from the floats of the plate, so
// that rounding in the test stays far below its tolerances.
struct Vec3d {
  double x = 0, y = 0, z = 0;
};
Vec3d Add(const Vec3d& a, const Vec3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3d Sub(const Vec3d& a, const Vec3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3d Scale(double s, const Vec3d& a) { return {s * a.x, s * a.y, s * a.z}; }
// Right-handed, so the order of the arguments decides the direction: swapping them turns the
// result round.
Vec3d CrossD(const Vec3d& a, const Vec3d& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Needs a vector of non-zero length; a zero vector would give NaN components.
Vec3d Unit(const Vec3d& a) { return Scale(1.0 / std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z), a); }

std::string SamplePath(const std::string& relative) { return std::string(KESTROVA_TESTDATA) + "/c3d/c3d.org/" + relative; }

// The tests work on copies in the scratch folder, because some commands write back to the file
// they were given.
class SampleTrialTest : public ForceTest {
 protected:
  // A copy of the sample opened into the workspace and selected; null (the test skips) without it.
  C3DFile* OpenCopy(const std::string& relative) {
    const std::string source = SamplePath(relative);
    if (!fs::exists(source)) return nullptr;
    const std::string copy = scratch.File(fs::path(source).filename().string());
    // A test may open the same sample several times; overwriting gives each opening the original
    // bytes again, whatever an earlier run wrote.
    fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
    // A read-only sample may pass its permissions on to the copy, and a command that writes the
    // file in place would then fail.
    fs::permissions(copy, fs::perms::owner_write, fs::perm_options::add);
    auto* file = new C3DFile(copy, g_pDataTable);
    // The platform signals are computed before the file joins the workspace, so tests can read FP1
    // and FP2 before any command has run.
    file->ComputeForcePlatformSignals();
    workspace.files->AddFileToWorkspace(file);
    // Commands work on the selected files, so the copy has to be selected before Run.
    workspace.files->SetSelection("ALL_FILES", false);
    return file;
  }
  // The first and the last frame whose vertical force reaches the threshold.
  std::pair<int, int> Contact(const ZIdCapDataFile& file, const std::string& platform) {
    const CRow* force = Signal(file, platform, SignalTypes::FORCE);
    int first = 0, last = 0;
    // At least 1, so that a file with no analogue samples per frame still gives a valid index.
    const int spf = std::max<int>(file.m_AnalogSamplesPerFrame, 1);
    // Frames and samples both count from 1, and the first sample of frame f is (f - 1) * spf + 1:
    // at 10 samples a frame, frame 3 starts at sample 21. With no force row the loop does not run
    // and the result is {0, 0}.
    for (int f = 1; force && f <= file.m_FrameCount; ++f) {
      // No threshold is compared here: the stored signal is expected to be zero where the plate is
      // unloaded, so any positive vertical value counts as contact.
      if (force->GetValue((f - 1) * spf + 1, 2) <= 0.0f) continue;
      // Zero can mean "not found yet" because frames start at 1.
      if (first == 0) first = f;
      last = f;
    }
    return {first, last};
  }
};

// The numbers of a report line, and the line with each number replaced by '#'.
std::pair<std::string, std::vector<double>> SplitNumbers(const std::string& line) {
  std::string skeleton;
  std::vector<double> numbers;
  for (size_t i = 0; i < line.size();) {
    // A minus sign belongs to a number if a digit follows it directly; elsewhere it stays in the
    // skeleton. "CHANNEL=\t1 ,\t-2" gives "CHANNEL=\t# ,\t#" with 1 and -2.
    const bool start = std::isdigit(static_cast<unsigned char>(line[i])) ||
                       (line[i] == '-' && i + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[i + 1])));
    if (!start) {
      skeleton += line[i++];
      continue;
    }
    size_t used = 0;
    // stod reports how many characters it took, fraction and exponent included. It starts at a
    // digit or at a minus before one, so it takes at least one and the loop moves on.
    numbers.push_back(std::stod(line.substr(i), &used));
    i += used;
    skeleton += '#';
  }
  return {skeleton, numbers};
}

TEST_F(SampleTrialTest, TheReportOfTheWalkingTrialNamesWhatItsParametersHold) {
  C3DFile* file = OpenCopy("sample26/Walking_Hybrid_2.c3d");
  if (file == nullptr) GTEST_SKIP() << "no sample file " << SamplePath("sample26/Walking_Hybrid_2.c3d");
  // Read straight from the file's parameters before the command runs, to serve as the expected
  // values of the report.
  std::vector<float> corners;
  std::vector<int> channels;
  file->GetParameterFloats("CORNERS", "FORCE_PLATFORM", corners);
  file->GetParameterInts("CHANNEL", "FORCE_PLATFORM", channels);
  // Without parameters the command edits nothing and only reports.
  Run("Modify_Force_Platform_Parameters\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << LogText();
  // Report lines start with two tabs, which separates them from the other information in the log.
  std::vector<std::string> lines;
  for (const std::string& line : Lines(LOG_INFORMATION))
    if (line.rfind("\t\t", 0) == 0) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u + 2u * 9u) << LogText();
  EXPECT_EQ(lines[0], "\t\tNumber of Force Platforms=  2");
  EXPECT_EQ(lines[1], "\t\tCalMatrix is stored  BYROW");
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(p);
    const size_t at = 3 + 9 * static_cast<size_t>(p);
    EXPECT_EQ(lines[at], FormatStdString("\t\tForce Platform FP%d", p + 1));
    EXPECT_EQ(lines[at + 1], "\t\t\tTYPE=\t\t3");
    const auto origin = SplitNumbers(lines[at + 3]);
    EXPECT_EQ(origin.first, "\t\t\tORIGIN=\t\t# ,\t# ,\t#");
    // Millimetres, as the plate holds the origin in metres (its sign settled when it was read).
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(origin.second[c], file->m_ForceItems.items[p].origin[c] * 1000.0, 1e-3);
    const auto channel = SplitNumbers(lines[at + 4]);
    EXPECT_EQ(channel.first, "\t\t\tCHANNEL=\t# ,\t# ,\t# ,\t# ,\t# ,\t# ,\t# ,\t#");
    // Each plate has eight channels in the parameter, so those of plate 2 start at index 8.
    for (int c = 0; c < 8; ++c) EXPECT_EQ(channel.second[c], channels[8 * p + c]);
    for (int k = 0; k < 4; ++k) {
      const auto corner = SplitNumbers(lines[at + 5 + k]);
      EXPECT_EQ(corner.first, std::string(k == 0 ? "\t\t\tCORNERS=" : "\t\t\t\t") + "\t# ,\t# ,\t#");
      // The parameter runs plate by plate, corner by corner: y of the third corner of plate 2 is
      // 12 + 6 + 1 = 19.
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(corner.second[c], corners[12 * p + 3 * k + c], 1e-3);
    }
  }
}

TEST_F(SampleTrialTest, ThresholdAndCombinedForceOfTheWalkingTrial) {
  C3DFile* file = OpenCopy("sample26/Walking_Hybrid_2.c3d");
  if (file == nullptr) GTEST_SKIP() << "no sample file " << SamplePath("sample26/Walking_Hybrid_2.c3d");
  // The first plate alone carries load in frames 62 to 179, both do in 180 to 201, and the second
  // alone up to 322.
  const auto first = Contact(*file, "FP1"), second = Contact(*file, "FP2");
  EXPECT_EQ(first, (std::pair<int, int>{62, 201}));
  EXPECT_EQ(second, (std::pair<int, int>{180, 322}));
  // A higher threshold cuts the weak start and end of a contact, so it must begin later and finish
  // earlier. This also shows that the command recomputes the signals of a file already open.
  Run("Set_Force_Platform_Threshold\n/THRESHOLD=100\n;\n");
  const auto later = Contact(*file, "FP1");
  EXPECT_GT(later.first, first.first);
  EXPECT_LT(later.second, first.second);
  // Lowered again so that the combination below works on contacts cut at 20 and not at 100.
  Run("Set_Force_Platform_Threshold\n/THRESHOLD=20\n;\n");

  Run("Combine_Force_Platform_Signals\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << LogText();
  const CRow* sum = Signal(*file, "VFP", SignalTypes::FORCE, true);
  const CRow* cop = Signal(*file, "VFP", SignalTypes::COFP, true);
  const CRow* a = Signal(*file, "FP1", SignalTypes::FORCE);
  const CRow* b = Signal(*file, "FP2", SignalTypes::FORCE);
  const CRow* copA = Signal(*file, "FP1", SignalTypes::COFP);
  ASSERT_TRUE(sum && cop && a && b && copA);
  // The combined force is the plain sum of the two plates in each component, also where one of
  // them is unloaded and adds zero.
  for (int t = 1; t <= sum->GetFrameCount(); ++t)
    for (int c = 0; c < 3; ++c) ASSERT_NEAR(sum->GetValue(t, c), a->GetValue(t, c) + b->GetValue(t, c), 1e-3) << t;
  // In single support on the first plate the combined centre of pressure is that plate's.
  for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(cop->GetValue(120, c), copA->GetValue(120, c));
  // In double support it lies between the two plates' centres of pressure.
  const CRow* copB = Signal(*file, "FP2", SignalTypes::COFP);
  // Taking the smaller and the larger of the two keeps the check independent of which plate lies
  // further along x. Both comparisons are strict, so each plate must have a share in the result.
  const float x = cop->GetValue(190, 0);
  EXPECT_GT(x, std::min(copA->GetValue(190, 0), copB->GetValue(190, 0)));
  EXPECT_LT(x, std::max(copA->GetValue(190, 0), copB->GetValue(190, 0)));
}

TEST_F(SampleTrialTest, FourLandmarksRelocateAPlateOfTheWalkingTrialAndTheNdoFileFollows) {
  C3DFile* file = OpenCopy("sample26/Walking_Hybrid_2.c3d");
  if (file == nullptr) GTEST_SKIP() << "no sample file " << SamplePath("sample26/Walking_Hybrid_2.c3d");
  // The second plate moved 20 mm along x and 10 mm along y, in its own axes: X along c4 - c3, Y
  // along c2 - c3.
  const CForceItem plate = file->m_ForceItems.items[1];
  // Works on the copy of the plate taken above; the command overwrites the corners in the file,
  // and the expected values must come from the old ones.
  auto corner = [&plate](int k) { return Vec3d{plate.corners[k][0], plate.corners[k][1], plate.corners[k][2]}; };
  const Vec3d c3 = corner(2), x = Unit(Sub(corner(3), c3)), yRough = Unit(Sub(corner(1), c3));
  // Measured corners need not be exactly square, so the rough Y serves just to find the normal.
  // The final Y is built from that normal and X; both are unit vectors at right angles, so it
  // needs no scaling.
  const Vec3d z = Unit(CrossD(x, yRough)), y = CrossD(z, x);
  Vec3d centre{};
  // The centre is the mean of the four corners, then shifted by 0.02 and 0.01 m along the plate's
  // own axes.
  for (int k = 0; k < 4; ++k) centre = Add(centre, Scale(0.25, corner(k)));
  centre = Add(centre, Add(Scale(0.02, x), Scale(0.01, y)));
  const double width = 0.4, length = 0.6;  // millimetre parameters 400 and 600
  // Millimetres in the plate's axes, used twice: to place the landmarks in the laboratory and,
  // further down, as the coordinates given to the command.
  const double local[4][2] = {{100, 150}, {-130, 140}, {-120, -160}, {110, -170}};
  for (int n = 0; n < 4; ++n) {
    const Vec3d at = Add(centre, Add(Scale(local[n][0] / 1000, x), Scale(local[n][1] / 1000, y)));
    auto* row = new CRow(file->GetFileName(), "P" + std::to_string(n + 1), "", SignalTypes::LANDMARK, 0);
    row->componentsStored = row->componentsUsed = 3;
    row->samples = {static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.z)};
    ASSERT_TRUE(g_pDataTable->AddSignal(row));
  }
  // A section before the block and one after it show that the merge leaves both in place;
  // [Cameras] also has a Count key that does not belong to the block.
  const std::string ndo = scratch.Write("lab.ndo",
                                        "[General]\r\nName=Gait lab\r\n[ForcePlates]\r\nZero=1,10\r\nCount=2\r\n"
                                        "[ForcePlate1]\r\nType=3\r\n[ForcePlate2]\r\nType=3\r\n[Cameras]\r\nCount=8\r\n");
  std::string script = "Locate_Force_Platform_Corners\n/FORCE_PLATFORM_NUMBER=2\n/FORCE_PLATFORM_WIDTH=400\n"
                       "/FORCE_PLATFORM_LENGTH=600\n/NDO_FILENAME=" + ndo + "\n";
  for (int n = 0; n < 4; ++n)
    script += FormatStdString("/LANDMARK%d=P%d\n/LANDMARK%d_FP_COORDS=%g+%g+0\n", n + 1, n + 1, n + 1, local[n][0], local[n][1]);
  Run(script + ";\n");
  EXPECT_EQ(ErrorCount(), 0) << LogText();
  // Corner order in the plate's axes, matching the way X and Y were derived: corner 4 is on the +X
  // side of corner 3, and corner 2 on its +Y side.
  const double signs[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
  for (int k = 0; k < 4; ++k) {
    // Built from the nominal 0.4 by 0.6 m given in the script, not from the distances between the
    // old corners, since the command places a plate of the stated size.
    const Vec3d expected = Add(centre, Add(Scale(signs[k][0] * width / 2, x), Scale(signs[k][1] * length / 2, y)));
    const float* got = file->m_ForceItems.items[1].corners[k];
    EXPECT_NEAR(got[0], expected.x, 1e-4) << k;
    EXPECT_NEAR(got[1], expected.y, 1e-4) << k;
    EXPECT_NEAR(got[2], expected.z, 1e-4) << k;
  }
  const std::vector<std::string> lines = kw::force::ReadNdoLines(scratch.ReadBytes("lab.ndo"));
  // Must hold before the last two lines are indexed: with fewer than two lines the unsigned
  // subtraction would wrap round.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "[General]");
  EXPECT_EQ(lines[1], "Name=Gait lab");
  EXPECT_EQ(lines[lines.size() - 2], "[Cameras]");
  EXPECT_EQ(lines.back(), "Count=8");
}

// Platform and structure edits written over the walking trial: the records they edit change, every
// other record, the header and the data section keep their bytes (no group is rewritten whole).
TEST_F(SampleTrialTest, ForceEditsWrittenInPlaceRewriteOnlyTheirRecords) {
  struct Edit {
    const char* script;
    std::vector<std::string> edited;  // "GROUP:" for a group added
  };
  // The six origin values are three for each of the two plates. The script without parameters
  // lists no record, so the file must come back without a changed one even though writing was
  // asked for. The structure script adds a whole group and is therefore left out of the size
  // check.
  const Edit edits[] = {
      {"Modify_Force_Platform_Parameters\n/FP_ORIGIN=1+2+3+4+5+6\n", {"FORCE_PLATFORM:ORIGIN"}},
      {"Modify_Force_Platform_Parameters\n/FP_ZERO=2+20\n", {"FORCE_PLATFORM:ZERO"}},
      {"Modify_Force_Platform_Parameters\n", {}},
      {"Modify_Force_Structure_Parameters\n/USED=1\n/TYPE=3\n/NUM_FP_IN=2\n/FP_INDEX=1+2\n/"
       "NUM_SURFACES_OUT=1\n"
       "/CORNER1=900+0+100\n/CORNER2=0+0+100\n/CORNER3=0+600+100\n/CORNER4=900+600+100\n",
       {"FORCE_STRUCTURE:"}},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.script);
    // Every edit starts from a new copy of the sample, so the records changed by the previous one
    // are not counted again.
    C3DFile* file = OpenCopy("sample26/Walking_Hybrid_2.c3d");
    if (file == nullptr) GTEST_SKIP() << "no sample file " << SamplePath("sample26/Walking_Hybrid_2.c3d");
    const std::string path = file->GetFileName();
    // Has to be read before the run, because the command writes to this same path.
    const std::string original = kw::test::ReadFileBytes(path);
    // The update flag and the closing semicolon are added here for all the scripts, which is why
    // each of them ends in a newline.
    Run(std::string(edit.script) + "/UPDATE_C3D_FILE=TRUE\n;\n");
    EXPECT_EQ(ErrorCount(), 0) << LogText();
    const std::string written = kw::test::ReadFileBytes(path);
    // A platform edit is written into the file in place: it keeps its blocks.
    if (std::string(edit.script).rfind("Modify_Force_Platform", 0) == 0)
      EXPECT_EQ(written.size(), original.size()) << "the file keeps its blocks";
    EXPECT_EQ(kw::test::ChangesOutside(original, written, edit.edited), std::vector<std::string>{});
    // The counterpart of the check above: one looks for changes outside the listed records, this
    // one for listed records that did not change. Without it, a command that wrote nothing would
    // pass.
    EXPECT_EQ(kw::test::UnchangedOf(original, written, edit.edited), std::vector<std::string>{});
    // The next pass opens a file at the same path and selects all files, so the old one must be
    // gone or the command would run on both.
    workspace.files->RemoveFile(path);
  }
}

TEST_F(SampleTrialTest, TheTypeOnePlateGivesTwoHumps) {
  C3DFile* file = OpenCopy("sample28/type1.C3D");
  if (file == nullptr) GTEST_SKIP() << "no sample file " << SamplePath("sample28/type1.C3D");
  const CRow* force = Signal(*file, "FP1", SignalTypes::FORCE);
  ASSERT_NE(force, nullptr);
  const int spf = std::max<int>(file->m_AnalogSamplesPerFrame, 1);
  // Component 1 at the first sample of frame f. The load of this trial is read there, not in
  // component 2 as Contact does for the walking trial.
  auto y = [&](int f) { return force->GetValue((f - 1) * spf + 1, 1); };
  // Starting values that the first sample in each window replaces: zero for the two maxima, a very
  // large number for the minimum.
  float first = 0, valley = 1e9f, second = 0;
  // The three windows overlap a little, so a peak or valley that shifts by a few frames is still
  // found.
  for (int f = 82; f <= 100; ++f) first = std::max(first, y(f));
  for (int f = 95; f <= 115; ++f) valley = std::min(valley, y(f));
  for (int f = 110; f <= 133; ++f) second = std::max(second, y(f));
  EXPECT_NEAR(first, 730.0f, 15.0f);
  EXPECT_NEAR(valley, 405.0f, 10.0f);
  EXPECT_NEAR(second, 620.0f, 15.0f);
  // Exactly zero, not merely small: outside the contact the computed force holds no remaining
  // noise.
  EXPECT_EQ(y(70), 0.0f);
  EXPECT_EQ(y(140), 0.0f);
}

}  // namespace

// One platform added past the standing trial's two: a default platform 3 reported beside the
// file's own, whose parameters keep their values.
TEST_F(SampleTrialTest, OnePlatformAddedToTheStandingTrialIsReportedWithTheOthers) {
  C3DFile* file = OpenCopy("sample26/Standing_Hybrid_2.c3d");
  if (file == nullptr) GTEST_SKIP() << "no sample file " << SamplePath("sample26/Standing_Hybrid_2.c3d");
  // With exactly two platforms, number 3 is the next free one and the command has to add it
  // instead of editing an existing one.
  ASSERT_EQ(file->m_ForceItems.used, 2);
  // The corners as they stood before the command: 24 values for two platforms.
  std::vector<float> corners;
  file->GetParameterFloats("CORNERS", "FORCE_PLATFORM", corners);
  // No type is given, so the new platform takes the default checked below, type 1.
  Run("Modify_One_Force_Platform\n/FP_SELECTED=3\n/FP_CHANNEL=1+2+3+4+5+6\n/FP_CORNER1=0+0+0\n/FP_CORNER2=500+0+0\n"
      "/FP_CORNER3=500+600+0\n/FP_CORNER4=0+600+0\n;\n");
  EXPECT_EQ(ErrorCount(), 0) << LogText();
  ASSERT_EQ(file->m_ForceItems.used, 3);
  const CForceItem& added = file->m_ForceItems.items[2];
  EXPECT_EQ(added.type, 1);
  // The six channels given fill the first places and the other six of the twelve stay zero.
  for (size_t c = 0; c < 12; ++c) EXPECT_EQ(added.channels[c], c < 6 ? static_cast<int16_t>(c + 1) : 0);
  std::vector<float> after;
  file->GetParameterFloats("CORNERS", "FORCE_PLATFORM", after);
  // Three platforms x 4 corners x 3 values. The first 24 belong to the file's own two and must
  // match the values read before, which shows that the new platform was appended after them.
  ASSERT_EQ(after.size(), 36u);
  for (size_t i = 0; i < 24; ++i) EXPECT_NEAR(after[i], corners[i], 1e-3f) << i;
  EXPECT_TRUE(Logged("\t\tNumber of Force Platforms=  3"));
  EXPECT_TRUE(Logged("\t\tForce Platform FP3"));
  // Type 3 comes from the file's own plates and type 1 from the added one, so the report has to
  // list both kinds.
  EXPECT_TRUE(Logged("\t\t\tTYPE=\t\t3"));
  EXPECT_TRUE(Logged("\t\t\tTYPE=\t\t1"));
}
