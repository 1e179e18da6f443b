// Every command of the program's catalogue whose own check refuses it as written bare (no parameter
// given), run so in a batch run on the sample walk with its model: the run says why in an Error!
// line, the pipeline counts the command failed (its "Running Command or Plugin failed" line), the
// exit status is 1, and the workspace and the folder are as they were. A command added later is in
// the table: it is taken from the catalogue and its check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/batch_run.h"
#include "app/headless_session.h"
#include "batch_fixture.h"
#include "core/processing_log.h"
#include "core/raw_stream.h"
#include "pipeline/command_catalogue.h"
#include "support/catalogue_dump.h"
#include "workspace/document/kestrova_doc.h"

namespace batch {
namespace {

namespace fs = std::filesystem;

// The workspace as its file holds it, and the names and sizes of the folder's files.
std::string StateBeforeAndAfter(CKestrovaDoc& document, const fs::path& folder) {
  CRawStream stream;
  stream.OpenMemoryForWriting();
  document.SerializeRaw(stream);
  const std::string bytes = stream.WrittenBytes();
  std::string state = kw::testing::Digest(bytes.substr(std::min<size_t>(bytes.size(), 64)));
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    state += "\n" + entry.path().string() + " " + std::to_string(entry.file_size());
  }
  return state;
}

class BatchRequiredParametersTest : public BatchTest {};

TEST_F(BatchRequiredParametersTest, EveryCommandItsCheckRefusesIsCountedFailed) {
  const fs::path folder = CopiedSamples("walk");
  std::string out;
  kw::app::BatchSession run([&out](const std::string& line) { out += line + "\n"; });
  ASSERT_TRUE(run.OpenFiles({(folder / "Walking_Hybrid_2.c3d").string()})) << out;
  ASSERT_EQ(run.RunScript((folder / "lower_body_gait.kss").string()), kw::app::kBatchSucceeded) << out;
  ASSERT_NE(g_pCommandCatalogue, nullptr);
  CKestrovaDoc& document = run.Session().Document();
  const fs::path script = fs::path(settings.folder.path()) / "scripts" / "case.kss";
  fs::create_directories(script.parent_path());

  int commands = 0, failed = 0;
  std::string failures;
  std::string before = StateBeforeAndAfter(document, folder);
  for (const auto& prototype : g_pCommandCatalogue->Prototypes) {
    // The breakpoint runs no check: it stops the run for the user, asking nothing of its text.
    if (prototype->KeepsTextVerbatim() || prototype->ScriptName() == "Pipeline_Breakpoint") continue;
    // The check's verdict on the bare command, in the state the run will find.
    const std::unique_ptr<CCommandBase> bare = prototype->CreateInstance();
    CProcessingLog verdict;
    verdict.minimumSeverity = 1;
    if (bare->CheckParameters(*bare, verdict)) continue;
    ++commands;
    const std::string name = prototype->ScriptName();
    std::ofstream(script, std::ios::binary | std::ios::trunc) << name << "\n;\n";
    out.clear();
    const int status = run.RunScript(script.string());
    const std::string error = FirstErrorLineOf(out);
    std::string after = StateBeforeAndAfter(document, folder);
    const bool counted = out.find("Running Command or Plugin failed") != std::string::npos;
    if (status != kw::app::kBatchLoggedErrors || error.empty() || !counted || after != before) {
      ++failed;
      failures += "\n  " + name + ": exit " + std::to_string(status) +
                  (counted ? "" : ", not counted failed") +
                  (after != before ? ", the workspace or the folder changed" : "") + "\n      " +
                  (error.empty() ? "(no Error! line)" : error);
    }
    before = std::move(after);
  }
  EXPECT_GT(commands, 80);
  EXPECT_EQ(failed, 0) << failed << " of " << commands << " commands:" << failures;
}

// What a model definition makes needs a name: a metric or a landmark without one (no name, or
// blanks) is refused with an Error! line, the command counts failed, the exit status is 1, and the
// model is as it was.
TEST_F(BatchRequiredParametersTest, AModelDefinitionWithoutANameIsRefused) {
  const fs::path folder = CopiedSamples("walk");
  std::string out;
  kw::app::BatchSession run([&out](const std::string& line) { out += line + "\n"; });
  ASSERT_TRUE(run.OpenFiles({(folder / "Walking_Hybrid_2.c3d").string()})) << out;
  ASSERT_EQ(run.RunScript((folder / "lower_body_gait.kss").string()), kw::app::kBatchSucceeded) << out;
  CKestrovaDoc& document = run.Session().Document();
  const fs::path script = fs::path(settings.folder.path()) / "scripts" / "case.kss";
  fs::create_directories(script.parent_path());
  const struct {
    const char* text;
    const char* said;
  } cases[] = {
      {"Set_Model_Metric\n/METRIC_VALUE=2\n;\n", "Error! The metric has no name"},
      {"Set_Model_Metric\n/METRIC_NAME=  \n/METRIC_VALUE=2\n;\n", "Error! The metric has no name"},
      {"Add_Landmark\n;\n", "Error! The landmark has no name"},
      {"Add_Landmark\n/LANDMARK_NAME= \n/REFERENCE_SEGMENT=RTH\n;\n", "Error! The landmark has no name"},
  };
  std::string before = StateBeforeAndAfter(document, folder);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::ofstream(script, std::ios::binary | std::ios::trunc) << c.text;
    out.clear();
    EXPECT_EQ(run.RunScript(script.string()), kw::app::kBatchLoggedErrors) << out;
    EXPECT_NE(out.find(c.said), std::string::npos) << out;
    EXPECT_NE(out.find("Running Command or Plugin failed"), std::string::npos) << out;
    EXPECT_EQ(StateBeforeAndAfter(document, folder), before);
  }
}

}  // namespace
}  // namespace batch
