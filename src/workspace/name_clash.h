// What to do with an object read under a name the workspace already holds: keep it, keep it
// under a suffixed name, use the library file already there, or drop it. The first clash of a
// read asks the user ("Filename Clash"); the answer holds for the rest of the read.
#pragma once

#include <optional>
#include <string>

class CObjList;

class CClashActionDlg {
 public:
  // True: keep the object under the (possibly changed) name, or use list.existingFile when
  // list.useExistingFile is set. False: drop it; the name is then "Ignore File !!!!".
  static bool FindClash(CObjList& list, std::string& name, bool isModel);

  // Asks how to resolve a clash of the name: the suffix to append, or nothing to ignore the
  // duplicate files. An empty suffix is refused with a message and asked again.
  static std::optional<std::string> AskClashAction(const std::string& name);
};

inline constexpr const char* kIgnoredFileName = "Ignore File !!!!";
