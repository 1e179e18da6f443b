// The data-capture side of the plug-in host: the exports of a loaded type-3 library (each looked
// up by name at each use and called only when present), the force-parameter table the library
// fills, and the frame fetches that bound what the library hands back.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/motionfile/frame_records.h"
#include "force/force_items.h"
#include "plugins/kestrova_plugin_abi.h"

namespace kw::plugins {

// The force-parameter table of a loaded data-capture plug-in: room for 255 records of 764 bytes
// and the platform count.
struct DataCaptureForceParameterTable {
  static constexpr int32_t kCapacity = KESTROVA_PLUGIN_MAX_FORCE_PLATFORMS;
  std::array<KestrovaForceItemParameters, KESTROVA_PLUGIN_MAX_FORCE_PLATFORMS> records{};
  int32_t count = 0;

  void Clear();
  // Record k as the platform record of a motion file's force item.
  CForce_Item_Parameters Record(int32_t k) const;
};

// The records a frame fetch makes room for.
inline constexpr int32_t kFrameRecordCapacity = 1024;

enum class FetchResult {
  NotExported,  // the library has no such export (or no library is loaded)
  Failed,       // the export returned false
  Fetched,      // the frame (or changed parameters) was taken
  Unchanged,    // force parameters: the export reported no change
};

class DataCaptureExports {
 public:
  // The exports of the module handle (null: none is loaded, every call does nothing).
  explicit DataCaptureExports(void* module) : module_(module) {}
  bool HasModule() const { return module_ != nullptr; }

  // Each export by its name, or null.
  KestrovaPluginDataCaptureStartStreamingFn StartStreaming() const;
  KestrovaPluginDataCaptureStopStreamingFn StopStreaming() const;
  KestrovaPluginDataCaptureDisconnectFn Disconnect() const;
  KestrovaPluginDataCaptureConfigureFn Configure() const;
  KestrovaPluginDataCaptureC3DFileFn C3DFile() const;
  KestrovaPluginDataCaptureSetUnitsFn SetUnits() const;
  KestrovaPluginDataCaptureSetFPSFn SetFPS() const;
  KestrovaPluginDataCaptureGetUnitConversionToMetersFn GetUnitConversionToMeters() const;
  KestrovaPluginDataCaptureGetFPSFn GetFPS() const;
  KestrovaPluginDataCaptureGetFrameV2Fn GetFrameV2() const;
  KestrovaPluginDataCaptureGetAnalogFrameV2Fn GetAnalogFrameV2() const;
  KestrovaPluginDataCaptureGetForceParametersFn GetForceParameters() const;
  KestrovaPluginFileImportMainFn FileImportMain() const;

  // Start and stop both exported.
  bool CanStream() const { return StartStreaming() != nullptr && StopStreaming() != nullptr; }
  // C3DFile or FileImportMain exported.
  bool CanCapture() const { return C3DFile() != nullptr || FileImportMain() != nullptr; }

  // The calls without arguments and results: true when the export was there and was called.
  bool CallStartStreaming() const;
  bool CallStopStreaming() const;
  bool CallDisconnect() const;
  bool CallConfigure() const;
  bool CallC3DFile() const;
  bool CallSetUnits(float units) const;
  bool CallSetFPS(float framesPerSecond) const;
  // The factor to metres and the frame rate; none when not exported.
  std::optional<float> UnitConversionToMeters() const;
  std::optional<float> FramesPerSecond() const;

  // The next marker frame as records (names terminated at 1023 characters, at most
  // kFrameRecordCapacity records whatever count the library gives) and its information.
  FetchResult FetchTargetFrame(std::vector<TargetDataV2>& frame, KestrovaFrameInfo& info) const;
  // The analog frame of the last marker frame, bounded the same way.
  FetchResult FetchAnalogFrame(std::vector<AnalogDataV2>& frame) const;
  // Fills the table (Fetched: the parameters changed; Unchanged: they did not). A count above
  // 255 is taken as 255 and a negative one as 0; clamped receives a line saying so.
  FetchResult FetchForceParameters(DataCaptureForceParameterTable& table, std::string* clamped = nullptr) const;

 private:
  void* Lookup(const char* name) const;
  void* module_;
};

}  // namespace kw::plugins
