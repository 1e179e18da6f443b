// The inverse-kinematics degrees-of-freedom file (".kik"): four comment lines, then one
// IK_DEGREES_OF_FREEDOM statement per segment of each link, in link order. Loading runs the file
// as a restricted script (nothing but IK_DEGREES_OF_FREEDOM) against the model after its links
// were deleted, so a load replaces the links. Also the linkage rules of the IK page.
#pragma once

#include <string>

class CProcessingLog;
class LinkModel_Hybrid;

namespace kw::modelbuilder {

// The file's text; false (with an "Error!" line) when a statement cannot be written back readably.
bool KikFileText(const LinkModel_Hybrid& model, std::string& text, CProcessingLog& log);
// The kind an IK file is read as (kw::platform::ScopedReadKind): one read is written back.
inline constexpr const char* kIkFileKind = "IK file";
// Writes the file through the safe write.
bool SaveKikFile(const LinkModel_Hybrid& model, const std::string& path, CProcessingLog& log);
// Deletes the model's links and every segment's IK settings, then runs the file's statements on
// the model. A file naming any other command changes nothing.
bool LoadKikFile(LinkModel_Hybrid& model, const std::string& path, CProcessingLog& log);
bool LoadKikBytes(LinkModel_Hybrid& model, const std::string& path, const std::string& text, CProcessingLog& log);

// The model's IK information removed: links, each segment's parent, numbers, axes and weights.
void DeleteIKInfo(LinkModel_Hybrid& model);

}  // namespace kw::modelbuilder
