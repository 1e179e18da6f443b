// The writers of a C3D file: one record per MANUFACTURER:FILE_REVISIONS entry (a new record carries
// this system's own stamp) and the table of writers the manufacturer dialog offers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct C3DManufacturerRecord {
  C3DManufacturerRecord() { MakeOwnStamp(); }
  void MakeOwnStamp();

  std::vector<std::string> texts;
  std::string company;
  std::string software;
  int32_t date = 0;  // YYYYMMDD, local time
  int32_t time = 0;  // HHMMSS, local time
  float version = 0.0f;
  int32_t reserved = 0;
};

struct C3DSoftwareRecord {
  std::string name;
  std::vector<std::string> versionLabels;
};

struct C3DVendorRecord {
  std::string name;
  std::vector<C3DSoftwareRecord> software;
};

class C3DVendorTable {
 public:
  void AddOwnVendor();
  void AddCodamotionVendor();
  void AddMotionAnalysisVendor();
  void AddViconVendor();
  int FindVendor(const std::string& name) const;
  int FindSoftware(int vendor, const std::string& name) const;
  int FindVersion(int vendor, int software, const std::string& label) const;
  bool IsKnown(const std::string& company, const std::string& software,
               const std::string& versionLabel) const;

  std::vector<C3DVendorRecord> vendors;
};
