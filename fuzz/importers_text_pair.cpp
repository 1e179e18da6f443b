// A text trial with the analog file beside it over arbitrary bytes (a TRC file and its ANC file, a
// marker table and its analog export): the import reads the companion from its place beside the
// trial and merges it, as the dispatcher does. The first byte chooses the pair; the bytes up to the
// first zero byte after it are the trial, the rest the companion.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "importers/dispatcher.h"

namespace {

// The folder the pair is written into, removed when the process ends.
struct PairFolder {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("kestrova_fuzz_pair_" + std::to_string(::getpid()));
  PairFolder() { std::filesystem::create_directories(path); }
  ~PairFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

const std::filesystem::path& Folder() {
  static const PairFolder folder;
  return folder.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool trc = (data[0] & 1) == 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t cut = rest.find('\0');
  const std::string_view trial = rest.substr(0, cut);
  const std::string_view companion = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
  const std::filesystem::path path = Folder() / (trc ? "input.trc" : "input.tsv");
  {
    std::ofstream out(Folder() / (trc ? "input.anc" : "input_a.tsv"), std::ios::binary | std::ios::trunc);
    out.write(companion.data(), static_cast<std::streamsize>(companion.size()));
  }
  CDataTable table;
  std::string error;
  std::vector<std::string> warnings;
  std::unique_ptr<C3DFile> file =
      kw::importers::ImportTextMotionBytes(trial, path.string(), &table, "input", error, warnings);
  if (file == nullptr && error.empty()) __builtin_trap();  // a refusal always says why
  if (file != nullptr && file->m_FrameCount < 0) __builtin_trap();
  return 0;
}
