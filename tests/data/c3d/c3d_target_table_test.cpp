// The target table of a robotic trial (TRIAL:TARGET_TABLE), read as the program reads a C3D file:
// each column becomes TARGET_TABLE:<name> only when every row gives it a number read whole, so
// that "12abc" is never target 12, "1,5" never 1 and a short row never a target at 0; a column
// left out is named in a warning with its row and its text, and the other columns stay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "c3d_raw_trial.h"
#include "c3d_trial_fixture.h"

namespace {

Trial ReadTable(const std::vector<std::string>& rows) {
  c3draw::Options o;
  o.frames = 10;
  o.more = [&](c3draw::Records& p) {
    p.Group(5, "TRIAL");
    p.Texts(5, "TARGET_TABLE", rows);
  };
  const std::string bytes = c3draw::Trial(o);
  const fs::path path = TempPath("targets.c3d");
  WriteBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  return Read(path);
}

std::string TableWarnings(const Trial& t) {
  std::string all;
  for (const std::string& w : t.file->GetReadWarnings()) all += w + "\n";
  return all;
}

}  // namespace

TEST(C3DTargetTable, EachColumnIsMadeOnlyFromNumbersReadWhole) {
  struct Case {
    const char* text;
    bool number;
    float value;
  };
  const Case cases[] = {
      {"3e2", true, 300.0f}, {"+4", true, 4.0f},       {"-0", true, 0.0f},      {"70000", true, 70000.0f},
      {"0.25", true, 0.25f}, {"1,5", false, 0},        {"12abc", false, 0},     {"nan", false, 0},
      {"inf", false, 0},     {"1e", false, 0},         {"0x10", false, 0},      {"1e39", false, 0},
  };
  const char* const columns[] = {"X", "Y", "Speed"};
  for (const Case& c : cases) {
    // The text in the first, middle and last column of the first and of the last row.
    for (int column = 0; column < 3; ++column) {
      for (int row = 0; row < 2; ++row) {
        std::vector<std::string> cells[2] = {{"1", "2", "5"}, {"3", "4", "6"}};
        const float numbers[2][3] = {{1, 2, 5}, {3, 4, 6}};
        cells[row][column] = c.text;
        const std::string where = std::string(c.text) + " in " + columns[column] + " of row " + std::to_string(row + 1);
        Trial t = ReadTable({"X Y Speed", cells[0][0] + " " + cells[0][1] + " " + cells[0][2],
                             cells[1][0] + " " + cells[1][1] + " " + cells[1][2]});
        ASSERT_TRUE(t.file->ReadSucceeded()) << where << ": " << t.file->GetReadError();
        for (int k = 0; k < 3; ++k) {
          std::vector<float> values;
          const bool made = t.file->GetParameterFloats(columns[k], "TARGET_TABLE", values);
          if (k == column && !c.number) {
            EXPECT_FALSE(made) << where;
            continue;
          }
          ASSERT_TRUE(made) << where << " column " << columns[k];
          std::vector<float> expected = {numbers[0][k], numbers[1][k]};
          if (k == column) expected[static_cast<size_t>(row)] = c.value;
          EXPECT_EQ(values, expected) << where << " column " << columns[k];
        }
        const std::string warnings = TableWarnings(t);
        if (c.number) {
          EXPECT_EQ(warnings.find("TARGET_TABLE"), std::string::npos) << where << "\n" << warnings;
        } else {
          const std::string said = "TRIAL:TARGET_TABLE row " + std::to_string(row + 1) + " has \"" + c.text +
                                   "\" for " + columns[column] + ", which is no number; TARGET_TABLE:" +
                                   columns[column] + " is left out";
          EXPECT_NE(warnings.find(said), std::string::npos) << where << "\n" << warnings;
        }
      }
    }
  }
}

TEST(C3DTargetTable, AColumnARowDoesNotReachIsLeftOutAndSaid) {
  // Two blanks make an empty name, which takes no column, and an empty piece: "Y" is the second
  // column, which the first row does not reach and the third leaves empty; "Z" the fourth, which
  // the first row does not reach; "W" the fifth, which only the last row reaches.
  Trial t = ReadTable({"X Y  Z W", "1", "3 4 5 6", "7  8 9 10"});
  ASSERT_TRUE(t.file->ReadSucceeded()) << t.file->GetReadError();
  std::vector<float> x, y, z;
  ASSERT_TRUE(t.file->GetParameterFloats("X", "TARGET_TABLE", x));
  EXPECT_EQ(x, (std::vector<float>{1, 3, 7}));
  EXPECT_FALSE(t.file->GetParameterFloats("Y", "TARGET_TABLE", y));
  EXPECT_FALSE(t.file->GetParameterFloats("Z", "TARGET_TABLE", z));
  const std::string warnings = TableWarnings(t);
  EXPECT_NE(warnings.find("Warning! C3D file " + t.file->m_FileName +
                          ": TRIAL:TARGET_TABLE row 1 has no value for Y; TARGET_TABLE:Y is left out"),
            std::string::npos)
      << warnings;
  for (const char* column : {"Z", "W"})
    EXPECT_NE(warnings.find("TRIAL:TARGET_TABLE row 1 has no value for " + std::string(column) + "; TARGET_TABLE:" +
                            column + " is left out"),
              std::string::npos)
        << warnings;
  // A column is named once, at its first row without a value.
  EXPECT_EQ(warnings.find("row 3 has no value for Y"), std::string::npos) << warnings;
}
