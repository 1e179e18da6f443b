/*
 * Reports failure from each vendor read without opening the path or touching the table, and
 * installs and removes nothing.
 */
#include "importers/vendor_readers.h"
#include "data/c3d/c3d_file.h"
namespace kw::importers {
bool ReadGcdIntoTable(const std::string&, CDataTable&, std::string& e) { e = "x"; return false; }
bool ReadPbrIntoTable(const std::string&, CDataTable&, std::string& e) { e = "x"; return false; }
// The error string stays as passed in, so the null pointer alone signals failure.
std::unique_ptr<C3DFile> ReadMvnxMotionFile(const std::string&, CDataTable*, const std::string&, std::string&) { return nullptr; }
std::unique_ptr<C3DFile> ReadSimmMotionFile(const std::string&, CDataTable*, const std::string&, CWorkspaceFileList&, std::string&, std::vector<std::string>&) { return nullptr; }
void InstallVendorImporters() {}
void RemoveVendorImporters() {}
}
