// The data-capture side of the host: the loaded library's exports, called only when present, and
// the fetches that bound what the library hands back (record counts, names without terminators,
// force-platform counts).
#include "plugin_fixture.h"
#include "plugins/plugin_library.h"

namespace {

using kw::plugins::DataCaptureExports;
using kw::plugins::FetchResult;

// Every test starts with a host whose folder holds two plug-ins. The helpers call the recorder's
// own test exports in the loaded module, so CaptureRecorder must be loaded before they are of use.
class DataCaptureTest : public PluginTest {
 protected:
  DataCaptureTest() { StartHost(MakeFolder("program", {"CaptureRecorder", "ScaleSignal"})); }
  std::string Calls() const {
    // FindExport's result carries no signature, so the cast must be kept in step with the
    // recorder's declaration by hand.
    const auto calls = reinterpret_cast<const char* (*)()>(kw::plugins::FindExport(host->LoadedModule(), "TestRecorderCalls"));
    return calls != nullptr ? calls() : "(no recorder)";
  }
  void SetCounts(int32_t frames, int32_t platforms) const {
    const auto set =
        reinterpret_cast<void (*)(int32_t, int32_t)>(kw::plugins::FindExport(host->LoadedModule(), "TestRecorderSetCounts"));
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(set, nullptr);
    set(frames, platforms);
  }
};

TEST_F(DataCaptureTest, LoadsOnlyAPluginOfPlainKnownName) {
  // Neither a path nor a file suffix is accepted as a name, and a refused load leaves no module
  // behind.
  for (const char* name : {"", "Missing", "../CaptureRecorder", "CaptureRecorder.so"}) {
    EXPECT_FALSE(host->LoadPluginLibrary(name)) << name;
    EXPECT_EQ(host->LoadedModule(), nullptr) << name;
  }
  // A library of another kind loads but gives no data-capture exports.
  ASSERT_TRUE(host->LoadPluginLibrary("ScaleSignal"));
  EXPECT_FALSE(host->LoadedDataCapture().HasModule());
  // Letter case is ignored in the request, but the name reported is spelled CaptureRecorder.
  ASSERT_TRUE(host->LoadPluginLibrary("capturerecorder"));
  EXPECT_EQ(host->LoadedPluginName(), "CaptureRecorder");
  EXPECT_TRUE(host->LoadedDataCapture().HasModule());
  // Set by hand so that ReleasePlugin has streaming state and a platform count to clear.
  host->dataCaptureActive = host->streaming = true;
  host->ForceParameterTable().count = 3;
  host->ReleasePlugin();
  EXPECT_EQ(host->LoadedModule(), nullptr);
  EXPECT_FALSE(host->dataCaptureActive || host->streaming);
  EXPECT_EQ(host->ForceParameterTable().count, 0);
}

TEST_F(DataCaptureTest, CallsOnlyTheExportsTheLibraryHas) {
  ASSERT_TRUE(host->LoadPluginLibrary("CaptureRecorder"));
  const DataCaptureExports exports = host->LoadedDataCapture();
  EXPECT_TRUE(exports.CanStream());
  EXPECT_FALSE(exports.CanCapture());
  EXPECT_TRUE(exports.CallStartStreaming());
  EXPECT_TRUE(exports.CallSetUnits(0.5f));
  EXPECT_TRUE(exports.CallStopStreaming());
  // The recorder exports neither of these two functions, so the calls return false and leave no
  // trace in its record.
  EXPECT_FALSE(exports.CallConfigure());
  EXPECT_FALSE(exports.CallSetFPS(100.0f));
  EXPECT_EQ(exports.UnitConversionToMeters(), 0.001f);
  EXPECT_FALSE(exports.FramesPerSecond().has_value());
  // The six decimals come from std::to_string in the recorder.
  EXPECT_EQ(Calls(), "start;units 0.500000;stop;");
  // Without a module nothing is called.
  const DataCaptureExports none(nullptr);
  EXPECT_FALSE(none.CallStartStreaming());
  std::vector<AnalogDataV2> analog;
  // NotExported keeps a missing function apart from a fetch that succeeded without records.
  EXPECT_EQ(none.FetchAnalogFrame(analog), FetchResult::NotExported);
}

TEST_F(DataCaptureTest, FetchesAreBoundedWhateverTheLibraryClaims) {
  ASSERT_TRUE(host->LoadPluginLibrary("CaptureRecorder"));
  const DataCaptureExports exports = host->LoadedDataCapture();
  // The recorder writes no more than the room it has but reports the count set by the test. So
  // 5000 frames must be cut to kFrameRecordCapacity, 300 platforms to 255, and negative counts to
  // 0. The warning belongs to the platform count: 300 and -1 raise it, 1 does not.
  const struct {
    int32_t frames, platforms;
    size_t records;
    int32_t table;
    bool warned;
  } cases[] = {
      {2, 1, 2, 1, false},
      {5000, 300, kw::plugins::kFrameRecordCapacity, 255, true},
      {-4, -1, 0, 0, true},
  };
  for (const auto& c : cases) {
    SetCounts(c.frames, c.platforms);
    std::vector<TargetDataV2> frame;
    KestrovaFrameInfo info{};
    ASSERT_EQ(exports.FetchTargetFrame(frame, info), FetchResult::Fetched);
    ASSERT_EQ(frame.size(), c.records) << c.frames;
    EXPECT_EQ(info.frameNumber, 7);
    // The recorder fills the whole name field with M and writes no terminator, so reading must
    // stop at a bound, here after 1023 characters.
    if (!frame.empty()) EXPECT_EQ(frame.back().GetName(), std::string(1023, 'M'));
    // The recorder writes no time, rate or id: none is read, not 0.
    if (!frame.empty()) {
      EXPECT_EQ(frame.back().timestamp, -1.0f);
      EXPECT_EQ(frame.back().rate, -1.0f);
      EXPECT_EQ(frame.back().uniqueId, -1);
    }
    kw::plugins::DataCaptureForceParameterTable table;
    std::string warning;
    EXPECT_EQ(exports.FetchForceParameters(table, &warning), FetchResult::Fetched);
    EXPECT_EQ(table.count, c.table) << c.platforms;
    EXPECT_EQ(!warning.empty(), c.warned) << c.platforms;
  }
  kw::plugins::DataCaptureForceParameterTable table;
  table.records[4].type = 3;
  table.records[4].channels[0] = 9;
  table.records[4].calMatrix[143] = 2.5f;
  // Record must carry over the fields of the entry at the same index; the test sets no count for
  // the table first.
  const CForce_Item_Parameters record = table.Record(4);
  EXPECT_EQ(record.type, 3);
  EXPECT_EQ(record.channels[0], 9);
  EXPECT_EQ(record.calMatrix[143], 2.5f);
}

}  // namespace
