// Import_Vicon_Parameter_Events: EVENT:LABELS, CONTEXTS and TIMES become "CONTEXT LABEL" events.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "commands/event_fixture.h"
#include "commands/event_management/event_management_commands.h"
#include "data/c3d/c3d_file.h"

namespace {

// The fixture hands EventTest the factories of the event management commands. A test builds its
// trials with AddTrial, runs the command as script text and then checks the log and the event
// labels of each file.
class ParameterEventsTest : public EventTest {
 protected:
  ParameterEventsTest() : EventTest(kw::events::AddEventManagementCommandFactories) {}

  // A trial of 600 frames at 120 Hz (5 s) whose EVENT group holds these events.
  C3DFile* AddTrial(const std::string& name, const std::vector<std::string>& labels,
                    const std::vector<std::string>& contexts, const std::vector<float>& times) {
    std::unique_ptr<C3DFile> made = C3DFile::CreateEmpty(name, g_pDataTable, 5);
    // From here the unique_ptr no longer owns the file; the raw pointer is what goes to the
    // workspace below and back to the caller.
    C3DFile* file = made.release();
    g_pDataTable->AddFileEntry(name);
    file->SetPointRate(120.0f);
    file->SetFrameRange(1, 600);
    // Past 255 events each list goes on in LABELS2, CONTEXTS2, TIMES2 ...
    auto part = [](const char* name, size_t first) {
      // The suffix counts parts from 1 but is left off the first: offset 0 gives LABELS, 255 gives
      // LABELS2 and 510 gives LABELS3.
      return first == 0 ? std::string(name) : name + std::to_string(first / 255 + 1);
    };
    // The offset must not pass the end of the list, which the loops below ensure; 600 entries are
    // cut into 255, 255 and 90.
    auto slice = [](const std::vector<std::string>& all, size_t first) {
      return std::vector<std::string>(
          all.begin() + static_cast<std::ptrdiff_t>(first),
          all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), first + 255)));
    };
    // The test for offset 0 lets the body run once for an empty list too, so the record is still
    // written. Each list is split by its own length, which lets a test store lists of different
    // counts.
    for (size_t first = 0; first == 0 || first < labels.size(); first += 255)
      file->WriteTextListParameter(part("LABELS", first), "EVENT", slice(labels, first), 12, "");
    for (size_t first = 0; first == 0 || first < contexts.size(); first += 255)
      file->WriteTextListParameter(part("CONTEXTS", first), "EVENT", slice(contexts, first), 8, "");
    for (size_t first = 0; first == 0 || first < times.size(); first += 255) {
      // An event takes two floats in TIMES, minutes and then seconds, so 1.5 s is stored as 0 and
      // 1.5.
      std::vector<float> pairs;
      for (size_t i = first; i < std::min(times.size(), first + 255); ++i)
        pairs.insert(pairs.end(), {0.0f, times[i]});
      // The pair is the first dimension and the events are the second: a last part of 90 times has
      // 180 floats and dimensions 2 by 90.
      const int dims[2] = {2, static_cast<int>(pairs.size() / 2)};
      file->WriteFloatParameter(part("TIMES", first), "EVENT", dims, pairs.data(), "");
    }
    workspace.files->AddFileToWorkspace(file);
    // Selecting again after each addition keeps every trial of a test in the run, not just the
    // first.
    workspace.files->SetSelection("ALL_FILES", false);
    return file;
  }
};

}  // namespace

TEST_F(ParameterEventsTest, ContextAndLabelNameTheEventsOfEachFile) {
  // The lower case "foot off" and the trailing blanks of "left  " are deliberate: the third event
  // must join the first under LEFT FOOT STRIKE.
  AddTrial("/data/one.c3d", {"Foot Strike", "foot off", "Foot Strike", "Foot Strike"},
           {"Left", "Right", "left  ", "Right"}, {1.0f, 1.5f, 2.0f, 9.0f});
  AddTrial("/data/two.c3d", {"Foot Off"}, {"Left"}, {0.25f});
  AddFile("/data/plain.trc", 100, 100.0f);  // not a C3D file: passed over
  Run("Import_Vicon_Parameter_Events\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_TRUE(Logged("\tInfo! /data/plain.trc is not an open C3D file; it is passed over"));
  EXPECT_EQ(Times("/data/one.c3d", "LEFT FOOT STRIKE"), (std::vector<float>{1.0f, 2.0f}));
  EXPECT_EQ(Times("/data/one.c3d", "RIGHT FOOT OFF"), std::vector<float>{1.5f});
  // 9 s lies past the 5 s of the trial: dropped, and no empty label is left.
  EXPECT_FALSE(HasLabel("/data/one.c3d", "RIGHT FOOT STRIKE"));
  EXPECT_EQ(Times("/data/two.c3d", "LEFT FOOT OFF"), std::vector<float>{0.25f});
  // The same label does exist in two.c3d, so this shows that events stay with the file that holds
  // them.
  EXPECT_FALSE(HasLabel("/data/one.c3d", "LEFT FOOT OFF"));
  // A second run adds nothing: every time is already there.
  Run("Import_Vicon_Parameter_Events\n;\n");
  EXPECT_EQ(Times("/data/one.c3d", "LEFT FOOT STRIKE"), (std::vector<float>{1.0f, 2.0f}));
}

// 600 events (LABELS, LABELS2, LABELS3 ...): every one becomes an event of its label.
TEST_F(ParameterEventsTest, EventsPast255AreImportedFromEveryPart) {
  std::vector<std::string> labels, contexts;
  std::vector<float> times;
  // The context changes at event 300, inside the second part (events 255 to 509). The times start
  // again there, and the largest is 299 / 60 = 4.98 s, within the 5 s trial.
  for (int i = 0; i < 600; ++i) {
    labels.push_back(i % 2 == 0 ? "Foot Strike" : "Foot Off");
    contexts.push_back(i < 300 ? "Left" : "Right");
    times.push_back(static_cast<float>(i % 300) / 60.0f);
  }
  AddTrial("/data/long.c3d", labels, contexts, times);
  Run("Import_Vicon_Parameter_Events\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  for (const char* label : {"LEFT FOOT STRIKE", "LEFT FOOT OFF", "RIGHT FOOT STRIKE", "RIGHT FOOT OFF"}) {
    const std::vector<float> read = Times("/data/long.c3d", label);
    // Two labels and two contexts share 600 events evenly, 150 each; a wrong count stops the test
    // before single times are compared.
    ASSERT_EQ(read.size(), 150u) << label;
    // Strikes sit at even positions and offs at odd ones, in both halves. The last off, k = 149,
    // is therefore expected at (1 + 298) / 60 s.
    const int first = std::string(label).find("OFF") != std::string::npos ? 1 : 0;
    for (size_t k = 0; k < read.size(); ++k)
      EXPECT_FLOAT_EQ(read[k], static_cast<float>(first + 2 * static_cast<int>(k)) / 60.0f)
          << label << " " << k;
  }
}

TEST_F(ParameterEventsTest, CountsThatDifferEndTheCommandWithAnError) {
  AddTrial("/data/one.c3d", {"Foot Strike", "Foot Off", "Foot Strike"}, {"Left", "Left", "Right"}, {1.0f, 2.0f});
  Run("Import_Vicon_Parameter_Events\n;\n");
  EXPECT_GE(ErrorCount(), 1);
  // The first event has a label, a context and a time, yet it must not be added: differing counts
  // refuse the whole list, not just the unmatched end.
  EXPECT_FALSE(HasLabel("/data/one.c3d", "LEFT FOOT STRIKE"));
}

TEST_F(ParameterEventsTest, AFileWithoutEventsAddsNone) {
  const std::filesystem::path path = std::filesystem::path(KESTROVA_TESTDATA) / "c3d/c3d.org/sample33/bigparlove.c3d";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
  auto* file = new C3DFile(path.string(), g_pDataTable);
  ASSERT_EQ(file->m_OpenStatus, 0);
  workspace.files->AddFileToWorkspace(file);
  workspace.files->SetSelection("ALL_FILES", false);
  // The count is compared with the one before the run, not with zero, so event rows already
  // present after opening do not matter.
  const size_t before = FileRows(g_pDataTable, file->GetFileName(), SignalTypes::EVENT_LABEL).size();
  Run("Import_Vicon_Parameter_Events\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_EQ(FileRows(g_pDataTable, file->GetFileName(), SignalTypes::EVENT_LABEL).size(), before);
}
