// An OpenDocument package (a zip archive) read and changed in memory: entries are read whole
// under a size cap, replaced from memory, deleted by prefix, and the changed package replaces the
// document in one safe write, or is discarded. Nothing is extracted to disk and no outside
// program runs; entries left alone keep their bytes, and "mimetype" keeps its place and method.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

// libzip's archive and source.
struct zip;
struct zip_source;

namespace kw::exporters {

class OdfPackage {
 public:
  // The largest document and entry read; larger ones are refused, not read.
  static constexpr std::size_t kMaxDocumentBytes = std::size_t{512} << 20;
  static constexpr std::size_t kMaxEntryBytes = std::size_t{64} << 20;

  OdfPackage();
  ~OdfPackage();
  OdfPackage(const OdfPackage&) = delete;
  OdfPackage& operator=(const OdfPackage&) = delete;

  // Opens the document at path (which must exist and be a package); false with Error() set.
  bool Open(const std::string& path);
  // Opens a package held in memory (Commit then has no document to write; CommitToBytes serves).
  bool OpenBytes(std::string bytes);
  bool IsOpen() const { return archive_ != nullptr; }
  // Why the last operation failed.
  const std::string& Error() const { return error_; }

  // The entry names in package order.
  std::vector<std::string> EntryNames() const;
  bool HasEntry(const std::string& name) const;
  // The entry's bytes, whole; false when it is missing, larger than cap or damaged.
  bool ReadEntry(const std::string& name, std::string& bytes, std::size_t cap = kMaxEntryBytes);
  // Replaces the entry's bytes (compressed), keeping its place; a new entry goes after the others.
  bool ReplaceEntry(const std::string& name, const std::string& bytes);
  // Deletes every entry whose name begins with prefix; returns how many.
  int DeleteEntries(const std::string& prefix);

  // The package with its changes, as bytes; the package is closed afterwards.
  bool CommitToBytes(std::string& bytes);
  // Writes the changed package over the document (temporary file in its folder, then rename);
  // on any failure the document is left as it was. The package is closed afterwards.
  bool Commit();
  // Closes the package without writing anything.
  void Discard();

 private:
  bool OpenSource(std::string bytes);
  ::zip* archive_ = nullptr;
  ::zip_source* source_ = nullptr;  // holds the document's bytes, and after a commit the new ones
  std::string path_;
  std::string error_;
  std::map<std::string, std::string> replaced_;  // the bytes of replaced entries, until the close
};

// True for an entry name that stays inside the package: relative, without "..", "\", a scheme
// ("x:") or an empty part. Names taken from a document (a chart's xlink:href) are checked with it.
bool IsSafeEntryName(const std::string& name);

}  // namespace kw::exporters
