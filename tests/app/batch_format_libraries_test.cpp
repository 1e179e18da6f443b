// The libraries of rare formats in a batch run: libmatio (with its HDF5 chain) and libzip are mapped
// only when a command first needs them. A MAT file a run writes reads in scipy with the values the
// run exports as text, and one scipy writes comes back into the workspace; a run that cannot load
// such a library runs every command that does not need it, and the one that does fails with an
// "Error!" and the reason naming the library, writing nothing.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/batch_run.h"
#include "batch_fixture.h"
#include "kestrova_test_paths.h"

namespace batch {

namespace fs = std::filesystem;

namespace {

class BatchFormatLibrariesTest : public BatchTest {
 protected:
  // The numbers of a file, whitespace-separated.
  static std::vector<double> Numbers(const std::string& path) {
    std::istringstream in(ReadAll(path));
    std::vector<double> numbers;
    for (double value; in >> value;) numbers.push_back(value);
    return numbers;
  }
  static bool ScipyAvailable() { return std::system("/usr/bin/python3 -c 'import scipy.io' > /dev/null 2>&1") == 0; }
};

// The script's marker export as scipy reads it, and a matrix scipy writes (compressed, so that the
// reader inflates it) imported into a signal of the walk and exported as text.
TEST_F(BatchFormatLibrariesTest, MatFilesWrittenAndReadTheWayScipyReadsAndWritesThem) {
  if (!ScipyAvailable()) GTEST_SKIP() << "scipy is not installed for /usr/bin/python3";
  const std::string mat = settings.folder.File("markers.mat"), text = settings.folder.File("markers.txt");
  const std::string exportScript =
      Write("export.kss", "Export_Data_To_Matfile\n/FILE_NAME=" + mat +
                              "\n/SIGNAL_TYPES=TARGET+TARGET\n/SIGNAL_NAMES=R_ASIS+SACRUM\n/MATLAB_NAMES=asis+\n;\n"
                              "Export_Data_To_Ascii_File\n/FILE_NAME=" + text +
                              "\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_ASIS\n;\n");
  std::string out;
  ASSERT_EQ(Batch("'" + Walking() + "' -s '" + exportScript + "' --batch", out), 0) << out;
  // Its shapes, then R_ASIS's X column without the frames the text leaves out.
  Write("read.py",
        "import sys, numpy, scipy.io\n"
        "m = scipy.io.loadmat(sys.argv[1])\n"
        "print(*m['asis'].shape, *m['SACRUM'].shape)\n"
        "x = m['asis'][:, 0]\n"
        "print(*x[(x != -999999) & numpy.isfinite(x)], sep='\\n')\n");
  ASSERT_EQ(Shell("/usr/bin/python3 read.py '" + mat + "' > read.txt"), 0);
  const std::vector<double> read = Numbers(settings.folder.File("read.txt"));
  ASSERT_GT(read.size(), 4u);
  const double frames = read[0];
  EXPECT_EQ(read[1], 5);  // X, Y, Z and the two stored components of a marker
  EXPECT_EQ(read[2], frames);
  EXPECT_EQ(read[3], 5);
  const std::vector<double> exported = ExportedColumn(ReadAll(text), "R_ASIS");
  ASSERT_EQ(exported.size(), read.size() - 4);
  for (size_t i = 0; i < exported.size(); ++i) ASSERT_NEAR(read[4 + i], exported[i], 1e-6) << "frame " << i + 1;

  Write("write.py",
        "import sys, numpy, scipy.io\n"
        "i = numpy.arange(int(sys.argv[2]), dtype=float)\n"
        "scipy.io.savemat(sys.argv[1], {'ramp': numpy.column_stack((0.5 * i, -i, i / 8))}, do_compression=True)\n");
  const std::string ramp = settings.folder.File("ramp.mat"), rampText = settings.folder.File("ramp.txt");
  ASSERT_EQ(Shell("/usr/bin/python3 write.py '" + ramp + "' " + std::to_string(static_cast<int>(frames))), 0);
  const std::string importScript =
      Write("import.kss", "Import_Data_From_Matfile\n/FILE_NAME=" + ramp +
                              "\n/MATLAB_NAMES=ramp\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=RAMP\n/SIGNAL_FOLDER=FROM_MAT\n;\n"
                              "Export_Data_To_Ascii_File\n/FILE_NAME=" + rampText +
                              "\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=RAMP\n/SIGNAL_FOLDER=FROM_MAT\n;\n");
  ASSERT_EQ(Batch("'" + Walking() + "' -s '" + importScript + "' --batch", out), 0) << out;
  const std::vector<double> imported = ExportedColumn(ReadAll(rampText), "RAMP");
  ASSERT_EQ(imported.size(), static_cast<size_t>(frames)) << out;
  for (size_t i = 0; i < imported.size(); ++i) ASSERT_DOUBLE_EQ(imported[i], 0.5 * static_cast<double>(i));
}

// Each library the program maps on demand, stood in for (through the loader's search path) by a
// file that is no library, or by a library without its functions: the run still starts and runs
// its other commands; the command that needs it fails naming it, and its file is not written.
TEST_F(BatchFormatLibrariesTest, WithoutItsLibraryOnlyTheCommandThatNeedsItFails) {
  // A real library of other functions: the zlib the loader finds.
  void* zlib = dlopen(KESTROVA_ZLIB_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  Dl_info where{};
  ASSERT_TRUE(zlib != nullptr && dladdr(dlsym(zlib, "inflate"), &where) != 0 && where.dli_fname != nullptr);
  const std::string otherLibrary = where.dli_fname;
  const std::string mat = settings.folder.File("out.mat"), document = Write("document.odt", "not yet a package");
  const std::string input = Write("input.mat", "read only once the library is loaded");
  const struct {
    const char* library;
    bool empty;  // an empty file; else a copy of zlib
    std::string command;
    const char* reason;
  } cases[] = {
      {KESTROVA_MATIO_LIBRARY, true,
       "Export_Data_To_Matfile\n/FILE_NAME=" + mat + "\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_ASIS\n;\n",
       "could not be loaded"},
      {KESTROVA_MATIO_LIBRARY, false,
       "Export_Data_To_Matfile\n/FILE_NAME=" + mat + "\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_ASIS\n;\n",
       "has no function"},
      {KESTROVA_MATIO_LIBRARY, true,
       "Import_Data_From_Matfile\n/FILE_NAME=" + input +
           "\n/MATLAB_NAMES=ramp\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=RAMP\n/SIGNAL_FOLDER=FROM_MAT\n;\n",
       "could not be loaded"},
      {KESTROVA_LIBZIP_LIBRARY, true,
       "Export_Metric_Table_To_ODT\n/FILE_NAME=" + document +
           "\n/TABLE_NAME=Results\n/OWNERS=ALL_FILES\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_ASIS\n/ROW=1\n/COLUMN=1\n"
           "/SIGNAL_COMPONENTS=X\n;\n",
       "could not be loaded"},
      {KESTROVA_LIBZIP_LIBRARY, false,
       "Export_Metric_Table_To_ODT\n/FILE_NAME=" + document +
           "\n/TABLE_NAME=Results\n/OWNERS=ALL_FILES\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_ASIS\n/ROW=1\n/COLUMN=1\n"
           "/SIGNAL_COMPONENTS=X\n;\n",
       "has no function"},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.library) + (c.empty ? " (empty)" : " (other functions)") + ": " +
                 c.command.substr(0, c.command.find('\n')));
    const fs::path libraries = fs::path(settings.folder.path()) / ("libraries" + std::to_string(++round));
    fs::create_directories(libraries);
    if (c.empty) {
      std::ofstream(libraries / c.library).flush();
    } else {
      fs::copy_file(otherLibrary, libraries / c.library);
    }
    const std::string text = settings.folder.File("text" + std::to_string(round) + ".txt");
    const std::string script = Write("script" + std::to_string(round) + ".kss",
                                     "Export_Data_To_Ascii_File\n/FILE_NAME=" + text +
                                         "\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_ASIS\n;\n" + c.command);
    std::string out;
    const int status = Batch("'" + Walking() + "' -s '" + script + "' --batch", out, {},
                             "LD_LIBRARY_PATH='" + libraries.string() + "'");
    EXPECT_EQ(status, kw::app::kBatchLoggedErrors) << out;  // not a crash, nor a run that did not start
    EXPECT_FALSE(ExportedColumn(ReadAll(text), "R_ASIS").empty()) << out;
    EXPECT_NE(out.find("Error!"), std::string::npos) << out;
    EXPECT_NE(out.find(std::string("the library ") + c.library + " " + c.reason), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(mat));
    EXPECT_EQ(ReadAll(document), "not yet a package");
  }
  dlclose(zlib);
}

}  // namespace

}  // namespace batch
