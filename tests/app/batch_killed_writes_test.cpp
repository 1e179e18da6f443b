// A batch run killed while its writers write: the program itself, a child of the test, dies at a
// file-size limit (SIGXFSZ, whose default ends the process at once, as a kill does) inside each file
// that a writer of several files writes. Every old file is whole, each set of files is all old or
// all new, and the next run leaves each set new and nothing of the dead run.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "core/safe_write.h"
#include "kestrova_test_paths.h"

namespace batch {

namespace fs = std::filesystem;

namespace {

class BatchKilledWritesTest : public BatchTest {
 protected:
  // Runs the program on the two trials with the script in the folder, its files limited to limit
  // bytes (none: 0); its exit status as the shell gives it (128 + the signal that ended it).
  int Run(const fs::path& folder, const std::string& script, long limit, std::string& out) {
    std::ofstream(folder / "run.kss", std::ios::binary) << script;
    const std::string log = Home() + "/killed.txt", status = Home() + "/status.txt";
    fs::remove(status);
    // The log goes through a pipe, which no file-size limit stops.
    Shell("(" + (limit > 0 ? "prlimit --core=0 --fsize=" + std::to_string(limit) + " " : std::string()) +
              "'" + std::string(KESTROVA_PROGRAM) +
              "' Walking_Hybrid_2.c3d Standing_Hybrid_2.c3d -s run.kss --batch 2>&1; "
              "echo $? > '" +
              status + "') | cat > '" + log + "'",
          folder.string());
    out = ReadAll(log);
    return std::atoi(ReadAll(status).c_str());
  }
};

// The safe-write temporaries in the folders.
std::vector<kw::core::SafeWriteTemporary> Temporaries(const std::vector<fs::path>& folders) {
  std::vector<kw::core::SafeWriteTemporary> all;
  for (const fs::path& folder : folders)
    for (kw::core::SafeWriteTemporary& t : kw::core::FindSafeWriteTemporariesInFolder(folder.string()))
      all.push_back(std::move(t));
  return all;
}

}  // namespace

// The writers of a batch run that write several files, in one run after the gait model: the XML
// graph (four files), the Acclaim skeleton and motion, the Polygon marker set and C3D file, the
// 3DSSPP origin and destination, and last the workspace with its index (the largest file, so that
// every limit falls inside some file). For a limit one byte short of each file the run is killed:
// the old files are all kept, no set is torn, and a temporary of the dead run is left; the next run
// writes every set anew and removes them. The workspace saved opens with its index.
TEST_F(BatchKilledWritesTest, ARunKilledInAnyFileOfASetLeavesEachSetWholeAndTheNextRunCleans) {
  const fs::path folder = CopiedSamples("study");
  fs::create_directories(folder / "tools");
  const std::string f = folder.string() + "/";
  const std::vector<std::vector<std::string>> sets = {
      {f + "graph_SS.xml", f + "graph_CA.xml", f + "graph_CS.xml", f + "graph_TT.xml"},
      {f + "tools/Walking_Hybrid_2.asf", f + "tools/Walking_Hybrid_2.amc"},
      {f + "polygon.mkr", f + "polygon.c3d"},
      {f + "Walking_Hybrid_2_O.txt", f + "Walking_Hybrid_2_D.txt"},
      {f + "ws.kwo", f + "ws.kwo.kwx"},
  };
  std::string script = SampleScript(folder);
  // The hand and ankle targets of the lifting export, made of the walk's markers.
  for (const auto& [target, marker] :
       {std::pair{"RANK", "R_HEEL"}, {"LANK", "L_HEEL"}, {"RHAN", "R_ASIS"}, {"LHAN", "L_ASIS"}})
    script += std::string("Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::") + marker +
              "\n/RESULT_NAME=" + target + "\n/RESULT_TYPE=TARGET\n;\n";
  script +=
      "Export_Signals_To_XML_Graph\n/FILE_NAME=graph.xml\n/OWNERS=ALL_FILES\n/XSIGNAL_TYPE=FRAME_NUMBERS\n"
      "/XSIGNAL_NAME=TIME\n/XSIGNAL_COMPONENTS=X\n/YSIGNAL_TYPE=LINK_MODEL_BASED\n/YSIGNAL_NAME=RKNEE_ANGLE\n"
      "/YSIGNAL_COMPONENTS=X\n/LINE_LEGEND=knee\n;\n"
      "Export_Acclaim_File\n/C3D_FILE_NAME=*Walking_Hybrid_2.c3d\n/DESTINATION_FOLDER=tools\n;\n"
      "Export_Polygon_C3DFile\n/OLD_FILE_NAME=*Walking_Hybrid_2.c3d\n/NEW_FILE_NAME=polygon.c3d\n;\n"
      "Export_3DSSPP_Batch_File\n/FILE_NAME=*Walking_Hybrid_2.c3d\n/EVENTS=RHS+RHS\n;\n"
      "File_Save_As\n/FILE_NAME=ws.kwo\n;\n";
  std::string out;
  ASSERT_EQ(Run(folder, script, 0, out), 0) << out;
  std::map<std::string, std::string> fresh, old;
  std::set<long> limits;
  for (const auto& set : sets)
    for (const std::string& file : set) {
      fresh[file] = ReadAll(file);
      ASSERT_FALSE(fresh[file].empty()) << file;
      old[file] = "the old " + fs::path(file).filename().string() + "\n";
      limits.insert(static_cast<long>(fresh[file].size()) - 1);
    }
  const std::vector<fs::path> folders = {folder, folder / "tools"};
  for (const long limit : limits) {
    SCOPED_TRACE("files limited to " + std::to_string(limit) + " bytes");
    for (const auto& [file, bytes] : old) std::ofstream(file, std::ios::binary) << bytes;
    ASSERT_EQ(Run(folder, script, limit, out), 128 + SIGXFSZ) << out;
    for (const auto& set : sets) {
      // All old, or all new; the workspace, last, is never reached whole.
      const bool kept = ReadAll(set.front()) == old[set.front()];
      for (const std::string& file : set)
        EXPECT_EQ(ReadAll(file), kept || set.front() == f + "ws.kwo" ? old[file] : fresh[file]) << file;
    }
    const std::vector<kw::core::SafeWriteTemporary> left = Temporaries(folders);
    EXPECT_FALSE(left.empty()) << "the dead run left no temporary";
    for (const kw::core::SafeWriteTemporary& t : left) EXPECT_FALSE(t.live) << t.path;
    ASSERT_EQ(Run(folder, script, 0, out), 0) << out;
    for (const auto& set : sets)
      for (const std::string& file : set)
        if (set.front() != f + "ws.kwo") EXPECT_EQ(ReadAll(file), fresh[file]) << file;
    for (const kw::core::SafeWriteTemporary& t : Temporaries(folders)) ADD_FAILURE() << "left: " << t.path;
  }
  // The last workspace written is a whole pair: it opens, its index taken.
  std::ofstream(folder / "open.kss", std::ios::binary) << "Select_Active_File\n/FILE_NAME=ALL_FILES\n;\n";
  EXPECT_EQ(Batch("ws.kwo -s open.kss --batch", out, folder.string()), 0) << out;
  EXPECT_EQ(out.find("Error!"), std::string::npos) << out;
  EXPECT_EQ(out.find("Warning!"), std::string::npos) << out;
}

}  // namespace batch
