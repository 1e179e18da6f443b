/*
 * Checks that the workspace's object list survives being written and read back, and how name
 * clashes met during a read are settled. Most record tests write a block from a separate list and
 * read it into the fixture's own list, once in the archive form and once in the raw form. The
 * clash tests call FindClash directly with scripted dialog answers. The answer is kept in the
 * list's clashMode and suffix, so it carries over from one clash to the next until a test resets
 * it.
 */
#include <gtest/gtest.h>

#include "platform/scripted_user_interface.h"
#include "record_test_support.h"
#include "test_items.h"
#include "workspace/name_clash.h"
#include "workspace_fixture.h"

namespace {

using namespace kw::workspace;

// The parameter picks the byte form, so Write and Read within one test use the same flavour. Reads
// go into the fixture's objects list, which the file list and the clash checks also look at.
class ObjectRecordsTest : public ::testing::TestWithParam<Flavour>, public WorkspaceFixture {
 protected:
  TestMotionFile* NewFile(const std::string& path, bool calibration = false) {
    auto* file = new TestMotionFile;
    file->m_FileName = path;
    SetCalibrationFileFlag(file, calibration);
    return file;
  }
  std::string Write(CObjList& list) {
    return WriteBlock(GetParam(), [&](RecordIo& io) {
      // SerializeObjectRecords needs this flag in both directions; when writing, its value is
      // dropped.
      bool renamed = false;
      SerializeObjectRecords(list, io, renamed);
    });
  }
  bool Read(const std::string& bytes, bool& renamed) {
    return ReadBlock(GetParam(), bytes, [&](RecordIo& io) { SerializeObjectRecords(*objects, io, renamed); });
  }
  // The bytes of a block written from a separate list (the file being read).
  std::string StoredBlock(const std::function<void(CObjList&)>& fill) {
    // A list apart from objects keeps the stored items from clashing with themselves when the
    // block is read back.
    CObjList stored;
    fill(stored);
    return Write(stored);
  }

  TestItemClasses classes;
  kw::platform::ScriptedUserInterface ui;
  kw::workspace::ScriptedClashDialog clash;
};

TEST_P(ObjectRecordsTest, RoundTripPlacesEveryKindOfItem) {
  const std::string bytes = StoredBlock([&](CObjList& list) {
    list.Add(NewFile("walk.c3d"));
    list.Add(NewFile("static.c3d", true));
    auto* model = new TestModel;
    model->name = "static.c3d";
    list.Add(model);
    auto* item = new TestReportItem;
    item->text = "page";
    list.Add(item);
    list.Add(new TestUnlistedItem);
    auto* library = NewFile("lib\\x.c3d");
    library->m_FromWorkspaceLibrary = true;  // not marked for storing: not written
    list.Add(library);
  });
  // Starts as true so that the check below proves the read itself clears the flag.
  bool renamed = true;
  ASSERT_TRUE(Read(bytes, renamed));
  EXPECT_FALSE(renamed);
  // Six items went in and four come back: the two files, the model and the report item. The
  // unlisted item and the library file are not among them.
  ASSERT_EQ(objects->GetSize(), 4);
  // The calibration file is in the object list but not among the sorted names, which hold the
  // motion file alone.
  EXPECT_EQ(files->sortedNames, (std::vector<std::string>{"walk.c3d"}));
  auto* calibration = dynamic_cast<ZIdCapDataFile*>(objects->GetAt(1));
  ASSERT_NE(calibration, nullptr);
  EXPECT_TRUE(IsCalibrationFile(calibration));
  EXPECT_EQ(calibration->GetModelName(), "static.c3d");
  auto* model = dynamic_cast<TestModel*>(objects->GetAt(2));
  ASSERT_NE(model, nullptr);
  // The model was stored with just its name; the path is filled in during the read, from the
  // calibration file of the same name.
  EXPECT_EQ(model->calibrationPath, "static.c3d");
  EXPECT_EQ(dynamic_cast<TestReportItem*>(objects->GetAt(3))->text, "page");
  // The post-read pass: the model was built, the calibration file is the active one.
  EXPECT_EQ(model->builds, 1);
  EXPECT_TRUE(model->calibrated);
  EXPECT_EQ(model->segmentUpdates, 1);
  EXPECT_EQ(files->activeCalibrationFile, calibration);
  EXPECT_EQ(files->GetActiveFile()->GetFileName(), "walk.c3d");
}

TEST_P(ObjectRecordsTest, EmptyListWritesTheCountAlone) {
  CObjList empty;
  const std::string bytes = Write(empty);
  // The count is one integer record of 10 bytes: a 4-byte tag, a 2-byte code and a 4-byte value.
  // An empty block is thus 10 bytes in the archive form and 24 in the raw form.
  const std::string count = RecordBytes().IntRecord(kObjectBlockTag, 0).bytes;
  ASSERT_GE(bytes.size(), count.size());
  EXPECT_EQ(bytes.substr(bytes.size() - count.size()), count);
  EXPECT_EQ(bytes.size(), count.size() + (GetParam() == Flavour::raw ? 14 : 0));  // raw carries its header
  bool renamed = false;
  EXPECT_TRUE(Read(bytes, renamed));
  EXPECT_EQ(objects->GetSize(), 0);
}

// The model classes have codes of their own; an item outside the known kinds and a null pointer
// both give kNoItem, so the function may be called with null.
TEST_P(ObjectRecordsTest, ClassCodesFollowTheKindOrder) {
  TestQuorvinModel quorvin;
  TestModel hybrid;
  TestUnlistedItem other;
  EXPECT_EQ(ClassCodeOf(&quorvin), kLinkModelQuorvin);
  EXPECT_EQ(ClassCodeOf(&hybrid), kLinkModelHybrid);
  EXPECT_EQ(ClassCodeOf(&other), kNoItem);
  EXPECT_EQ(ClassCodeOf(nullptr), kNoItem);
}

TEST_P(ObjectRecordsTest, ClashingFilesAreDroppedOrSuffixedByTheAnswer) {
  Add("walk.c3d");
  const std::string bytes = StoredBlock([&](CObjList& list) {
    list.Add(NewFile("walk.c3d"));
    list.Add(NewFile("run.c3d"));
  });
  {
    clash.answers.push_back(std::nullopt);  // "Ignore Duplicate Files"
    bool renamed = false;
    // Mode 0 means not yet asked. Without this reset the second read below would reuse the first
    // one's answer and leave the queued "Copy" unused.
    objects->clashMode = 0;
    ASSERT_TRUE(Read(bytes, renamed));
    // The stored walk.c3d is dropped because that name is taken, while run.c3d is free and comes
    // in, which makes two objects.
    EXPECT_EQ(files->sortedNames, (std::vector<std::string>{"run.c3d", "walk.c3d"}));
    EXPECT_EQ(objects->GetSize(), 2);
  }
  {
    clash.answers.push_back(std::string("Copy"));
    bool renamed = false;
    objects->clashMode = 0;
    ASSERT_TRUE(Read(bytes, renamed));
    // Now both stored names are taken. The one answer serves both files: walk.c3d raises the
    // question and run.c3d gets the same suffix without another.
    EXPECT_EQ(files->sortedNames, (std::vector<std::string>{"run.c3d", "run.c3d Copy", "walk.c3d", "walk.c3d Copy"}));
  }
  EXPECT_EQ(clash.names, (std::vector<std::string>{"walk.c3d", "walk.c3d"}));  // one question per read
}

TEST_P(ObjectRecordsTest, ModelFollowsItsRenamedCalibrationFile) {
  AddCalibration("static.c3d");
  const std::string bytes = StoredBlock([&](CObjList& list) {
    list.Add(NewFile("static.c3d", true));
    auto* model = new TestModel;
    model->name = "static.c3d";
    list.Add(model);
  });
  // Presetting the mode and suffix stands for a question already answered, so the clash is settled
  // without the dialog.
  objects->clashMode = 1;
  objects->clashSuffix = "Copy";
  bool renamed = false;
  ASSERT_TRUE(Read(bytes, renamed));
  // No model of the renamed path exists, so the model's own check keeps "static.c3d", which
  // differs from the file's new path: the document must offer the model assignment.
  EXPECT_TRUE(renamed);
  // The calibration file added at the start plus the two items read; the clash adds a renamed file
  // instead of replacing the old one.
  ASSERT_EQ(objects->GetSize(), 3);
  EXPECT_EQ(dynamic_cast<ZIdCapDataFile*>(objects->GetAt(1))->GetFileName(), "static.c3d Copy");
  EXPECT_EQ(dynamic_cast<TestModel*>(objects->GetAt(2))->name, "static.c3d");
}

TEST_P(ObjectRecordsTest, RetiredAndUnknownEntriesArePassedOver) {
  if (GetParam() == Flavour::raw) GTEST_SKIP() << "hand-made bytes are in the archive form";
  RecordBytes block;
  // The count covers three entries: code 4, code 77 and a motion file with code 1. The first two
  // place nothing, but the read must find the end of each to reach the next.
  block.IntRecord(kObjectBlockTag, 3);
  block.IntRecord(kObjectBlockTag, 4).StringRecord(20010116, "old").IntRecord(20010116, 7).Chars(kObjectBlockTag, "a9T8z");
  // An unknown class whose data hold a lone 'z' and a partial marker before the whole one.
  block.IntRecord(kObjectBlockTag, 77).StringRecord(kTestTag, "data").Chars(kObjectBlockTag, "z9T8a9T8z");
  const std::string file = StoredBlock([&](CObjList& list) { list.Add(NewFile("next.c3d")); });
  block.IntRecord(kObjectBlockTag, 1);
  // Each integer record is 10 bytes, so the first 20 bytes of the stored block, its count and the
  // file's class code, are cut off; both were already written by hand above.
  block.bytes += file.substr(RecordBytes().IntRecord(0, 0).bytes.size() * 2);  // past count and code
  bool renamed = false;
  ASSERT_TRUE(Read(block.bytes, renamed));
  ASSERT_EQ(objects->GetSize(), 1);
  EXPECT_EQ(dynamic_cast<ZIdCapDataFile*>(objects->GetAt(0))->GetFileName(), "next.c3d");
}

TEST_P(ObjectRecordsTest, CountBeyondTheBytesLeftStopsTheRead) {
  std::string bytes = StoredBlock([&](CObjList& list) { list.Add(NewFile("a.c3d")); });
  const std::string count = RecordBytes().IntRecord(kObjectBlockTag, 1).bytes;
  // A motion file's class code is also 1 and so has the same bytes as this count. find returns the
  // first match, which is the count at the head of the block.
  const size_t at = bytes.find(count);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, count.size(), RecordBytes().IntRecord(kObjectBlockTag, 0x7FFFFFFF).bytes);
  bool renamed = false;
  EXPECT_FALSE(Read(bytes, renamed));
  // The read fails on the count itself, before any item is placed, although the one file behind it
  // is whole.
  EXPECT_EQ(objects->GetSize(), 0);
  // Cut short in the middle of an item: the read stops without placing it.
  std::string cut = StoredBlock([&](CObjList& list) { list.Add(NewFile("a.c3d")); });
  // Dropping 12 bytes from the end leaves the count intact but the last item incomplete.
  cut.resize(cut.size() - 12);
  EXPECT_FALSE(Read(cut, renamed));
}

TEST_P(ObjectRecordsTest, TemplateBlockHoldsOnlyReportItems) {
  CObjList stored;
  auto* item = new TestReportItem;
  item->text = "title";
  stored.Add(item);
  // The template writer leaves this file out, so one item comes back from a list of two.
  stored.Add(NewFile("a.c3d"));
  const std::string bytes = WriteBlock(GetParam(), [&](RecordIo& io) { SerializeTemplateRecords(stored, io); });
  ASSERT_TRUE(ReadBlock(GetParam(), bytes, [&](RecordIo& io) { SerializeTemplateRecords(*objects, io); }));
  ASSERT_EQ(objects->GetSize(), 1);
  EXPECT_EQ(dynamic_cast<TestReportItem*>(objects->GetAt(0))->text, "title");

  // A template block with no items must still read back as a success, not as a failure for want of
  // data.
  CObjList none;
  const std::string empty = WriteBlock(GetParam(), [&](RecordIo& io) { SerializeTemplateRecords(none, io); });
  CObjList back;
  ASSERT_TRUE(ReadBlock(GetParam(), empty, [&](RecordIo& io) { SerializeTemplateRecords(back, io); }));
  EXPECT_EQ(back.GetSize(), 0);
}

// Each TEST_P runs once per flavour, and the flavour's name ends the test's name in the results.
INSTANTIATE_TEST_SUITE_P(BothFlavours, ObjectRecordsTest, ::testing::Values(Flavour::archive, Flavour::raw),
                         [](const auto& info) { return FlavourName(info.param); });

// Needs no byte flavour, since these tests call the clash check without reading a block.
class ClashTest : public ::testing::Test, public WorkspaceFixture {
 protected:
  kw::platform::ScriptedUserInterface ui;
  kw::workspace::ScriptedClashDialog clash;
};

TEST_F(ClashTest, UnknownNamesAndLibraryFilesAreNoClash) {
  std::string name = "new.c3d";
  EXPECT_TRUE(CClashActionDlg::FindClash(*objects, name, false));
  EXPECT_EQ(name, "new.c3d");
  std::string model = "no model";
  EXPECT_TRUE(CClashActionDlg::FindClash(*objects, model, true));

  ZIdCapDataFile* library = Add("lib.c3d", {}, true);
  // The match ignores letter case. A library file of that name is not a clash: the check succeeds
  // and hands over the existing object through existingFile.
  std::string same = "LIB.c3d";
  EXPECT_TRUE(CClashActionDlg::FindClash(*objects, same, false));
  EXPECT_TRUE(objects->useExistingFile);
  EXPECT_EQ(objects->existingFile, library);

  ZIdCapDataFile* calibration = AddCalibration("cal.c3d");
  calibration->m_FromWorkspaceLibrary = true;
  std::string calibrationName = "cal.c3d";
  EXPECT_TRUE(CClashActionDlg::FindClash(*objects, calibrationName, false));
  EXPECT_EQ(objects->existingFile, calibration);
  // None of the four lookups put up a question.
  EXPECT_TRUE(clash.names.empty());
}

TEST_F(ClashTest, SuffixIsAppendedUntilTheNameIsFree) {
  Add("a.c3d");
  // With this name taken too, the first try, "a.c3d Copy", fails and the suffix is added again,
  // giving "a.c3d Copy Copy" from a single question.
  Add("a.c3d Copy");
  clash.answers.push_back(std::string("Copy"));
  std::string name = "a.c3d";
  EXPECT_TRUE(CClashActionDlg::FindClash(*objects, name, false));
  EXPECT_EQ(name, "a.c3d Copy Copy");
  EXPECT_EQ(clash.names, std::vector<std::string>{"a.c3d"});
  EXPECT_EQ(objects->clashMode, 1);
}

TEST_F(ClashTest, IgnoreAnswerHoldsForTheRestOfTheRead) {
  Add("a.c3d");
  AddModel("m");
  std::string name = "a.c3d";
  EXPECT_FALSE(CClashActionDlg::FindClash(*objects, name, false));  // no answer queued: the default, ignore
  // The caller's name is overwritten on ignore, so it must not be used as a file name after a
  // false return.
  EXPECT_EQ(name, "Ignore File !!!!");
  std::string model = "M";
  EXPECT_FALSE(CClashActionDlg::FindClash(*objects, model, true));
  // The model "M" clashes with "m", but the mode set by the first answer settles it; the dialog
  // came up once.
  EXPECT_EQ(clash.names.size(), 1u);
}

// The dialog's rules: it opens on "Ignore Duplicate Files" with the suffix "Copy" hidden;
// "Append Suffix " shows the suffix, and OK with an empty one says so and keeps it open.
TEST(ClashDialogRules, DefaultIgnoreAndAnEmptySuffixKeepsItOpen) {
  kw::platform::ScriptedUserInterface ui;
  CClashActionDlg dialog("walk.c3d");
  dialog.OnInitDialog();
  EXPECT_TRUE(dialog.ignoreChecked);
  EXPECT_FALSE(dialog.suffixShown);
  EXPECT_EQ(dialog.suffix, "Copy");
  EXPECT_EQ(dialog.Answer(), std::nullopt);  // closed without OK: ignore
  // OnOK returns true when the dialog may close. Answer gives no value for ignore, both before OK
  // and after it.
  EXPECT_TRUE(dialog.OnOK(dialog.suffix));
  EXPECT_TRUE(dialog.ignoreChoice);
  EXPECT_EQ(dialog.Answer(), std::nullopt);

  dialog.OnInitDialog();
  dialog.OnAppend();
  EXPECT_TRUE(dialog.suffixShown);
  EXPECT_FALSE(dialog.OnOK(""));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "You must specify a suffix to append to filenames!!!");
  EXPECT_TRUE(dialog.OnOK("B"));
  EXPECT_TRUE(dialog.appendChoice);
  EXPECT_EQ(dialog.Answer(), std::optional<std::string>("B"));
  // Going back to ignore hides the suffix field again.
  dialog.OnIgnore();
  EXPECT_FALSE(dialog.suffixShown);
}

// An empty suffix from a dialog is taken as ignore, never as a suffix that changes nothing.
TEST_F(ClashTest, AnEmptySuffixAnswerIgnores) {
  Add("a.c3d");
  clash.answers.push_back(std::string());
  std::string name = "a.c3d";
  EXPECT_FALSE(CClashActionDlg::FindClash(*objects, name, false));
  // Mode 2 is ignore and mode 1 is append, so the empty answer is stored as a real ignore for the
  // clashes that follow.
  EXPECT_EQ(objects->clashMode, 2);
}

}  // namespace
