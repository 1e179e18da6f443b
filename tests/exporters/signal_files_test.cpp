// The signal export's writers on plain columns: the table with its header, the P2D layout and the
// XML document, byte for byte.
#include "exporters/signal_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/processing_log.h"
#include "core/scratch_folder.h"
#include "core/text_catalogue.h"

namespace {

using kw::exporters::CExportColumn;
using kw::exporters::SignalTextOptions;

// Builds a column from plain arguments so that a case spells out only what it varies; six decimals
// and the ORIGINAL folder are the defaults. The values are taken by value and moved on, so the
// finished list is not copied again.
CExportColumn Column(const std::string& file, const std::string& name, SignalType type, int32_t component,
                     std::vector<float> values, int32_t precision = 6, const std::string& folder = "ORIGINAL") {
  CExportColumn column;
  column.fileLabel = file;
  column.name = name;
  column.type = type;
  column.component = component;
  column.values = std::move(values);
  column.precision = precision;
  column.folder = folder;
  return column;
}

// Runs the writer into a fresh string and drops the log, so a test that counts warnings has to
// call WriteSignalText with a log of its own, as the P2D test does.
std::string Text(const std::vector<CExportColumn>& columns, SignalTextOptions options = {}) {
  CProcessingLog log;
  std::string out;
  kw::exporters::WriteSignalText(out, log, columns, options);
  return out;
}

TEST(SignalText, TableWithHeaderEmptyCellsAndPrecisions) {
  // The writer treats this number as no value: the cell stays empty but its tab is still written,
  // so later columns keep their place.
  const float missing = -999999.0f;
  // The columns hold three, two and one values, and the longest sets the number of rows. A column
  // that has run out gives an empty cell just as a missing value does, and with no decimals 0.25
  // is printed as 0.
  std::vector<CExportColumn> columns = {
      Column("/d/walk.c3d", "RKNE", SignalTypes::TARGET, 0, {12.345678f, missing, 1.5f}),
      Column("/d/walk.c3d", "RKNE", SignalTypes::TARGET, 1, {-3.0f, 2.0f}, 3),
      Column("Mean", "EMG1", SignalTypes::ANALOG, 0, {0.25f}, 0, "PROCESSED"),
  };
  SignalTextOptions options;
  // The callback rewrites the path labels, while the label Mean reaches the header unchanged.
  options.fileLabelText = [](const std::string& label) { return "file:" + label; };
  EXPECT_EQ(Text(columns, options),
            "\tfile:/d/walk.c3d\tfile:/d/walk.c3d\tMean\n"
            "\tRKNE\tRKNE\tEMG1\n"
            "\tTARGET\tTARGET\tANALOG\n"
            "\tORIGINAL\tORIGINAL\tPROCESSED\n"
            "ITEM\tX\tY\t1\n"
            "1\t12.345678\t-3.000\t0\n"
            "2\t\t2.000\t\n"
            "3\t1.500000\t\t\n");
  // Only the five header lines go; the row number in front of each row stays.
  options.withoutHeader = true;
  EXPECT_EQ(Text({columns[0]}, options), "1\t12.345678\n2\t\n3\t1.500000\n");

  // No columns: the header lines alone, or nothing at all without a header.
  EXPECT_EQ(Text({}), "\n\n\n\nITEM\n");
  EXPECT_EQ(Text({}, options), "");
}

TEST(SignalText, ComponentLabels) {
  struct Case {
    SignalType type;
    int32_t component;
    const char* text;
  };
  // Component numbers count from 0 and the type decides how they read. For TARGET 3 is R and 4
  // stays 4, while ANALOG and METRIC components are shown counted from 1, so 0 gives 1 and 4 gives
  // 5. A component of -1 has an empty label.
  const Case cases[] = {{SignalTypes::FORCE, 2, "Z"},   {SignalTypes::TARGET, 3, "R"}, {SignalTypes::TARGET, 4, "4"},
                        {SignalTypes::ANALOG, 0, "1"},  {SignalTypes::METRIC, 4, "5"}, {SignalTypes::LANDMARK, 0, "X"},
                        {SignalTypes::TARGET, -1, ""}};
  for (const Case& c : cases) EXPECT_EQ(kw::exporters::TextComponentLabel(c.component, c.type), c.text);
  // A segment's rotation is labelled by its element numbers.
  const std::vector<std::string> header = kw::exporters::BuildSignalTextHeader(
      {Column("f", "ROTATION", SignalTypes::LINK_MODEL_BASED, 8, {}, 6, "RTH"),
       Column("f", "ORIGIN", SignalTypes::LINK_MODEL_BASED, 2, {}, 6, "RTH")},
      nullptr);
  // Index 4 is the line of component labels, the last of the five header lines, and index 3 is the
  // folder line just before it.
  EXPECT_EQ(header[4], "ITEM\t8\tZ\n");
  EXPECT_EQ(header[3], "\tRTH\tRTH\n");
  EXPECT_EQ(kw::exporters::XmlComponentLabel(3), "R");
  EXPECT_EQ(kw::exporters::XmlComponentLabel(8), "8");
}

TEST(SignalText, P2DLayouts) {
  CreateTextCatalogue();
  // In the first line of the output 2 is the length of the first column, and 4 is the three
  // columns plus the column of row numbers. The rows still run to the longest column, three.
  std::vector<CExportColumn> columns = {Column("GLOBAL", "N", SignalTypes::P2D, 0, {1.0f, 2.0f}, 2),
                                        Column("GLOBAL", "N", SignalTypes::P2D, 1, {3.0f, 4.0f, 5.0f}, 2),
                                        Column("GLOBAL", "N", SignalTypes::P2D, 2, {6.0f}, 2)};
  SignalTextOptions options;
  options.p2d = true;
  CProcessingLog log;
  std::string out;
  kw::exporters::WriteSignalText(out, log, columns, options);
  // A value a column lacks is a word of its own: blanks alone would not keep its place.
  EXPECT_EQ(out, "2 4 0\n1 1.00 3.00 6.00\n2 2.00 4.00 NODATA\n3 NODATA 5.00 NODATA\n");
  int warnings = 0;
  for (const auto& entry : log.entries) {
    if (entry.text == "Warning! This will be a bad P2D file because the number of rows is inconsistent") ++warnings;
  }
  // The first column sets the expected length of two; the columns with three values and with one
  // both differ from it, and each logs a warning.
  EXPECT_EQ(warnings, 2);

  // A single column is written without row numbers, so the second number of the first line is 1
  // rather than 2.
  options.singleP2D = true;
  EXPECT_EQ(Text({columns[0]}, options), "2 1 0\n1.00\n2.00\n");
  options.singleP2D = false;
  EXPECT_EQ(Text({}, options), "0 1 0\n");
}

TEST(SignalXml, GroupsByOwnerTypeFolderAndNameWithEscapedTexts) {
  // Groups appear in the order they are first met. The fourth column's owner differs from the
  // first's only in case, so its Y lands beside the first column's X, ahead of M2 and under the
  // spelling seen first. A zero is written as a bare 0 in spite of the three decimals, and a
  // column without values still gets its component element.
  std::vector<CExportColumn> columns = {
      Column("/d/a&b.c3d", "M<1>", SignalTypes::TARGET, 0, {1.5f, -999999.0f, 0.0f}, 3),
      Column("/d/a&b.c3d", "M2", SignalTypes::TARGET, 1, {}),
      Column("/d/c\".c3d", "M<1>", SignalTypes::TARGET, 0, {2.0f}),
      Column("/D/A&B.C3D", "M<1>", SignalTypes::TARGET, 1, {3.0f}),
      Column("Mean", "ROT", SignalTypes::LINK_MODEL_BASED, 5, {0.5f}, 1, "RTH"),
  };
  std::string out;
  kw::exporters::WriteSignalXml(out, columns);
  EXPECT_EQ(out,
            "<ksx>\n"
            "\t<owner value=\"/d/a&amp;b.c3d\">\n"
            "\t\t<type value=\"TARGET\">\n"
            "\t\t\t<folder value=\"ORIGINAL\">\n"
            "\t\t\t\t<name value=\"M&lt;1&gt;\">\n"
            "\t\t\t\t\t<component value=\"X\" frames=\"3\" data=\"1.500,nodata,0\" />\n"
            "\t\t\t\t\t<component value=\"Y\" frames=\"1\" data=\"3.000000\" />\n"
            "\t\t\t\t</name>\n"
            "\t\t\t\t<name value=\"M2\">\n"
            "\t\t\t\t\t<component value=\"Y\" frames=\"0\" data=\"\" />\n"
            "\t\t\t\t</name>\n"
            "\t\t\t</folder>\n"
            "\t\t</type>\n"
            "\t</owner>\n"
            "\t<owner value=\"/d/c&quot;.c3d\">\n"
            "\t\t<type value=\"TARGET\">\n"
            "\t\t\t<folder value=\"ORIGINAL\">\n"
            "\t\t\t\t<name value=\"M&lt;1&gt;\">\n"
            "\t\t\t\t\t<component value=\"X\" frames=\"1\" data=\"2.000000\" />\n"
            "\t\t\t\t</name>\n"
            "\t\t\t</folder>\n"
            "\t\t</type>\n"
            "\t</owner>\n"
            "\t<owner value=\"Mean\">\n"
            "\t\t<type value=\"LINK_MODEL_BASED\">\n"
            "\t\t\t<folder value=\"RTH\">\n"
            "\t\t\t\t<name value=\"ROT\">\n"
            "\t\t\t\t\t<component value=\"5\" frames=\"1\" data=\"0.5\" />\n"
            "\t\t\t\t</name>\n"
            "\t\t\t</folder>\n"
            "\t\t</type>\n"
            "\t</owner>\n"
            "</ksx>\n");
  // The writer changes the list it is given: it sets state to 2 on the columns it has put out,
  // including the one that joined an earlier group and the one without values.
  for (const CExportColumn& column : columns) EXPECT_EQ(column.state, 2);

  std::string empty;
  std::vector<CExportColumn> none;
  kw::exporters::WriteSignalXml(empty, none);
  EXPECT_EQ(empty, "<ksx>\n</ksx>\n");

  // The real consumer reads it.
  if (std::system("command -v xmllint > /dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint is not installed";
  ScratchFolder scratch;
  const std::string path = scratch.File("signals.xml");
  // The temporary stream closes at the end of this statement, so the whole document is in the file
  // before xmllint opens it.
  std::ofstream(path, std::ios::binary) << out;
  EXPECT_EQ(std::system(("xmllint --noout " + path).c_str()), 0);
}

}  // namespace
