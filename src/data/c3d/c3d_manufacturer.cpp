/*
 * Fills a manufacturer record with this program's own stamp and builds a table of known writers
 * that can be searched by name. The Add methods append vendors, the Find methods turn names into
 * indexes or -1, and IsKnown chains them from company to software to version label.
 */
#include "data/c3d/c3d_manufacturer.h"

#include <ctime>

#include "core/exec_image_version.h"
#include "core/strings.h"

void C3DManufacturerRecord::MakeOwnStamp() {
  company = "BREVANT";
  software = "KESTROVA";
  reserved = 0;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) != nullptr) {
    date = ((local.tm_year + 1900) * 100 + local.tm_mon + 1) * 100 + local.tm_mday;
    // Packs the clock as decimal digits: 14:05:09 gives 140509, and 09:05:03 gives 90503 with no
    // leading zero.
    time = (local.tm_hour * 100 + local.tm_min) * 100 + local.tm_sec;
  } else {
    // Without a local time the date is 0 and the time works out to -10101, which no real clock
    // reading gives.
    date = 0;
    time = (-1 * 100 - 1) * 100 - 1;
  }
  // Product version: first number + third / 100 + build / 10000.
  const CExecImageVersion& v = CreateExecImageVersion();
  // For example, 4, 12 and 35 give 4.1235; a build of 100 or more carries into the patch digits.
  version = static_cast<float>(v.major) + static_cast<float>(v.patch) / 100.0f +
            static_cast<float>(v.build) / 10000.0f;
  // Built last because the rows copy the fields set above; later changes to those fields do not
  // reach them.
  texts = {company, FormatStdString("%s : %f", software.c_str(), static_cast<double>(version)),
           FormatStdString("%d : %d", date, time)};
}

void C3DVendorTable::AddOwnVendor() {
  vendors.push_back({"BREVANT", {{"Kestrova", {"1.XX", "2.XX", "3.XX", "4.XX"}}}});
}
void C3DVendorTable::AddCodamotionVendor() {
  vendors.push_back({"Codamotion", {{"Codamotion", {}}}});
}
void C3DVendorTable::AddMotionAnalysisVendor() {
  vendors.push_back({"Motion Analysis Corp.", {{"EVa RealTime", {}}, {"Cortex", {}}}});
}
void C3DVendorTable::AddViconVendor() {
  vendors.push_back({"Vicon Motion Systems Limited", {{"Vicon WorkStation", {}}, {"Vicon Nexus", {}}}});
}

// With duplicate names the first entry wins.
int C3DVendorTable::FindVendor(const std::string& name) const {
  for (std::size_t i = 0; i < vendors.size(); ++i)
    if (CompareNoCase(vendors[i].name, name) == 0) return static_cast<int>(i);
  return -1;
}

int C3DVendorTable::FindSoftware(int vendor, const std::string& name) const {
  if (vendor < 0 || vendor >= static_cast<int>(vendors.size())) return -1;
  const auto& list = vendors[vendor].software;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (CompareNoCase(list[i].name, name) == 0) return static_cast<int>(i);
  return -1;
}

// Labels are compared as whole text, so "2.10" does not match "2.XX".
int C3DVendorTable::FindVersion(int vendor, int software, const std::string& label) const {
  if (vendor < 0 || vendor >= static_cast<int>(vendors.size())) return -1;
  const auto& list = vendors[vendor].software;
  if (software < 0 || software >= static_cast<int>(list.size())) return -1;
  const auto& labels = list[software].versionLabels;
  for (std::size_t i = 0; i < labels.size(); ++i)
    if (CompareNoCase(labels[i], label) == 0) return static_cast<int>(i);
  return -1;
}

bool C3DVendorTable::IsKnown(const std::string& company, const std::string& software,
                             const std::string& versionLabel) const {
  const int v = FindVendor(company);
  if (v < 0) return false;
  if (vendors[v].software.empty()) return true;
  const int s = FindSoftware(v, software);
  if (s < 0) return false;
  // An empty label list accepts any version, as for Codamotion.
  if (vendors[v].software[s].versionLabels.empty()) return true;
  return FindVersion(v, s, versionLabel) >= 0;
}
