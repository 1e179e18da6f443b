// Writing a new meta-command file: the name check, the path in the meta-command folder and the
// header the plug-in host reads back.
#pragma once

#include <string>

namespace kw::pipeline::ui {

// A name that stays inside the meta-command folder: not empty, no '/' or '\\', no "..", no
// control character, not only dots and blanks.
bool IsSafeMetaCommandName(const std::string& name);

// The bytes of the file: header, two empty lines, then the body as given. The header's lines
// and every line of the body end as a text-mode write stores them ("\r\n" becomes "\r\r\n").
std::string MetaCommandFileBytes(const std::string& name, const std::string& body);

enum class MetaCommandSaveResult { Saved, NotSaved, RefusedName };

// Writes folder + name + ".ksm" (folder ends with a separator). The name is checked first.
MetaCommandSaveResult WriteMetaCommandFile(const std::string& folder, const std::string& name,
                                           const std::string& body);

}  // namespace kw::pipeline::ui
