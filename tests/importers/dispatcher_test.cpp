// The open dispatcher: which reader a (name, mask) pair reaches, what a refusal reports and leaves
// behind, the open pass with its videos, and the dialog filters of the two open masks.
#include "importers/dispatcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/processing_log.h"
#include "core/settings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "importers/ascii_import.h"
#include "platform/scripted_user_interface.h"
#include "support/insole_texts.h"
#include "workspace/open_close.h"
#include "workspace/workspace_fixture.h"
#include "kestrova_test_paths.h"

namespace {

namespace fs = std::filesystem;
using namespace kw::importers;

// A trial of two frames with one marker M1 at 100 Hz in millimetres, shared by the tests as text
// and as the source of their C3D files. The refusal test replaces the character at index 13, the 4
// after "PathFileType" and its tab, so a change to the start of this text must keep that position.
const char kTrc[] =
    "PathFileType\t4\t(X/Y/Z)\twalk.trc\nDataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\n100\t100\t2\t1\tmm\n"
    "Frame#\tTime\tM1\n\t\tX1\tY1\tZ1\n\n1\t0\t1\t2\t3\n2\t0.01\t4\t5\t6\n";

// Gives each test an empty directory, its own settings file, a fresh global signal table and
// installed importers. Messages go to a log or to a scripted user interface, so a test can inspect
// them and no dialog waits for an answer.
class Dispatcher : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time apart. Tests within one process
    // share the name, which works because TearDown removes the directory.
    dir_ = fs::temp_directory_path() / ("kestrova_dispatch_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // Opening a file stores the recent folder, so the settings have to point into the test
    // directory before anything is opened.
    kw::core::SetSettingsFilePath((dir_ / "settings.ini").string());
    g_pDataTable = new CDataTable;  // the object list deletes it
    InstallImporters();
    kw::workspace::Readers().addToRecentFiles = [this](const std::string& path) { recent_.push_back(path); };
  }
  void TearDown() override {
    // The hook captures this fixture, so it must be cleared before the fixture is destroyed, or a
    // later open would call into a dead object.
    kw::workspace::Readers().addToRecentFiles = nullptr;
    RemoveImporters();
    kw::core::SetSettingsFilePath("");
    fs::remove_all(dir_);
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / name;
    // Binary mode keeps the bytes as given. The stream is a temporary that closes at the end of
    // this statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  std::string WriteC3D(const std::string& name) {
    // The TRC text is handed over in memory. No walk.trc appears in the directory, so a test that
    // lists or opens files sees just what it wrote.
    KWAsciiBasedC3DFile model(kTrc, (dir_ / "walk.trc").string());
    std::string error;
    const std::string path = (dir_ / name).string();
    // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(model.WriteC3DFile(path, error)) << error;
    return path;
  }
  bool Open(const std::string& path, uint32_t mask) {
    std::string name;
    return OpenFileByExtension(path, mask, name, 0, "", &log_);
  }
  // An empty log gives an empty string, so a missing message fails the comparison instead of
  // reading past the list.
  std::string LastLogLine() const { return log_.entries.empty() ? std::string() : log_.entries.back().text; }
  int32_t Objects() const { return workspace_.objects->GetSize(); }

  WorkspaceFixture workspace_;
  kw::platform::ScriptedUserInterface ui_;
  CProcessingLog log_;
  fs::path dir_;
  std::vector<std::string> recent_;
};

TEST_F(Dispatcher, NameAndMaskChooseTheReader) {
  const std::string c3d = WriteC3D("walk.c3d");
  // Several names appear twice with different masks, which shows that the name alone does not
  // decide: c#run.txt goes to one reader under 0x200 and to another under 0x80. The entries are
  // evaluated in order, so a later one can use dir_ and the name of a file an earlier one wrote.
  const struct {
    std::string path;
    uint32_t mask;
    ImportRoute route;
  } cases[] = {
      {Write("X.TRC", kTrc), kOpenKinds, ImportRoute::text},
      {Write("c#run.txt", "x"), 0x200, ImportRoute::dudozazer},
      {dir_ / "c#run.txt", 0x80, ImportRoute::text},
      {Write("a.pbr", ""), 0x8, ImportRoute::pbr},
      {dir_ / "a.pbr", 0x1, ImportRoute::unrecognised},
      {Write("a.xml", "<mvnx/>"), kOpenAllKinds, ImportRoute::unrecognised},
      {Write("m.MVNX", "<mvnx/>"), 0x10, ImportRoute::mvnx},
      {Write("x.c3d", "no key byte here"), kOpenAllKinds, ImportRoute::c3d},  // refused by the reader
      {c3d, kOpenKinds, ImportRoute::c3d},
      {Write("WALK.AVI", "video"), kOpenKinds, ImportRoute::video},
      {Write("n.P2D", "1 1 0\n0 1\n"), 0x4, ImportRoute::normalDataText},
      {Write("c.gcd", "#!DST\n"), kOpenKinds, ImportRoute::gcd},
      {dir_ / "c.gcd", 0x283, ImportRoute::unrecognised},
      {Write("p.ascii", ""), 0x80, ImportRoute::plantarPressure},
      {Write("s.motion", ""), 0x40, ImportRoute::simm},
      // MRI knee data: both open masks carry its bit.
      {Write("knee.dat", ""), kOpenKinds, ImportRoute::mri},
      {dir_ / "knee.dat", kOpenAllKinds, ImportRoute::mri},
      {dir_ / "knee.dat", 0x67FF, ImportRoute::unrecognised},
  };
  // Only the choice of route is checked here. A file can reach a reader that then refuses it,
  // which the refusal tests cover.
  for (const auto& c : cases) EXPECT_EQ(RouteFor(c.path, c.mask), c.route) << c.path << " " << std::hex << c.mask;
}

TEST_F(Dispatcher, RefusalsReportAndLeaveTheWorkspaceAlone) {
  // Kept out of the table below because its message does not contain the path.
  const std::string simm = Write("s.motion", "endheader\n");
  // The logged text is what must follow the path. It may stop early, as for Empty.trc, where the
  // reader's own detail after the colon is left open.
  const struct {
    std::string path;
    uint32_t mask;
    std::string logged;
  } cases[] = {
      {Write("x.c3d", "no key byte here"), kOpenAllKinds, " failed to open!  The file is shorter than a C3D header."},
      {Write("c#run.txt", "x"), 0x200, " could not be read as Dudozazer data: its 256-byte header is cut short."},
      {Write("foot.ascii", "x"), 0x80, " could not be read as plantar pressure: it has no Parotec line"},
      {Write("Empty.trc", ""), kOpenAllKinds, " could not be read as text motion data: "},
      // The TRC's own field is named, not the C3D parameter it would become.
      {Write("huge.trc", std::string(kTrc).replace(13, 1, "99999")), kOpenAllKinds,
       " could not be read as text motion data: (TRC) its PathFileType \"99999\" is no whole number from -32768 to "
       "32767"},
      {Write("bad.mvnx", "<mvnx version=\"1\">\n<subject>\n</segments>\n</mvnx>"), kOpenAllKinds, " could not be read as MVNX: "},
      {Write("bad.gcd", "not a gcd\n"), kOpenAllKinds,
       " could not be read as GCD: its first line does not begin with #!DST."},
      {(dir_ / "gone.trc").string(), kOpenAllKinds,
       " failed to open!  File may have been deleted! (No such file or directory)"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(Open(c.path, c.mask)) << c.path;
    // rfind with position 0 can match only at the start, so this is a prefix test: the line has to
    // begin with this text and may go on.
    EXPECT_EQ(LastLogLine().rfind("\tError! " + c.path + c.logged, 0), 0u) << LastLogLine();
  }
  EXPECT_FALSE(Open(simm, kOpenAllKinds));
  // This reader adds to a motion file that is already selected, and the workspace is still empty
  // because each open above was refused.
  EXPECT_EQ(LastLogLine(), "\tError! Cannot open file until a motion file is selected.");
  EXPECT_EQ(Objects(), 0);
  EXPECT_TRUE(recent_.empty());
  EXPECT_TRUE(ui_.boxes.empty()) << "nothing modal with a log";

  // Without a log the reason goes to a message box.
  std::string name;
  // The log argument is left out, so the same refusal takes the message box road. The first case
  // is reused, so it has to stay x.c3d for the text expected below.
  EXPECT_FALSE(OpenFileByExtension(cases[0].path, kOpenAllKinds, name, 0, ""));
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "Unable to open " + cases[0].path + "\n\n" + cases[0].path +
                                   " failed to open!  The file is shorter than a C3D header.");
}

// A name that is no readable file gives the system's reason, and nothing is opened: a FIFO would
// block a reader that opened it.
TEST_F(Dispatcher, NamesThatAreNoReadableFileGiveTheSystemsReason) {
  // The extension fits the C3D reader, so the refusal has to come from the kind of file and not
  // from the name.
  fs::create_directories(dir_ / "trial.c3d");
  ASSERT_EQ(::mkfifo((dir_ / "pipe.c3d").c_str(), 0644), 0);
  // A link may be created before its target exists. The second link closes the loop, a.trc to
  // b.trc and back, so resolving either one never reaches a file.
  fs::create_symlink(dir_ / "b.trc", dir_ / "a.trc");
  fs::create_symlink(dir_ / "a.trc", dir_ / "b.trc");
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"trial.c3d", "It is a directory."},
      {"pipe.c3d", "It is not a regular file (a FIFO)."},
      {"a.trc", "It cannot be read: too many levels of symbolic links."},
  };
  for (const auto& c : cases) {
    const std::string path = (dir_ / c.name).string();
    EXPECT_FALSE(Open(path, kOpenAllKinds)) << c.name;
    // The whole line is compared, so the system's reason has to be its end, with nothing added by
    // a reader.
    EXPECT_EQ(LastLogLine(), "\tError! " + path + " failed to open!  " + c.reason);
  }
  EXPECT_EQ(Objects(), 0);
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  // The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
  // twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A C3D file the reader refuses is named once, with the reader's reason and one "Error!": empty,
// not C3D at all, cut short, or with a count its sections cannot hold.
TEST_F(Dispatcher, RefusedC3DFilesGiveTheReadersReasonOnce) {
  std::ifstream in(WriteC3D("good.c3d"), std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The header and one parameter block take 512 bytes each, so data follows them. It also
  // guarantees that the fixed positions changed below exist.
  ASSERT_GT(good.size(), 1024u);
  // The header's point count and POINT:USED (the section's first USED, its scalar value after the
  // name, the offset, the type and the dimension count): 32767 points in every frame.
  std::string hugeCount = good;
  // Words are stored low byte first: ff 7f is 0x7FFF, or 32767. Bytes 2 and 3 are the header's
  // second word, the point count.
  hugeCount[2] = '\xff';
  hugeCount[3] = '\x7f';
  // Searching from 512 skips the header block, so the hit lies in the parameter section.
  const size_t used = hugeCount.find("USED", 512);
  ASSERT_NE(used, std::string::npos);
  // After the 4 letters come the offset (2 bytes), the type (1) and the dimension count at +7. A
  // count of 0 means a scalar, so its value starts at +8; with dimensions present the two writes
  // below would hit something else.
  ASSERT_EQ(hugeCount[used + 7], '\0');
  hugeCount[used + 8] = '\xff';
  hugeCount[used + 9] = '\x7f';
  std::string beyond = good;
  // The first header byte is the number of the block where the parameters start, counted from 1.
  // Block 127 begins at 126 * 512 = 64512, far beyond this two-frame file.
  beyond[0] = '\x7f';  // the parameter section far past the end
  // A null reason means that the wording is left open: the file cut at 700 bytes ends inside the
  // parameter section, and just the form of the message is checked.
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty.c3d", "", "The file is empty."},
      {"text.c3d", std::string(600, 'x'), "The header does not carry the C3D key."},
      {"cut.c3d", good.substr(0, 700), nullptr},
      {"beyond.c3d", beyond, "The parameter section lies beyond the end of the file."},
      {"count.c3d", hugeCount, "The data section cannot hold one frame of 32767 points."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.name, c.bytes);
    EXPECT_FALSE(Open(path, kOpenAllKinds));
    const std::string line = LastLogLine();
    EXPECT_EQ(line.rfind("\tError! " + path + " failed to open!  ", 0), 0u) << line;
    EXPECT_EQ(Occurrences(line, "Error!"), 1u) << line;
    // The path already holds the file name, so a second hit would mean that the reader's reason
    // repeats it.
    EXPECT_EQ(Occurrences(line, c.name), 1u) << line;
    if (c.reason != nullptr) EXPECT_EQ(line, "\tError! " + path + " failed to open!  " + c.reason);
    EXPECT_EQ(line.find("It is not a readable C3D file"), std::string::npos) << line;
  }
  EXPECT_EQ(Objects(), 0);
}

TEST_F(Dispatcher, ReadFilesJoinTheWorkspaceUnderTheirSourcePath) {
  const std::string trc = Write("walk.trc", kTrc);
  ASSERT_TRUE(Open(trc, kOpenKinds)) << LastLogLine();
  ASSERT_EQ(Objects(), 1);
  // Text trials are held in the workspace as C3D files too, so the same type is expected as for a
  // real one.
  auto* file = dynamic_cast<C3DFile*>(workspace_.objects->GetAt(0));
  ASSERT_NE(file, nullptr);
  // The object keeps the name of the text file it was read from, and its signals are filed under
  // that same path.
  EXPECT_EQ(file->GetFileName(), trc);
  EXPECT_EQ(file->m_FrameCount, 2);
  EXPECT_NE(g_pDataTable->FindSignal(trc, "M1", SignalTypes::TARGET, false, ""), nullptr);
  EXPECT_EQ(recent_, std::vector<std::string>{trc});
  // The stored folder ends with a slash, so the separator is added to the bare directory name.
  EXPECT_EQ(GetProfileStdString("Recent Folder", "FilePath"), dir_.string() + "/");
  // No file of a fixed name is written beside it.
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().extension() == ".c3d", false) << entry.path();

  // A malformed MVNX fails alone; the next file still opens. GCD curves join the signal table.
  EXPECT_FALSE(Open(Write("bad.mvnx", "<mvnx"), kOpenAllKinds));
  ASSERT_TRUE(Open(Write("good.mvnx", "<mvnx version=\"2\"><subject frameRate=\"60\"/></mvnx>"), kOpenAllKinds))
      << LastLogLine();
  // One TRC and one MVNX: the malformed file between them has added nothing.
  EXPECT_EQ(Objects(), 2);
  int modified = 0;
  // Adding the bool counts just the calls that set the mark. Calls that clear it add 0.
  workspace_.files->document.setModified = [&modified](bool on) { modified += on; };
  ASSERT_TRUE(Open(Write("Norm.GCD", "#!DST\n!Speed\n1 2\n"), kOpenAllKinds)) << LastLogLine();
  // Curves from a GCD file are filed under GLOBAL with the bare file name in lower case, so
  // Norm.GCD is looked up as norm.gcd, without its directory.
  EXPECT_NE(g_pDataTable->FindSignal("GLOBAL", "Speed", SignalTypes::METRIC, true, "norm.gcd"), nullptr);
  EXPECT_GT(modified, 0);
  // The earlier GCD file has already raised the count, so the refused one is measured against this
  // value and not against 0.
  const int before = modified;
  EXPECT_FALSE(Open(Write("Empty.gcd", "#!DST\n"), kOpenAllKinds));
  EXPECT_EQ(modified, before);
}

TEST_F(Dispatcher, PlantarPressureTextsOpenByNameOrByTheirKeyword) {
  // The same text has to open under both names: foot.ascii by its extension, foot.txt because of
  // the keyword inside it.
  for (const std::string name : {"foot.ascii", "foot.txt"}) {
    SCOPED_TRACE(name);
    const std::string path = Write(name, kw::test::ParotecText());
    ASSERT_TRUE(Open(path, kOpenAllKinds)) << LastLogLine();
    // The second pass adds to the same workspace, so the file just opened is the last object, not
    // the first.
    auto* file = dynamic_cast<C3DFile*>(workspace_.objects->GetAt(Objects() - 1));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetPointRate(), 50.0f);
    EXPECT_EQ(file->m_FrameCount, 3);
    std::vector<std::string> labels;
    for (int32_t i = 0; i < file->m_AnalogUsed; ++i) labels.push_back(file->GetAnalogLabel(i));
    // The order matters as well as the names: each static channel comes before its plain one, and
    // all PL channels before the PR ones.
    const std::vector<std::string> expected = {"PLstatic1", "PL1", "PLstatic2", "PL2", "PLstatic3", "PL3",
                                               "PRstatic1", "PR1", "PRstatic2", "PR2", "PRstatic3", "PR3"};
    EXPECT_EQ(labels, expected);
    const CRow* pl1 = g_pDataTable->FindSignal(path, "PL1", SignalTypes::ANALOG, false, "");
    ASSERT_NE(pl1, nullptr);
    EXPECT_EQ(pl1->GetValue(1, 0), 11.0f);
    // The second frame has no value for this channel and shows the missing mark, while its
    // neighbours keep 11 and 31. A gap must neither become 0 nor shift the later frames.
    EXPECT_EQ(pl1->GetValue(2, 0), -999999.0f);
    EXPECT_EQ(pl1->GetValue(3, 0), 31.0f);
  }
  // Without the keyword neither road takes it.
  EXPECT_FALSE(Open(Write("plain.ascii", kw::test::ParotecText("Pressure")), kOpenAllKinds));
  EXPECT_NE(LastLogLine().find("could not be read as plantar pressure: it has no Parotec line"), std::string::npos);
  EXPECT_FALSE(Open(Write("plain.txt", kw::test::ParotecText("Pressure")), kOpenAllKinds));
  // These are the two files opened in the loop. The refused ones left no object.
  EXPECT_EQ(Objects(), 2);
}

TEST_F(Dispatcher, AMarkerExportOpensWithItsAnalogExport) {
  std::string markers = "NO_OF_FRAMES\t3\nNO_OF_MARKERS\t1\nFREQUENCY\t100\nANALOG_FREQUENCY\t1000\nMARKER_NAMES\tHEEL\n";
  for (int f = 1; f <= 3; ++f) markers += std::to_string(f) + "\t2\t3\n";
  std::string analog = "NO_OF_SAMPLES\t30\nTOT_NO_OF_CHAN\t1\nFREQUENCY\t1000\nCHANNEL_NAMES\tFZ\nCHANNEL_UNITS\tN\n"
                       "CHANNEL_GAIN\t1\n";
  for (int s = 0; s < 30; ++s) analog += std::to_string(s) + ".5\n";
  const std::string path = Write("walk.tsv", markers);
  // The companion has the marker file's name with _a before the extension. It must exist before
  // the open, which is given just the path of walk.tsv and finds the other file itself.
  Write("walk_a.tsv", analog);
  ASSERT_TRUE(Open(path, kOpenKinds)) << LastLogLine();
  auto* file = dynamic_cast<C3DFile*>(workspace_.objects->GetAt(0));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->m_PointsUsed, 1);
  EXPECT_EQ(file->m_FrameCount, 3);
  // 1000 samples a second over 100 frames a second gives 10 per frame, which matches 30 samples
  // over 3 frames.
  EXPECT_EQ(file->m_AnalogSamplesPerFrame, 10);
  const CRow* fz = g_pDataTable->FindSignal(path, "FZ", SignalTypes::ANALOG, false, "");
  ASSERT_NE(fz, nullptr);
  // Checked before the last sample is read, as index 29 needs all 30 samples. Each value is its
  // index plus 0.5, so that one is 29.5.
  ASSERT_EQ(fz->samples.size(), 30u);
  EXPECT_EQ(fz->samples[29], 29.5f);
}

TEST_F(Dispatcher, OpenPassAttachesVideosInAnyCase) {
  const std::string c3d = WriteC3D("walk.c3d");
  // Its name differs from walk.c3d in case as well as in extension, so a match has to ignore case.
  const std::string video = Write("WALK.AVI", "video");
  std::vector<std::string> opened;
  // other.MPEG belongs to no trial in the list. It must neither fail the pass nor show up among
  // the opened files.
  EXPECT_TRUE(OpenMotionFiles(opened, kOpenKinds, {c3d, video, Write("other.MPEG", "v")}, 0, "", &log_));
  EXPECT_EQ(opened, std::vector<std::string>{c3d});
  // A matching video is attached to its trial and does not become an object of its own.
  ASSERT_EQ(Objects(), 1);
  auto* file = dynamic_cast<ZIdCapDataFile*>(workspace_.objects->GetAt(0));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetVideoFileName(), video);
}

TEST(DispatcherFilters, OpenDialogListsOfTheTwoMasks) {
  // The list is compared as a whole, so a new file kind in this mask has to be added here in the
  // right place. Entries are separated by two semicolons, while MotionFileFilter below separates
  // text and patterns with bars.
  EXPECT_EQ(MotionDialogFilter(kOpenKinds),
            "Motion Files (*.c3d *.smt *.kwo *.kwt *.avi *.qt *.mov *.mpg *.mpeg *.m1v *.trc);;"
            "Capture File (*.c3d *.smt *.avi *.qt *.mov *.mpg *.mpeg *.m1v);;Brevant Document (*.kwo);;"
            "Normal Data (*.p2d *.avg *.knd);;Ascii File (*.txt *.ascii *.fsv *.tsv *.trc);;Vicon GCD File (*.gcd);;"
            "RunTech PBR File (*.pbr);;NDI Aurora File (*.ndi);;MRI Data (*.dat);;Xml File (*.xml *.mvnx);;All Files (*.*)");
  // The default entry offers text trials only where the mask opens them.
  EXPECT_EQ(MotionFileFilter(0x7).find("trc"), std::string::npos);
  const std::string all = MotionFileFilter(kOpenAllKinds);
  for (const char* entry : {"SIMM Data File (*.motion)|*.motion|", "Skill Technologies Ascii File (*.rw3, *sm3)|",
                            "Xml File (*.xml,*.mvnx)|*.xml; *.mvnx|"})
    EXPECT_NE(all.find(entry), std::string::npos) << entry;
  EXPECT_NE(all.find("MRI Data (*.dat)|*.dat|"), std::string::npos);
  // The expected ending is 21 characters long: 15 for the text, a bar, 3 for the pattern and the
  // two closing bars. It also fixes All Files as the last entry.
  EXPECT_EQ(all.substr(all.size() - 21), "All Files (*.*)|*.*||");
  EXPECT_TRUE(IsVideoPath("/v/WALK.Mpeg"));
  // Ending in the letters mpeg is not enough: without a dot there is no extension.
  EXPECT_FALSE(IsVideoPath("/v/walkmpeg"));
}

}  // namespace

// A C3D file whose labels repeat (the sample walk names each marker three times) opens with a note
// of the repeats in the log, and no warning: it is no damaged file.
TEST_F(Dispatcher, RepeatedC3DLabelsAreNotedInTheLog) {
  const fs::path walk = fs::path(KESTROVA_TESTDATA) / "c3d/c3d.org/sample26/Walking_Hybrid_2.c3d";
  // The sample may be absent from a checkout, in which case the test is skipped and not failed.
  if (!fs::exists(walk)) GTEST_SKIP() << "no sample at " << walk;
  ASSERT_TRUE(Open(walk.string(), kOpenKinds)) << LastLogLine();
  int notes = 0, warnings = 0;
  for (const auto& entry : log_.entries) {
    // Addition binds before the comparison and the comparison before the question mark, so the
    // whole expected line is built first and each equal entry adds 1. With each name given three
    // times, two of the three are repeats, so 48 repeats come from 24 names.
    notes += entry.text == "\tInfo! C3D file " + walk.string() +
                               ": its POINT:LABELS give 48 labels again (the first R_ASIS); each repeat is named "
                               "with a number, as R_ASIS_2"
                 ? 1
                 : 0;
    warnings += entry.text.find("Warning!") != std::string::npos ? 1 : 0;
  }
  // All the repeats share a single note. One line per label would flood the log.
  EXPECT_EQ(notes, 1) << LastLogLine();
  EXPECT_EQ(warnings, 0);
}
