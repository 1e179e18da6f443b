// Force platforms read from C3D files through batch runs of the program: a platform whose
// FORCE_PLATFORM parameters cannot be computed (a channel the trial lacks, corners that carry no
// plate, a type that does not fit its parameters, counts past 16 bits) has every sample missing,
// and the log names the file, the platform and the reason; the platforms beside it keep their
// force. The same holds for the trial read back from a workspace.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "data/c3d/c3d_raw_trial.h"
#include "kestrova_test_paths.h"
#include "support/command_output.h"

namespace batch {

namespace {

// The standing load of a type-2 platform, in its own axes: Fx, Fy, Fz in N, Mx, My, Mz in N·mm.
constexpr float kPlateLoad[6] = {10.0f, 20.0f, -500.0f, 5000.0f, -10000.0f, 2000.0f};
constexpr int kPlateFrames = 20;
constexpr int kPlateLoadedFrom = 2;  // frames 1 and 2 (from 0: 0, 1) unloaded

// The FORCE_PLATFORM parameters of a case, written as the records of group 5.
struct PlatformGroup {
  int used = 1;
  bool usedAsFloat = false;
  std::vector<float> types = {2};
  bool typesAsFloats = false;
  std::vector<std::vector<float>> channels = {{1, 2, 3, 4, 5, 6}};
  bool channelsAsFloats = false;
  bool withChannels = true;
  // A 400 x 600 mm plate centred on the origin, its z axis into the floor.
  std::vector<std::vector<float>> corners = {{200, -300, 0, -200, -300, 0, -200, 300, 0, 200, 300, 0}};
  std::vector<std::vector<float>> origins = {{0, 0, -40}};
  std::vector<float> matrix;  // CAL_MATRIX values, with its dimensions
  std::vector<int> matrixDims;
  std::vector<float> zero = {0, 0};  // ZERO, as words; as floats where given in zeroFloats
  std::vector<float> zeroFloats, zerosFloats;  // ZERO and ZEROS (2 x platforms) as floats
  std::vector<int> zerosWords;                 // ZEROS (2 x platforms) as words, unsigned past 32767
};

void WritePlatformGroup(c3draw::Records& p, const PlatformGroup& f) {
  p.Group(5, "FORCE_PLATFORM");
  if (f.usedAsFloat)
    p.Floats(5, "USED", {static_cast<float>(f.used)});
  else
    p.Ints(5, "USED", {f.used});
  const int count = static_cast<int>(f.types.size());
  if (count > 0) {
    if (f.typesAsFloats) {
      p.Floats(5, "TYPE", f.types, {count});
    } else {
      p.IntArray(5, "TYPE", std::vector<int>(f.types.begin(), f.types.end()), {count});
    }
  }
  if (f.withChannels) {
    size_t width = 0;
    for (const auto& c : f.channels) width = std::max(width, c.size());
    std::vector<float> flat;
    for (const auto& c : f.channels)
      for (size_t k = 0; k < width; ++k) flat.push_back(k < c.size() ? c[k] : 0.0f);
    const std::vector<int> dims = {static_cast<int>(width), static_cast<int>(f.channels.size())};
    if (f.channelsAsFloats) {
      p.Floats(5, "CHANNEL", flat, dims);
    } else {
      p.IntArray(5, "CHANNEL", std::vector<int>(flat.begin(), flat.end()), dims);
    }
  }
  std::vector<float> corners, origins;
  for (const auto& c : f.corners) corners.insert(corners.end(), c.begin(), c.end());
  for (const auto& o : f.origins) origins.insert(origins.end(), o.begin(), o.end());
  p.Floats(5, "CORNERS", corners, {3, 4, static_cast<int>(f.corners.size())});
  p.Floats(5, "ORIGIN", origins, {3, static_cast<int>(f.origins.size())});
  if (f.zeroFloats.empty())
    p.IntArray(5, "ZERO", std::vector<int>(f.zero.begin(), f.zero.end()), {2});
  else
    p.Floats(5, "ZERO", f.zeroFloats, {2});
  if (!f.zerosFloats.empty()) p.Floats(5, "ZEROS", f.zerosFloats, {2, static_cast<int>(f.zerosFloats.size() / 2)});
  if (!f.zerosWords.empty()) p.IntArray(5, "ZEROS", f.zerosWords, {2, static_cast<int>(f.zerosWords.size() / 2)});
  if (!f.matrixDims.empty()) p.Floats(5, "CAL_MATRIX", f.matrix, f.matrixDims);
}

// A trial of six analog channels per platform, each platform's six loaded as kPlateLoad from frame 3.
// With frames and analog given, those frames and samples (analog(c, f) of channel c, frame f, from 0).
std::string PlatformTrial(const PlatformGroup& f, int channels = 6, int frames = kPlateFrames,
                          std::function<float(int, int)> analog = {}) {
  c3draw::Options o;
  o.frames = frames;
  o.spf = 2;
  o.channels = channels;
  if (analog)
    o.analog = [analog](int c, int f, int) { return analog(c, f); };
  else
    o.analog = [](int c, int f, int) { return f >= kPlateLoadedFrom ? kPlateLoad[c % 6] : 0.0f; };
  o.more = [&f](c3draw::Records& p) { WritePlatformGroup(p, f); };
  return c3draw::Trial(o);
}

// A 6 x 6 calibration matrix, row by row: the identity with its moment columns read in metres.
std::vector<float> PlateIdentityMatrix(float moments = 1.0f) {
  std::vector<float> m(36, 0.0f);
  for (int i = 0; i < 6; ++i) m[static_cast<size_t>(7 * i)] = i < 3 ? 1.0f : moments;
  return m;
}

const float kPlateNan = std::numeric_limits<float>::quiet_NaN();

// The cells of the exported table's column (0 = ITEM), one for each row of numbers.
std::vector<std::string> PlateColumn(const std::string& table, size_t column) {
  std::vector<std::string> cells;
  for (const std::vector<std::string>& row : ExportedNumberRows(table)) cells.push_back(column < row.size() ? row[column] : "");
  return cells;
}

std::string PlateExport(const std::string& name) {
  return "Export_Data_To_Ascii_File\n/FILE_NAME=" + name + "\n/SIGNAL_TYPES=FORCE+COFP\n/SIGNAL_NAMES=" +
         "FP1+FP1\n/SIGNAL_FOLDER=ORIGINAL+ORIGINAL\n;\n";
}

class BatchPlatformRuleTest : public MadeTrialsBatchTest {
 protected:
  // The log of a run exporting FP<n>'s force and centre of pressure to forces.txt.
  std::string RunExport(const std::string& trial, int platform) {
    std::string script = PlateExport("forces.txt");
    script = Replaced(script, "FP1+FP1", "FP" + std::to_string(platform) + "+FP" + std::to_string(platform));
    return Run(trial, script);
  }
  std::string Exported() { return ReadAll((Folder() / "forces.txt").string()); }
};

// The loaded samples' vertical force and centre of pressure of the plate as the platform's
// parameters give them: 500 N up at (-19.2, 8.4) mm.
void ExpectLoadedPlate(const std::string& table, const std::string& where) {
  const std::vector<std::string> fz = PlateColumn(table, 3), copX = PlateColumn(table, 4), copY = PlateColumn(table, 5);
  ASSERT_EQ(fz.size(), static_cast<size_t>(2 * kPlateFrames)) << where;
  for (size_t i = 2 * kPlateLoadedFrom; i < fz.size(); ++i) {
    EXPECT_NEAR(std::stod(fz[i]), 500.0, 1e-3) << where << " sample " << i + 1;
    EXPECT_NEAR(std::stod(copX[i]), -0.0192, 1e-5) << where << " sample " << i + 1;
    EXPECT_NEAR(std::stod(copY[i]), 0.0084, 1e-5) << where << " sample " << i + 1;
  }
}

void ExpectAllMissing(const std::string& table, const std::string& where) {
  for (size_t column = 1; column <= 6; ++column) {
    const std::vector<std::string> cells = PlateColumn(table, column);
    ASSERT_EQ(cells.size(), static_cast<size_t>(2 * kPlateFrames)) << where;
    for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i], "") << where << " column " << column << " sample " << i + 1;
  }
}

}  // namespace

TEST_F(BatchPlatformRuleTest, PlatformsTheirParametersCannotComputeAreMissingAndSaid) {
  struct Case {
    std::string name;
    std::function<void(PlatformGroup&)> change;
    // What the warning says after "FP<platform> gives no force (its samples are missing): "; empty
    // for a platform that computes.
    std::string reason;
    int platform = 1;
  };
  const auto twoPlates = [](PlatformGroup& f) {
    f.used = 2;
    f.types = {2, 2};
    f.channels = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
    f.corners.push_back(f.corners[0]);
    f.origins.push_back(f.origins[0]);
  };
  const std::string noPlate = "FORCE_PLATFORM:CORNERS carry no plate: ";
  const Case cases[] = {
      {"plain", [](PlatformGroup&) {}, ""},
      {"type4", [](PlatformGroup& f) { f.types = {4}, f.matrix = PlateIdentityMatrix(1.0f), f.matrixDims = {6, 6, 1}; }, ""},
      // Channels: none given, one the trial lacks first, in the middle and last, none (0), past 16 bits.
      {"nochannel", [](PlatformGroup& f) { f.withChannels = false; }, "the Fx channel, the 1st of FORCE_PLATFORM:CHANNEL, is none (0)"},
      {"first", [](PlatformGroup& f) { f.channels = {{7, 2, 3, 4, 5, 6}}; },
       "the Fx channel, the 1st of FORCE_PLATFORM:CHANNEL, is 7, and the file has 6 analog channels"},
      {"middle", [](PlatformGroup& f) { f.channels = {{1, 2, 9, 4, 5, 6}}; },
       "the Fz channel, the 3rd of FORCE_PLATFORM:CHANNEL, is 9, and the file has 6 analog channels"},
      {"last", [](PlatformGroup& f) { f.channels = {{1, 2, 3, 4, 5, 13}}; },
       "the Mz channel, the 6th of FORCE_PLATFORM:CHANNEL, is 13, and the file has 6 analog channels"},
      {"zero", [](PlatformGroup& f) { f.channels = {{1, 2, 3, 0, 5, 6}}; },
       "the Mx channel, the 4th of FORCE_PLATFORM:CHANNEL, is none (0)"},
      {"wide", [](PlatformGroup& f) { f.channels = {{1, 2, 70000, 4, 5, 6}}, f.channelsAsFloats = true; },
       "the 3rd channel of FORCE_PLATFORM:CHANNEL is 70000, which is no channel number"},
      {"fraction", [](PlatformGroup& f) { f.channels = {{1, 2, 3.5f, 4, 5, 6}}, f.channelsAsFloats = true; },
       "the 3rd channel of FORCE_PLATFORM:CHANNEL is 3.5, which is no channel number"},
      // Corners: on one line, two equal, one far away, one off the plane, one that is no number.
      {"line", [](PlatformGroup& f) { f.corners = {{0, 0, 0, 100, 0, 0, 200, 0, 0, 300, 0, 0}}; },
       noPlate + "they are at one place or on one line"},
      {"equal", [](PlatformGroup& f) { f.corners[0][3] = 200, f.corners[0][4] = -300; }, noPlate + "corners 1 and 2 are one point"},
      {"far", [](PlatformGroup& f) { f.corners[0][6] = 1e30f; },
       noPlate + "corner 3 lies 1e+27 m from the laboratory's origin, more than 1 km"},
      {"twist", [](PlatformGroup& f) { f.corners[0][2] = 300; },
       noPlate + "they lie up to 0.0684 m off one plane, more than a twentieth of the plate's diagonal"},
      {"nan", [](PlatformGroup& f) { f.corners[0][11] = kPlateNan; }, noPlate + "corner 4 has a coordinate that is no number"},
      {"origin", [](PlatformGroup& f) { f.origins[0][1] = kPlateNan; }, "FORCE_PLATFORM:ORIGIN holds a value that is no number"},
      {"farorigin", [](PlatformGroup& f) { f.origins[0][0] = 1e30f; },
       "FORCE_PLATFORM:ORIGIN lies 1e+27 m from the plate's centre, more than 1 km"},
      // Types: unknown, none, past 16 bits; a matrix type without its matrix, with one too small,
      // of zeros, with a value that is no number.
      {"unknown", [](PlatformGroup& f) { f.types = {99}; }, "the type 99 is no platform type"},
      {"untyped", [](PlatformGroup& f) { f.types.clear(); }, "FORCE_PLATFORM:TYPE gives no type"},
      {"widetype", [](PlatformGroup& f) { f.types = {65538}, f.typesAsFloats = true; },
       "FORCE_PLATFORM:TYPE gives 65538, which is no platform type"},
      {"nomatrix", [](PlatformGroup& f) { f.types = {4}; },
       "FORCE_PLATFORM:CAL_MATRIX is missing, and a type-4 platform needs its 6 x 6 calibration matrix"},
      {"small", [](PlatformGroup& f) {
         f.types = {5}, f.channels = {{1, 2, 3, 4, 5, 6, 1, 2}}, f.matrix = PlateIdentityMatrix(), f.matrixDims = {6, 6, 1};
       },
       "FORCE_PLATFORM:CAL_MATRIX holds 6 x 6 values for 1 platform, and a type-5 platform needs its 6 x 8 calibration "
       "matrix"},
      {"zeros", [](PlatformGroup& f) { f.types = {4}, f.matrix.assign(36, 0.0f), f.matrixDims = {6, 6, 1}; },
       "FORCE_PLATFORM:CAL_MATRIX holds nothing but zeros in the 6 x 6 calibration matrix"},
      {"nanmatrix", [](PlatformGroup& f) { f.types = {4}, f.matrix = PlateIdentityMatrix(), f.matrix[20] = kPlateNan, f.matrixDims = {6, 6, 1}; },
       "FORCE_PLATFORM:CAL_MATRIX holds a value that is no number in the 6 x 6 calibration matrix"},
      // Two plates: the second on channels 7 to 12 of 6 (as a real outside file has it), then the
      // first on them; the other plate keeps its force.
      {"second", [&](PlatformGroup& f) { twoPlates(f); },
       "the Fx channel, the 1st of FORCE_PLATFORM:CHANNEL, is 7, and the file has 6 analog channels", 2},
      {"secondFine", [&](PlatformGroup& f) { twoPlates(f); }, "", 1},
      {"firstOfTwo", [&](PlatformGroup& f) { twoPlates(f), std::swap(f.channels[0], f.channels[1]); },
       "the Fx channel, the 1st of FORCE_PLATFORM:CHANNEL, is 7, and the file has 6 analog channels", 1},
      {"firstOfTwoFine", [&](PlatformGroup& f) { twoPlates(f), std::swap(f.channels[0], f.channels[1]); }, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlatformGroup f;
    c.change(f);
    const std::string trial = c.name + ".c3d";
    Write(trial, PlatformTrial(f));
    const std::string log = RunExport(trial, c.platform);
    const std::string said = "Warning! C3D file " + trial + ": FP" + std::to_string(c.platform) +
                             " gives no force (its samples are missing): ";
    if (c.reason.empty()) {
      EXPECT_FALSE(LineHolding(log, {said})) << log;
      ExpectLoadedPlate(Exported(), c.name);
    } else {
      EXPECT_TRUE(LineHolding(log, {said + c.reason})) << log;
      ExpectAllMissing(Exported(), c.name);
    }
  }
}

// USED past the 255 platforms the parameters can describe: said, 255 are read; the one described
// keeps its force and the others, without a type, are said together.
TEST_F(BatchPlatformRuleTest, APlatformCountPast16BitsIsSaidAndTheRestGroupedByReason) {
  PlatformGroup f;
  f.used = 70000;
  f.usedAsFloat = true;
  Write("many.c3d", PlatformTrial(f));
  const std::string log = RunExport("many.c3d", 1);
  EXPECT_TRUE(LineHolding(log, {"Warning! C3D file many.c3d: FORCE_PLATFORM:USED of 70000 is no platform count from 0 to "
                                "255 (the most its parameters can describe); 255 platforms are read"}))
      << log;
  EXPECT_TRUE(LineHolding(log, {"Warning! C3D file many.c3d: FP2 to FP255 give no force (their samples are missing): "
                                "FORCE_PLATFORM:TYPE gives no type"}))
      << log;
  ExpectLoadedPlate(Exported(), "FP1");
}

// A trial saved in a workspace and the workspace opened again: the platform is said again and its
// samples are missing.
TEST_F(BatchPlatformRuleTest, AWorkspaceSaysItsTrialsPlatformsTooAndTheirSamplesStayMissing) {
  PlatformGroup f;
  f.channels = {{1, 2, 3, 4, 5, 8}};
  Write("lacking.c3d", PlatformTrial(f));
  const std::string reason = "FP1 gives no force (its samples are missing): the Mz channel, the 6th of "
                             "FORCE_PLATFORM:CHANNEL, is 8, and the file has 6 analog channels";
  const std::string saved = Run("lacking.c3d", "File_Save_As\n/FILE_NAME=lacking.kwo\n;\n");
  EXPECT_TRUE(LineHolding(saved, {"lacking.c3d: " + reason})) << saved;
  for (const char* workspace : {"lacking.kwo"}) {
    const std::string log = RunExport(workspace, 1);
    EXPECT_TRUE(LineHolding(log, {"lacking.c3d: " + reason})) << log;
    ExpectAllMissing(Exported(), workspace);
  }
}

// The walk's force-platform channels refilled by a text of columns of numbers (A001, A002 ...):
// the log says which channels of which platform are replaced, and the open trial's FP1 is the FP1
// of the file it saves.
TEST_F(BatchPlatformRuleTest, AnImportThatReplacesAPlatformsChannelsKeepsItsForceAndTheSavedFileOne) {
  if (!std::filesystem::exists(Walking())) GTEST_SKIP() << "no sample26 trials under " << SampleFolder();
  std::filesystem::copy_file(Walking(), Folder() / "walk.c3d");
  std::string columns;
  for (int i = 0; i < 541; ++i)
    columns += std::to_string(i / 240.0) + "," + std::to_string(20.0 * std::sin(i / 10.0)) + "," +
               std::to_string(30.0 * std::cos(i / 7.0)) + "\n";
  Write("walk_a.txt", columns);
  const std::string exportForce = "Export_Data_To_Ascii_File\n/SIGNAL_TYPES=FORCE\n/SIGNAL_NAMES=FP1\n/FILE_NAME=";
  const std::string log = Run("walk.c3d", "Import_Analog_Signals_From_Amti_Ascii_File\n/FREQUENCY=240\n;\n" + exportForce +
                                              "open.txt\n;\nExport_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=saved.c3d\n;\n");
  EXPECT_TRUE(LineHolding(log, {"Warning! walk_a.txt replaces the samples of the channels A001, A002 and A003 of walk.c3d, "
                                "which FP1 reads: its force is computed again from them"}))
      << log;
  Run("saved.c3d", exportForce + "back.txt\n;\n");
  const std::string open = ReadAll((Folder() / "open.txt").string()), back = ReadAll((Folder() / "back.txt").string());
  for (size_t component = 1; component <= 3; ++component) {
    const std::vector<std::string> held = PlateColumn(open, component), saved = PlateColumn(back, component);
    ASSERT_EQ(held.size(), 541u);
    ASSERT_EQ(held.size(), saved.size());
    for (size_t i = 0; i < held.size(); ++i) {
      ASSERT_EQ(held[i].empty(), saved[i].empty()) << i;
      if (!held[i].empty()) EXPECT_NEAR(std::stod(held[i]), std::stod(saved[i]), 1e-3) << "component " << component << " frame " << i + 1;
    }
  }
}

// The Peak repair of a trial of two platforms: every FORCE_PLATFORM parameter it does not write is
// sized for the platforms it keeps, holding their values (one platform of the defaults; three, the
// third without channels, which the repaired trial says when it is read).
TEST_F(BatchPlatformRuleTest, ThePeakRepairSizesEveryPlatformParameterForThePlatformsItKeeps) {
  const std::filesystem::path source = std::filesystem::path(KESTROVA_TESTDATA) / "c3d/c3d.org/sample02/pc_real.c3d";
  if (!std::filesystem::exists(source)) GTEST_SKIP() << "no sample " << source;
  // name, dimensions and values of each FORCE_PLATFORM parameter the decoder reads.
  const auto parameters = [](const std::string& decoded) {
    std::map<std::string, std::pair<std::string, std::vector<std::string>>> out;
    std::istringstream lines(decoded);
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::string> fields;
      std::stringstream cells(line);
      for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
      if (fields.size() < 4 || fields[0] != "param" || fields[1].rfind("FORCE_PLATFORM:", 0) != 0) continue;
      out[fields[1].substr(15)] = {fields[3], std::vector<std::string>(fields.begin() + 4, fields.end())};
    }
    return out;
  };
  const auto decode = [&](const std::filesystem::path& file) {
    return parameters(CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" + file.string() + "' FORCE_PLATFORM"));
  };
  const auto before = decode(source);
  ASSERT_EQ(before.at("USED").second, std::vector<std::string>{"2"});
  for (const int kept : {1, 3}) {
    SCOPED_TRACE(kept);
    std::filesystem::copy_file(source, Folder() / "trial.c3d", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(source, Folder() / "static.c3d", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(Folder() / "triala.c3d");
    std::string types = "2";
    for (int p = 1; p < kept; ++p) types += "+2";
    Write("peak.kss", "Open_Peak_C3DFile\n/FILE_NAME=" + (Folder() / "trial.c3d").string() + "\n/CAL_FILE_NAME=" +
                          (Folder() / "static.c3d").string() + "\n/FP_TYPE=" + types + "\n;\n" +
                          "Export_Data_To_Ascii_File\n/FILE_NAME=f.txt\n/SIGNAL_TYPES=FORCE\n/SIGNAL_NAMES=FP1\n;\n");
    std::string log;
    EXPECT_EQ(Batch("-s peak.kss --batch", log), 0) << log;
    const auto after = decode(Folder() / "triala.c3d");
    ASSERT_EQ(after.at("USED").second, std::vector<std::string>{std::to_string(kept)});
    for (const auto& [name, held] : before) {
      if (name == "USED" || name == "ZERO" || name == "TYPE") continue;
      SCOPED_TRACE(name);
      ASSERT_EQ(after.count(name), 1u);
      const std::string& dims = held.first;
      const std::string last = dims.substr(dims.rfind(',') + 1);
      ASSERT_EQ(last, "2");
      EXPECT_EQ(after.at(name).first, dims.substr(0, dims.rfind(',') + 1) + std::to_string(kept));
      const std::vector<std::string>& values = held.second;
      const size_t stride = values.size() / 2;
      const std::vector<std::string>& now = after.at(name).second;
      ASSERT_EQ(now.size(), stride * static_cast<size_t>(kept));
      for (size_t i = 0; i < now.size(); ++i)
        EXPECT_EQ(now[i], i < values.size() ? values[i] : "0") << name << " value " << i;
    }
    const std::string said = "Warning! C3D file " + (Folder() / "triala.c3d").string() +
                             ": FP3 gives no force (its samples are missing): the Fx channel, the 1st of "
                             "FORCE_PLATFORM:CHANNEL, is none (0)";
    EXPECT_EQ(LineHolding(log, {said}), kept == 3) << log;
  }
}

// The Peak repair negates every analog sample times the general scale: ANALOG_GEN_SCALE's, or the
// file's own when it is not given (the repair's defaults zeroed every sample, and with them the force).
TEST_F(BatchPlatformRuleTest, ThePeakRepairNegatesTheSamplesByTheGeneralScaleItIsGivenOrTheFilesOwn) {
  const std::filesystem::path source = std::filesystem::path(KESTROVA_TESTDATA) / "c3d/c3d.org/sample02/pc_real.c3d";
  if (!std::filesystem::exists(source)) GTEST_SKIP() << "no sample " << source;
  // The analog values of the decoder, keyed by frame, sample and channel.
  const auto values = [](const std::filesystem::path& file) {
    std::map<std::string, double> out;
    std::istringstream lines(
        CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" + file.string() + "' '' values"));
    for (std::string line; std::getline(lines, line);) {
      std::vector<std::string> fields;
      std::stringstream cells(line);
      for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
      if (fields.size() == 5 && fields[0] == "v") out[fields[1] + " " + fields[2] + " " + fields[3]] = std::stod(fields[4]);
    }
    return out;
  };
  const std::map<std::string, double> before = values(source);
  ASSERT_FALSE(before.empty());
  // ANALOG_GEN_SCALE as written, and the factor of the samples (pc_real's general scale is 0.5).
  const std::vector<std::pair<std::string, double>> cases = {{"", -0.5}, {"2", -2.0}};
  for (const auto& [given, factor] : cases) {
    SCOPED_TRACE("ANALOG_GEN_SCALE=" + given);
    std::filesystem::copy_file(source, Folder() / "trial.c3d", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(source, Folder() / "static.c3d", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(Folder() / "triala.c3d");
    Write("peak.kss", "Open_Peak_C3DFile\n/FILE_NAME=" + (Folder() / "trial.c3d").string() + "\n/CAL_FILE_NAME=" +
                          (Folder() / "static.c3d").string() + (given.empty() ? "" : "\n/ANALOG_GEN_SCALE=" + given) +
                          "\n;\n");
    std::string log;
    EXPECT_EQ(Batch("-s peak.kss --batch", log), 0) << log;
    const std::map<std::string, double> after = values(Folder() / "triala.c3d");
    ASSERT_EQ(after.size(), before.size());
    size_t loaded = 0;
    for (const auto& [at, value] : before) {
      ASSERT_EQ(after.count(at), 1u) << at;
      ASSERT_NEAR(after.at(at), factor * value, 1e-3 * std::max(1.0, std::fabs(value))) << "frame, sample, channel " << at;
      loaded += value != 0.0;
    }
    EXPECT_GT(loaded, before.size() / 2);
  }
}

// A platform type the repaired file cannot hold (its TYPE is a 16-bit word) is refused, naming
// FP_TYPE, first or last in the list, and nothing is written: 65538 is not stored as type 2.
TEST_F(BatchPlatformRuleTest, ThePeakRepairRefusesATypeTheFileCannotHold) {
  const std::filesystem::path source = std::filesystem::path(KESTROVA_TESTDATA) / "c3d/c3d.org/sample02/pc_real.c3d";
  if (!std::filesystem::exists(source)) GTEST_SKIP() << "no sample " << source;
  for (const char* types : {"65538+2", "2+32768", "2+-32769"}) {
    SCOPED_TRACE(types);
    std::filesystem::copy_file(source, Folder() / "trial.c3d", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(source, Folder() / "static.c3d", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(Folder() / "triala.c3d");
    std::filesystem::remove(Folder() / "statica.c3d");
    Write("peak.kss", "Open_Peak_C3DFile\n/FILE_NAME=" + (Folder() / "trial.c3d").string() + "\n/CAL_FILE_NAME=" +
                          (Folder() / "static.c3d").string() + "\n/FP_TYPE=" + types + "\n;\n");
    std::string log;
    EXPECT_EQ(Batch("-s peak.kss --batch", log), 1) << log;
    EXPECT_TRUE(LineHolding(log, {"Error! ", "FP_TYPE", std::string("\"") + types + "\""})) << log;
    EXPECT_FALSE(std::filesystem::exists(Folder() / "triala.c3d"));
    EXPECT_FALSE(std::filesystem::exists(Folder() / "statica.c3d"));
  }
}

// A day-long trial's zero range past frame 32767, as another program writes it (floats): the
// program zeroes the platform over those frames, and a save of frames 2 to the end writes the
// range moved by one frame, and a save of the whole trial after it the range as read, both as the
// decoder reads them; the saved part gives the same force. Over the zero range every channel reads
// only its drift (7); before it the plate is loaded.
TEST_F(BatchPlatformRuleTest, AZeroRangePast16BitsIsReadAndWrittenBackAsTheFileGivesIt) {
  constexpr int kFrames = 40000, kZeroFrom = 39001;  // the range is frames 39001 to 40000 (from 1)
  constexpr float kDrift = 7.0f;
  PlatformGroup f;
  f.zeroFloats = {kZeroFrom, kFrames};
  f.zerosFloats = {kZeroFrom, kFrames};
  Write("long.c3d", PlatformTrial(f, 6, kFrames, [](int c, int frame) {
          return frame + 1 >= kZeroFrom ? kDrift : kPlateLoad[c % 6] + kDrift;
        }));
  const std::string exportForce =
      "Export_Data_To_Ascii_File\n/SIGNAL_TYPES=FORCE\n/SIGNAL_NAMES=FP1\n/SIGNAL_FOLDER=ORIGINAL\n/FILE_NAME=";
  const std::string log = Run("long.c3d", exportForce + "long.txt\n;\n" +
                                              "Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=part.c3d\n"
                                              "/EXPORT_START_FRAME=2\n/EXPORT_END_FRAME=EOF\n;\n"
                                              "Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=whole.c3d\n;\n");
  EXPECT_FALSE(LineHolding(log, {"FORCE_PLATFORM:ZERO"})) << log;
  const auto fz = [](const std::string& table) {
    const std::vector<std::string> cells = PlateColumn(table, 3);
    return std::vector<std::string>{cells.size() > 1000 ? cells[1000] : "", cells.size() > 60000 ? cells[60000] : ""};
  };
  const std::vector<std::string> read = fz(ReadAll((Folder() / "long.txt").string()));
  ASSERT_EQ(read.size(), 2u);
  for (const std::string& cell : read) {
    ASSERT_FALSE(cell.empty()) << log;
    EXPECT_NEAR(std::stod(cell), 500.0, 1e-3);
  }
  const struct {
    const char* file;
    int first, last;
  } saved[] = {{"part.c3d", kZeroFrom - 1, kFrames - 1}, {"whole.c3d", kZeroFrom, kFrames}};
  for (const auto& s : saved) {
    SCOPED_TRACE(s.file);
    std::map<std::string, std::vector<std::string>> params;
    for (const auto& line :
         DecoderLines(CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" + (Folder() / s.file).string() +
                                    "' FORCE_PLATFORM"),
                      "param"))
      if (line.size() >= 2) params[line[1]] = line;
    for (const char* name : {"FORCE_PLATFORM:ZERO", "FORCE_PLATFORM:ZEROS"}) {
      ASSERT_EQ(params[name].size(), 6u) << name;
      EXPECT_EQ(std::stod(params[name][4]), s.first) << name;
      EXPECT_EQ(std::stod(params[name][5]), s.last) << name;
    }
  }
  Run("part.c3d", exportForce + "part.txt\n;\n");
  const std::vector<std::string> part = fz(ReadAll((Folder() / "part.txt").string()));
  for (const std::string& cell : part) {
    ASSERT_FALSE(cell.empty());
    EXPECT_NEAR(std::stod(cell), 500.0, 1e-3);
  }
}

// A zero range past frame 32767 that another program stored in 16-bit words, unsigned (39001 is
// the word -26535 read signed), in ZERO alone or in ZEROS too: the program zeroes the platform over
// those frames, and a save of frames 2 to the end writes the range moved by one frame as floats,
// which the decoder reads as those frames.
TEST_F(BatchPlatformRuleTest, AZeroRangeStoredInUnsignedWordsIsReadAsTheFramesWritten) {
  constexpr int kFrames = 40000, kZeroFrom = 39001;
  constexpr float kDrift = 7.0f;
  const struct {
    const char* name;
    std::vector<float> zero;
    std::vector<int> zeros;
  } cases[] = {{"FORCE_PLATFORM:ZERO", {kZeroFrom, kFrames}, {}}, {"FORCE_PLATFORM:ZEROS", {0, 0}, {kZeroFrom, kFrames}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlatformGroup f;
    f.zero = c.zero;
    f.zerosWords = c.zeros;
    Write("words.c3d", PlatformTrial(f, 6, kFrames, [](int ch, int frame) {
            return frame + 1 >= kZeroFrom ? kDrift : kPlateLoad[ch % 6] + kDrift;
          }));
    const std::string log = Run("words.c3d",
                                "Export_Data_To_Ascii_File\n/SIGNAL_TYPES=FORCE\n/SIGNAL_NAMES=FP1\n/SIGNAL_FOLDER=ORIGINAL\n"
                                "/FILE_NAME=words.txt\n;\nExport_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=part.c3d\n"
                                "/EXPORT_START_FRAME=2\n/EXPORT_END_FRAME=EOF\n;\n");
    // Two samples a frame: the plate carries its load before the range, only the drift over it.
    const std::vector<std::string> fz = PlateColumn(ReadAll((Folder() / "words.txt").string()), 3);
    ASSERT_GT(fz.size(), 79000u) << log;
    EXPECT_NEAR(std::stod(fz[1000]), 500.0, 1e-3) << log;
    EXPECT_NEAR(std::stod(fz[79000]), 0.0, 1e-3) << log;
    std::map<std::string, std::vector<std::string>> params;
    for (const auto& line :
         DecoderLines(CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" +
                                    (Folder() / "part.c3d").string() + "' FORCE_PLATFORM"),
                      "param"))
      if (line.size() >= 2) params[line[1]] = line;
    ASSERT_EQ(params[c.name].size(), 6u);
    EXPECT_EQ(params[c.name][2], "4") << "floats";
    EXPECT_EQ(std::stod(params[c.name][4]), kZeroFrom - 1);
    EXPECT_EQ(std::stod(params[c.name][5]), kFrames - 1);
  }
}

// A zero range no frame number holds (past 32 bits, a fraction, NaN) is said, naming the file, with
// the frame it is read as.
TEST_F(BatchPlatformRuleTest, AZeroRangeNoFrameNumberHoldsIsSaid) {
  const struct {
    float value;
    std::string said;
  } cases[] = {{5e9f, "FORCE_PLATFORM:ZEROS gives 5e+09, which is no frame number; it is read as 2147483647"},
               {2.5f, "FORCE_PLATFORM:ZEROS gives 2.5, which is no frame number; it is read as 2"},
               {kPlateNan, "FORCE_PLATFORM:ZEROS gives nan, which is no frame number; it is read as 0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    PlatformGroup f;
    f.zerosFloats = {1, c.value};
    Write("odd.c3d", PlatformTrial(f));
    const std::string log = RunExport("odd.c3d", 1);
    EXPECT_TRUE(LineHolding(log, {"Warning! C3D file odd.c3d: " + c.said})) << log;
  }
}

}  // namespace batch
