// What to do with an object read under a name the workspace already holds: keep it, keep it
// under a suffixed name, use the library file already there, or drop it. The first clash of a
// read asks the user ("Filename Clash"); the answer holds for the rest of the read.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CObjList;

// The "Filename Clash" dialog (233): the clash check, and the dialog's state and rules apart
// from its widgets (the program's Qt dialog shows them; see SetClashDialog).
class CClashActionDlg {
 public:
  // True: keep the object under the (possibly changed) name, or use list.existingFile when
  // list.useExistingFile is set. False: drop it; the name is then "Ignore File !!!!".
  static bool FindClash(CObjList& list, std::string& name, bool isModel);

  // Asks how to resolve a clash of the name through the installed dialog: the suffix to append,
  // or nothing to ignore the duplicate files. Without a dialog the answer is the dialog's initial
  // choice, "Ignore Duplicate Files".
  static std::optional<std::string> AskClashAction(const std::string& name);

  explicit CClashActionDlg(std::string clashingName = {});

  // Opening: "Ignore Duplicate Files" checked, the suffix "Copy", the suffix edit and its label hidden.
  void OnInitDialog();
  // The radio buttons: Append shows the suffix edit and its label, Ignore hides them.
  void OnIgnore();
  void OnAppend();
  // OK with the edit box's text. True: the dialog closes with the choice made. False: Append
  // with an empty suffix; the message has been shown and the dialog stays open.
  bool OnOK(const std::string& editText);
  // After OK: the suffix with the append choice, nothing with the ignore choice. A dialog
  // closed without OK answers as its initial choice would: ignore.
  std::optional<std::string> Answer() const;

  std::string name;             // the clashing name (label 1217)
  bool ignoreChecked = true;    // radio 1216; radio 1215 is its opposite
  bool suffixShown = false;     // edit 1214 and label 1218
  std::string suffix = "Copy";  // the edit box's text
  bool ignoreChoice = false;    // set by OK
  bool appendChoice = false;
};

inline constexpr const char* kIgnoredFileName = "Ignore File !!!!";
inline constexpr const char* kClashEmptySuffixMessage = "You must specify a suffix to append to filenames!!!";
inline constexpr const char* kClashExplanation =
    "A file being loaded has the same file name as a file already open.  \n\nYou may choose to either:\n\n"
    "     Ignore the duplicate files (keep the version of the file already opened), \nor\n"
    "     Append a suffix to the file name of the duplicate files being opened.";

namespace kw::workspace {
// Shows the "Filename Clash" dialog for a name: the suffix to append, or nothing to ignore.
using ClashDialog = std::function<std::optional<std::string>(const std::string& name)>;
// Installs the program's dialog and returns the previous one; an empty one restores the default.
ClashDialog SetClashDialog(ClashDialog dialog);

// A clash dialog that records the names it was shown and answers from a queue (an empty queue
// answers as the dialog's initial choice: ignore). Installs itself while it lives.
class ScriptedClashDialog {
 public:
  ScriptedClashDialog();
  ~ScriptedClashDialog();
  ScriptedClashDialog(const ScriptedClashDialog&) = delete;
  ScriptedClashDialog& operator=(const ScriptedClashDialog&) = delete;

  std::deque<std::optional<std::string>> answers;
  std::vector<std::string> names;

 private:
  ClashDialog previous_;
};
}  // namespace kw::workspace
