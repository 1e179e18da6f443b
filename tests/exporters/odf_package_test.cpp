// The OpenDocument package class and the merges into a document made with libzip: what changes,
// what keeps its bytes, and what is refused or left untouched.
#include "exporters/odf_package.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <iterator>
#include <string>
#include <vector>

#include "core/safe_write.h"
#include "core/scratch_folder.h"
#include "exporters/metric_tables.h"
#include "exporters/odt_chart.h"
#include "exporters/odt_merge.h"
#include "exporters/odt_fixture.h"

namespace {

using kw::exporters::OdfPackage;

// Each test gets its own folder and a freshly written package, so a test may damage or rewrite the
// file without affecting the next one. The blanks in the file name put a path with spaces through
// the open and commit of the tests that use it.
class OdfPackageTest : public ::testing::Test {
 protected:
  OdfPackageTest() : path(scratch.File("report with blanks.odt")) {
    // This is an EXPECT because a constructor cannot hold an ASSERT, which returns from the
    // function. A failed write is reported here, and the test body still runs.
    EXPECT_TRUE(odt_fixture::WritePackage(path, odt_fixture::DocumentEntries()));
  }
  // Must stay declared before path: members are initialised in declaration order, and path is
  // built from this folder.
  ScratchFolder scratch;
  std::string path;
};

// Entries are compared by position. Before the edit, content.xml is 1, the styles 2, the chart 3,
// the preview 4 and the manifest 5. Deleting the preview moves the manifest from 5 to 4, while the
// entries ahead of it keep their places.
TEST_F(OdfPackageTest, ReplacesAndDeletesEntriesAndKeepsTheOthersBytes) {
  const auto before = odt_fixture::ReadPackage(path);
  OdfPackage package;
  ASSERT_TRUE(package.Open(path)) << package.Error();
  EXPECT_EQ(package.EntryNames(), (std::vector<std::string>{"mimetype", "content.xml", "styles.xml",
                                                            "Object 1/content.xml", "ObjectReplacements/Object 1",
                                                            "META-INF/manifest.xml"}));
  std::string bytes;
  ASSERT_TRUE(package.ReadEntry("content.xml", bytes));
  EXPECT_EQ(bytes, odt_fixture::Content());
  EXPECT_FALSE(package.ReadEntry("content.xml", bytes, 100));  // above the cap
  EXPECT_FALSE(package.ReadEntry("Content.xml", bytes));       // names are exact
  EXPECT_TRUE(package.ReplaceEntry("content.xml", "<new/>"));
  ASSERT_TRUE(package.ReadEntry("content.xml", bytes));  // a replaced entry reads as replaced
  EXPECT_EQ(bytes, "<new/>");
  // The argument is a name prefix and the result is the number of entries removed: here the single
  // preview "ObjectReplacements/Object 1".
  EXPECT_EQ(package.DeleteEntries("ObjectReplacements/"), 1);
  ASSERT_TRUE(package.Commit()) << package.Error();

  const auto after = odt_fixture::ReadPackage(path);
  ASSERT_EQ(after.size(), before.size() - 1);
  EXPECT_EQ(after[0].first, "mimetype");
  EXPECT_EQ(after[0].second.method, ZIP_CM_STORE);
  EXPECT_EQ(after[0].second, before[0].second);
  EXPECT_EQ(after[1].first, "content.xml");
  EXPECT_EQ(after[1].second.bytes, "<new/>");
  for (const size_t i : {2u, 3u}) EXPECT_EQ(after[i], before[i]);  // styles and the chart, byte for byte
  EXPECT_EQ(after[4].first, "META-INF/manifest.xml");
  EXPECT_EQ(after[4].second.bytes, before[5].second.bytes);
  EXPECT_EQ(after[4].second.compressedSize, before[5].second.compressedSize);
  // The folder holds the report and nothing else, so the commit left no temporary file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path()), std::filesystem::directory_iterator()), 1);
}

// The stored "mimetype" entry claims 60 MB (under the cap) in both of its headers but holds a few
// bytes: the read is refused as damaged, and the claim never sizes the buffer.
TEST_F(OdfPackageTest, EntryClaimingMoreThanItHoldsIsDamaged) {
  std::ifstream in(path, std::ios::binary);
  std::string zip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  // Writes the claimed size as the four little-endian bytes a zip header uses. 60 << 20 is
  // 62914560, or 0x03C00000, so the bytes stored are 00 00 C0 03.
  const auto setSize = [&zip](std::size_t at) {
    const uint32_t claimed = 60u << 20;
    for (int i = 0; i < 4; ++i) zip[at + static_cast<std::size_t>(i)] = static_cast<char>((claimed >> (8 * i)) & 0xFF);
  };
  // The fixed offset below is valid only if the file starts with a local file header, so the
  // signature is checked first.
  ASSERT_EQ(zip.compare(0, 4, "PK\x03\x04"), 0);
  // In a local header the uncompressed size is at offset 22. The compressed size, at offset 18, is
  // left as it is, so the two now disagree.
  setSize(22);  // local header: the first entry
  const std::size_t central = zip.find("PK\x01\x02");
  ASSERT_NE(central, std::string::npos);
  // A central directory record has its name at offset 46. Checking it proves that the record found
  // belongs to the same entry whose local header was changed.
  ASSERT_EQ(zip.compare(central + 46, 8, "mimetype"), 0);
  // The uncompressed size is at offset 24 in a central record, two bytes further than in a local
  // header.
  setSize(central + 24);
  ASSERT_TRUE(kw::core::SafeWriteBytes(path, zip));
  OdfPackage package;
  // Opening still succeeds: the false size comes to light when the entry itself is read.
  ASSERT_TRUE(package.Open(path)) << package.Error();
  // Filled beforehand so that the check after the failed read proves the buffer is cleared, not
  // merely left alone.
  std::string bytes = "old";
  EXPECT_FALSE(package.ReadEntry("mimetype", bytes));
  EXPECT_TRUE(bytes.empty());
  EXPECT_NE(package.Error().find("damaged"), std::string::npos) << package.Error();
  ASSERT_TRUE(package.ReadEntry("content.xml", bytes));  // the other entries still read
  EXPECT_EQ(bytes, odt_fixture::Content());
}

// One package object serves all the attempts, so the test also shows that a refused open leaves it
// able to open a good file afterwards.
TEST_F(OdfPackageTest, RefusesWhatIsNotAPackageAndNamesThatLeaveIt) {
  OdfPackage package;
  EXPECT_FALSE(package.Open(scratch.Write("plain.odt", "just text")));
  EXPECT_NE(package.Error().find("not an OpenDocument package"), std::string::npos);
  EXPECT_FALSE(package.Open(scratch.File("absent.odt")));
  // The path of a folder, which exists but is no file.
  EXPECT_FALSE(package.Open(scratch.path()));
  EXPECT_FALSE(package.OpenBytes(std::string(100, 'P')));
  // Empty bytes open in libzip as an empty archive, which its close would remove.
  EXPECT_FALSE(package.OpenBytes(""));
  EXPECT_FALSE(package.IsOpen());
  ASSERT_TRUE(package.Open(path));
  // An empty prefix matches every name, so all six entries of the fixture go.
  EXPECT_EQ(package.DeleteEntries(""), 6);
  std::string committed;
  // A package with no entries left is not committed, and the failed commit also closes it, as the
  // next check shows.
  EXPECT_FALSE(package.CommitToBytes(committed));
  EXPECT_FALSE(package.IsOpen());
  struct Case {
    const char* name;
    bool safe;
  };
  // A name passes when it is relative, uses forward slashes and has no empty or ".." part. "a//b"
  // and "a/" fail for an empty part, "a/../b" for the step up even though it would end inside the
  // package, and "c:x" for its drive letter.
  const Case cases[] = {{"Object 1", true},      {"Object 1/sub", true}, {"", false},      {"/etc/x", false},
                        {"../x", false},          {"a/../b", false},     {"a\\b", false},  {"c:x", false},
                        {"file:///x", false},     {"a//b", false},       {"a/", false},    {"..", false}};
  for (const Case& c : cases) EXPECT_EQ(kw::exporters::IsSafeEntryName(c.name), c.safe) << c.name;
}

TEST_F(OdfPackageTest, MetricValuesGoIntoTheFirstTableOfTheNameAndKeepTheMixedParagraph) {
  // Three kinds of cell: a single value, several values for one cell, and a cell whose row is not
  // in the table. The last is skipped without failing the merge, since the other two still change
  // the table.
  std::vector<kw::exporters::CExportTableCell> cells(3);
  cells[0].row = "1", cells[0].column = "1", cells[0].component = "X", cells[0].values = {1.5f};
  cells[1].row = "1", cells[1].column = "-1", cells[1].component = "ALL", cells[1].values = {1.0f, -2.25f, -999999.0f};
  cells[2].row = "7", cells[2].column = "0", cells[2].component = "X", cells[2].values = {3.0f};  // no such row
  std::string error;
  // The name is given here in lower case and further down as "Results", and both reach the same
  // table, so the match ignores case.
  ASSERT_TRUE(kw::exporters::MergeIntoOdtTable(
      path, "results", [&](XmlNode& table) { return kw::exporters::FillOdtMetricCells(cells, table); }, error))
      << error;
  const std::string content = odt_fixture::EntryText(path, "content.xml");
  EXPECT_NE(content.find("<text:p>1.500000</text:p>"), std::string::npos);
  // Several values are joined by commas with six decimals each. The missing-data value -999999 is
  // written as a number like the others.
  EXPECT_NE(content.find("<text:p>1.000000,-2.250000,-999999.000000</text:p>"), std::string::npos);
  EXPECT_NE(content.find("<text:p>Before <text:span>spanned</text:span> after</text:p>"), std::string::npos);
  EXPECT_NE(content.find(odt_fixture::Cell("inside")), std::string::npos);  // the table in the section is not searched
  // rfind with position 0 can match only at the very start, so this tests for a prefix: the XML
  // declaration, a line break, then the root element.
  EXPECT_EQ(content.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content", 0), 0u);

  // Nothing to change: no table of the name, or none whose cells exist; the document is untouched.
  const std::string bytes = odt_fixture::ReadBytes(path);
  EXPECT_FALSE(kw::exporters::MergeIntoOdtTable(path, "absent", [&](XmlNode& t) { return kw::exporters::FillOdtMetricCells(cells, t); }, error));
  // False with an empty error means there was nothing to do. A real failure also returns false but
  // fills the error, so callers must look at both.
  EXPECT_EQ(error, "");
  // The callback reports whether it changed the table; false means that nothing is written.
  EXPECT_FALSE(kw::exporters::MergeIntoOdtTable(path, "Results", [](XmlNode&) { return false; }, error));
  // A commit that fails leaves the document as it was.
  kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::rename);
  EXPECT_FALSE(kw::exporters::MergeIntoOdtTable(path, "Results", [&](XmlNode& t) { return kw::exporters::FillOdtMetricCells(cells, t); }, error));
  // The fault is process-wide state, so it is cleared before anything else writes a file.
  kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::none);
  EXPECT_NE(error.find("Unable to re-pack"), std::string::npos);
  // The bytes were read after the first, successful merge, so this one comparison covers all three
  // refused merges above.
  EXPECT_EQ(odt_fixture::ReadBytes(path), bytes);
}

// Two lines of two curves each, with a missing Y point.
std::vector<GraphLineSpec> TwoLines() {
  std::vector<GraphLineSpec> lines(2);
  for (size_t l = 0; l < 2; ++l) {
    lines[l].legend = "L" + std::to_string(l + 1);
    lines[l].lineColour = l == 0 ? "#ff0000" : "#0000ff";
    for (int k = 0; k < 2; ++k) {
      std::vector<float> x(101), y(101);
      for (int i = 0; i < 101; ++i) {
        x[static_cast<size_t>(i)] = static_cast<float>(i);
        // Each curve starts at its own height, so no two are alike: the second curve of the second
        // line starts at 11 and reaches 16 at point 10.
        y[static_cast<size_t>(i)] = static_cast<float>(10 * l + k) + 0.5f * static_cast<float>(i);
      }
      // One gap in one curve, which the chart test expects to find as exactly one NaN.
      if (l == 1 && k == 1) y[50] = -999999.0f;
      lines[l].xInstances.push_back(x);
      lines[l].yInstances.push_back(y);
    }
  }
  return lines;
}

TEST_F(OdfPackageTest, ChartIsRewrittenOnceWithItsPreviewsGone) {
  std::vector<GraphLineSpec> lines = TwoLines();
  std::string error;
  ASSERT_TRUE(kw::exporters::MergeOdtChart("KNEE", lines, path, error)) << error;
  // If the second run added to the chart instead of replacing it, the counts below would double.
  ASSERT_TRUE(kw::exporters::MergeOdtChart("Knee", lines, path, error)) << error;  // a second run replaces
  const std::string chart = odt_fixture::EntryText(path, "Object 1/content.xml");
  auto count = [&](const std::string& text) {
    size_t n = 0;
    for (size_t at = chart.find(text); at != std::string::npos; at = chart.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("style:name=\"XAXIS\""), 1u);
  EXPECT_EQ(count("style:name=\"Line_3\""), 1u);
  EXPECT_EQ(count("<chart:series "), 4u);
  EXPECT_EQ(count("<chart:axis "), 2u);
  EXPECT_EQ(count("<table:table "), 1u);
  // Curves take every second column, beginning with C: counted from 0, curve n has column number
  // 2n + 3, so curve 3 is in column 9, I. Rows 2 to 102 hold the 101 points.
  for (const char* column : {"C", "E", "G", "I"})
    EXPECT_NE(chart.find(std::string("local-table.$") + column + "$2:.$" + column + "$102"), std::string::npos);
  for (const char* legend : {">L1-1<", ">L1-2<", ">L2-1<", ">L2-2<"}) EXPECT_NE(chart.find(legend), std::string::npos);
  EXPECT_EQ(count("office:value=\"NaN\""), 1u);
  EXPECT_NE(chart.find("chart:class=\"chart:scatter\""), std::string::npos);
  const std::string content = odt_fixture::EntryText(path, "content.xml");
  EXPECT_EQ(content.find("draw:image"), std::string::npos);
  EXPECT_NE(content.find("draw:notify-on-update-of-ranges=\"Graphs\""), std::string::npos);
  EXPECT_EQ(odt_fixture::EntryText(path, "ObjectReplacements/Object 1"), "");
  // The manifest must not list an entry the package no longer holds, so the preview's line goes
  // together with the preview.
  EXPECT_EQ(odt_fixture::EntryText(path, "META-INF/manifest.xml").find("ObjectReplacements"), std::string::npos);
  EXPECT_EQ(odt_fixture::ReadPackage(path).front().first, "mimetype");

  // More than twelve curves continue with two-letter columns.
  std::vector<GraphLineSpec> many = TwoLines();
  // Two lines plus three times two make eight lines of two curves, that is curves 0 to 15. Curve
  // 12 gets column 27, the first with two letters, and curve 15 gets column 33, AG.
  for (int i = 0; i < 3; ++i) {
    for (GraphLineSpec& line : TwoLines()) many.push_back(line);
  }
  ASSERT_TRUE(kw::exporters::MergeOdtChart("Knee", many, path, error)) << error;
  const std::string wide = odt_fixture::EntryText(path, "Object 1/content.xml");
  EXPECT_NE(wide.find("local-table.$Y$2:.$Y$102"), std::string::npos);   // curve 11
  EXPECT_NE(wide.find("local-table.$AA$2:.$AA$102"), std::string::npos);  // curve 12
  EXPECT_NE(wide.find("local-table.$AG$2:.$AG$102"), std::string::npos);  // curve 15
}

TEST_F(OdfPackageTest, ChartMergeRefusalsLeaveTheDocument) {
  std::vector<GraphLineSpec> lines = TwoLines();
  std::string error;
  const std::string bytes = odt_fixture::ReadBytes(path);
  EXPECT_FALSE(kw::exporters::MergeOdtChart("Hip", lines, path, error));
  EXPECT_NE(error.find("no chart frame named Hip"), std::string::npos);
  EXPECT_EQ(odt_fixture::ReadBytes(path), bytes);

  // The chart frame's link decides which entry is rewritten. These four point to a parent folder,
  // an absolute path, a web address and a name with a backslash, and each must be refused before
  // anything is written.
  for (const char* href : {"../../outside", "/etc/passwd", "http://host/x", "a\\b"}) {
    const std::string crafted = scratch.File("crafted.odt");
    ASSERT_TRUE(odt_fixture::WritePackage(crafted, odt_fixture::DocumentEntries(odt_fixture::Content(href))));
    const std::string original = odt_fixture::ReadBytes(crafted);
    EXPECT_FALSE(kw::exporters::MergeOdtChart("Knee", lines, crafted, error)) << href;
    EXPECT_NE(error.find("not an entry"), std::string::npos) << href;
    EXPECT_EQ(odt_fixture::ReadBytes(crafted), original) << href;
  }
}

// A document the office program wrote itself: its package holds many entries before content.xml
// (settings, styles, a thumbnail), unlike our fixture. Both merges change what they edit and keep
// every other entry's bytes, and the office program opens the results.
TEST(OfficeDocumentMergeTest, BothMergesIntoAPackageTheOfficeProgramWrote) {
  if (!odt_fixture::OfficeAvailable()) GTEST_SKIP() << "the office program (soffice) is not installed";
  ScratchFolder scratch;
  const std::string flat = scratch.Write("office report.fodt", odt_fixture::FlatDocument());
  ASSERT_TRUE(odt_fixture::Convert({flat}, "odt", scratch.path())) << scratch.ReadBytes("convert.log");
  // Both merges start from their own copy of these bytes, so the metric edit cannot show up in the
  // chart result.
  const std::string written = scratch.ReadBytes("office report.odt");
  const auto before = odt_fixture::ReadPackage(scratch.File("office report.odt"));
  ASSERT_FALSE(before.empty());
  size_t contentAt = 0;
  zip_uint64_t bytesBefore = 0;
  // Finds the position of content.xml and adds up the compressed sizes of the entries ahead of it.
  // Without such an entry the loop stops at the end, which the next check catches before contentAt
  // is used as an index.
  while (contentAt < before.size() && before[contentAt].first != "content.xml")
    bytesBefore += before[contentAt++].second.compressedSize;
  ASSERT_LT(contentAt, before.size());
  ASSERT_GT(bytesBefore, 1024u) << "the office program's package no longer puts much before content.xml";

  const std::string metricPath = scratch.Write("metric.odt", written);
  std::vector<kw::exporters::CExportTableCell> cells(1);
  cells[0].row = "1", cells[0].column = "1", cells[0].component = "X", cells[0].values = {1.5f};
  std::string error;
  ASSERT_TRUE(kw::exporters::MergeIntoOdtTable(
      metricPath, "results", [&](XmlNode& table) { return kw::exporters::FillOdtMetricCells(cells, table); }, error))
      << error;
  const auto metric = odt_fixture::ReadPackage(metricPath);
  ASSERT_EQ(metric.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(metric[i].first, before[i].first);
    // The metric merge neither adds nor removes entries, so positions still correspond and
    // everything but content.xml must be equal in full.
    if (before[i].first != "content.xml") EXPECT_EQ(metric[i].second, before[i].second) << before[i].first;
  }
  // The opening tag is left out of the search because a paragraph written by the office program
  // may carry attributes, such as a style name.
  EXPECT_NE(metric[contentAt].second.bytes.find(">1.500000</text:p>"), std::string::npos);

  const std::string chartPath = scratch.Write("chart.odt", written);
  std::vector<GraphLineSpec> lines = TwoLines();
  ASSERT_TRUE(kw::exporters::MergeOdtChart("Knee", lines, chartPath, error)) << error;
  const auto chart = odt_fixture::ReadPackage(chartPath);
  // The chart merge edits three entries: the document, which loses its preview image, the chart
  // itself, and the manifest, which loses the preview's line.
  const std::set<std::string> edited = {"content.xml", "Object 1/content.xml", "META-INF/manifest.xml"};
  size_t kept = 0;
  for (const auto& entry : before) {
    const std::string& name = entry.first;
    if (edited.count(name) || name.rfind("ObjectReplacements/", 0) == 0) continue;
    ++kept;
    // Looked up by name, because the removed previews shift the positions of the entries behind
    // them.
    const auto found = std::find_if(chart.begin(), chart.end(), [&](const auto& e) { return e.first == name; });
    ASSERT_NE(found, chart.end()) << name;
    EXPECT_EQ(found->second.bytes, entry.second.bytes) << name;
    EXPECT_EQ(found->second.compressedSize, entry.second.compressedSize) << name;
  }
  // Kept plus edited must account for the whole package, so no preview remains, nothing is stored
  // twice and no new entry has appeared.
  EXPECT_EQ(chart.size(), kept + edited.size());
  EXPECT_EQ(chart.front().first, "mimetype");
  EXPECT_EQ(chart.front().second, before.front().second);
  EXPECT_NE(odt_fixture::EntryText(chartPath, "Object 1/content.xml").find(">L2-2<"), std::string::npos);

  // A separate folder, created before the conversion writes its results and log there.
  const std::string out = scratch.File("converted");
  std::filesystem::create_directories(out);
  ASSERT_TRUE(odt_fixture::Convert({metricPath, chartPath}, "txt", out)) << odt_fixture::ReadBytes(out + "/convert.log");
  EXPECT_NE(odt_fixture::ReadBytes(out + "/metric.txt").find("1.500000"), std::string::npos);
  // As plain text the mixed paragraph reads as one run of words, which shows that its span and the
  // blanks around it survived the chart merge.
  EXPECT_NE(odt_fixture::ReadBytes(out + "/chart.txt").find("Before spanned after"), std::string::npos);
}

}  // namespace
