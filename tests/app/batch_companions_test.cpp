// Files a reader takes beside the one it is given, that one reached through a symbolic link (a
// lab's trial on a share, linked into a session folder): a TRC file's ANC file, a marker table's
// analog export, the analog file an import finds beside the trial, an NDI marker file's V1 file.
// The file beside the one the link names is read, as the writers place the files of a set; a file
// of the companion's name beside the link (an older export's) is not, and a warning names it and
// the one read instead.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch_fixture.h"

namespace batch {
namespace {

namespace fs = std::filesystem;

std::string CompanionFixed(double value, int decimals = 2) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

constexpr int kFrames = 12;

std::string TrcText() {
  std::string trc = "PathFileType\t4\t(X/Y/Z)\tt.trc\nDataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\t"
                    "OrigDataStartFrame\tOrigNumFrames\n100\t100\t" + std::to_string(kFrames) + "\t1\tmm\t100\t1\t" +
                    std::to_string(kFrames) + "\nFrame#\tTime\tT1\t\t\n\t\tX1\tY1\tZ1\n\n";
  for (int f = 0; f < kFrames; ++f) trc += std::to_string(f + 1) + "\t" + CompanionFixed(f * 0.01) + "\t1\t2\t3\n";
  return trc;
}

// An ANC file of the TRC's frames, its two channels named first and second.
std::string AncText(const std::string& first, const std::string& second) {
  std::string anc = "File_Type:\t1.00\nBoard_Type:\tx\nTrial_Name:\tt\tDuration(Sec.):\t" + CompanionFixed((kFrames - 1) * 0.01, 3) +
                    "\t#Channels:\t2\nName\t" + first + "\t" + second + "\nRate\t100\t100\nRange\t10\t10\n";
  for (int f = 0; f < kFrames; ++f) anc += CompanionFixed(f * 0.01, 3) + "\t1\t2\n";
  return anc;
}

std::string MarkerTsvText() {
  std::string markers = "NO_OF_FRAMES\t3\nNO_OF_MARKERS\t1\nFREQUENCY\t100\nANALOG_FREQUENCY\t1000\nMARKER_NAMES\tHEEL\n";
  for (int f = 1; f <= 3; ++f) markers += std::to_string(f) + "\t2\t3\n";
  return markers;
}

std::string AnalogTsvText(const std::string& channel) {
  std::string analog = "NO_OF_SAMPLES\t30\nTOT_NO_OF_CHAN\t1\nFREQUENCY\t1000\nCHANNEL_NAMES\t" + channel +
                       "\nCHANNEL_UNITS\tN\nCHANNEL_GAIN\t1\n";
  for (int s = 0; s < 30; ++s) analog += std::to_string(s) + ".5\n";
  return analog;
}

// An analog file of the trial's frames as Import_Analog_Quenvar_Signals reads it beside the trial.
std::string QuenvarText(const std::string& first) {
  std::string text = "\"time\"\t\"" + first + "\"\t\"F\"\n";
  for (int f = 0; f < kFrames; ++f) text += CompanionFixed(f * 0.01) + "\t" + CompanionFixed(10.0 + f + 0.25) + "\t" + CompanionFixed(100.0 + f + 0.25) + "\n";
  return text;
}

// A file and its companion: their names made of a stem ({S}), the bytes of each (the companion's of
// the set and an older one's), the command that reads the companion (none: the open does) and the
// channel each companion gives (none for an older one of the same bytes).
struct CompanionSet {
  const char* what;
  std::string name, companionName;
  std::string main, companion, older;
  std::string reads;
  std::string channel, olderChannel;
  // The companion as a warning names it when none is there (empty: companionName).
  std::string missingName;
  // The command asks for its file in a dialog, its start the file it found: in a batch run an
  // unanswered prompt, which is then the run's one Error! line.
  bool asks = false;
};

std::string Named(const std::string& pattern, const std::string& stem) {
  std::string name = pattern;
  name.replace(name.find("{S}"), 3, stem);
  return name;
}

class BatchCompanionsTest : public MadeTrialsBatchTest {
 protected:
  std::vector<CompanionSet> Sets() {
    // The trial of the analog import: the TRC written as a C3D file.
    const fs::path making = Folder() / "making";
    fs::create_directories(making);
    std::ofstream(making / "t.trc", std::ios::binary) << TrcText();
    std::ofstream(making / "save.kss", std::ios::binary)
        << "Export_C3DFile\n/OLD_FILE_NAME=*t.trc\n/NEW_FILE_NAME=" << (making / "t.c3d").string() << "\n;\n";
    std::string out;
    EXPECT_EQ(Batch("t.trc -s save.kss --batch", out, making.string()), 0) << out;
    const fs::path seeds = fs::path(KESTROVA_FUZZ_SEEDS) / "importers_ndi";
    const std::string analog = ReadAll((seeds / "v1_analog.dat").string());
    // The seed's three records of four channels at 200 Hz, again until they fill the 24 samples of
    // the trial's 12 frames at 100 Hz.
    std::string frames = analog.substr(0, 256);
    for (int r = 0; r < 8; ++r) frames += analog.substr(256, 3 * 16);
    const int32_t records = 2 * kFrames;
    std::memcpy(frames.data() + 5, &records, sizeof records);
    return {
        {"a TRC file and its ANC file", "{S}.trc", "{S}.anc", TrcText(), AncText("A1", "A2"), AncText("OLD1", "OLD2"), "",
         "A1", "OLD1"},
        {"a marker table and its analog export", "{S}.tsv", "{S}_a.tsv", MarkerTsvText(), AnalogTsvText("FZ"),
         AnalogTsvText("OLD"), "", "FZ", "OLD"},
        {"a trial and the analog file an import finds beside it", "{S}.c3d", "{S}.anc", ReadAll((making / "t.c3d").string()),
         QuenvarText("EMG"), QuenvarText("OLD"), "Import_Analog_Quenvar_Signals\n;\n", "EMG", "OLD"},
        {"an NDI marker file and its V1 analog file", "c#{S}.dat", "V1#{S}.dat", ReadAll((seeds / "dudozazer.dat").string()),
         analog, analog, "", "V1A01", ""},
        // The import finds its file by a pattern: the trial's name with V1 before its '#', any ending.
        {"a trial and the V1 file the NDI import finds by its name", "c#{S}.c3d", "V1#{S}.dat",
         ReadAll((making / "t.c3d").string()), frames, frames, "Import_Analog_NDI_Signals\n;\n", "A01", "", "V1#{S}.*", true},
    };
  }
};

// Each set's file opened through a plain link, a link to a link, a relative link and a link in a
// folder named with a blank and a decimal comma: its companion beside the file the link names is
// read; with an older file of the companion's name beside the link too, that one is left and said,
// and with only that one, it is left and said, and no channel of it is read.
TEST_F(BatchCompanionsTest, AFileOpenedThroughALinkTakesTheCompanionBesideTheFileTheLinkNames) {
  enum class Way { link, linkToLink, relativeLink, spacedFolder };
  const std::pair<Way, const char*> ways[] = {{Way::link, "a link"},
                                              {Way::linkToLink, "a link to a link"},
                                              {Way::relativeLink, "a relative link"},
                                              {Way::spacedFolder, "a link in a folder named with a blank and a decimal comma"}};
  enum class Beside { none, older, onlyOlder };
  const std::pair<Beside, const char*> states[] = {{Beside::none, "nothing beside the link"},
                                                   {Beside::older, "an older companion beside the link"},
                                                   {Beside::onlyOlder, "only an older companion, beside the link"}};
  const std::vector<CompanionSet> sets = Sets();
  int k = 0;
  for (const CompanionSet& set : sets) {
    SCOPED_TRACE(set.what);
    for (const auto& [way, how] : ways) {
      SCOPED_TRACE(how);
      for (const auto& [state, beside] : states) {
        SCOPED_TRACE(beside);
        ++k;
        const fs::path share = Folder() / ("share " + std::to_string(k)), hops = Folder() / ("hops " + std::to_string(k));
        const fs::path session = Folder() / (way == Way::spacedFolder ? "session 1,5" : "session") / std::to_string(k);
        for (const fs::path& folder : {share, hops, session}) fs::create_directories(folder);
        const std::string stem = "far_" + std::to_string(k);
        const fs::path reached = share / Named(set.name, stem), companion = share / Named(set.companionName, stem);
        const fs::path link = session / Named(set.name, "walk"), older = session / Named(set.companionName, "walk");
        std::ofstream(reached, std::ios::binary) << set.main;
        if (state != Beside::onlyOlder) std::ofstream(companion, std::ios::binary) << set.companion;
        if (state != Beside::none) std::ofstream(older, std::ios::binary) << set.older;
        switch (way) {
          case Way::link:
          case Way::spacedFolder: fs::create_symlink(reached, link); break;
          case Way::linkToLink:
            fs::create_symlink(reached, hops / link.filename());
            fs::create_symlink(hops / link.filename(), link);
            break;
          case Way::relativeLink: fs::create_symlink(fs::relative(reached, session), link); break;
        }
        const fs::path exported = Folder() / ("out_" + std::to_string(k) + ".txt");
        const std::string script = set.reads + "Export_Data_To_Ascii_File\n/FILE_NAME=" + exported.string() +
                                   "\n/SIGNAL_TYPES=ANALOG\n;\n";
        std::ofstream(Folder() / "script.kss", std::ios::binary) << script;
        std::string out;
        const int status = Batch("'" + link.string() + "' -s script.kss --batch", out);
        const std::vector<std::vector<std::string>> rows = SplitRows(ReadAll(exported.string()));
        const std::vector<std::string> names = rows.size() > 1 ? rows[1] : std::vector<std::string>();
        const auto has = [&](const std::string& channel) { return std::find(names.begin(), names.end(), channel) != names.end(); };
        if (!set.olderChannel.empty()) EXPECT_FALSE(has(set.olderChannel)) << out;
        // The older file is named only where it is said to be left.
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
          if (line.find(older.string()) != std::string::npos) EXPECT_NE(line.find(" was not read: "), std::string::npos) << line;
        if (state == Beside::onlyOlder) {
          EXPECT_FALSE(has(set.channel)) << out;
          const fs::path missing = set.missingName.empty() ? companion : share / Named(set.missingName, stem);
          EXPECT_TRUE(LineHolding(out, {"Warning!", older.string() + " was not read", missing.string() + " beside it (there is none)"}))
              << out;
          continue;
        }
        if (set.asks) {
          std::istringstream said(out);
          for (std::string line; std::getline(said, line);)
            if (line.find("Error!") != std::string::npos) EXPECT_NE(line.find("needs an answer"), std::string::npos) << line;
        } else {
          EXPECT_EQ(status, 0) << out;
        }
        EXPECT_TRUE(has(set.channel)) << out;
        if (state == Beside::older)
          EXPECT_TRUE(LineHolding(out, {"Warning!", older.string() + " was not read", "the file the link " + link.string(),
                                        companion.string() + " beside it (read in its place)"}))
              << out;
        else
          EXPECT_FALSE(LineHolding(out, {"was not read"})) << out;
      }
    }
  }
}

}  // namespace
}  // namespace batch
