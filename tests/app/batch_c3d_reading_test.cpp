// C3D trials through batch runs of the program: frame counts, a broken parameter chain and rates
// that cannot be rates said in the log; a marker's three components through every filter command
// of the catalogue (a gap stays a gap, the exported C3D marks each frame valid as the source did);
// Resample_Data and the C3D file it exports. Written C3D files are read by the independent decoder.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/program_commands.h"
#include "batch_fixture.h"
#include "core/text_catalogue.h"
#include "data/c3d/c3d_raw_trial.h"
#include "data/c3d/c3d_sections_trial.h"
#include "pipeline/command_catalogue.h"
#include "support/command_output.h"
#include "kestrova_test_paths.h"

namespace batch {

namespace fs = std::filesystem;

namespace {

class BatchC3DReadingTest : public MadeTrialsBatchTest {
 protected:
  void WriteTrial(const std::string& name, const c3draw::Options& o) { Write(name, c3draw::Trial(o)); }
  std::string Decoded(const std::string& name, const std::string& groups = "", bool values = false) {
    return CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" + (Folder() / name).string() + "' '" +
                         groups + "'" + (values ? " values" : ""));
  }
};

std::string ExportText(const std::string& file, const std::string& type, const std::string& name,
                       const std::string& folder = "ORIGINAL") {
  return "Export_Data_To_Ascii_File\n/FILE_NAME=" + file + "\n/SIGNAL_TYPES=" + type + "\n/SIGNAL_NAMES=" + name +
         "\n/SIGNAL_FOLDER=" + folder + "\n;\n";
}

// The rows of numbers of an exported text (the lines that start with a frame number).
size_t NumberRows(const std::string& text) {
  size_t rows = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) ++rows;
  return rows;
}

}  // namespace

// Each fault is said in the log with the file's name, and the data read are whole.
TEST_F(BatchC3DReadingTest, CountsChainsAndRatesAreSaidInTheLogAndTheDataReadWhole) {
  c3draw::Options longTrial;
  longTrial.frames = 70000;
  longTrial.spf = 1;
  longTrial.framesKind = c3draw::Options::Frames::Float;
  WriteTrial("long.c3d", longTrial);
  c3draw::Options chain;
  chain.event = true;
  chain.brokenOffset = std::pair<int, int>{0, 1};
  WriteTrial("chain.c3d", chain);
  c3draw::Options rate;
  rate.pointRate = 0.0f;
  WriteTrial("rate.c3d", rate);
  struct Case {
    const char* file;
    const char* said;  // empty: nothing
    size_t analogRows;
  };
  const Case cases[] = {
      {"long.c3d", "", 70000},
      {"chain.c3d", "Warning! C3D file chain.c3d: the parameter section is damaged: the group POINT (record 1", 1000},
      {"rate.c3d", "Warning! C3D file rate.c3d: POINT:RATE of 0 cannot be a frame rate; the header's 100 Hz is used",
       1000},
  };
  for (const Case& c : cases) {
    const std::string log = Run(c.file, ExportText("a.txt", "ANALOG", "A1") + ExportText("m.txt", "TARGET", "M1"));
    if (*c.said) {
      EXPECT_NE(log.find(c.said), std::string::npos) << c.file << ": " << log;
    } else {
      EXPECT_EQ(log.find("Warning! C3D file"), std::string::npos) << c.file << ": " << log;
    }
    EXPECT_EQ(NumberRows(ReadAll((Folder() / "a.txt").string())), c.analogRows) << c.file;
    // The marker's X is its frame in millimetres: every frame is where it belongs.
    const std::vector<double> x = ExportedColumn(ReadAll((Folder() / "m.txt").string()), "M1");
    ASSERT_EQ(x.size(), c.analogRows / (c.analogRows == 70000 ? 1 : 5)) << c.file;
    EXPECT_NEAR(x.back(), 0.001 * static_cast<double>(x.size()), 1e-6) << c.file;
  }
  // The long trial exported and read by the decoder: its 70,000 frames.
  Run("long.c3d", "Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=long_export.c3d\n;\n");
  EXPECT_NE(Decoded("long_export.c3d").find("frames\t1\t70000\t70000\n"), std::string::npos);
}

// A file cut in the last frame of its EMG section, and one whose count says fewer frames than its
// data hold: one warning each in the log, and the frames read whole in every section.
TEST_F(BatchC3DReadingTest, ACutFileOpensEverySectionWithItsWholeFramesUnderOneWarning) {
  const c3dsections::Layout layout = c3dsections::Sections(12, {"POINT", "ROTATION", "PRESSURE", "EMG"});
  Write("cut.c3d", layout.bytes.substr(0, layout.bytes.size() - 1));
  std::string log = Run("cut.c3d", ExportText("m.txt", "TARGET", "M1") + ExportText("e.txt", "EMG", "EMG2"));
  const std::string said =
      "Warning! C3D file cut.c3d: the file declares 12 frames but its EMG data section holds only 11 whole frames, "
      "the next cut short after 23 of its 24 bytes; the 11 whole frames of every section are read";
  ASSERT_NE(log.find(said), std::string::npos) << log;
  EXPECT_EQ(log.find("Warning! C3D file", log.find(said) + 1), std::string::npos) << log;
  const std::vector<double> x = ExportedColumn(ReadAll((Folder() / "m.txt").string()), "M1");
  ASSERT_EQ(x.size(), 11u);
  EXPECT_NEAR(x.back(), 0.011, 1e-6);
  // EMG2's three samples of each of the 11 frames, the last as written.
  const std::vector<std::vector<std::string>> emg = ExportedNumberRows(ReadAll((Folder() / "e.txt").string()));
  ASSERT_EQ(emg.size(), 33u);
  ASSERT_EQ(emg.back().size(), 2u);
  EXPECT_EQ(std::stod(emg.back()[1]), c3dsections::Stored("EMG", 1, 10, 2));

  Write("past.c3d", c3dsections::Sections(40, {"ROTATION", "EMG", "PRESSURE", "POINT"}, 5).bytes);
  log = Run("past.c3d", ExportText("m.txt", "TARGET", "M1"));
  EXPECT_NE(log.find("Warning! C3D file past.c3d: the data section holds 35 whole frames past the 5 frames the file "
                     "declares; only the declared frames are read"),
            std::string::npos)
      << log;
  EXPECT_EQ(ExportedColumn(ReadAll((Folder() / "m.txt").string()), "M1").size(), 5u);
}

// Every filter command of the catalogue over a marker with a 21-frame gap: the gap stays a gap, the
// frames valid in the source stay valid (a moving window loses at most two frames either side of
// the gap), and the exported C3D file marks them so; the marker's metric has its three components.
TEST_F(BatchC3DReadingTest, EveryFilterCommandKeepsAMarkersGapAsAGap) {
  c3draw::Options o;
  o.gap = {90, 111};  // frames 91 to 111 (from 1) missing
  WriteTrial("gap.c3d", o);
  // What a command needs besides its defaults, and a shift of the frames it makes.
  const std::map<std::string, std::pair<std::string, int>> extras = {
      {"Butterworth_Filter", {"/A0=0.0675\n/A1=0.1349\n/A2=0.0675\n/B1=1.1430\n/B2=-0.4128\n", 0}},
      {"Butterworth_Filter_Onepass", {"/CUTOFF_FREQUENCY=6\n/NUM_REFLECTED_FRAMES=6\n/NUM_BUFFERED_FRAMES=6\n", 0}},
      {"Shift_Frames", {"/FRAME_SHIFT=2\n", 2}},
  };
  CreateTextCatalogue();
  kw::app::AddProgramCommandFactories();
  CCommandCatalogue catalogue;
  RegisterAllCommands(catalogue);
  std::vector<std::string> filters;
  for (const auto& prototype : catalogue.Prototypes)
    if (prototype->GetCategory() == "Signal Filter") filters.push_back(prototype->ScriptName());
  ASSERT_GE(filters.size(), 12u);
  for (const std::string& filter : filters) {
    const auto extra = extras.find(filter);
    const std::string more = extra == extras.end() ? "" : extra->second.first;
    const int shift = extra == extras.end() ? 0 : extra->second.second;
    const std::string log =
        Run("gap.c3d", filter + "\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M1\n/RESULT_FOLDER=PROCESSED\n" + more +
                           ";\nExport_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=filtered.c3d\n"
                           "/EXPORT_PROCESSED_DATA=TRUE\n;\n");
    // A filter that makes nothing of a range with a gap says so (the DFT filter's cycles).
    if (log.find("No result was produced") != std::string::npos) continue;
    int lost = 0, bridged = 0;
    for (const auto& p : DecoderLines(Decoded("filtered.c3d"), "p")) {
      const int frame = std::stoi(p[1]);
      const bool validOut = std::stod(p[6]) >= 0.0;
      const bool inGap = frame - shift > o.gap.first && frame - shift <= o.gap.second;
      if (inGap && validOut) ++bridged;
      if (!inGap && !validOut && frame > shift) ++lost;
    }
    EXPECT_EQ(bridged, 0) << filter << ": the gap was filled";
    EXPECT_LE(lost, 4) << filter << ": frames valid in the source written missing";
  }
  // The marker's metric: X, Y and Z.
  Run("gap.c3d", "Metric_Maximum\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M1\n/RESULT_METRIC_NAME=MX\n;\n" +
                     ExportText("mx.txt", "METRIC", "MX", "PROCESSED"));
  const std::string metric = ReadAll((Folder() / "mx.txt").string());
  EXPECT_NE(metric.find("ITEM\t1\t2\t3\n"), std::string::npos) << metric;
  EXPECT_EQ(metric.find("ITEM\t1\t2\t3\t4"), std::string::npos) << metric;
  // The source exported as it is: the residual of each valid frame, the gap invalid.
  Run("gap.c3d", "Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=original.c3d\n;\n");
  for (const auto& p : DecoderLines(Decoded("original.c3d"), "p")) {
    const int frame = std::stoi(p[1]);
    const bool inGap = frame > o.gap.first && frame <= o.gap.second;
    EXPECT_NEAR(std::stod(p[6]), inGap ? -1.0 : 0.7, 1e-6) << "frame " << frame;
  }
}

// Resample_Data from 500 Hz (5 samples a frame) to 1000 Hz: the exported C3D file says 1000 Hz and
// 10 samples a frame and holds them all; the old samples are where they were, those between them
// on the spline. A rate that is no whole number of samples a frame, another signal type and a
// subset of the channels are refused, naming why, and change nothing.
TEST_F(BatchC3DReadingTest, ResampleDataResamplesTheAnalogDataAndTheExportIsConsistent) {
  c3draw::Options o;
  o.frames = 50;
  WriteTrial("analog.c3d", o);
  const std::string log = Run("analog.c3d",
                              "Resample_Data\n/NEW_DATA_RATE=1000\n;\n"
                              "Export_C3DFile\n/OLD_FILE_NAME=ALL_FILES\n/NEW_FILE_NAME=resampled.c3d\n;\n");
  EXPECT_NE(log.find("Resampled the 1 analog channels of analog.c3d to 1000 Hz (10 samples a frame)"),
            std::string::npos)
      << log;
  const std::string decoded = Decoded("resampled.c3d", "", true);
  EXPECT_NE(decoded.find("rate\t100\t1000\n"), std::string::npos) << decoded.substr(0, 200);
  EXPECT_NE(decoded.find("analog\t1\t10\n"), std::string::npos) << decoded.substr(0, 200);
  const auto values = DecoderLines(decoded, "v");
  ASSERT_EQ(values.size(), 500u);
  for (const auto& v : values) {
    const int frame = std::stoi(v[1]), sample = std::stoi(v[2]);
    if (sample % 2 == 0)  // old sample sample / 2 of the frame
      EXPECT_NEAR(std::stod(v[4]), 1000.0 * frame + sample / 2, 1e-3) << frame << " " << sample;
  }
  // The analog rows in the program follow: the text export of A1 holds 500 samples.
  Run("analog.c3d", "Resample_Data\n/NEW_DATA_RATE=1000\n;\n" + ExportText("a.txt", "ANALOG", "A1", "PROCESSED"));
  EXPECT_EQ(NumberRows(ReadAll((Folder() / "a.txt").string())), 500u);

  const struct {
    const char* parameters;
    const char* said;
  } refused[] = {
      {"/NEW_DATA_RATE=250\n", "NEW_DATA_RATE = 250 Hz is not a whole multiple of the point rate of 100 Hz"},
      {"/NEW_DATA_RATE=1e7\n", "NEW_DATA_RATE = 1e+07 Hz would put 100000 analog samples in each frame of 100 Hz, "
                                "and a C3D file holds at most 65535"},
      {"/NEW_DATA_RATE=abc\n", "NEW_DATA_RATE holds \"abc\", which is no rate"},
      {"/NEW_DATA_RATE=-100\n", "NEW_DATA_RATE holds \"-100\", which is no rate"},
      {"", "Resample_Data needs NEW_DATA_RATE"},
      {"/NEW_DATA_RATE=1000\n/SIGNAL_TYPES=TARGET\n", "Resample_Data resamples ANALOG signals only, not TARGET"},
  };
  for (const auto& r : refused) {
    fs::remove(Folder() / "a.txt");
    const std::string out = Run("analog.c3d", std::string("Resample_Data\n") + r.parameters + ";\n" +
                                                  ExportText("a.txt", "ANALOG", "A1"),
                                1);
    EXPECT_NE(out.find(r.said), std::string::npos) << r.parameters << out;
    EXPECT_EQ(NumberRows(ReadAll((Folder() / "a.txt").string())), 250u) << r.parameters;
  }
}

}  // namespace batch
