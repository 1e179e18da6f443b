// The laboratory's particulars that reports print: the "RegInfo" settings that the report
// options' laboratory page and Set_Report_Options write. The laboratory information item draws
// them as a block; every report page without such an item carries them as one line under its
// title.
#pragma once

#include <string>

namespace kw::reports {

struct LaboratoryInformation {
  std::string collector;   // "RegUser"
  std::string facility1;   // "LabName1"
  std::string facility2;   // "LabName2"
  std::string address1;    // "LabAddress1"
  std::string address2;    // "LabAddress2"
  std::string address3;    // "LabAddress3"
  std::string phone;       // "LabPhone1"
  std::string fax;         // "LabPhone2"
  std::string notes1;      // "LabMisc1"
  std::string notes2;      // "LabMisc2"
  std::string notes3;      // "LabMisc3"
  std::string logoPath;    // "LogoPath"
};

// The settings as they stand (a missing key reads as empty).
LaboratoryInformation ReadLaboratoryInformation();

// The page line: the collector, the facility, the address, the phone and "FAX: " with the fax,
// each that is set (blanks trimmed), joined by ", "; empty when none is set.
std::string LaboratoryLine(const LaboratoryInformation& information);

}  // namespace kw::reports
