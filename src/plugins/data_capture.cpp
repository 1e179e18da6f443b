/*
 * Turns the C exports of a data-capture library into C++ calls and copies what they hand back into
 * the program's own records. Every export is reached through Lookup and As, so a missing one shows
 * up as a null pointer that the calling methods test before use. The two frame fetches share one
 * path: prepare a room of 1024 records, let the library fill it, bound its count, then convert
 * record by record. Force parameters skip that room, because the library writes straight into the
 * caller's table, which keeps its contents from one fetch to the next.
 */
#include "plugins/data_capture.h"

#include <cstring>
#include <type_traits>

#include "core/strings.h"
#include "plugins/plugin_library.h"

namespace kw::plugins {

namespace {

// Record() copies 764 raw bytes from one type to the other, so both must agree in layout. Equal
// size alone would not notice fields that changed places, hence the offset checks; a layout change
// has to be made in both types together.
static_assert(sizeof(CForce_Item_Parameters) == sizeof(KestrovaForceItemParameters));
static_assert(std::is_trivially_copyable_v<CForce_Item_Parameters>);
static_assert(offsetof(CForce_Item_Parameters, channelScales) == offsetof(KestrovaForceItemParameters, channelScales));
static_assert(offsetof(CForce_Item_Parameters, calMatrix) == offsetof(KestrovaForceItemParameters, calMatrix));
static_assert(offsetof(CForce_Item_Parameters, zeroOffsets) == offsetof(KestrovaForceItemParameters, zeroOffsets));

// A null address stays a null function pointer, which the presence tests rely on. The cast checks
// nothing else: the name looked up and the function type given must belong together in the ABI
// header.
template <typename Function>
Function As(void* address) {
  return reinterpret_cast<Function>(address);
}

// With a capacity of 1024, a count of 5000 gives 1024 and -3 gives 0, so the result can serve as a
// loop bound and be cast to size_t.
int32_t BoundedCount(int32_t count, int32_t capacity) { return count < 0 ? 0 : (count > capacity ? capacity : count); }

// The name as the library left it, never reading past the record.
std::string RecordName(const char (&name)[KESTROVA_PLUGIN_RECORD_NAME_SIZE]) {
  // A name that fills all 1024 bytes without a NUL comes out as its first 1023 characters.
  return std::string(name, strnlen(name, KESTROVA_PLUGIN_RECORD_NAME_SIZE - 1));
}

template <typename Source, typename Target>
void TakeCommonFields(const Source& source, Target& target) {
  // The library may use any non-zero byte for valid; 255, for example, is stored as 1.
  target.valid = source.valid != 0 ? 1 : 0;
  target.rate = source.rate;
  target.uniqueId = source.uniqueId;
  target.timestamp = source.timestamp;
  target.SetName(RecordName(source.name));
}

// The room for a library's records: what it leaves unwritten reads as none (no time, rate or id),
// never as a time of 0.
template <class Record>
std::vector<Record> RecordRoom() {
  // The vector zeroes each record first, so an unwritten one also has an empty name and valid 0;
  // only the fields whose "none" is -1 need setting.
  std::vector<Record> records(static_cast<size_t>(kFrameRecordCapacity));
  for (Record& record : records) {
    record.rate = -1.0f;
    record.uniqueId = -1;
    record.timestamp = -1.0f;
  }
  return records;
}

}  // namespace

void DataCaptureForceParameterTable::Clear() {
  records = {};
  count = 0;
}

// k is checked against the capacity, not against count: a k from count to 254 returns whatever the
// table holds there, zeros after Clear(). Outside 0 to 254 the result is a default-constructed
// record.
CForce_Item_Parameters DataCaptureForceParameterTable::Record(int32_t k) const {
  CForce_Item_Parameters parameters;
  // Trivially copyable (asserted above): the bytes are the record.
  if (k >= 0 && k < kCapacity)
    std::memcpy(static_cast<void*>(&parameters), &records[static_cast<size_t>(k)], sizeof(parameters));
  return parameters;
}

// Nothing is cached, so each accessor call searches the module again. The pointers obtained are
// usable only while the library stays loaded.
void* DataCaptureExports::Lookup(const char* name) const { return FindExport(module_, name); }

KestrovaPluginDataCaptureStartStreamingFn DataCaptureExports::StartStreaming() const {
  return As<KestrovaPluginDataCaptureStartStreamingFn>(Lookup("KestrovaPluginDataCaptureStartStreaming"));
}
KestrovaPluginDataCaptureStopStreamingFn DataCaptureExports::StopStreaming() const {
  return As<KestrovaPluginDataCaptureStopStreamingFn>(Lookup("KestrovaPluginDataCaptureStopStreaming"));
}
KestrovaPluginDataCaptureDisconnectFn DataCaptureExports::Disconnect() const {
  return As<KestrovaPluginDataCaptureDisconnectFn>(Lookup("KestrovaPluginDataCaptureDisconnect"));
}
KestrovaPluginDataCaptureConfigureFn DataCaptureExports::Configure() const {
  return As<KestrovaPluginDataCaptureConfigureFn>(Lookup("KestrovaPluginDataCaptureConfigure"));
}
KestrovaPluginDataCaptureC3DFileFn DataCaptureExports::C3DFile() const {
  return As<KestrovaPluginDataCaptureC3DFileFn>(Lookup("KestrovaPluginDataCaptureC3DFile"));
}
KestrovaPluginDataCaptureSetUnitsFn DataCaptureExports::SetUnits() const {
  return As<KestrovaPluginDataCaptureSetUnitsFn>(Lookup("KestrovaPluginDataCaptureSetUnits"));
}
KestrovaPluginDataCaptureSetFPSFn DataCaptureExports::SetFPS() const {
  return As<KestrovaPluginDataCaptureSetFPSFn>(Lookup("KestrovaPluginDataCaptureSetFPS"));
}
KestrovaPluginDataCaptureGetUnitConversionToMetersFn DataCaptureExports::GetUnitConversionToMeters() const {
  return As<KestrovaPluginDataCaptureGetUnitConversionToMetersFn>(
      Lookup("KestrovaPluginDataCaptureGetUnitConversionToMeters"));
}
KestrovaPluginDataCaptureGetFPSFn DataCaptureExports::GetFPS() const {
  return As<KestrovaPluginDataCaptureGetFPSFn>(Lookup("KestrovaPluginDataCaptureGetFPS"));
}
KestrovaPluginDataCaptureGetFrameV2Fn DataCaptureExports::GetFrameV2() const {
  return As<KestrovaPluginDataCaptureGetFrameV2Fn>(Lookup("KestrovaPluginDataCaptureGetFrameV2"));
}
KestrovaPluginDataCaptureGetAnalogFrameV2Fn DataCaptureExports::GetAnalogFrameV2() const {
  return As<KestrovaPluginDataCaptureGetAnalogFrameV2Fn>(Lookup("KestrovaPluginDataCaptureGetAnalogFrameV2"));
}
KestrovaPluginDataCaptureGetForceParametersFn DataCaptureExports::GetForceParameters() const {
  return As<KestrovaPluginDataCaptureGetForceParametersFn>(Lookup("KestrovaPluginDataCaptureGetForceParameters"));
}
KestrovaPluginFileImportMainFn DataCaptureExports::FileImportMain() const {
  return As<KestrovaPluginFileImportMainFn>(Lookup("KestrovaPluginFileImportMain"));
}

// The pointer is fetched once, so the test and the call use the same address. The export returns
// nothing, so true means that it was called, not that streaming began; the other Call methods work
// alike.
bool DataCaptureExports::CallStartStreaming() const {
  auto call = StartStreaming();
  if (call) call();
  return call != nullptr;
}
bool DataCaptureExports::CallStopStreaming() const {
  auto call = StopStreaming();
  if (call) call();
  return call != nullptr;
}
bool DataCaptureExports::CallDisconnect() const {
  auto call = Disconnect();
  if (call) call();
  return call != nullptr;
}
bool DataCaptureExports::CallConfigure() const {
  auto call = Configure();
  if (call) call();
  return call != nullptr;
}
bool DataCaptureExports::CallC3DFile() const {
  auto call = C3DFile();
  if (call) call();
  return call != nullptr;
}
bool DataCaptureExports::CallSetUnits(float units) const {
  auto call = SetUnits();
  if (call) call(units);
  return call != nullptr;
}
bool DataCaptureExports::CallSetFPS(float framesPerSecond) const {
  auto call = SetFPS();
  if (call) call(framesPerSecond);
  return call != nullptr;
}

// The library's number is passed on unchecked, zero or negative included; only a missing export
// gives an empty result.
std::optional<float> DataCaptureExports::UnitConversionToMeters() const {
  auto call = GetUnitConversionToMeters();
  if (call == nullptr) return std::nullopt;
  return call();
}

std::optional<float> DataCaptureExports::FramesPerSecond() const {
  auto call = GetFPS();
  if (call == nullptr) return std::nullopt;
  return call();
}

// When the export is missing, frame and info keep their earlier contents. Otherwise both are
// replaced, even on Failed, where frame holds as many records as the library counted, so callers
// must look at the result before using them.
FetchResult DataCaptureExports::FetchTargetFrame(std::vector<TargetDataV2>& frame, KestrovaFrameInfo& info) const {
  auto call = GetFrameV2();
  if (call == nullptr) return FetchResult::NotExported;
  std::vector<KestrovaTargetDataV2> records = RecordRoom<KestrovaTargetDataV2>();
  KestrovaTargetFrameV2 room{records.data(), kFrameRecordCapacity, 0};
  // Set before the call, so that fields the library leaves alone read as no frame number, time or
  // rate.
  info = KestrovaFrameInfo{-1, -1.0f, -1.0f, 0};
  const bool ok = call(&room, &info) != 0;
  frame.clear();
  // room.count started at 0, so a library that never sets it yields an empty frame.
  const int32_t count = BoundedCount(room.count, kFrameRecordCapacity);
  for (int32_t i = 0; i < count; ++i) {
    const KestrovaTargetDataV2& source = records[static_cast<size_t>(i)];
    TargetDataV2 record;
    TakeCommonFields(source, record);
    record.x = source.x;
    record.y = source.y;
    record.z = source.z;
    record.residual = source.residual;
    frame.push_back(record);
  }
  return ok ? FetchResult::Fetched : FetchResult::Failed;
}

// This call brings no frame information of its own; the samples belong to the marker frame fetched
// last, so FetchTargetFrame has to run first.
FetchResult DataCaptureExports::FetchAnalogFrame(std::vector<AnalogDataV2>& frame) const {
  auto call = GetAnalogFrameV2();
  if (call == nullptr) return FetchResult::NotExported;
  std::vector<KestrovaAnalogDataV2> records = RecordRoom<KestrovaAnalogDataV2>();
  KestrovaAnalogFrameV2 room{records.data(), kFrameRecordCapacity, 0};
  const bool ok = call(&room) != 0;
  frame.clear();
  const int32_t count = BoundedCount(room.count, kFrameRecordCapacity);
  for (int32_t i = 0; i < count; ++i) {
    const KestrovaAnalogDataV2& source = records[static_cast<size_t>(i)];
    AnalogDataV2 record;
    TakeCommonFields(source, record);
    record.value = source.value;
    frame.push_back(record);
  }
  return ok ? FetchResult::Fetched : FetchResult::Failed;
}

FetchResult DataCaptureExports::FetchForceParameters(DataCaptureForceParameterTable& table, std::string* clamped) const {
  auto call = GetForceParameters();
  if (call == nullptr) return FetchResult::NotExported;
  // The library receives the present count, so one that reports no change and leaves it alone
  // keeps the platforms already in the table.
  int32_t count = table.count;
  // No capacity is passed: the ABI's limit of 255 records is what keeps the writes inside the
  // table.
  const bool changed = call(table.records.data(), &count) != 0;
  table.count = BoundedCount(count, DataCaptureForceParameterTable::kCapacity);
  // A count of 300 becomes 255 and -1 becomes 0, each with a warning line. An acceptable count
  // leaves clamped untouched, so the caller should pass it in empty.
  if (table.count != count && clamped != nullptr) {
    *clamped = FormatStdString("\tWarning! The data-capture plug-in reported %d force platforms; %d are used.", count,
                               table.count);
  }
  return changed ? FetchResult::Fetched : FetchResult::Unchanged;
}

}  // namespace kw::plugins
