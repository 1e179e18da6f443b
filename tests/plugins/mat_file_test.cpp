// MAT files: what the writer writes reads back the same, and the reader refuses what it cannot
// hold (files that are not version 5, cut files, variables that are not real rank-2 matrices).
#include <gtest/gtest.h>
#include <matio.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/scratch_folder.h"
#include "plugins/mat_file.h"

namespace {

using kw::plugins::MatFileReader;
using kw::plugins::MatlabValue;
using kw::plugins::MatVariable;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(MatFileTest, WrittenVariablesReadBackInOrder) {
  ScratchFolder scratch;
  const std::string path = scratch.File("out.mat");
  const double nan = std::nan("");
  const std::vector<MatVariable> variables = {
      {"LANK", MatlabValue::Matrix(3, 2, {1.5, -999999, nan, 4, 5, 6})},
      {"LABELS", MatlabValue::Texts({"LFHD", "RFHD2"})},
      {"EMPTY", MatlabValue::Matrix(0, 0, {})},
  };
  std::string error;
  ASSERT_TRUE(kw::plugins::WriteMatFile(path, variables, error)) << error;
  MatFileReader reader;
  ASSERT_TRUE(reader.Open(path, error)) << error;
  EXPECT_EQ(reader.Names(), (std::vector<std::string>{"LANK", "LABELS", "EMPTY"}));
  MatlabValue value;
  ASSERT_TRUE(reader.Read("LANK", value, error)) << error;
  EXPECT_EQ(value.kind, MatlabValue::Kind::Numeric);
  ASSERT_EQ(value.rows, 3u);
  ASSERT_EQ(value.columns, 2u);
  EXPECT_EQ(value.At(0, 0), 1.5);
  EXPECT_EQ(value.At(1, 0), -999999);
  EXPECT_TRUE(std::isnan(value.At(2, 0)));
  EXPECT_EQ(value.At(2, 1), 6);
  ASSERT_TRUE(reader.Read("LABELS", value, error)) << error;
  EXPECT_EQ(value.kind, MatlabValue::Kind::Text);
  EXPECT_EQ(value.text, (std::vector<std::string>{"LFHD ", "RFHD2"}));
  ASSERT_TRUE(reader.Read("EMPTY", value, error)) << error;
  EXPECT_EQ(value.rows * value.columns, 0u);
  EXPECT_FALSE(reader.Read("MISSING", value, error));
  // The same bytes read from memory.
  const std::string bytes = ReadAll(path);
  MatFileReader memory;
  ASSERT_TRUE(memory.OpenBytes({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, error)) << error;
  EXPECT_EQ(memory.Names().size(), 3u);
}

TEST(MatFileTest, AVariableNameThatIsNotAMatlabNameWritesNothing) {
  ScratchFolder scratch;
  const std::string path = scratch.Write("kept.mat", "before");
  for (const std::string& name : {std::string("1x"), std::string("a.b"), std::string(""), std::string(64, 'a')}) {
    std::string error;
    EXPECT_FALSE(kw::plugins::WriteMatFile(path, {{name, MatlabValue::Matrix(1, 1, {1})}}, error)) << name;
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(scratch.ReadBytes("kept.mat"), "before");
  EXPECT_TRUE(kw::plugins::IsMatlabName(std::string(63, 'a')));
}

// A file of one variable written by libmatio itself.
std::string WriteWithMatio(const std::string& path, matio_classes type, matio_types data, int rank, size_t* dims,
                           void* values, int options = 0) {
  mat_t* file = Mat_CreateVer(path.c_str(), nullptr, MAT_FT_MAT5);
  matvar_t* variable = Mat_VarCreate("v", type, data, rank, dims, values, options);
  Mat_VarWrite(file, variable, MAT_COMPRESSION_NONE);
  Mat_VarFree(variable);
  Mat_Close(file);
  return path;
}

TEST(MatFileTest, TheReaderRefusesWhatItCannotHold) {
  ScratchFolder scratch;
  std::string error;
  MatlabValue value;
  // Integers are numbers.
  size_t dims[3] = {2, 2, 2};
  int16_t integers[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  MatFileReader reader;
  ASSERT_TRUE(reader.Open(WriteWithMatio(scratch.File("int.mat"), MAT_C_INT16, MAT_T_INT16, 2, dims, integers), error));
  ASSERT_TRUE(reader.Read("v", value, error)) << error;
  EXPECT_EQ(value.numbers, (std::vector<double>{1, 2, 3, 4}));
  // Three dimensions, complex numbers and structs are refused.
  double reals[8] = {}, imaginaries[8] = {};
  mat_complex_split_t complex{reals, imaginaries};
  const struct {
    std::string path;
  } refused[] = {
      {WriteWithMatio(scratch.File("cube.mat"), MAT_C_DOUBLE, MAT_T_DOUBLE, 3, dims, reals)},
      {WriteWithMatio(scratch.File("complex.mat"), MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims, &complex, MAT_F_COMPLEX)},
  };
  for (const auto& c : refused) {
    MatFileReader file;
    ASSERT_TRUE(file.Open(c.path, error)) << c.path;
    EXPECT_FALSE(file.Read("v", value, error)) << c.path;
    EXPECT_FALSE(error.empty());
  }
  // Files that are not version 5, or cut short, do not open or give nothing.
  const std::string good = ReadAll(WriteWithMatio(scratch.File("good.mat"), MAT_C_DOUBLE, MAT_T_DOUBLE, 2, dims, reals));
  std::string version73 = good;
  version73[124] = 0x00;
  version73[125] = 0x02;
  const struct {
    std::string bytes;
    const char* what;
  } broken[] = {{"", "empty"},
                 {std::string(200, 'x'), "text"},
                 {version73, "version 7.3"},
                 {good.substr(0, 100), "header cut"},
                 {good.substr(0, good.size() - 20), "values cut"},
                 {good.substr(0, 132), "tag cut"}};
  for (const auto& c : broken) {
    MatFileReader file;
    EXPECT_FALSE(file.OpenBytes({reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()}, error)) << c.what;
  }
  // Array headers whose claims the element cannot hold are listed but never read (libmatio would
  // allocate what a values tag or an empty matrix's row count claims).
  const std::string head = good.substr(0, 128) + std::string("\x0e\0\0\0\x30\0\0\0\x06\0\0\0\x08\0\0\0", 16);
  const struct {
    std::string rest;
    const char* what;
  } claims[] = {
      {std::string("\x04\0\0\0\x01\0\0\0\x05\0\0\0\x08\0\0\0\x01\0\x01\0\0\0\0\0\x01\0\0\0\0\0\0\0"
                   "\x01\0\0\0\x01\0\0\x80", 40),
       "a values tag of 2 GB"},
      {std::string("\x04\0\0\0\x01\0\0\0\x05\0\0\0\x08\0\0\0\0\0\x06\x3f\0\0\0\0\x01\0\0\0\0\0\0\0"
                   "\x11\0\0\0\0\0\0\0", 40),
       "an empty text of a billion rows"},
  };
  for (const auto& c : claims) {
    const std::string bytes = head + c.rest;
    MatFileReader file;
    ASSERT_TRUE(file.OpenBytes({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, error)) << c.what << error;
    ASSERT_EQ(file.Names(), (std::vector<std::string>{""})) << c.what;
    EXPECT_FALSE(file.Read("", value, error)) << c.what;
  }
}

}  // namespace
