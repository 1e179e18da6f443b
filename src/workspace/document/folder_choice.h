// The folder browsers of the document's commands.
#pragma once

#include <string>

namespace kw::document {
// The folder chosen in a browser that starts at the stored folder start (either separator),
// ending with a separator; empty when cancelled.
std::string ChooseFolder(const std::string& title, const std::string& start);
}  // namespace kw::document
