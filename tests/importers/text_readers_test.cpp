// The text formats of the import chain, read from hand-made fixtures: which test takes a text,
// what its reader puts into the model, and the files each reader refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "importers/ascii_import.h"
#include "importers/dispatcher.h"
#include "importers/text_bytes.h"

namespace {

using kw::importers::FrameData;
using kw::importers::KWAsciiBasedC3DFile;
using kw::data::kMissing;

std::unique_ptr<KWAsciiBasedC3DFile> ReadText(const std::string& text, const std::string& path = "/none/x.txt") {
  return std::make_unique<KWAsciiBasedC3DFile>(text, path);
}

// The whole import of a text: the model written as C3D bytes and read back as a motion file.
std::unique_ptr<C3DFile> ImportText(const std::string& text, CDataTable& table, std::string& error) {
  std::vector<std::string> warnings;
  return kw::importers::ImportTextMotionBytes(text, "/none/t.txt", &table, "/none/t.txt", error, warnings);
}

// The X, Y, Z and residual of point i in frame f (a reader may keep a fifth value after them).
std::vector<float> Values(const FrameData& data, size_t f, size_t i) {
  EXPECT_LT(f, data.Frames());
  if (f >= data.Frames()) return {};
  const float* v = data.At(i, f);
  return std::vector<float>(v, v + std::min<size_t>(data.Width(), 4));
}

// ------------------------------ Lines and fields ------------------------------

TEST(TextBytes, LinesFieldsAndNumbers) {
  kw::importers::TextLines lines("\xEF\xBB\xBFone\r\n\r\n  two \rthree");
  std::string_view line;
  std::vector<std::string> seen;
  while (lines.Next(line)) seen.emplace_back(line);
  EXPECT_EQ(seen, (std::vector<std::string>{"one", "two", "three"}));
  // Old CR ends, LF ends and CRLF ends in one text, walked twice (the walk keeps the LF it found).
  kw::importers::TextLines mixed("a\rb\rc\nd\r\ne\r\rf");
  for (int pass = 0; pass < 2; ++pass) {
    seen.clear();
    while (mixed.Next(line)) seen.emplace_back(line);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "d", "e", "f"})) << pass;
    mixed.Rewind();
  }

  using kw::importers::FieldSplit;
  const struct {
    const char* line;
    FieldSplit split;
    std::vector<std::string> fields;
  } cases[] = {{"a\t\tb", FieldSplit::tabsAndBlanks, {"a", "", "b"}},
               {"a \t b", FieldSplit::tabsAndBlanks, {"a", "b"}},
               {"a   b", FieldSplit::tabsAndBlanks, {"a", "b"}},
               {"L Rectus\t R Rectus", FieldSplit::tabsOnly, {"L Rectus", "R Rectus"}},
               {"x\t\ty", FieldSplit::tabsOnly, {"x", "", "y"}}};
  for (const auto& c : cases) {
    std::vector<std::string_view> fields;
    kw::importers::SplitFields(c.line, c.split, fields);
    EXPECT_EQ(std::vector<std::string>(fields.begin(), fields.end()), c.fields) << c.line;
  }
  double v = 0.0;
  for (const char* good : {"12", "-1.5e3", "+.5", " 7 "}) EXPECT_TRUE(kw::importers::ParseNumber(good, v)) << good;
  for (const char* bad : {"", "1,5", "nan", "inf", "12abc", "1e999", "+-1"})
    EXPECT_FALSE(kw::importers::ParseNumber(bad, v)) << bad;
  EXPECT_EQ(kw::importers::LeadingNumber("12abc"), 12.0);
  EXPECT_EQ(kw::importers::LeadingNumber("abc"), 0.0);

  // The one-pass row reading gives each field what the rule for cells gives it, field for field.
  for (const char* text : {"7\t-0\t\t123456789 1234567890\t-\t+5\t12abc", "1.5 -2e1\t\t\t0099\v x",
                           "-16777217\t16777217 999999999", "nan\t1e39\t-inf\tNODATA\t\"2.5\"\t1e-50"}) {
    std::vector<std::string_view> fields;
    kw::importers::SplitFields(text, kw::importers::FieldSplit::tabsAndBlanks, fields);
    std::vector<float> values(fields.size() + 2, 0.25f);
    std::vector<kw::importers::CellKind> kinds(fields.size() + 2);
    ASSERT_EQ(kw::importers::ReadRowValues(text, values.size(), values.data(), kinds.data()), fields.size()) << text;
    for (size_t i = 0; i < fields.size(); ++i) {
      float expected = 0.25f;
      const kw::core::FileCell kind = kw::core::ReadFileCell(fields[i], expected);
      EXPECT_EQ(kinds[i], kind) << text << " field " << i;
      if (kind != kw::core::FileCell::number) continue;
      EXPECT_EQ(std::signbit(values[i]), std::signbit(expected)) << fields[i];
      EXPECT_EQ(values[i], expected) << fields[i];
    }
    EXPECT_GE(fields.size(), 3u);
  }
}

TEST(TextBytes, PlainDecimalsReadAsTheExactReadingDoes) {
  // The one-pass reading of plain decimals gives the correctly rounded float of each, as
  // from_chars does: many digits, few, large and small, near the midpoints of two floats.
  std::mt19937_64 random(20240611);
  char text[40];
  for (int i = 0; i < 300000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 17);
    const int fraction = static_cast<int>(random() % (digits + 1));
    uint64_t mantissa = random() % 1000000000000000000ull;
    for (int d = digits; d < 18; ++d) mantissa /= 10;
    std::string number = std::to_string(mantissa);
    if (fraction > 0) {
      number.insert(0, static_cast<size_t>(std::max(0, fraction + 1 - static_cast<int>(number.size()))), '0');
      number.insert(number.size() - static_cast<size_t>(fraction), ".");
    }
    if (random() % 2 == 0) number.insert(0, "-");
    std::snprintf(text, sizeof text, "%s", number.c_str());
    float exact = 0.0f, quick = 0.0f;
    ASSERT_EQ(std::from_chars(text, text + number.size(), exact).ec, std::errc()) << text;
    if (!kw::importers::ParsePlainDecimal(text, text + number.size(), quick))
      ASSERT_TRUE(kw::importers::ParseFloat(number, quick)) << text;
    ASSERT_EQ(quick, exact) << text;
    ASSERT_EQ(std::signbit(quick), std::signbit(exact)) << text;
  }
  // The midpoint between 1 and the float after it, and one digit either side of it.
  for (const char* near : {"1.000000059604644775390625", "1.00000005960464477", "1.00000005960464478",
                           "16777217", "16777216.5", "0.30000001192092896"}) {
    float exact = 0.0f, quick = 0.0f;
    std::from_chars(near, near + std::strlen(near), exact);
    ASSERT_TRUE(kw::importers::ParseFloat(near, quick)) << near;
    EXPECT_EQ(quick, exact) << near;
  }
}

// ------------------------------ Signal text ------------------------------

// A signal text export of the given columns (file, name, type, component) and rows of cells.
struct Column {
  std::string name, type, component;
};
std::string SignalText(const std::vector<Column>& columns, const std::vector<std::vector<std::string>>& rows,
                       const std::string& folder = "ORIGINAL", const std::string& secondFile = "") {
  std::string files, names, types, folders, items = "ITEM";
  for (size_t i = 0; i < columns.size(); ++i) {
    files += "\t" + (i == 1 && !secondFile.empty() ? secondFile : std::string("/w/a.c3d"));
    names += "\t" + columns[i].name;
    types += "\t" + columns[i].type;
    folders += "\t" + folder;
    items += "\t" + columns[i].component;
  }
  std::string text = files + "\n" + names + "\n" + types + "\n" + folders + "\n" + items + "\n";
  for (size_t r = 0; r < rows.size(); ++r) {
    text += std::to_string(r + 1);
    for (const std::string& cell : rows[r]) text += "\t" + cell;
    text += "\n";
  }
  return text;
}

// Rows of a TIME column at pointRate over `points` rows and an ANALOGTIME column at analogRate over
// `samples` rows, then the value columns as given by fill.
std::vector<std::vector<std::string>> TimedRows(int points, double pointRate, int samples, double analogRate,
                                                int valueColumns) {
  std::vector<std::vector<std::string>> rows;
  char cell[32];
  for (int r = 0; r < std::max(points, samples); ++r) {
    std::vector<std::string> row;
    std::snprintf(cell, sizeof cell, "%.6f", r / pointRate);
    row.push_back(r < points ? cell : "");
    std::snprintf(cell, sizeof cell, "%.6f", r / analogRate);
    row.push_back(r < samples ? cell : "");
    for (int c = 0; c < valueColumns; ++c) row.push_back(std::to_string(r + 1) + "." + std::to_string(c));
    rows.push_back(row);
  }
  return rows;
}

TEST(SignalText, PointsAndChannelsAtTheirRates) {
  const std::vector<Column> columns = {{"TIME", "FRAME_NUMBERS", "1"}, {"ANALOGTIME", "FRAME_NUMBERS", "1"},
                                       {"M1", "TARGET", "X"},          {"m1", "TARGET", "Z"},
                                       {"EMG1", "ANALOG", "1"},        {"P", "P2D", "1"}};
  std::vector<std::vector<std::string>> rows = TimedRows(100, 100.0, 1000, 1000.0, 4);
  auto file = ReadText(SignalText(columns, rows));
  ASSERT_TRUE(file->Succeeded()) << file->Error();
  EXPECT_EQ(file->Format(), "signal text");
  EXPECT_EQ(file->pointData.Frames(), 100u);
  EXPECT_EQ(file->analogData.Frames(), 100u);
  EXPECT_FLOAT_EQ(file->GetFloatParameter("POINT", "RATE", 0), 100.0f);
  EXPECT_FLOAT_EQ(file->GetFloatParameter("ANALOG", "RATE", 0), 1000.0f);
  EXPECT_EQ(file->GetIntParameter("ANALOG", "RATIO", 0), 10);
  // M1 and m1 are one point (one case rule): X from the first column, Z from the second.
  EXPECT_EQ(file->GetIntParameter("POINT", "USED", 0), 1);
  EXPECT_EQ(Values(file->pointData, 0, 0), (std::vector<float>{1.0f, 0.0f, 1.1f, 0.0f}));
  EXPECT_FLOAT_EQ(file->pointData.At(0, 1)[0], 2.0f);
  EXPECT_FLOAT_EQ(file->pointData.At(0, 1)[2], 2.1f);
  // The ANALOG column's first value (its component "1") is sample 0; row 11 is frame 2, sample 0.
  EXPECT_FLOAT_EQ(file->analogData.At(0, 0)[0], 1.2f);
  EXPECT_FLOAT_EQ(file->analogData.At(0, 1)[0], 11.2f);
  EXPECT_FLOAT_EQ(file->analogData.At(0, 99)[9], 1000.2f);
  EXPECT_EQ(file->GetIntParameter("ANALOG", "USED", 0), 1);
}

// The point rate as precise as the times are written: a rate of decimals comes back whole where the
// times tell it (2000.5 Hz, 29.97 Hz over six decimals), a whole rate stays whole, and so does one
// whose times are written coarsely (120 Hz to three decimals).
TEST(SignalText, RatesAsPreciseAsTheirTimes) {
  const struct {
    double rate;
    int decimals, rows;
    float expected;
  } cases[] = {{2000.5, 6, 2001, 2000.5f}, {1000.0, 6, 100, 1000.0f}, {29.97, 6, 300, 29.97f}, {120.0, 3, 50, 120.0f},
               {2000.5, 6, 20000, 2000.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.decimals) + " decimals");
    std::vector<std::vector<std::string>> rows;
    char cell[64];
    for (int r = 0; r < c.rows; ++r) {
      std::snprintf(cell, sizeof cell, "%.*f", c.decimals, static_cast<double>(static_cast<float>(r / c.rate)));
      rows.push_back({cell, "1.5"});
    }
    auto file = ReadText(SignalText({{"TIME", "FRAME_NUMBERS", "1"}, {"M1", "TARGET", "X"}}, rows));
    ASSERT_TRUE(file->Succeeded()) << file->Error();
    EXPECT_EQ(file->GetFloatParameter("POINT", "RATE", 0), c.expected);
    EXPECT_EQ(file->pointData.Frames(), static_cast<size_t>(c.rows));
  }
}

TEST(SignalText, MissingCellsAndResiduals) {
  const std::vector<Column> columns = {{"TIME", "FRAME_NUMBERS", "1"}, {"M1", "TARGET", "X"}, {"M1", "TARGET", "Y"},
                                       {"M1", "TARGET", "Z"}};
  auto file = ReadText(SignalText(columns, {{"0", "1", "2", "3"}, {"0.1", "", "NODATA", "3"}, {"0.2", "x", "1", "1"}}));
  ASSERT_TRUE(file->Succeeded()) << file->Error();
  ASSERT_EQ(file->pointData.Frames(), 3u);
  EXPECT_EQ(Values(file->pointData, 0, 0), (std::vector<float>{1, 2, 3, 0}));
  EXPECT_EQ(Values(file->pointData, 1, 0), (std::vector<float>{kMissing, kMissing, kMissing, -1}));
  // A cell that is not a number is missing like an empty one, with a warning.
  EXPECT_EQ(Values(file->pointData, 2, 0), (std::vector<float>{kMissing, kMissing, kMissing, -1}));
  EXPECT_EQ(file->Warnings().size(), 1u);
}

TEST(SignalText, DeclinedAndRefusedFiles) {
  const std::vector<Column> timedAnalog = {{"TIME", "FRAME_NUMBERS", "1"}, {"ANALOGTIME", "FRAME_NUMBERS", "1"},
                                           {"A1", "ANALOG", "1"}};
  const struct {
    const char* what;
    std::string text;
    const char* format;  // the test that took it ("" for none)
  } cases[] = {
      {"EMG and pressure only", SignalText({{"E", "EMG", "1"}, {"P", "PRESSURE", "1"}}, {{"1", "2"}}), "signal text"},
      {"processed folder", SignalText({{"M", "TARGET", "X"}}, {{"1"}}, "PROCESSED"), "signal text"},
      {"two files", SignalText({{"M", "TARGET", "X"}, {"N", "TARGET", "X"}}, {{"1", "2"}}, "ORIGINAL", "/w/b.c3d"),
       "signal text"},
      {"no time column", SignalText({{"M", "TARGET", "X"}}, {{"1"}, {"2"}}), "signal text"},
      {"analog at 1.5 times the point rate", SignalText(timedAnalog, TimedRows(10, 100.0, 15, 150.0, 1)),
       "signal text"},
      {"a time that is no number", SignalText(timedAnalog, {{"0", "0", "1"}, {"later", "0.001", "2"}}), "signal text"},
      {"normal data", "120 15 0\n1 2 3\n", "normal data"},
      {"three numbers, last not 0", "120 15 1\n", ""},
      {"zero rows", "0 15 0\n", ""},
      {"four numbers", "120\t15 0 0\n", ""},
  };
  for (const auto& c : cases) {
    auto file = ReadText(c.text);
    EXPECT_FALSE(file->Succeeded()) << c.what;
    EXPECT_EQ(file->Format(), c.format) << c.what;
    EXPECT_FALSE(file->Error().empty()) << c.what;
  }
}

// A component cell is read whole by the component rule: "2e0" is Z, while "2.5" and "1-1" name no
// component and the file is no signal text (their leading digits once made them Z and Y).
TEST(SignalText, ComponentCellsReadWhole) {
  const struct {
    const char* component;
    int slot;  // the point value it fills, -1 for a file that is declined
  } cases[] = {{"2e0", 2}, {" 1 ", 1}, {"+1", 1}, {"z", 2}, {"2.5", -1}, {"1-1", -1}, {"1e", -1}, {"0x1", -1},
               {"70000", -1}};
  for (const auto& c : cases) {
    for (size_t where = 0; where < 3; ++where) {  // the cell first, between others, last
      std::vector<Column> columns = {{"TIME", "FRAME_NUMBERS", "1"}, {"A", "TARGET", "X"}, {"B", "TARGET", "X"}};
      columns.insert(columns.begin() + 1 + static_cast<long>(where), Column{"M", "TARGET", c.component});
      auto file = ReadText(SignalText(columns, {{"0", "5", "6", "7"}, {"0.01", "5", "6", "7"}}));
      if (c.slot < 0) {
        EXPECT_FALSE(file->Succeeded() && file->Format() == "signal text") << c.component << " at " << where;
        continue;
      }
      ASSERT_TRUE(file->Succeeded()) << c.component << ": " << file->Error();
      const auto* labels = file->FindParameter("POINT", "LABELS");
      ASSERT_NE(labels, nullptr);
      std::vector<std::string> names;
      for (const std::string& l : labels->texts) names.emplace_back(kw::importers::TrimmedView(l));
      const auto m = std::find(names.begin(), names.end(), "M");
      ASSERT_NE(m, names.end()) << c.component;
      const float expected[3] = {5.0f, 6.0f, 7.0f};
      EXPECT_EQ(file->pointData.At(static_cast<size_t>(m - names.begin()), 0)[c.slot], expected[where])
          << c.component << " at " << where;
    }
  }
}

TEST(SignalText, EmgWithoutARateIsDroppedWithAWarning) {
  const std::vector<Column> columns = {{"TIME", "FRAME_NUMBERS", "1"}, {"M", "TARGET", "X"}, {"E1", "EMG", "1"}};
  auto file = ReadText(SignalText(columns, {{"0", "1", "5"}, {"0.01", "2", "6"}}));
  ASSERT_TRUE(file->Succeeded()) << file->Error();
  EXPECT_TRUE(file->emgData.Empty());
  EXPECT_EQ(file->GetIntParameter("EMG", "USED", 0), 0);
  ASSERT_FALSE(file->Warnings().empty());
}

// ------------------------------ TRC and ANC details ------------------------------

TEST(TrcText, NamesUnitsAndCells) {
  auto trc = [](const std::string& units, const std::string& names, const std::string& row) {
    return "PathFileType\t4\t(X/Y/Z)\tx.trc\nDataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\n100\t100\t1\t2\t" +
           units + "\nFrame#\tTime\t" + names + "\n\t\tX1\tY1\tZ1\tX2\tY2\tZ2\n\n" + row + "\n";
  };
  // "LASI<tab><tab><tab>RASI": the empty fields after a name are no markers.
  auto file = ReadText(trc("cm", "LASI\t\t\tRASI", "1\t0\t1\t2\t3\t4\tfive\t6"));
  ASSERT_TRUE(file->Succeeded()) << file->Error();
  EXPECT_EQ(file->pointCount, 2);
  EXPECT_EQ(Values(file->pointData, 0, 1), (std::vector<float>{kMissing, kMissing, kMissing, -1}));
  EXPECT_EQ(file->GetStringParameter("POINT", "UNITS").substr(0, 2), "cm");
  for (const char* units : {"in", "feet"}) {
    auto refused = ReadText(trc(units, "LASI\tRASI", "1\t0\t1\t2\t3\t4\t5\t6"));
    EXPECT_FALSE(refused->Succeeded()) << units;
    EXPECT_NE(refused->Error().find(units), std::string::npos) << refused->Error();
  }
  // A companion is looked for beside the file: none here.
  EXPECT_FALSE(file->HasCompanion());
  EXPECT_EQ(KWAsciiBasedC3DFile::CompanionAncPath("/d/X.TRC"), "/d/X.ANC");
  EXPECT_EQ(KWAsciiBasedC3DFile::CompanionAnalogTsvPath("data\\walk.tsv"), "data\\walk_a.tsv");
  EXPECT_EQ(KWAsciiBasedC3DFile::CompanionAnalogTsvPath("trial.TSV"), "trial_a.TSV");
}

// The data begin at the first line whose first field is a number as the cells are read: a line of
// dashes or of a lone sign under the header is no row, so that the frames keep their places.
TEST(TrcText, ALineOfNumberCharactersOnlyIsNoRow) {
  for (const char* rule : {"------\t------\t------", "-\t-\t-", ".\te\t-"}) {
    const std::string text =
        "PathFileType\t4\t(X/Y/Z)\tx.trc\nDataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\n100\t100\t2\t1\tmm\n"
        "Frame#\tTime\tLASI\n\t\tX1\tY1\tZ1\n" + std::string(rule) + "\n1\t0\t1\t2\t3\n2\t0.01\t4\t5\t6\n";
    auto file = ReadText(text);
    ASSERT_TRUE(file->Succeeded()) << rule << ": " << file->Error();
    ASSERT_EQ(file->pointData.Frames(), 2u) << rule;
    EXPECT_EQ(Values(file->pointData, 0, 0), (std::vector<float>{1, 2, 3, 0})) << rule;
    EXPECT_EQ(Values(file->pointData, 1, 0), (std::vector<float>{4, 5, 6, 0})) << rule;
  }
}

TEST(AncText, EmptyNamesAndCells) {
  // Rows end with the empty cells of their last channels written as tabs, or without them.
  auto file = ReadText(
      "File_Type:\tAnalog R/C ASCII\nBoard_Type:\tx\nTrial_Name:\tt\nName\t\tL Rectus\nRate\t1000\t1000\n"
      "Range\t10\t10\n0.000\t\t5\n0.001\t7\tx\n0.002\t3\t\n0.003\t4\n");
  ASSERT_TRUE(file->Succeeded()) << file->Error();
  // An empty cell, one that is no number and a value a short row lacks are missing, each counted.
  EXPECT_EQ(file->Warnings(),
            (std::vector<std::string>{
                "3 values are missing: 2 are empty (the first on line 7) and 1 is no number (the "
                "first \"x\", line 8)",
                "1 row holds fewer than the 3 fields of a whole row (line 10, from column 3 on): the values it lacks are missing"}));
  EXPECT_EQ(file->GetIntParameter("ANALOG", "USED", 0), 2);
  const auto* labels = file->FindParameter("ANALOG", "LABELS");
  ASSERT_NE(labels, nullptr);
  ASSERT_EQ(labels->texts.size(), 2u);
  EXPECT_EQ(kw::importers::TrimmedView(labels->texts[0]), "A001");
  EXPECT_EQ(kw::importers::TrimmedView(labels->texts[1]), "L RECTUS");
  ASSERT_EQ(file->analogData.Frames(), 4u);
  EXPECT_EQ(file->analogData.At(0, 0)[0], -999999.0f);  // empty cell
  EXPECT_EQ(file->analogData.At(1, 1)[0], -999999.0f);  // not a number
  EXPECT_EQ(file->analogData.At(0, 1)[0], 7.0f);
  EXPECT_EQ(file->analogData.At(0, 3)[0], 4.0f);
  EXPECT_EQ(file->analogData.At(1, 3)[0], -999999.0f);  // the value the short row lacks
  auto mixed = ReadText(
      "File_Type:\tAnalog R/C ASCII\nBoard_Type:\tx\nTrial_Name:\tt\nName\tA\tB\nRate\t1000\t500\nRange\t1\t1\n0\t1\t2\n");
  EXPECT_FALSE(mixed->Succeeded());
}

// ------------------------------ Keyword-header marker and analog tables ------------------------------

std::string MarkerTsv(const std::string& extra, const std::string& names, const std::vector<std::string>& rows) {
  std::string text = "NO_OF_FRAMES\t2\nNO_OF_CAMERAS\t6\nNO_OF_MARKERS\t2\nFREQUENCY\t120\n" + extra +
                     "MARKER_NAMES\t" + names + "\n";
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

TEST(MarkerTsv, RowsUnitsAndFrameNumbers) {
  // A row of 7 fields carries a frame number, and so does every row after it.
  auto file = ReadText(MarkerTsv("ANALOG_FREQUENCY\t600\n", "LASI\tRASI",
                                 {"1 2 3 4 5 6", "2\t10\t20\t30\t40\t50\t60", "3\t1\t1\t1\t-999999\t1\t1"}),
                       "/d/walk.tsv");
  ASSERT_TRUE(file->Succeeded()) << file->Error();
  EXPECT_EQ(file->Format(), "marker TSV");
  ASSERT_EQ(file->pointData.Frames(), 3u);
  EXPECT_EQ(Values(file->pointData, 0, 1), (std::vector<float>{4, 5, 6, 0}));
  EXPECT_EQ(Values(file->pointData, 1, 0), (std::vector<float>{10, 20, 30, 0}));
  EXPECT_EQ(Values(file->pointData, 2, 1), (std::vector<float>{kMissing, kMissing, kMissing, -1}));
  EXPECT_EQ(file->GetIntParameter("ANALOG", "RATIO", 0), 5);
  EXPECT_EQ(file->GetStringParameter("POINT", "UNITS").substr(0, 2), "mm");

  auto framed = ReadText(MarkerTsv("UNITS\tm\n", "Frames\tLASI\tRASI", {"7\t1\t2\t3\t4\t5\t6"}));
  ASSERT_TRUE(framed->Succeeded()) << framed->Error();
  EXPECT_EQ(framed->GetIntParameter("POINT", "USED", 0), 2);
  EXPECT_EQ(Values(framed->pointData, 0, 0), (std::vector<float>{1, 2, 3, 0}));
  EXPECT_EQ(kw::importers::TrimmedView(framed->GetStringParameter("POINT", "UNITS")), "m");
}

TEST(MarkerTsv, RefusedFilesAreNotTriedFurther) {
  const struct {
    const char* what;
    std::string text;
    const char* format;
  } cases[] = {
      {"inches", MarkerTsv("UNITS\tinch\n", "A\tB", {"1 2 3 4 5 6"}), "marker TSV"},
      {"2D data", MarkerTsv("DATA_INCLUDED\t2D\n", "A\tB", {"1 2 3 4"}), "marker TSV"},
      {"no rows", MarkerTsv("", "A\tB", {}), "marker TSV"},
      // The analog export needs its channel keywords; without sample lines it is refused.
      {"analog table without samples", "NO_OF_SAMPLES\t2\nTOT_NO_OF_CHAN\t1\nFREQUENCY\t1000\nCHANNEL_NAMES\tF1\n"
                       "CHANNEL_UNITS\tV\nCHANNEL_GAIN\t1\n", "analog TSV"},
      {"FREQUENCY alone", "FREQUENCY\t100\n1\n2\n", ""},
  };
  for (const auto& c : cases) {
    auto file = ReadText(c.text);
    EXPECT_FALSE(file->Succeeded()) << c.what;
    EXPECT_EQ(file->Format(), c.format) << c.what << ": " << file->Error();
  }
}

// ------------------------------ EMG text with raw converter channels ------------------------------

TEST(EmgRawText, ColumnTitlesBeforeTheDataAreNoData) {
  // Column titles between the channel lines and the data: the test holds, the reader stops there.
  auto titled = ReadText("File Name: r\nChannel 1: 'A' 2 values, mV\nA\n1\n2\n");
  EXPECT_EQ(titled->Format(), "EMG text");
  EXPECT_FALSE(titled->Succeeded());
  EXPECT_NE(titled->Error().find("not followed by data"), std::string::npos) << titled->Error();
}

// ------------------------------ Tracker text ------------------------------

std::string TrackerBlock(double time, const std::string& body) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%.2f", time);
  return body + "time: " + stamp + "\ntime: 99\nend-frame:\n";
}

TEST(TrackerText, SensorsQuaternionsAndRate) {
  std::string text;
  for (int b = 0; b < 100; ++b) {
    const std::string second = b == 50 ? "" : "2pos: 4 5 6\n2quat: 1 0 0 1\n";
    text += TrackerBlock(b * 0.01, "1pos: 1 2 " + std::to_string(b) + "\n1quat: 0 0 0 1\n" + second);
  }
  auto file = ReadText(text);
  ASSERT_TRUE(file->Succeeded()) << file->Error();
  EXPECT_EQ(file->Format(), "tracker text");
  EXPECT_FLOAT_EQ(file->GetFloatParameter("POINT", "RATE", 0), 100.0f);
  const auto* labels = file->FindParameter("POINT", "LABELS");
  ASSERT_NE(labels, nullptr);
  std::vector<std::string> names;
  for (const std::string& l : labels->texts) names.emplace_back(kw::importers::TrimmedView(l));
  EXPECT_EQ(names, (std::vector<std::string>{"CH1_O", "CH1_Z", "CH1_X", "CH2_O", "CH2_Z", "CH2_X"}));
  ASSERT_EQ(file->pointData.Frames(), 100u);
  const FrameData& f = file->pointData;
  EXPECT_EQ(Values(f, 3, 0), (std::vector<float>{1, 2, 3, 0}));
  EXPECT_EQ(Values(f, 3, 1), (std::vector<float>{0, 0, -10, 0}));
  EXPECT_EQ(Values(f, 3, 2), (std::vector<float>{0, 10, 0, 0}));
  // x = 1, w = 1: a quarter turn about x.
  EXPECT_EQ(Values(f, 3, 4), (std::vector<float>{0, 10, 0, 0}));
  EXPECT_EQ(Values(f, 3, 5), (std::vector<float>{0, 0, 10, 0}));
  // A sensor a block does not place is missing there, not left at its last place.
  EXPECT_EQ(Values(file->pointData, 50, 3), (std::vector<float>{kMissing, kMissing, kMissing, -1}));
  EXPECT_EQ(file->quaternionData.Frames(), 100u);
  // A parameter section filled to its last block still opens (the reader's own additions do not
  // move where the data are).
  CDataTable table;
  std::string error;
  std::unique_ptr<C3DFile> trial = ImportText(text, table, error);
  ASSERT_NE(trial, nullptr) << error;
  EXPECT_EQ(trial->m_FrameCount, 100);
  const CRow* z = table.FindSignal("/none/t.txt", "CH2_Z", SignalTypes::TARGET, false, "");
  ASSERT_NE(z, nullptr);
  EXPECT_FLOAT_EQ(z->GetValue(4, 1), 0.1f);  // 10 cm, in metres
}

// A line of a block goes to the sensor its key names, never to the next place in the block: a line
// whose key is lost, that names no sensor of the first block, or a sensor's second line of a kind,
// is passed over in a warning that names it; the sensor it would place is missing in that block,
// said too; the other sensors keep their values.
TEST(TrackerText, LinesArePlacedByTheSensorTheirKeysName) {
  const std::string first = "1pos: 1 2 0\n1quat: 0 0 0 1\n2pos: 4 5 6\n2quat: 0 0 0 1\n";
  const std::string last = "1pos: 1 2 2\n1quat: 0 0 0 1\n2pos: 4 5 8\n2quat: 0 0 0 1\n";
  const struct {
    const char* what;
    std::string middle;  // block 2
    const char* passedOver;  // the warning's line, or null when no line is passed over
  } cases[] = {
      {"a key that is text", "abc: 1 2 1\n1quat: 0 0 0 1\n2pos: 4 5 7\n2quat: 0 0 0 1\n",
       "line 8 (\"abc: 1 2 1\") names no sensor line (pos, quat, mat or ang)"},
      {"a sensor the first block has not", "9pos: 1 2 1\n1quat: 0 0 0 1\n2pos: 4 5 7\n2quat: 0 0 0 1\n",
       "line 8 (\"9pos: 1 2 1\") names no sensor of the first block"},
      {"sensor 1 left out", "2pos: 4 5 7\n2quat: 0 0 0 1\n1quat: 0 0 0 1\n", nullptr},
      {"a position given twice", "2pos: 4 5 7\n2pos: 4 5 9\n1quat: 0 0 0 1\n2quat: 0 0 0 1\n",
       "line 9 (\"2pos: 4 5 9\") is one pos line more than its block has sensors for"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto file = ReadText(TrackerBlock(0.0, first) + TrackerBlock(0.01, c.middle) + TrackerBlock(0.02, last));
    ASSERT_TRUE(file->Succeeded()) << file->Error();
    ASSERT_EQ(file->pointData.Frames(), 3u);
    const FrameData& f = file->pointData;
    EXPECT_EQ(Values(f, 1, 0), (std::vector<float>{kMissing, kMissing, kMissing, -1}));  // CH1_O
    EXPECT_EQ(Values(f, 1, 1), (std::vector<float>{0, 0, -10, 0}));                      // CH1_Z
    EXPECT_EQ(Values(f, 1, 3), (std::vector<float>{4, 5, 7, 0}));                        // CH2_O
    EXPECT_EQ(Values(f, 2, 0), (std::vector<float>{1, 2, 2, 0}));
    auto warned = [&](const std::string& part) {
      for (const std::string& w : file->Warnings())
        if (w.find(part) != std::string::npos) return true;
      return false;
    };
    EXPECT_TRUE(warned("1 sensor position is not given in its block (the first, CH1_O in the block of frame 2, lines 8 to "));
    if (c.passedOver != nullptr)
      EXPECT_TRUE(warned(std::string("1 line could not be placed and was passed over (") + c.passedOver));
  }
  // The file ends with its end-frame line, without a line end: the block is whole, and that is said.
  std::string text = TrackerBlock(0.0, first) + TrackerBlock(0.01, last);
  text.pop_back();
  auto unended = ReadText(text);
  ASSERT_TRUE(unended->Succeeded()) << unended->Error();
  EXPECT_EQ(unended->pointData.Frames(), 2u);
  ASSERT_EQ(unended->Warnings().size(), 1u);
  EXPECT_NE(unended->Warnings()[0].find("without a line end, in the row of the end of frame 2 (\"end-frame:\"), which is kept"),
            std::string::npos)
      << unended->Warnings()[0];
}

TEST(TrackerText, RefusedWithoutTwoTimes) {
  for (const std::string& text : {TrackerBlock(0.5, "pos: 1 2 3\nquat: 0 0 0 1\n"),
                                  TrackerBlock(0.5, "pos: 1 2 3\nquat: 0 0 0 1\n") +
                                      TrackerBlock(0.5, "pos: 1 2 3\nquat: 0 0 0 1\n")}) {
    auto file = ReadText(text);
    EXPECT_EQ(file->Format(), "tracker text");
    EXPECT_FALSE(file->Succeeded());
    EXPECT_NE(file->Error().find("time stamps"), std::string::npos) << file->Error();
  }
}

// ------------------------------ Trigno text ------------------------------

TEST(TrignoText, LabelsRatesAndDecimalCommas) {
  std::string text = "X[s]\tSensor 1: EMG 1 [V]\tSensor 12: ACC.X 12 [g]\n";
  for (int r = 0; r < 1000; ++r) {
    char row[64];
    std::snprintf(row, sizeof row, "%.4f %d,25 -0,5 9\n", 1.0 + r * 0.001, r);
    std::string line = row;
    for (size_t i = 0; i < 6; ++i)
      if (line[i] == '.') line[i] = ',';  // the time written with a decimal comma too
    text += line;
  }
  auto file = ReadText(text, "/trials/trigno_export.txt");
  ASSERT_TRUE(file->Succeeded()) << file->Error();
  EXPECT_EQ(file->Format(), "Trigno text");
  EXPECT_FLOAT_EQ(file->GetFloatParameter("ANALOG", "RATE", 0), 1000.0f);
  const auto* labels = file->FindParameter("ANALOG", "LABELS");
  ASSERT_NE(labels, nullptr);
  EXPECT_EQ(kw::importers::TrimmedView(labels->texts[0]), "EMG_1");
  EXPECT_EQ(kw::importers::TrimmedView(labels->texts[1]), "ACC.X_12");
  ASSERT_EQ(file->analogData.Frames(), 1000u);
  EXPECT_FLOAT_EQ(file->analogData.At(0, 2)[0], 2.25f);
  EXPECT_FLOAT_EQ(file->analogData.At(1, 2)[0], -0.5f);
  EXPECT_EQ(file->analogData.Items(), 2u);  // the third value has no channel
  CDataTable table;
  std::string error;
  std::unique_ptr<C3DFile> trial = ImportText(text, table, error);
  ASSERT_NE(trial, nullptr) << error;
  EXPECT_EQ(trial->m_FrameCount, 1000);
  EXPECT_FLOAT_EQ(trial->GetAnalogRate(), 1000.0f);

  auto single = ReadText("X[s]\tSensor 1: EMG 1 [V]\n0.0 1\n");
  EXPECT_EQ(single->Format(), "Trigno text");
  EXPECT_FALSE(single->Succeeded());
}

TEST(TextChain, OwnExportNamingTrignoIsSignalText) {
  // A file row naming "trigno" does not make a Trigno file: the title line's shape decides.
  std::string text = SignalText({{"TIME", "FRAME_NUMBERS", "1"}, {"M", "TARGET", "X"}}, {{"0", "1"}, {"0.01", "2"}});
  for (size_t at; (at = text.find("/w/a.c3d")) != std::string::npos;) text.replace(at, 8, "/trigno/a.c3d");
  auto own = ReadText(text, "/data/trigno/session.txt");
  EXPECT_EQ(own->Format(), "signal text");
  EXPECT_TRUE(own->Succeeded()) << own->Error();
}

}  // namespace
