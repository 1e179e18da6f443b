#include "exporters/odf_package.h"

#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/on_demand_library.h"
#include "core/safe_write.h"

namespace kw::exporters {

namespace {

// The libzip functions this file calls. The library is mapped when the first package is opened,
// so that a run which opens none loads neither it nor the libraries it needs (its cryptography
// among them), which would cost every run their loading at the program's start.
#define KW_ZIP_FUNCTIONS(X) \
  X(zip_error_strerror) X(zip_error_init) X(zip_error_fini) X(zip_source_buffer_create) X(zip_open_from_source) \
  X(zip_source_free) X(zip_source_keep) X(zip_get_num_entries) X(zip_get_name) X(zip_name_locate) \
  X(zip_stat_init) X(zip_stat_index) X(zip_fopen_index) X(zip_strerror) X(zip_fread) X(zip_fclose) \
  X(zip_source_buffer) X(zip_file_replace) X(zip_file_add) X(zip_set_file_compression) X(zip_delete) \
  X(zip_close) X(zip_discard) X(zip_source_open) X(zip_source_seek) X(zip_source_tell) X(zip_source_read) \
  X(zip_source_close)

struct ZipLibrary {
#define KW_MEMBER(function) decltype(&::function) function = nullptr;
  KW_ZIP_FUNCTIONS(KW_MEMBER)
#undef KW_MEMBER
};

ZipLibrary g_zip;

// Maps and binds libzip on the first call; false with the reason, which names the library, when
// it cannot be loaded or lacks a function. Opening a package calls it before anything below uses
// g_zip (every other use needs an open package).
bool LoadZipLibrary(std::string& error) {
  static kw::core::OnDemandLibrary library(KESTROVA_LIBZIP_LIBRARY);
  static std::string failure;
  static const bool loaded = [] {
    ZipLibrary bound;
    bool ok = true;
#define KW_BIND(function) ok = ok && library.Bind(#function, bound.function, failure);
    KW_ZIP_FUNCTIONS(KW_BIND)
#undef KW_BIND
    if (ok) g_zip = bound;
    return ok;
  }();
  if (!loaded) error = failure;
  return loaded;
}

std::string ZipErrorText(zip_error_t* error) {
  const char* text = g_zip.zip_error_strerror(error);
  return text != nullptr ? text : "unknown error";
}

bool ReadDocument(const std::string& path, std::string& bytes, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code code;
  const fs::file_status status = fs::status(path, code);
  if (code || !fs::is_regular_file(status)) {
    error = "the document " + path + (fs::is_directory(status) ? " is a folder" : " is not a file");
    return false;
  }
  const std::uintmax_t size = fs::file_size(path, code);
  if (code || size > OdfPackage::kMaxDocumentBytes) {
    error = "the document " + path + " is too large";
    return false;
  }
  std::ifstream in(path, std::ios::binary);  // not an input: the document the package is written back into
  bytes.assign(static_cast<size_t>(size), '\0');
  if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(size)) || in.gcount() != static_cast<std::streamsize>(size)) {
    error = "the document " + path + " cannot be read";
    return false;
  }
  return true;
}

}  // namespace

bool IsSafeEntryName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
  if (name.find(':') != std::string::npos) return false;  // a scheme or a drive
  size_t start = 0;
  for (;;) {
    const size_t slash = name.find('/', start);
    const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "..") return false;
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

OdfPackage::OdfPackage() = default;

OdfPackage::~OdfPackage() { Discard(); }

bool OdfPackage::Open(const std::string& path) {
  Discard();
  path_ = path;
  std::string bytes;
  if (!ReadDocument(path, bytes, error_)) return false;
  return OpenSource(std::move(bytes));
}

bool OdfPackage::OpenBytes(std::string bytes) {
  Discard();
  path_.clear();
  if (bytes.size() > kMaxDocumentBytes) {
    error_ = "the document is too large";
    return false;
  }
  return OpenSource(std::move(bytes));
}

bool OdfPackage::OpenSource(std::string bytes) {
  if (!LoadZipLibrary(error_)) return false;
  // The buffer source owns the document's bytes: a commit that keeps the entries before the first
  // changed one writes the new archive into a buffer sharing them, and libzip frees shared bytes
  // through whichever buffer lets go of them last. Bytes of ours in the source would be freed by
  // libzip and again by us.
  void* data = bytes.empty() ? nullptr : std::malloc(bytes.size());
  if (data == nullptr && !bytes.empty()) {
    error_ = "out of memory";
    return false;
  }
  if (data != nullptr) std::memcpy(data, bytes.data(), bytes.size());
  const zip_uint64_t size = bytes.size();
  bytes = std::string();
  zip_error_t error;
  g_zip.zip_error_init(&error);
  source_ = g_zip.zip_source_buffer_create(data, size, 1, &error);
  if (source_ == nullptr) {
    std::free(data);
    error_ = ZipErrorText(&error);
    g_zip.zip_error_fini(&error);
    return false;
  }
  archive_ = g_zip.zip_open_from_source(source_, 0, &error);
  if (archive_ == nullptr) {
    // A source the archive did not take is still ours alone.
    error_ = "not an OpenDocument package: " + ZipErrorText(&error);
    g_zip.zip_error_fini(&error);
    g_zip.zip_source_free(source_);
    source_ = nullptr;
    return false;
  }
  // The archive holds one reference; this one keeps the changed bytes readable after zip_close.
  g_zip.zip_source_keep(source_);
  g_zip.zip_error_fini(&error);
  if (EntryNames().empty()) {
    // An empty archive (or empty bytes) is no document; libzip would also remove it on close.
    error_ = "not an OpenDocument package: it holds no entry";
    Discard();
    return false;
  }
  return true;
}

std::vector<std::string> OdfPackage::EntryNames() const {
  std::vector<std::string> names;
  if (archive_ == nullptr) return names;
  const zip_int64_t count = g_zip.zip_get_num_entries(archive_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    if (const char* name = g_zip.zip_get_name(archive_, static_cast<zip_uint64_t>(i), 0)) names.emplace_back(name);
  }
  return names;
}

bool OdfPackage::HasEntry(const std::string& name) const {
  return archive_ != nullptr && g_zip.zip_name_locate(archive_, name.c_str(), 0) >= 0;
}

bool OdfPackage::ReadEntry(const std::string& name, std::string& bytes, std::size_t cap) {
  bytes.clear();
  if (archive_ == nullptr) return false;
  // libzip reads back neither the size nor the data of a replaced entry before the close.
  if (const auto replaced = replaced_.find(name); replaced != replaced_.end()) {
    if (replaced->second.size() > cap) {
      error_ = "the entry " + name + " is too large";
      return false;
    }
    bytes = replaced->second;
    return true;
  }
  const zip_int64_t index = g_zip.zip_name_locate(archive_, name.c_str(), 0);
  if (index < 0) {
    error_ = "the package has no entry " + name;
    return false;
  }
  zip_stat_t stat;
  g_zip.zip_stat_init(&stat);
  if (g_zip.zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) < 0 || !(stat.valid & ZIP_STAT_SIZE)) {
    error_ = "the entry " + name + " cannot be read";
    return false;
  }
  if (stat.size > cap) {
    error_ = "the entry " + name + " is too large";
    return false;
  }
  zip_file_t* file = g_zip.zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
  if (file == nullptr) {
    error_ = "the entry " + name + " cannot be read: " + g_zip.zip_strerror(archive_);
    return false;
  }
  // The declared size only bounds the read: the bytes grow with what the entry really holds, so
  // a header claiming a large entry allocates nothing for it.
  bool ok = true;
  char chunk[16384];
  for (;;) {
    const zip_int64_t n = g_zip.zip_fread(file, chunk, sizeof chunk);
    if (n < 0) {
      ok = false;
      break;
    }
    if (n == 0) break;
    // Data beyond the declared size, or a damaged entry, is refused.
    if (static_cast<zip_uint64_t>(n) > stat.size - bytes.size()) {
      ok = false;
      break;
    }
    bytes.append(chunk, static_cast<size_t>(n));
  }
  if (ok && bytes.size() != stat.size) ok = false;
  g_zip.zip_fclose(file);
  if (!ok) {
    error_ = "the entry " + name + " is damaged";
    bytes.clear();
  }
  return ok;
}

bool OdfPackage::ReplaceEntry(const std::string& name, const std::string& bytes) {
  if (archive_ == nullptr) return false;
  // An empty entry passes no buffer: libzip keeps (and frees) none for a length of 0.
  void* copy = bytes.empty() ? nullptr : std::malloc(bytes.size());
  if (copy == nullptr && !bytes.empty()) {
    error_ = "out of memory";
    return false;
  }
  if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
  zip_source_t* source = g_zip.zip_source_buffer(archive_, copy, bytes.size(), 1);
  if (source == nullptr) {
    std::free(copy);
    error_ = g_zip.zip_strerror(archive_);
    return false;
  }
  zip_int64_t index = g_zip.zip_name_locate(archive_, name.c_str(), 0);
  if (index >= 0) {
    if (g_zip.zip_file_replace(archive_, static_cast<zip_uint64_t>(index), source, 0) < 0) index = -1;
  } else {
    index = g_zip.zip_file_add(archive_, name.c_str(), source, ZIP_FL_ENC_UTF_8);
  }
  if (index < 0) {
    g_zip.zip_source_free(source);
    error_ = g_zip.zip_strerror(archive_);
    return false;
  }
  g_zip.zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
  replaced_[name] = bytes;
  return true;
}

int OdfPackage::DeleteEntries(const std::string& prefix) {
  if (archive_ == nullptr) return 0;
  int deleted = 0;
  const zip_int64_t count = g_zip.zip_get_num_entries(archive_, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* found = g_zip.zip_get_name(archive_, static_cast<zip_uint64_t>(i), 0);
    if (found == nullptr) continue;
    const std::string name = found;
    if (name.compare(0, prefix.size(), prefix) == 0 && g_zip.zip_delete(archive_, static_cast<zip_uint64_t>(i)) == 0) {
      replaced_.erase(name);
      ++deleted;
    }
  }
  return deleted;
}

bool OdfPackage::CommitToBytes(std::string& bytes) {
  bytes.clear();
  if (archive_ == nullptr) {
    error_ = "the package is not open";
    return false;
  }
  if (EntryNames().empty()) {
    error_ = "the package would hold no entry";
    Discard();
    return false;
  }
  if (g_zip.zip_close(archive_) < 0) {
    error_ = g_zip.zip_strerror(archive_);
    g_zip.zip_discard(archive_);
    archive_ = nullptr;
    Discard();
    return false;
  }
  archive_ = nullptr;
  bool ok = g_zip.zip_source_open(source_) == 0;
  if (ok) {
    ok = g_zip.zip_source_seek(source_, 0, SEEK_END) == 0;
    const zip_int64_t size = ok ? g_zip.zip_source_tell(source_) : -1;
    ok = size >= 0 && g_zip.zip_source_seek(source_, 0, SEEK_SET) == 0;
    if (ok) {
      bytes.resize(static_cast<size_t>(size));
      ok = g_zip.zip_source_read(source_, bytes.data(), bytes.size()) == size;
    }
    g_zip.zip_source_close(source_);
  }
  if (!ok) {
    error_ = "the changed package cannot be read back";
    bytes.clear();
  }
  Discard();
  return ok;
}

bool OdfPackage::Commit() {
  const std::string path = path_;
  std::string bytes;
  if (path.empty()) {
    error_ = "the package has no document";
    Discard();
    return false;
  }
  if (!CommitToBytes(bytes)) return false;
  const kw::core::SafeWriteResult written = kw::core::SafeWriteBytes(path, bytes);
  if (!written) {
    error_ = written.Describe(path);
    return false;
  }
  return true;
}

void OdfPackage::Discard() {
  if (archive_ != nullptr) {
    g_zip.zip_discard(archive_);
    archive_ = nullptr;
  }
  if (source_ != nullptr) {
    g_zip.zip_source_free(source_);
    source_ = nullptr;
  }
  replaced_.clear();
}

}  // namespace kw::exporters
