// Every import of the command table that gives a trial analog channels, into a trial whose force
// platform reads channels of the names the import gives: the log names the channels replaced and
// the platform, and the platform's force in the open trial is the force the trial's saved file
// gives (the platform computed again from the new samples).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "commands/file_open_import/import_fixture.h"
#include "commands/file_open_import/vendor_files.h"
#include "data/c3d/c3d_force_parameters.h"
#include "kestrova_test_paths.h"
#include "pipeline/command_table.h"

namespace {

namespace fs = std::filesystem;
using namespace kw::test::vendor;

// Calls line(0) to line(count - 1) and ends each result with a newline, so the text can be joined
// straight onto a header that ends with its own newline. A count of 0 gives an empty string.
std::string ImportLines(int count, const std::function<std::string(int)>& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line(i) + "\n";
  return text;
}

// std::to_string prints a double with six decimals, so 0.005 * 3 becomes "0.015000". Cases that
// need whole numbers in their text call std::to_string on the int instead.
std::string ImportNumber(double v) { return std::to_string(v); }

// Binary mode keeps line-end bytes as they are. A file that can't be opened gives an empty string,
// not an error here.
std::string SeedBytes(const std::string& name) {
  std::ifstream in(fs::path(KESTROVA_FUZZ_SEEDS) / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One import: the trial it goes into and what it reads; the script, once its input is written for
// the trial.
struct PlatformImport {
  // The defaults suit an import whose input covers 10 frames at 100 Hz. The test uses frames, rate
  // and ownChannels for both trials it opens, but samplesPerFrame only for the first; the second
  // takes the ratio the import left in the first.
  int frames = 10;
  float rate = 100.0f;
  std::vector<std::string> ownChannels;  // the trial's channels before the first import
  int samplesPerFrame = 1;
  // Called once for each of the two trials, so it must write its input again each time and return
  // a script that fits the trial it is given.
  std::function<std::string(C3DFile& trial)> prepare;
};

// Holds the import cases, the platform that reads the replaced channels, and the helpers that read
// the force back from an open trial or from a saved one.
class PlatformChannelImport : public kw::test::ImportTest {
 protected:
  // The functions in the map capture the fixture by pointer, so the map must not outlive the test
  // object.
  std::map<std::string, PlatformImport> Imports();

  // Platform FP1 of type 2 on the channels named (a name the trial lacks: its channel NIL), its
  // vertical force the channel LOAD at -500 N.
  static void AddPlatform(C3DFile& trial, const std::vector<std::string>& forces) {
    // The platform's channel list counts from 1 while FindAnalogIndex counts from 0, hence the +
    // 1: the trial's first channel is number 1.
    const auto number = [&](const std::string& label) { return trial.FindAnalogIndex(label) + 1; };
    // The order for type 2 is Fx, Fy, Fz, Mx, My, Mz. The imported channels become the horizontal
    // forces, LOAD the vertical one, and the three moments read NIL. An import that gives one
    // channel leaves Fy on NIL as well.
    const std::vector<int> channels = {number(forces[0]), number(forces.size() > 1 ? forces[1] : "NIL"),
                                       number("LOAD"), number("NIL"), number("NIL"), number("NIL")};
    // Both channels get constant values, so that any change in the force after the import comes
    // from the channels it replaced.
    for (const char* own : {"LOAD", "NIL"}) {
      CRow* row = Signal(trial.GetFileName(), own, SignalTypes::ANALOG);
      ASSERT_NE(row, nullptr);
      std::fill(row->samples.begin(), row->samples.end(), own[0] == 'L' ? -500.0f : 0.0f);
    }
    SetForcePlatformUsed(trial, 1);
    SetForcePlatformTypes(trial, {2});
    SetForcePlatformChannels(trial, channels);
    // Four corners of x, y and z: a plate of 400 by 600 around the lab origin, at z = 0.
    SetForcePlatformCorners(trial, {200, -300, 0, -200, -300, 0, -200, 300, 0, 200, 300, 0});
    SetForcePlatformOrigins(trial, {0, 0, -40});
    // The parameters have to be set before they are read, and read before the force is computed.
    // This gives the trial the FP1 row that the test keeps as the force before the import.
    trial.ReadForcePlatformParameters();
    trial.ComputeForcePlatformSignals();
  }
  std::string LogText() const {
    std::string text;
    for (const auto& entry : log.entries) text += entry.text + "\n";
    return text;
  }
  // Returns a copy of the samples, so a later import can't change a result already taken. A
  // missing FP1 row gives an empty vector, which the caller has to check for.
  static std::vector<float> Force(CDataTable& table, const std::string& file) {
    const CRow* row = table.FindSignal(file, "FP1", SignalTypes::FORCE, false, "");
    return row != nullptr ? row->samples : std::vector<float>();
  }
};

// The keys are the first names the command table gives the imports. Cases that set only prepare
// keep the default trial; the others size the trial to their data. The data are ramps, so the
// imported samples vary over the trial.
std::map<std::string, PlatformImport> PlatformChannelImport::Imports() {
  std::map<std::string, PlatformImport> imports;
  // For imports whose input lies beside the trial and whose script is fixed. The returned function
  // holds copies of its strings, because it runs long after this call has ended.
  const auto besideTrial = [this](const std::string& suffix, std::string text, std::string script) {
    return [this, suffix, text, script](C3DFile& trial) {
      WriteText(Beside(trial, suffix), text);
      return script;
    };
  };
  // 20 samples of two channels at 200 Hz: 2 samples a frame of a 10-frame trial.
  const std::string twenty = ImportLines(20, [](int i) { return ImportNumber(0.005 * i) + "\t" + ImportNumber(i) + "\t" + ImportNumber(10 + i); });
  // The script states the frequency here, as the lines hold no time column.
  imports["Import_Analog_Signals_From_Amti_Ascii_File"].prepare =
      besideTrial("_a.txt", ImportLines(20, [](int i) { return ImportNumber(i) + "," + ImportNumber(3 * i) + "," + ImportNumber(-i); }),
                  "Import_Analog_Signals_From_Amti_Ascii_File\n/FREQUENCY=200\n;\n");
  // The rate stands in a column of every line, and the time steps by 5 ms, which agrees with 200
  // Hz.
  imports["Import_Analog_Signals_From_Arsalis_Ascii_File"].prepare = besideTrial(
      ".afp",
      "a\tb\tc\tRate\tTime (ms)\tFx (N)\tLoad (N)\n" +
          ImportLines(20, [](int i) { return "0\t0\t0\t200\t" + ImportNumber(5.0 * i) + "\t" + ImportNumber(i) + "\t" + ImportNumber(10 + i); }),
      "Import_Analog_Signals_From_Arsalis_Ascii_File\n;\n");
  // An interval of 5 ms is 200 Hz, the same step as the time column of the shared lines.
  imports["Import_Analog_Signals_From_ADInstruments_Chart_Ascii_File"].prepare =
      besideTrial("_a.txt", "Interval=5 ms\nDateTime=x\nTimeFormat=y\nRange=1\t1\n" + twenty,
                  "Import_Analog_Signals_From_ADInstruments_Chart_Ascii_File\n;\n");
  imports["Import_Analog_Signals_From_DASYLab_Ascii_File"].prepare =
      besideTrial(".asc", "DASYLab\nDELTA : 0.005\nNUMBER OF CHANNELS : 2\nElapsed Time [s]\tEMG 1 [V]\tForce [N]\n" + twenty,
                  "Import_Analog_Signals_From_DASYLab_Ascii_File\n;\n");
  imports["Import_Analog_Signals_From_Microstrain_Ascii_File"].prepare = besideTrial(
      "_a.txt",
      "Port\t3\nNode\t7\nChannel Mask\t3\nTime\tnow\nApplied Filters\tnone\nChannel\t1\nChannel\t2\nSweeps\t1\n"
      "Acquisition Attempt\t1\n" +
          ImportLines(19, [](int i) { return std::to_string(i) + "\t" + ImportNumber(i) + "\t" + ImportNumber(10 + i); }),
      "Import_Analog_Signals_From_Microstrain_Ascii_File\n/FREQUENCY=200\n;\n");
  imports["Import_Analog_Fsv_Signals"].prepare = besideTrial(
      "_a.fsv",
      "DESCRIPTION\tplate\nNO_OF_SAMPLES\t20\nTOT_NO_OF_CHAN\t2\nFREQUENCY\t200\nTIME_STAMP\t0\n"
      "CHANNEL_NAMES\tFx\tFy\nCHANNEL_UNITS\tN\tN\nCHANNEL_GAIN\t2\t4\n" +
          ImportLines(20, [](int i) { return ImportNumber(i) + "\t" + ImportNumber(10 + i); }),
      "Import_Analog_Fsv_Signals\n;\n");
  // Each channel has a time column of its own, so every line holds two pairs of time and value.
  imports["Import_Analog_Signals_From_Delsys_Ascii_File"].prepare = besideTrial(
      ".csv",
      "Label: EMG1: Sensor 1->Sampling frequency: 200 Number of points: 20 start: 0 Unit: V Domain Unit: s\n"
      "Label: EMG2: Sensor 2->Sampling frequency: 200 Number of points: 20 start: 0 Unit: V Domain Unit: s\n"
      "X[s],EMG1,X[s],EMG2\n" +
          ImportLines(20, [](int i) { return ImportNumber(0.005 * i) + "," + ImportNumber(i) + "," + ImportNumber(0.005 * i) + "," + ImportNumber(10 + i); }),
      "Import_Analog_Signals_From_Delsys_Ascii_File\n;\n");
  imports["Import_Analog_Quenvar_Signals"].prepare = besideTrial(
      ".anc",
      "header one\nheader two\nheader three\nNAME\tLeft\tRight\nRATE\t200\t200\nRANGE\t10\t10\n" +
          ImportLines(20, [](int i) { return "0.0\t" + std::to_string(i) + "\t" + std::to_string(-i); }),
      "Import_Analog_Quenvar_Signals\n;\n");
  imports["Import_Surrey_Force_Platform_Signals"].prepare = besideTrial(
      "force.csv",
      "Platform 1\nsampling rate = 200\nVertical Force,Fx,Fy,Mx,My,Mz\n" +
          ImportLines(20, [](int i) { return ImportNumber(i) + "," + ImportNumber(2 * i) + "," + ImportNumber(3 * i) + ",1,2,3"; }),
      "Import_Surrey_Force_Platform_Signals\n;\n");
  imports["Import_Analog_Winternet_Signals"].prepare = besideTrial(
      "_tsv.asc",
      "[DEFINITIONS]\nChannelCount = 2\nDataType = float\nSamplingFreq = 200\nFirstSampleTime = 0\nPhaseName = walk\n"
      "[COMMENT]\nnone\n[SOURCE NAMES]\nVastus\nSoleus\n[UNITS]\nV\nV\n[DATA]\n" +
          ImportLines(20, [](int i) { return ImportNumber(i) + "\t" + ImportNumber(10 + i); }),
      "Import_Analog_Winternet_Signals\n;\n");
  // The script has to name the file, whose path depends on the trial, so the text is built inside
  // the function. Ten sample lines over 10 frames make one sample per frame.
  imports["Import_Runtech_Signals"].prepare = [this](C3DFile& trial) {
    const std::string path = Beside(trial, "_run.txt");
    WriteText(path, "h\nh\nh\nh\nh\nh\nh\nh\nh\n1\tA\tLeft\tQuad\n2\tB\tRight\tQuad\nx\t#\n" +
                        ImportLines(10, [](int i) { return "0\t0\t" + ImportNumber(i) + "\t" + ImportNumber(10 + i); }));
    return "Import_Runtech_Signals\n/FILE_NAME=" + path + "\n;\n";
  };
  // The header names the trial each column belongs to, so the file must be written anew for each
  // trial. Items count from 1, and ten of them fill 10 frames at one sample per frame.
  imports["Import_Data_From_Ascii_File"].prepare = [this](C3DFile& trial) {
    const std::string f = trial.GetFileName();
    const std::string path = Beside(trial, "_signals.txt");
    WriteText(path, "\t" + f + "\t" + f + "\n\tSX1\tSX2\n\tANALOG\tANALOG\n\tORIGINAL\tORIGINAL\nITEM\tX\tX\n" +
                        ImportLines(10, [](int i) { return std::to_string(i + 1) + "\t" + ImportNumber(i) + "\t" + ImportNumber(10 + i); }));
    return "Import_Data_From_Ascii_File\n/FILE_NAME=" + path + "\n;\n";
  };
  // Twelve values over two channels are six each, which makes two samples per frame in a trial of
  // 3 frames.
  imports["Import_Analog_ANB_Signals"] = {3, 100.0f, {}, 1, [this](C3DFile& trial) {
    WriteText(Beside(trial, ".anb"), AnbFile(200, {"EMG", "Knee"}, {10000, 2500}, {1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6}));
    return std::string("Import_Analog_ANB_Signals\n;\n");
  }};
  imports["Import_Analog_Bioware_Signals"] = {20, 100.0f, {}, 1, [this](C3DFile&) {
    WriteText(scratch.File("plates.dat"), BioWareFile(2, 200, 1000.0, 2));
    return "Import_Analog_Bioware_Signals\n/FILE_NAME=" + scratch.File("plates.dat") + "\n;\n";
  }};
  // Six samples at 150 Hz last 0.04 s, the length of 4 frames at 100 Hz. That is 1.5 samples per
  // frame, so this case covers a rate that is no whole multiple of the point rate.
  imports["Import_Analog_NDI_Signals"] = {4, 100.0f, {}, 1, [this](C3DFile& trial) {
    std::vector<float> values;
    for (int s = 0; s < 6; ++s) values.insert(values.end(), {static_cast<float>(s), 10.0f - s});
    WriteText(scratch.File("V1#ndi.dat"), NdiAnalogFile(2, 1, 6, 150.0f, values));
    return "Import_Analog_NDI_Signals\n/C3D_FILE_NAME=" + trial.GetFileName() + "\n/IMPORT_FILE_NAME=" +
           scratch.File("V1#ndi.dat") + "\n/REPLACE_EXISTING_SIGNALS=TRUE\n;\n";
  }};
  // The rate in the script equals the trial's, giving one sample per frame.
  imports["Import_Analog_Noraxon_EMG_Signals"] = {64, 100.0f, {}, 1, [this](C3DFile&) {
    WriteText(scratch.File("noraxon.emg"), SeedBytes("importers_noraxon/emg.emg"));
    return "Import_Analog_Noraxon_EMG_Signals\n/FILE_NAMES=" + scratch.File("noraxon.emg") + "\n/ANALOG_RATE=100\n;\n";
  }};
  // One channel comes in two blocks and the other in a single one, so the case also covers a
  // recording stored in pieces.
  imports["Import_Analog_SON_Signals"].prepare = [this](C3DFile&) {
    SonChannel emg{"EMG", 1, 100, 6553.6f, 0.5f, {{0, Ramp(0, 50)}, {6000, Ramp(1000, 30)}}};
    SonChannel more{"More", 1, 100, 2 * 6553.6f, 0.0f, {{0, Ramp(1, 100)}}};
    WriteText(scratch.File("rec.smr"), SonFile({emg, more}));
    return "Import_Analog_SON_Signals\n/FILE_NAME=" + scratch.File("rec.smr") + "\n;\n";
  };
  // The trial already has channel X at two samples per frame. The file's four samples per channel
  // over 2 frames give the same ratio, so the new channels fit beside it.
  imports["Import_Analog_Signals_From_DATAPAC_Files"] = {2, 100.0f, {"X"}, 2, [this](C3DFile& trial) {
    WriteText(Beside(trial, ".pbr"), DatapacHeaderBytes({"Knee", "Hip"}, {3, 1}, 4));
    std::string dat = "skip";
    // The values alternate between the channels: 10, 11, 12, 13 for the first and 20, 21, 22, 23
    // for the second. Four bytes of text precede them.
    for (uint16_t v : {10, 20, 11, 21, 12, 22, 13, 23}) dat.append(reinterpret_cast<const char*>(&v), 2);
    WriteText(Beside(trial, ".dat"), dat);
    return std::string("Import_Analog_Signals_From_DATAPAC_Files\n;\n");
  }};
  return imports;
}

}  // namespace

// Runs each import twice: into a probe trial to learn which channels it gives, then into a trial
// that already has those channels and a platform reading them. The second run must log the
// replacement and leave a force that differs from the old one and matches the saved file's.
TEST_F(PlatformChannelImport, EveryAnalogImportComputesThePlatformsOfTheChannelsItReplaces) {
  // The imports of the table that give a trial no analog channel, and why.
  const std::map<std::string, std::string> giveNoChannel = {
      {"File_Open", "it opens trials of their own"},
      {"Import_Info_From_NDO_File", "it names markers and channels and changes no sample"},
      {"Import_Pedar_Data", "it makes insole pressure signals"},
      {"Import_Derived_Signals_From_Ascii_File", "it makes DERIVED signals"},
      {"Import_Parameters_From_INI_File", "it writes parameters only"},
      {"Merge_Aurora_Files", "it writes a file and changes no trial"},
      {"Import_Signals_From_C3D_File", "it names each channel so that it replaces none of the trial's (EMG1_ beside EMG1)"},
  };
  std::map<std::string, PlatformImport> imports = Imports();
  // Walking the table, not the map, makes an import added to the table fail here until it gets a
  // case or an entry in giveNoChannel.
  for (size_t i = 0; i < kw::pipeline::kCommandTableSize; ++i) {
    const kw::pipeline::CommandTableRow& row = kw::pipeline::kCommandTable[i];
    if (std::string(row.category) != "File Open/Import") continue;
    std::string name = row.names;
    // Only the name before the first '|' counts: "A|B" gives "A". Without a '|', find returns npos
    // and substr keeps the whole string.
    name = name.substr(0, name.find('|'));
    SCOPED_TRACE(name);
    if (giveNoChannel.count(name) > 0) continue;
    const auto it = imports.find(name);
    // A failed ASSERT ends the whole test, so the imports after this one in the table are not run.
    ASSERT_NE(it, imports.end()) << "an import of the table without a case here";
    const PlatformImport& c = it->second;
    // What the import gives a trial: its channels and their ratio.
    C3DFile* probe = OpenTrial(name + "_probe.c3d", c.frames, c.rate, c.ownChannels, c.samplesPerFrame);
    Run(c.prepare(*probe));
    ASSERT_EQ(ErrorCount(), 0) << LogText();
    // The trial's own channels are left out, as X is for DATAPAC: the import did not give them.
    std::vector<std::string> given;
    for (const std::string& label : AnalogLabels(*probe))
      if (std::find(c.ownChannels.begin(), c.ownChannels.end(), label) == c.ownChannels.end()) given.push_back(label);
    // AddPlatform and the expected log text both read given[0], so an empty list must stop here.
    ASSERT_FALSE(given.empty());
    // Two at most, since the platform has only Fx and Fy to offer them.
    given.resize(std::min<size_t>(given.size(), 2));
    // A trial with channels of those names, which its platform reads as Fx (and Fy).
    std::vector<std::string> channels = c.ownChannels;
    channels.insert(channels.end(), given.begin(), given.end());
    channels.insert(channels.end(), {"LOAD", "NIL"});
    // Opening the trial at the ratio the import produced lets the new samples replace the old ones
    // at the same length.
    C3DFile* trial = OpenTrial(name + ".c3d", c.frames, c.rate, channels, probe->m_AnalogSamplesPerFrame);
    AddPlatform(*trial, given);
    const std::vector<float> before = Force(*g_pDataTable, trial->GetFileName());
    ASSERT_FALSE(before.empty());
    Run(c.prepare(*trial));
    ASSERT_EQ(ErrorCount(), 0) << LogText();
    // Gives "Left Quad and Right Quad" for two channels and the bare name for one; the text below
    // switches between "channel" and "channels" to match.
    std::string labels = given[0] + (given.size() > 1 ? " and " + given[1] : "");
    EXPECT_TRUE(LoggedContaining("replaces the samples of the channel" + std::string(given.size() > 1 ? "s " : " ") +
                                 labels + " of " + trial->GetFileName() +
                                 ", which FP1 reads: its force is computed again from them"))
        << LogText();
    // The platform's force as the open trial holds it, and as its saved file gives it.
    const std::vector<float> held = Force(*g_pDataTable, trial->GetFileName());
    const std::string bytes = SavedBytes(*trial);
    // A table of its own keeps the saved file's rows apart from those of the open trials. The
    // table and the bytes are declared before the file that uses them, so they are destroyed after
    // it.
    CDataTable table;
    const C3DFile saved(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &table,
                        "saved.c3d");
    const std::vector<float> written = Force(table, "saved.c3d");
    // The loop indexes both vectors by the same k, so their sizes must agree first.
    ASSERT_EQ(held.size(), written.size());
    size_t changed = 0;
    for (size_t k = 0; k < held.size(); ++k) {
      // The tolerance grows with the value: at -500 it is 0.001 + 0.005 = 0.006. The force is
      // stored as three components per sample, so k = 7 belongs to sample 2.
      EXPECT_NEAR(held[k], written[k], 1e-3f + 1e-5f * std::fabs(written[k])) << "sample " << k / 3 << " of " << held.size() / 3;
      changed += k < before.size() && std::fabs(held[k] - before[k]) > 1e-3f;
    }
    // Held and saved forces would also agree if neither had been computed again; at least one
    // value has to have moved by more than 0.001.
    EXPECT_GT(changed, 0u) << "the import left the platform's force as it was";
  }
}
