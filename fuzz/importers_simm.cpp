// SIMM motion tables over arbitrary bytes: the nine signals and the poses of a lower-body model.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "importers/vendor_readers.h"
#include "workspace/workspace_model.h"

namespace {

// Segments of the planar model, the laboratory first; the feet have no length.
class LowerBody : public IWorkspaceLinkModel {
 public:
  std::string GetName() const override { return "/fuzz/model.mdh"; }
  void SetName(const std::string&) override {}
  int32_t SegmentCount() const override { return static_cast<int32_t>(kSegments.size()); }
  // Compares the whole name, case included, and gives the position in kSegments: "RTH" gives 2, an
  // unknown name -1.
  int32_t FindSegmentIndex(const std::string& name) const override {
    for (size_t i = 0; i < kSegments.size(); ++i)
      if (kSegments[i].first == name) return static_cast<int32_t>(i);
    return -1;
  }
  // Does no range check, so the index must lie between 0 and SegmentCount() - 1; the -1 of a
  // failed name lookup must not be passed in.
  float SegmentLength(int32_t index) const override { return kSegments[static_cast<size_t>(index)].second; }

 private:
  // The order of the pairs fixes the segment indices, and each second value is the length that
  // SegmentLength returns.
  const std::vector<std::pair<std::string, float>> kSegments = {
      {"LAB", 0.0f}, {"RPV", 0.2f}, {"RTH", 0.4f}, {"RSK", 0.4f}, {"RFT", -1.0f}, {"LTH", 0.4f}, {"LFT", 0.2f}};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  kw::importers::SimmTable simm;
  std::string error;
  std::vector<std::string> warnings;
  if (!kw::importers::ParseSimmText(text, simm, error, warnings)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  // The values lie in one flat list, so their number must be a whole multiple of the column count,
  // and there may be fewer rows than announced but never more.
  if (simm.values.size() % kw::importers::kSimmColumns != 0 || simm.Frames() > simm.announcedRows) __builtin_trap();
  CDataTable table;
  std::unique_ptr<C3DFile> file = kw::importers::MakeSimmMotionFile(simm, &table, "/fuzz/input.motion");
  kw::importers::PoseSimmModel(*file, simm, LowerBody());
  return 0;
}
