/*
 * Copies the laboratory's settings from the "RegInfo" section into a plain structure and joins the
 * printable ones into a single line of text. Nothing is cached, so each read sees the settings as
 * they stand at that moment.
 */
#include "reports/laboratory_information.h"

#include "core/settings.h"
#include "core/strings.h"

namespace kw::reports {

LaboratoryInformation ReadLaboratoryInformation() {
  struct Key {
    const char* name;
    std::string LaboratoryInformation::*field;
  };
  // Pairs each setting name with the member it fills, so a further setting needs one more row here
  // and a field in the structure, while the loop stays as it is.
  static const Key keys[] = {{"RegUser", &LaboratoryInformation::collector},  {"LabName1", &LaboratoryInformation::facility1},
                             {"LabName2", &LaboratoryInformation::facility2}, {"LabAddress1", &LaboratoryInformation::address1},
                             {"LabAddress2", &LaboratoryInformation::address2}, {"LabAddress3", &LaboratoryInformation::address3},
                             {"LabPhone1", &LaboratoryInformation::phone},    {"LabPhone2", &LaboratoryInformation::fax},
                             {"LabMisc1", &LaboratoryInformation::notes1},    {"LabMisc2", &LaboratoryInformation::notes2},
                             {"LabMisc3", &LaboratoryInformation::notes3},    {"LogoPath", &LaboratoryInformation::logoPath}};
  LaboratoryInformation information;
  for (const Key& key : keys) information.*key.field = GetProfileStdString("RegInfo", key.name);
  return information;
}

std::string LaboratoryLine(const LaboratoryInformation& information) {
  std::string line;
  // Blank values add neither text nor separator: a collector "A", a facility of spaces and a phone
  // "555" give "A, 555". The test runs on the trimmed value alone, so an empty fax leaves no bare
  // "FAX: " behind.
  auto add = [&line](const std::string& prefix, const std::string& value) {
    const std::string trimmed = TrimmedBlanks(value);
    if (trimmed.empty()) return;
    if (!line.empty()) line += ", ";
    line += prefix + trimmed;
  };
  add("", information.collector);
  add("", information.facility1);
  add("", information.facility2);
  add("", information.address1);
  add("", information.address2);
  add("", information.address3);
  add("", information.phone);
  add("FAX: ", information.fax);
  return line;
}

}  // namespace kw::reports
