// The one rule for a number in a cell of a data file, over the forms files hold.
#include "core/file_cells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kw::core {
namespace {

// One reading: the cell's text, the decimal sign in force, and the kind expected. The value counts
// only when the kind is number.
struct CellCase {
  const char* cell;
  char decimal;
  FileCell kind;
  double value;  // for numbers
};

TEST(FileCellsTest, EachFormReadsAsTheRuleSays) {
  const CellCase cases[] = {
      {"12.5", '.', FileCell::number, 12.5},
      {" -0.25 ", '.', FileCell::number, -0.25},
      {"+7", '.', FileCell::number, 7},
      {".5", '.', FileCell::number, 0.5},
      {"5.", '.', FileCell::number, 5},
      {"1.5e3", '.', FileCell::number, 1500},
      {"\"0.5101\"", '.', FileCell::number, 0.5101},
      {"\" 3 \"", '.', FileCell::number, 3},
      {"-1,25", ',', FileCell::number, -1.25},
      {"\"0,5\"", ',', FileCell::number, 0.5},
      {"1e-50", '.', FileCell::number, 0.0},  // below a float's range: its nearest float
      {"", '.', FileCell::empty, 0},
      {"  ", '.', FileCell::empty, 0},
      {"\"\"", '.', FileCell::empty, 0},
      {"DATA_NOT_FOUND", '.', FileCell::missingMark, 0},
      {"nodata", '.', FileCell::missingMark, 0},
      {"nan", '.', FileCell::unfit, 0},
      {"NaN", '.', FileCell::unfit, 0},
      {"-nan(ind)", '.', FileCell::unfit, 0},
      {"inf", '.', FileCell::unfit, 0},
      {"-inf", '.', FileCell::unfit, 0},
      {"+Infinity", '.', FileCell::unfit, 0},
      {"1.#INF", '.', FileCell::unfit, 0},
      {"-1.#IND", '.', FileCell::unfit, 0},
      {"\"nan\"", '.', FileCell::unfit, 0},
      {"1e39", '.', FileCell::unfit, 0},
      {"-1e39", '.', FileCell::unfit, 0},
      {"1e400", '.', FileCell::unfit, 0},
      {"abc", '.', FileCell::notANumber, 0},
      {"12abc", '.', FileCell::notANumber, 0},
      {"0x10", '.', FileCell::notANumber, 0},
      {"1,5", '.', FileCell::notANumber, 0},
      {"1.5", ',', FileCell::notANumber, 0},
      {"1.5.2", '.', FileCell::notANumber, 0},
      {"-", '.', FileCell::notANumber, 0},
      {"1e", '.', FileCell::notANumber, 0},
      {"\"12", '.', FileCell::notANumber, 0},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.cell);
    // No number in the table reads as -1, so a reader that reports a number without storing it
    // fails.
    float f = -1.0f;
    ASSERT_EQ(ReadFileCell(c.cell, f, c.decimal), c.kind);
    if (c.kind == FileCell::number) EXPECT_FLOAT_EQ(f, static_cast<float>(c.value));
  }
}

TEST(FileCellsTest, ADoubleHoldsWhatAFloatCannot) {
  double value = 0.0;
  EXPECT_EQ(ReadFileCell("1e39", value), FileCell::number);
  EXPECT_EQ(value, 1e39);
  // The single precision limit applies the float's range even though the result goes into a
  // double, so the same text changes from number to unfit.
  EXPECT_EQ(ReadFileCell("1e39", value, NumberPrecision::kSingle), FileCell::unfit);
  EXPECT_EQ(ReadFileCell("1e400", value), FileCell::unfit);
  // Too small is not unfit: the value becomes zero and keeps its sign. As -0.0 equals 0.0, only
  // signbit can show that.
  EXPECT_EQ(ReadFileCell("-1e-400", value), FileCell::number);
  EXPECT_EQ(value, 0.0);
  EXPECT_TRUE(std::signbit(value));
  // The float read is the nearest float of the decimal, as the readers' quick path reads it.
  float f = 0.0f;
  ASSERT_EQ(ReadFileCell("0.1", f), FileCell::number);
  EXPECT_EQ(f, 0.1f);
}

TEST(FileCellsTest, TheTallySaysWhatWasMadeMissingOnce) {
  FileCellTally tally;
  // Nothing counted gives an empty text, so a caller can test for that instead of the total.
  EXPECT_EQ(tally.Warning(), "");
  tally.Count(FileCell::number, "1");
  tally.Count(FileCell::missingMark, "NODATA");
  tally.Count(FileCell::unfit, "1e39", 12);
  tally.Count(FileCell::unfit, "nan", 13);
  tally.Count(FileCell::notANumber, "abc", 14);
  // Five cells are counted but only three add up: a number is fine, and a missing mark was meant
  // to be missing.
  EXPECT_EQ(tally.Total(), 3u);
  EXPECT_EQ(tally.Warning("samples"),
            "3 samples are missing: 2 are nan, inf or beyond a float's range (the first \"1e39\", line 12) and 1 is no "
            "number (the first \"abc\", line 14)");
  FileCellTally other;
  // No line is given here, so the message names none, and the tab in the cell is shown as a blank.
  other.Count(FileCell::notANumber, "x\ty");
  other.Add(tally);
  // Adding keeps the receiver's own first example, "x y", before "abc", and takes over "1e39"
  // because it had no unfit cell yet. The totals are summed: 1 + 3 = 4.
  EXPECT_EQ(other.Warning(), "4 values are missing: 2 are nan, inf or beyond a float's range (the first \"1e39\", "
                             "line 12) and 2 are no number (the first \"x y\")");
}

}  // namespace
}  // namespace kw::core
