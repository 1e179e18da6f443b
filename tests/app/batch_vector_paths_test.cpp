// The batch program over the sample26 walk on each vector path the processor has (KESTROVA_SIMD
// set as a user sets it, and unset): every kernel of the program's kernel list runs in the script,
// and the tables it exports, the C3D file and the workspace it writes (and its index) differ from
// path to path in nothing but the kernels' values, and those by no more than kRounding of their
// column's largest, also as the program reads the workspace back. A setting that names no path is
// refused, saying so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "core/simd_level.h"

namespace batch {

namespace fs = std::filesystem;

namespace {

using kw::core::SimdKernel;
using kw::core::SimdLevel;

// Single-precision sums done in another order: a value may move by this share of the largest value
// of its column, about 170 rounding steps.
constexpr double kRounding = 1e-5;
// In a binary file, where a stretch of bytes that differ is read as floats, a quiet stretch of a
// signal has a smaller scale than its column: each within this share of the stretch's largest,
// which tells values from the file's other fields (counts, names, offsets). The values themselves
// are held to kRounding as the program reads the file back.
constexpr double kStretchRounding = 1e-3;

// A kernel's work in the script (after the model steps of the shipped gait script, which fit the
// segments' poses), and the table exported of what it computed.
struct KernelWork {
  SimdKernel kernel;
  std::string commands;
  const char* table;
  const char* types;
  const char* folder;
  // The table's export, its name after prefix.
  std::string Export(const std::string& prefix = {}) const {
    return "Export_Data_To_Ascii_File\n/FILE_NAME=" + prefix + table + "\n/SIGNAL_TYPES=" + types + "\n/SIGNAL_FOLDER=" +
           folder + "\n;\n";
  }
};

const std::vector<KernelWork>& KernelWorks() {
  static const std::vector<KernelWork> works = {
      {SimdKernel::C3dDecode, "", "decoded.txt", "TARGET+ANALOG", "ORIGINAL"},
      {SimdKernel::RigidBodyFits, "", "angles.txt", "LINK_MODEL_BASED", "ORIGINAL"},
      {SimdKernel::ZeroLagFilter, "Lowpass_Filter\n/SIGNAL_TYPES=TARGET\n/RESULT_FOLDER=LOWPASS\n/FREQUENCY_CUTOFF=6\n;\n",
       "lowpass.txt", "TARGET", "LOWPASS"},
      {SimdKernel::RealFft, "FFT_Filter\n/SIGNAL_TYPES=ANALOG\n/RESULT_FOLDER=FFT\n/FREQUENCY_CUTOFF=20\n;\n", "fft.txt",
       "ANALOG", "FFT"},
      {SimdKernel::FourierSums,
       "DFT_Filter\n/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=RKNEE_ANGLE+LKNEE_ANGLE\n/EVENT_SEQUENCE=RHS+RHS\n"
       "/RESULT_FOLDER=DFT\n;\n",
       "dft.txt", "LINK_MODEL_BASED", "DFT"},
      // The markers' gaps kept out of the sums: the coefficients over the times of the frames left.
      {SimdKernel::FourierCoefficients, "DFT_Filter\n/SIGNAL_TYPES=TARGET\n/MAXIMUM_GAP=400\n/RESULT_FOLDER=DFT_GAPS\n;\n",
       "dft_gaps.txt", "TARGET", "DFT_GAPS"},
      {SimdKernel::FloatCopy, "Shift_Frames\n/SIGNAL_TYPES=ANALOG\n/FRAME_SHIFT=3\n/RESULT_FOLDER=SHIFTED\n;\n",
       "shifted.txt", "ANALOG", "SHIFTED"},
  };
  return works;
}

std::vector<std::string> Split(const std::string& text, char at) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, at);) parts.push_back(part);
  return parts;
}

bool Number(const std::string& cell, double& value) {
  if (cell.empty()) return false;
  char* end = nullptr;
  value = std::strtod(cell.c_str(), &end);
  return *end == '\0';
}

// The value of one unit in the last digit of a printed number.
double LastDigit(const std::string& cell) {
  const std::size_t point = cell.find('.');
  if (point == std::string::npos || cell.find_first_of("eE") != std::string::npos) return 0.0;
  return std::pow(10.0, -static_cast<double>(cell.size() - point - 1));
}

// Where table differs from the reference table other than in numbers within kRounding of their
// column's largest (and a turn of their last printed digit); empty when nowhere.
std::string TableDifference(const std::string& reference, const std::string& table) {
  const std::vector<std::string> want = Split(reference, '\n'), got = Split(table, '\n');
  if (want.size() != got.size()) return std::to_string(got.size()) + " lines, not " + std::to_string(want.size());
  std::vector<std::vector<std::string>> wantCells, gotCells;
  std::vector<double> largest;
  for (std::size_t line = 0; line < want.size(); ++line) {
    wantCells.push_back(Split(want[line], '\t'));
    gotCells.push_back(Split(got[line], '\t'));
    for (std::size_t c = 0; c < wantCells.back().size(); ++c) {
      double value = 0.0;
      if (largest.size() <= c) largest.resize(c + 1, 0.0);
      if (Number(wantCells.back()[c], value) && std::isfinite(value)) largest[c] = std::max(largest[c], std::fabs(value));
    }
  }
  for (std::size_t line = 0; line < want.size(); ++line) {
    if (wantCells[line].size() != gotCells[line].size()) return "line " + std::to_string(line + 1) + " has other cells";
    for (std::size_t c = 0; c < wantCells[line].size(); ++c) {
      const std::string& w = wantCells[line][c];
      const std::string& g = gotCells[line][c];
      if (w == g) continue;
      double a = 0.0, b = 0.0;
      const std::string where = "line " + std::to_string(line + 1) + " column " + std::to_string(c + 1) + ": " + g +
                                " for " + w;
      if (!Number(w, a) || !Number(g, b) || !std::isfinite(a) || !std::isfinite(b)) return where;
      // A printed value may also turn over in its last printed digit.
      const double digit = std::max(LastDigit(w), LastDigit(g));
      if (std::fabs(a - b) > kRounding * largest[c] + digit * 1.0001)
        return where + " (the column's largest " + std::to_string(largest[c]) + ")";
    }
  }
  return {};
}

float FloatAt(const std::string& bytes, std::size_t at) {
  float value = 0.0f;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

// Where a binary file differs from the reference file other than in single-precision values within
// kStretchRounding of the largest of their stretch (the bytes that differ, with fewer than four alike
// between them, read as the floats of one of the four alignments); empty when nowhere.
std::string BinaryDifference(const std::string& reference, const std::string& file) {
  if (reference.size() != file.size())
    return std::to_string(file.size()) + " bytes, not " + std::to_string(reference.size());
  std::size_t at = 0;
  while (at < file.size()) {
    if (reference[at] == file[at]) {
      ++at;
      continue;
    }
    std::size_t end = at + 1, alike = 0;
    for (std::size_t i = end; i < file.size() && alike < 4; ++i) {
      if (reference[i] == file[i]) {
        ++alike;
      } else {
        alike = 0;
        end = i + 1;
      }
    }
    bool values = false;
    for (std::size_t shift = 0; shift < 4 && shift <= at && !values; ++shift) {
      const std::size_t first = at - shift, last = first + (end - first + 3) / 4 * 4;
      if (last > file.size()) continue;
      double largest = 0.0;
      bool finite = true;
      for (std::size_t w = first; w < last; w += 4) {
        const float a = FloatAt(reference, w), b = FloatAt(file, w);
        finite = finite && std::isfinite(a) && std::isfinite(b);
        largest = std::max({largest, std::fabs(static_cast<double>(a)), std::fabs(static_cast<double>(b))});
      }
      values = finite && largest > 0.0;
      for (std::size_t w = first; values && w < last; w += 4)
        values = std::fabs(static_cast<double>(FloatAt(reference, w)) - FloatAt(file, w)) <= kStretchRounding * largest;
    }
    if (!values) return "bytes " + std::to_string(at) + " to " + std::to_string(end - 1) + " are not such values";
    at = end;
  }
  return {};
}

// The workspace with the date and time of day of its save (the first entry of the file's history,
// right after the header) made zero: the runs are saved at other times.
std::string WithoutSaveTime(std::string workspace) {
  // magic (10), version (4); records of tag (4), type (2), value: the entries' count, then
  // date and time, each a type-3 record.
  constexpr std::size_t kDate = 10 + 4 + (6 + 4) + 6, kTime = kDate + 4 + 6;
  if (workspace.size() < kTime + 4 || workspace[kDate - 2] != 3 || workspace[kTime - 2] != 3) {
    ADD_FAILURE() << "the workspace does not begin with its history";
    return workspace;
  }
  std::memset(workspace.data() + kDate, 0, 4);
  std::memset(workspace.data() + kTime, 0, 4);
  return workspace;
}

// The index beside the workspace less its line naming the workspace's identity (its hash, file
// number and time of change).
std::string WithoutIdentity(const std::string& index) {
  const std::size_t modified = index.find("modified=");
  if (modified == std::string::npos) {
    ADD_FAILURE() << "the index names no identity of its workspace";
    return index;
  }
  std::size_t end = modified + 9;
  while (end < index.size() && std::isdigit(static_cast<unsigned char>(index[end]))) ++end;
  const std::size_t size = index.find("size=");
  return index.substr(size, index.find(' ', size) - size) + index.substr(end);
}

class BatchVectorPathsTest : public BatchTest {};

TEST_F(BatchVectorPathsTest, EveryVectorPathWritesTheSameFilesToRounding) {
  // Every kernel of the program's list has its work in the script.
  std::string script = SampleScript(KESTROVA_SAMPLES);
  for (int k = 0; k < kw::core::kSimdKernelCount; ++k) {
    const auto kernel = static_cast<SimdKernel>(k);
    const auto work = std::find_if(KernelWorks().begin(), KernelWorks().end(),
                                   [kernel](const KernelWork& w) { return w.kernel == kernel; });
    EXPECT_NE(work, KernelWorks().end()) << "no work of the " << kw::core::SimdKernelName(kernel) << " in the script";
  }
  std::string reread;  // the same tables of the workspace the run saved, read by the program
  for (const KernelWork& work : KernelWorks()) {
    script += work.commands + work.Export();
    reread += work.Export("reread_");
  }
  script += "Export_C3DFile\n/OLD_FILE_NAME=*Walking_Hybrid_2.c3d\n/NEW_FILE_NAME=export.c3d\n;\n"
            "File_Save_As\n/FILE_NAME=workspace.kwo\n;\n";
  const fs::path trial = CopiedSamples("trial");
  Write("paths.kss", script);
  Write("reread.kss", reread);

  struct Run {
    std::string name, setting;
  };
  std::vector<Run> runs = {{"portable", "KESTROVA_SIMD=portable"}, {"default", "-u KESTROVA_SIMD"}};
  for (SimdLevel level : {SimdLevel::Avx2, SimdLevel::Avx512})
    if (kw::core::SimdLevelSupported(level))
      runs.push_back({kw::core::SimdLevelKey(level), std::string("KESTROVA_SIMD=") + kw::core::SimdLevelKey(level)});
  std::vector<std::string> written = {"export.c3d", "workspace.kwo", "workspace.kwo.kwx"};
  for (const KernelWork& work : KernelWorks()) {
    written.push_back(work.table);
    written.push_back(std::string("reread_") + work.table);
  }

  for (const Run& run : runs) {
    std::string out;
    ASSERT_EQ(Batch("Walking_Hybrid_2.c3d -s '" + settings.folder.File("paths.kss") + "' --batch", out, trial.string(),
                    "env " + run.setting),
              0)
        << run.name << "\n"
        << out;
    EXPECT_EQ(out.find("KESTROVA_SIMD"), std::string::npos) << out;
    ASSERT_EQ(Batch("workspace.kwo -s '" + settings.folder.File("reread.kss") + "' --batch", out, trial.string(),
                    "env " + run.setting),
              0)
        << run.name << " (the saved workspace)\n"
        << out;
    const fs::path kept = fs::path(settings.folder.path()) / run.name;
    fs::create_directories(kept);
    for (const std::string& name : written) {
      ASSERT_TRUE(fs::exists(trial / name)) << run.name << " wrote no " << name;
      fs::rename(trial / name, kept / name);
    }
  }

  const fs::path portable = fs::path(settings.folder.path()) / "portable";
  for (const KernelWork& work : KernelWorks())
    for (const std::string& table : {std::string(work.table), std::string("reread_") + work.table})
      EXPECT_FALSE(ExportedNumberRows(ReadAll((portable / table).string())).empty()) << table << " holds no values";
  for (const Run& run : runs) {
    if (run.name == "portable") continue;
    SCOPED_TRACE(run.name);
    const fs::path folder = fs::path(settings.folder.path()) / run.name;
    for (const KernelWork& work : KernelWorks())
      for (const std::string& table : {std::string(work.table), std::string("reread_") + work.table})
        EXPECT_EQ(TableDifference(ReadAll((portable / table).string()), ReadAll((folder / table).string())), "")
            << kw::core::SimdKernelName(work.kernel) << ", " << table;
    EXPECT_EQ(BinaryDifference(ReadAll((portable / "export.c3d").string()), ReadAll((folder / "export.c3d").string())), "")
        << "export.c3d";
    EXPECT_EQ(BinaryDifference(WithoutSaveTime(ReadAll((portable / "workspace.kwo").string())),
                               WithoutSaveTime(ReadAll((folder / "workspace.kwo").string()))),
              "")
        << "workspace.kwo";
    EXPECT_EQ(WithoutIdentity(ReadAll((portable / "workspace.kwo.kwx").string())),
              WithoutIdentity(ReadAll((folder / "workspace.kwo.kwx").string())))
        << "workspace.kwo.kwx";
  }
}

// A value of KESTROVA_SIMD that names no path is ignored, and the run says so where the kernels
// first run (the standard error stream); the run goes on with the paths of no setting.
TEST_F(BatchVectorPathsTest, ASettingThatNamesNoPathIsRefusedSayingSo) {
  const std::string script = "Lowpass_Filter\n/SIGNAL_TYPES=TARGET\n/RESULT_FOLDER=LOWPASS\n;\n";
  Write("lowpass.kss", script);
  for (const char* value : {"AVX2", "sse4"}) {
    SCOPED_TRACE(value);
    std::string out;
    EXPECT_EQ(Batch("'" + Walking() + "' -s lowpass.kss --batch", out, {}, std::string("env KESTROVA_SIMD=") + value), 0)
        << out;
    EXPECT_NE(out.find(std::string("KESTROVA_SIMD=") + value + " names no vector path (portable, avx2 or avx512): ignored; "
                                                           "each vector kernel takes its own path"),
              std::string::npos)
        << out;
  }
}

}  // namespace

}  // namespace batch
