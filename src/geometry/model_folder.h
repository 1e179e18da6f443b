// Where segment geometry and material files are looked for: the "Recent Folder" "ModelPath"
// setting (the program's install folder when it is empty), then the name as given. Messages of
// the geometry readers go to one reporter that the program installs.
#pragma once

#include <functional>
#include <string>

namespace kw::geometry {

// The model folder, ending in '/'.
std::string ModelFolder();
// folder and name joined by exactly one separator; backslashes become '/'.
std::string JoinModelPath(const std::string& folder, const std::string& name);
// The path to open for name: the model folder's file when it exists, else name itself when it
// exists; empty when neither does. inModelFolder tells which one was found.
std::string FindModelFile(const std::string& name, bool* inModelFolder = nullptr);

// While one lives on the thread, ModelFolder and FindModelFile look each name up once: a model's
// read or build asks for the same few geometry files for every segment it makes. Scopes nest; the
// answers are forgotten when the outermost one ends.
class ModelFileLookupScope {
 public:
  ModelFileLookupScope();
  ~ModelFileLookupScope();
  ModelFileLookupScope(const ModelFileLookupScope&) = delete;
  ModelFileLookupScope& operator=(const ModelFileLookupScope&) = delete;
};

// The whole file as bytes; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// Receives each warning of the geometry readers (file not found, damaged data); none by default.
using GeometryReporter = std::function<void(const std::string& text)>;
GeometryReporter SetGeometryReporter(GeometryReporter reporter);
void ReportGeometry(const std::string& text);

}  // namespace kw::geometry
