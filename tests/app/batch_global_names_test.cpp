// A signal name that begins "GLOBAL::" names a signal of the GLOBAL entry whatever the case of the
// prefix: every command that reads such a name gives the same result for "GLOBAL::", "global::"
// and "Global::", and the results are the GLOBAL signals' (a removal removes the GLOBAL one). Each
// spelling is a batch run of the program on a copy of the sample walk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "batch_fixture.h"

namespace batch {
namespace {

namespace fs = std::filesystem;

// The GLOBAL signals the cases read, made again before each case: a one-value metric, a
// three-value metric and a DERIVED signal of the walk's length.
const std::string kMakeGlobalSignals =
    "Metric_Explicit\n/RESULT_METRIC_NAME=GLOBAL::G_M\n/METRIC_VALUE=5\n;\n"
    "Metric_Explicit\n/RESULT_METRIC_NAME=GLOBAL::G_V\n/METRIC_VALUE=1+2+3\n;\n"
    "Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::R_ASIS\n/RESULT_NAME=GLOBAL::G_D\n/RESULT_TYPE=DERIVED\n;\n";

// Each site's command (an export, an expression, a result name, a merge's sources and result, a
// data value, a metric product, a removal); %P stands for the prefix as spelled.
const char* const kCases[] = {
    "Export_Data_To_Ascii_File\n/FILE_NAME=exported.txt\n/SIGNAL_TYPES=METRIC+DERIVED\n"
    "/SIGNAL_FOLDER=PROCESSED+PROCESSED\n/SIGNAL_NAMES=%PG_M+%PG_D\n;\n",
    "Metric_Explicit\n/RESULT_METRIC_NAME=FROM_EXPRESSION\n/METRIC_VALUE=%PMETRIC::PROCESSED::G_M*2\n;\n",
    "Metric_Explicit\n/RESULT_METRIC_NAME=%PMADE\n/METRIC_VALUE=7\n;\n",
    "Merge_Data\n/SIGNAL_TYPES=METRIC+METRIC\n/SIGNAL_FOLDER=PROCESSED+PROCESSED\n/SIGNAL_NAMES=%PG_M+%PG_V\n"
    "/RESULT_TYPE=METRIC\n/RESULT_NAME=%PMERGED\n;\n",
    "Set_Pipeline_Parameter_To_Data_Value\n/PARAMETER_NAME=VALUE\n/SIGNAL_TYPES=METRIC\n/SIGNAL_FOLDER=PROCESSED\n"
    "/SIGNAL_NAMES=%PG_M\n;\n"
    "Metric_Explicit\n/RESULT_METRIC_NAME=FROM_PARAMETER\n/METRIC_VALUE=::VALUE\n;\n",
    "Metric_Dot_Product\n/RESULT_METRIC_NAME=DOT\n/METRIC1_NAME=%PG_V\n/METRIC2_NAME=%PG_V\n"
    "/DIVIDE_BY_METRIC2_LENGTH=FALSE\n/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n",
    "Metric_Explicit\n/RESULT_METRIC_NAME=GLOBAL::DOOMED\n/METRIC_VALUE=1\n;\n"
    "Remove_Signals\n/SIGNAL_TYPES=METRIC\n/SIGNAL_FOLDER=PROCESSED\n/SIGNAL_NAMES=%PDOOMED\n;\n",
};

// What the cases made, exported by names the spelling does not touch.
const char* const kResults[] = {"FROM_EXPRESSION", "GLOBAL::MADE", "MADE", "GLOBAL::MERGED", "MERGED",
                                "FROM_PARAMETER", "DOT", "GLOBAL::DOOMED"};

std::string ResultsExport() {
  std::string types, folders, names;
  for (const char* name : kResults) {
    types += (types.empty() ? "" : "+") + std::string("METRIC");
    folders += (folders.empty() ? "" : "+") + std::string("PROCESSED");
    names += (names.empty() ? "" : "+") + std::string(name);
  }
  return "Export_Data_To_Ascii_File\n/FILE_NAME=results.txt\n/SIGNAL_TYPES=" + types + "\n/SIGNAL_FOLDER=" + folders +
         "\n/SIGNAL_NAMES=" + names + "\n;\n";
}

// The spellings of the prefix, the first the one the others are held to.
const char* const kSpellings[] = {"GLOBAL::", "global::", "Global::"};

class BatchGlobalNamesTest : public BatchTest {
 protected:
  // The walk run in a folder of its own with every case, the prefix spelled so; the run's log in
  // out, the exports it wrote in the folder.
  fs::path RunCases(const std::string& spelling, size_t k, std::string& out) {
    const fs::path folder = fs::path(settings.folder.path()) / ("spelling" + std::to_string(k));
    fs::create_directories(folder);
    fs::copy_file(Walking(), folder / "w.c3d", fs::copy_options::overwrite_existing);
    std::string script;
    for (const char* c : kCases) script += kMakeGlobalSignals + Replaced(c, "%P", spelling);
    std::ofstream(folder / "cases.kss", std::ios::binary) << script + ResultsExport();
    EXPECT_EQ(Batch("w.c3d -s cases.kss --batch", out, folder.string()), 0) << out;
    return folder;
  }
};

TEST_F(BatchGlobalNamesTest, EveryReaderOfAGlobalNameIgnoresTheCaseOfItsPrefix) {
  std::vector<std::string> results;
  for (const char* spelling : kSpellings) {
    std::string out;
    const fs::path folder = RunCases(spelling, results.size(), out);
    std::string made;
    for (const auto& row : ExportedNumberRows(ReadAll((folder / "exported.txt").string()))) {
      for (const std::string& cell : row) made += cell + " ";
      made += "\n";
    }
    made += "results:\n" + ReadAll((folder / "results.txt").string());
    results.push_back(made);
  }
  // What the upper-case prefix gives, as a lab expects it.
  const std::string& upper = results[0];
  const std::vector<std::vector<std::string>> rows = SplitRows(upper.substr(upper.find("results:\n") + 9));
  ASSERT_GT(rows.size(), 5u) << upper;
  // MADE and MERGED only in GLOBAL, DOOMED removed; MERGED is 5 then 1, 2, 3.
  const std::vector<std::string> names = {"FROM_EXPRESSION", "GLOBAL::MADE",   "GLOBAL::MERGED", "GLOBAL::MERGED",
                                          "GLOBAL::MERGED",  "FROM_PARAMETER", "DOT"};
  EXPECT_EQ(std::vector<std::string>(rows[1].begin() + 1, rows[1].end()), names) << upper;
  EXPECT_EQ(rows[5], (std::vector<std::string>{"1", "10.000000", "7.000000", "5.000000", "", "", "5.000000", "14.000000"}))
      << upper;
  ASSERT_GT(rows.size(), 6u) << upper;
  EXPECT_EQ(rows[6], (std::vector<std::string>{"2", "", "", "1.000000", "2.000000", "3.000000", "", ""})) << upper;
  // The export read the GLOBAL metric and signal.
  EXPECT_EQ(upper.substr(0, upper.find(' ')), "1") << upper.substr(0, 200);
  EXPECT_NE(upper.find("\n541 "), std::string::npos) << upper.substr(0, 200);
  for (size_t k = 1; k < results.size(); ++k) EXPECT_EQ(results[k], upper) << kSpellings[k];
}

// A signal of the trial renamed to a GLOBAL:: name would be out of reach of every lookup of that
// name (which finds GLOBAL's): it keeps its name, an Error! line says why, and the run ends with
// exit status 1. A signal of GLOBAL takes the name after the prefix.
TEST_F(BatchGlobalNamesTest, ASignalIsRenamedToAGlobalNameOnlyInGlobal) {
  for (const char* spelling : kSpellings) {
    SCOPED_TRACE(spelling);
    const fs::path folder = fs::path(settings.folder.path()) / "rename";
    fs::create_directories(folder);
    fs::copy_file(Walking(), folder / "w.c3d", fs::copy_options::overwrite_existing);
    std::ofstream(folder / "rename.kss", std::ios::binary | std::ios::trunc)
        << Replaced("Metric_Explicit\n/RESULT_METRIC_NAME=KEPT\n/METRIC_VALUE=3\n;\n"
                    "Rename_Signals\n/SIGNAL_TYPES=METRIC\n/SIGNAL_FOLDER=PROCESSED\n/SIGNAL_NAMES=KEPT\n"
                    "/NEW_SIGNAL_NAME=%PLOST\n;\n" +
                        kMakeGlobalSignals +
                        "Rename_Signals\n/SIGNAL_TYPES=METRIC\n/SIGNAL_FOLDER=PROCESSED\n/SIGNAL_NAMES=GLOBAL::G_M\n"
                        "/NEW_SIGNAL_NAME=%PRENAMED\n;\n"
                        "Export_Data_To_Ascii_File\n/FILE_NAME=renamed.txt\n/SIGNAL_TYPES=METRIC+METRIC\n"
                        "/SIGNAL_FOLDER=PROCESSED+PROCESSED\n/SIGNAL_NAMES=KEPT+GLOBAL::RENAMED\n;\n",
                    "%P", spelling);
    fs::remove(folder / "renamed.txt");
    std::string out;
    EXPECT_EQ(Batch("w.c3d -s rename.kss --batch", out, folder.string()), 1) << out;
    EXPECT_TRUE(LineHolding(out, {"\tError! Rename_Signals: w.c3d keeps METRIC::PROCESSED::KEPT: the name " +
                                      std::string(spelling) + "LOST names a signal of GLOBAL"}))
        << out;
    const std::vector<std::vector<std::string>> rows = SplitRows(ReadAll((folder / "renamed.txt").string()));
    ASSERT_GT(rows.size(), 5u) << out;
    EXPECT_EQ(rows[1], (std::vector<std::string>{"", "KEPT", "GLOBAL::RENAMED"}));
    EXPECT_EQ(rows[5], (std::vector<std::string>{"1", "3.000000", "5.000000"}));
  }
}

}  // namespace
}  // namespace batch
