// The one workspace document of a fuzz target that opens files into it, reading quietly.
#pragma once

#include <memory>

#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"

namespace fuzzing {

inline CKestrovaDoc& QuietDocument() {
  static std::unique_ptr<CKestrovaDoc> document = [] {
    g_bQuietLoad = true;
    return std::make_unique<CKestrovaDoc>();
  }();
  return *document;
}

}  // namespace fuzzing
