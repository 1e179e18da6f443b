#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "platform/scripted_user_interface.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(KESTROVA_TESTDATA) / "c3d";

std::vector<fs::path> AllSampleFiles() {
  std::vector<fs::path> files;
  if (!fs::exists(kData)) return files;
  for (const auto& e : fs::recursive_directory_iterator(kData)) {
    std::string ext = e.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (e.is_regular_file() && ext == ".c3d") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

struct Opened {
  std::unique_ptr<CDataTable> table = std::make_unique<CDataTable>();
  std::unique_ptr<C3DFile> file;
};

Opened Open(const fs::path& path) {
  Opened o;
  o.file = std::make_unique<C3DFile>(path.string(), o.table.get());
  return o;
}

[[maybe_unused]] CRow* Target(Opened& o, const std::string& name) {
  return o.table->FindSignal(o.file->m_FileName, name, SignalTypes::TARGET, false, "");
}

}  // namespace

class C3DReaderSamples : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kData)) GTEST_SKIP() << "no C3D test data at " << kData;
  }
  kw::platform::ScriptedUserInterface ui;
};

TEST_F(C3DReaderSamples, EverySampleOpensOrIsRefusedWithAMessage) {
  for (const auto& path : AllSampleFiles()) {
    SCOPED_TRACE(path.string());
    Opened o = Open(path);
    const C3DFile& f = *o.file;
    const bool ok = f.m_OpenStatus == 0 && f.m_HeaderStatus == 0 && f.m_ParameterStatus == 0;
    std::printf("%-60s ok=%d points=%d analog=%d rate=%g spf=%d frames=%d fp=%d err=%s\n",
                path.filename().string().c_str(), ok, f.m_PointsUsed, f.m_AnalogUsed, f.m_PointRate,
                f.m_AnalogSamplesPerFrame, f.m_FrameCount, f.m_ForceItems.used, f.GetReadError().c_str());
    if (!ok) EXPECT_FALSE(f.GetReadError().empty());
  }
}
