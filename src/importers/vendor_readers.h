// The readers of vendor formats that are not text motion formats: GCD gait-cycle curves and
// Runtech PBR headers into the signal table, MVNX inertial files and SIMM motion files as motion
// files. Each refuses a file it cannot read with the reason, and leaves nothing of it behind.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class C3DFile;
class CDataTable;
class CWorkspaceFileList;

namespace kw::importers {

// GCD: every variable into the GLOBAL entry (P2D for 51 values, else METRIC), folder = the
// file's name in lower case. A variable read again replaces the earlier values.
bool ReadGcdIntoTable(const std::string& path, CDataTable& table, std::string& error);
bool ReadGcdText(std::string_view text, const std::string& path, CDataTable& table, std::string& error);
// PBR: one ANALOG channel row per recorded channel under the header file's path.
bool ReadPbrIntoTable(const std::string& path, CDataTable& table, std::string& error);
bool ReadPbrBytes(std::string_view bytes, const std::string& path, CDataTable& table, std::string& error);
// MVNX: a motion file of one frame at the subject's frame rate, with its segment list.
std::unique_ptr<C3DFile> ReadMvnxMotionFile(const std::string& path, CDataTable* table, const std::string& name,
                                            std::string& error);
std::unique_ptr<C3DFile> ReadMvnxBytes(std::string_view text, CDataTable* table, const std::string& name,
                                       std::string& error);
// SIMM: nine ANALOG columns, driving the model of the selected motion file.
std::unique_ptr<C3DFile> ReadSimmMotionFile(const std::string& path, CDataTable* table, const std::string& name,
                                            CWorkspaceFileList& files, std::string& error,
                                            std::vector<std::string>& warnings);

// Installs the GCD and PBR readers as the signal table's importers (kw::data::SetImporterFactory).
void InstallVendorImporters();
void RemoveVendorImporters();

}  // namespace kw::importers
